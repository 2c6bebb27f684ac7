#pragma once
// What an operation of the connection registry that failed tells the user. The registry shows nothing
// itself: it hands each notice to the function its owner gave it (AppContext hands it on to the one path
// that shows problems).
#include <QString>
#include <functional>

namespace data {

struct Notice {
    QString text;
    // The error report naming the registry's module and a procedure; both empty: a plain message.
    QString module;
    QString procedure;

    bool operator==(const Notice &) const = default;
};

using NoticeHandler = std::function<void(const Notice &)>;

} // namespace data
