#pragma once
// A test's own registry tells what it has to tell through the test's dialogs by the program's path:
// the notice as the problem AppContext makes of it, shown by showProblem.
#include "data/notice.h"
#include "startup/action_guard.h"
#include "startup/problem.h"

namespace testing {

inline data::NoticeHandler shownOn(platform::Dialogs &dialogs)
{
    return [&dialogs](const data::Notice &notice) { startup::showProblem(dialogs, startup::registryProblem(notice)); };
}

} // namespace testing
