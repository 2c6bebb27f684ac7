#pragma once
// The busy (hourglass) pointer for as long as the object lives; nothing without a GUI application.
#include <QCursor>
#include <QGuiApplication>

namespace platform {

class BusyCursor {
public:
    // qGuiApp casts whatever application there is; a batch run has only a QCoreApplication.
    BusyCursor() : m_gui(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_gui)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (m_gui)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_gui;
};

} // namespace platform
