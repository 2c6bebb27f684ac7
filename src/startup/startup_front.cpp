/*
 * Runs start-up with its questions answered through dialogs: a yes/no box and a prompt for a
 * secret. Problems met on the way are shown together afterwards, before the caller gets the
 * decision to act on.
 */
#include "platform/dialogs.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/startup_sequence.h"

namespace startup {

StartupDecision Main(AppContext &ctx, const ProcessFacts &facts)
{
    StartupQuestions ask;
    ask.yesNo = [&ctx](const QString &text, const QString &title) {
        return ctx.dialogs.message(text, title, platform::Icon::Question, platform::Buttons::YesNo) ==
               platform::Button::Yes;
    };
    ask.secret = [&ctx](const QString &text) { return ctx.dialogs.secret(text, platform::kAppTitle); };
    StartupDecision decision = runStartup(ctx, facts, ask);
    showProblems(ctx.dialogs, decision.problems);
    return decision;
}

} // namespace startup
