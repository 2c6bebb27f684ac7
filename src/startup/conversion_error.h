#pragma once
// A text that does not convert to the number a helper needs (tree keys, outputs).
#include <QString>
#include <stdexcept>

namespace startup {

class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace startup
