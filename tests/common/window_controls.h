#pragma once
// Finds a window's control by its object name; a missing control stops the test run with its name
// (every caller goes on to use the control).
#include <QString>
#include <QWidget>

namespace testing {

template <class T> T *control(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace testing
