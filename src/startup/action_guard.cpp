/*
 * Turns exceptions and returned problems into message boxes. Control passes from guarded() through
 * errorText() to showProblem(), where showProblems() and the function made by tellThrough() end as
 * well. Errors already reported elsewhere end the action without a second box.
 */
#include "startup/action_guard.h"

#include "data/engine_error.h"
#include "platform/dialogs.h"
#include "startup/settings_store.h"

namespace startup {

QString errorText(const std::exception &error)
{
    // The pointer form of dynamic_cast gives null for another type, so the checks fall through to
    // what().
    if (auto *engine = dynamic_cast<const data::EngineError *>(&error))
        return engine->description();
    if (auto *setting = dynamic_cast<const SettingTypeError *>(&error))
        return setting->message();
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("Непредвиденная ошибка") : text;
}

bool guarded(platform::Dialogs &dialogs, const std::function<void()> &action)
{
    // Filled by the handlers but shown after them, because an exception thrown inside a handler is
    // not caught by its sibling handlers.
    QString text;
    try {
        action();
        return true;
    } catch (const data::ReportedError &) {
        return false; // the registry has shown the engine's message already
    } catch (const SettingsNotWritten &) {
        return false; // the settings store reports its failures itself, once per command
    } catch (const std::exception &e) {
        text = errorText(e);
    } catch (...) {
        text = QStringLiteral("Непредвиденная ошибка");
    }
    // Even a box that fails to show must not let anything reach the event loop.
    try {
        showProblem(dialogs, Problem::error(text));
    } catch (...) {
    }
    return false;
}

void showProblem(platform::Dialogs &dialogs, const Problem &problem)
{
    // The Report case does not use this title.
    const QString title = problem.title.isEmpty() ? platform::kAppTitle : problem.title;
    // There is no default case, so a new kind shows nothing until it gets its own.
    switch (problem.kind) {
    case Problem::Kind::Error:
        dialogs.message(problem.text, title, platform::Icon::Critical, platform::Buttons::Ok);
        break;
    case Problem::Kind::Warning:
        dialogs.message(problem.text, title, platform::Icon::Warning, platform::Buttons::Ok);
        break;
    case Problem::Kind::Information:
        dialogs.message(problem.text, title, platform::Icon::Information, platform::Buttons::Ok);
        break;
    case Problem::Kind::Note:
        dialogs.message(problem.text, title, platform::Icon::None, platform::Buttons::Ok);
        break;
    case Problem::Kind::Report:
        platform::reportError(dialogs, problem.text, problem.module, problem.procedure, problem.code);
        break;
    }
}

void showProblems(platform::Dialogs &dialogs, const Problems &problems)
{
    for (const Problem &problem : problems)
        showProblem(dialogs, problem);
}

std::function<void(const Problem &)> tellThrough(platform::Dialogs &dialogs)
{
    // The function keeps a reference, so the dialogs must outlive it.
    return [&dialogs](const Problem &problem) { showProblem(dialogs, problem); };
}

Problem registryProblem(const data::Notice &notice)
{
    // One of the two names is enough for a report; a note needs both empty.
    if (notice.module.isEmpty() && notice.procedure.isEmpty())
        return Problem::note(notice.text);
    return Problem::report(notice.text, notice.module, notice.procedure);
}

} // namespace startup
