#pragma once
// Every slot connected to a user action runs its body through guarded(): an engine error, a setting
// that does not convert or any other std::exception is shown in a box and ends that action, so nothing
// reaches the event loop. The problems a core function returns with its result are shown here too
// (showProblems): the core itself never shows anything.
#include "data/notice.h"
#include "startup/problem.h"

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

// Shows each problem as the box it describes, in order; a window or the batch commands call it with what
// a core function returned.
void showProblems(platform::Dialogs &dialogs, const Problems &problems);
void showProblem(platform::Dialogs &dialogs, const Problem &problem);
// The same path as a function of its own: what AppContext::tell does unless a test puts its own.
std::function<void(const Problem &)> tellThrough(platform::Dialogs &dialogs);
// What a notice of the connection registry is as a problem: a message without an icon under the
// program's title, or the error report naming the registry's module and procedure.
Problem registryProblem(const data::Notice &notice);

} // namespace startup
