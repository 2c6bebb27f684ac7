#pragma once
// The busy (hourglass) pointer for as long as the object lives; nothing without a GUI application.
#include <QCursor>
#include <QGuiApplication>

namespace platform {

class BusyCursor {
public:
    BusyCursor()
    {
        if (qGuiApp)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (qGuiApp)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace platform
