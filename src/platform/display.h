#pragma once
// Whether the window program has a display to open on, read from the environment before the application
// object is made: Qt ends the process with its own English message when its platform plugin finds none.
#include <QProcessEnvironment>
#include <QString>

namespace platform {

// Empty when one of the platforms Qt would try can be tried (an X or Wayland display is named, or
// QT_QPA_PLATFORM names a platform that needs none, such as offscreen); else the message to print.
QString missingDisplayMessage(const QProcessEnvironment &environment);

// What to print when Qt still finds no display it can use (a named X display that does not answer).
QString unusableDisplayMessage(const QProcessEnvironment &environment);

} // namespace platform
