#pragma once
// A base, a dish or an entry the recipes refuse; its text is shown to the user as it is and nothing has
// been written.
#include <QString>
#include <stdexcept>

namespace recipes {

class RecipeError : public std::runtime_error {
public:
    explicit RecipeError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace recipes
