#include "startup/action_guard.h"

#include "data/engine_error.h"
#include "platform/dialogs.h"
#include "startup/settings_store.h"

namespace startup {

QString errorText(const std::exception &error)
{
    if (auto *engine = dynamic_cast<const data::EngineError *>(&error))
        return engine->description();
    if (auto *setting = dynamic_cast<const SettingTypeError *>(&error))
        return setting->message();
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("Непредвиденная ошибка") : text;
}

bool guarded(platform::Dialogs &dialogs, const std::function<void()> &action)
{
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
        dialogs.message(text, platform::kAppTitle, platform::Icon::Critical, platform::Buttons::Ok);
    } catch (...) {
    }
    return false;
}

} // namespace startup
