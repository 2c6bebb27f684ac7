#pragma once
// Every slot connected to a user action runs its body through guarded(): an engine error, a setting
// that does not convert or any other std::exception is shown in a box and ends that action, so nothing
// reaches the event loop.
#include <QString>
#include <exception>
#include <functional>

namespace platform {
class Dialogs;
}

namespace startup {

// Runs the action; returns false when it ended with an error that has been shown.
bool guarded(platform::Dialogs &dialogs, const std::function<void()> &action);

// The text shown for an exception caught by the guard.
QString errorText(const std::exception &error);

} // namespace startup
