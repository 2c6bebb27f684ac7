#pragma once
// A dish base or an entry that the menu cannot use; its text is shown to the user as it is.
#include <QString>
#include <stdexcept>

namespace menu {

class MenuError : public std::runtime_error {
public:
    explicit MenuError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The menu table cannot be written at all (a read-only file or folder, a full disk, a server that refuses
// the write): no variant can be stored, so storing the menu stops at the first.
class MenuWriteError : public MenuError {
public:
    using MenuError::MenuError;
};

} // namespace menu
