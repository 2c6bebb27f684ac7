// Preloaded into a program started by a benchmark: ends the process as soon as its main window has been
// painted for the first time, so that the run's time and peak memory are those of a start-up to a shown
// main window. A dialog shown before that (a message at start-up) ends the process with status 3 and its
// text on standard error, since the run then measured something else.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

class ShownProbe : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && qobject_cast<QDialog *>(widget)) {
            QString text = widget->windowTitle();
            for (const QLabel *label : widget->findChildren<QLabel *>())
                text += QLatin1Char(' ') + label->text();
            std::fprintf(stderr, "a dialog at start-up: %s\n", qPrintable(text));
            std::fflush(stderr);
            ::_exit(3);
        }
        if (event->type() == QEvent::Show && !m_window && qobject_cast<QMainWindow *>(widget))
            m_window = widget;
        if (event->type() == QEvent::Paint && m_window && !m_ending &&
            (widget == m_window || m_window->isAncestorOf(widget))) {
            m_ending = true;
            // What this paint began (the rest of the window's painting) is done before the process ends.
            QTimer::singleShot(0, [] {
                std::fflush(stdout);
                ::_exit(0);
            });
        }
        return false;
    }

private:
    QWidget *m_window = nullptr;
    bool m_ending = false;
};

void installProbe()
{
    qApp->installEventFilter(new ShownProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
