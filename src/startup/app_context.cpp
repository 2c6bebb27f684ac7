/*
 * Joins paths in the form their folder already has and wires error reporting for the shared
 * program state. Registry notices go to tell directly, settings write failures only after control
 * returns to the event loop.
 */
#include "startup/app_context.h"

#include "platform/settings_backend.h"
#include "startup/action_guard.h"

#include <QScopeGuard>
#include <QTimer>

namespace startup {

QString joinPath(const QString &folder, const QString &name)
{
    // Windows-form paths (drive letter, "\\server", or any "\" and no "/") keep their separator.
    const bool windowsForm = folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/'));
    const QChar sep = windowsForm ? QLatin1Char('\\') : QLatin1Char('/');
    // "C:\Data" and "C:\Data\" both give "C:\Data\Base" for the name "Base"; an empty folder gives
    // "/Base".
    if (folder.endsWith(sep))
        return folder + name;
    return folder + sep + name;
}

QString StartupValues::baseFolder() const
{
    return joinPath(dataFolder, baseSubfolder);
}
QString StartupValues::templatesFolder() const
{
    return joinPath(dataFolder, templatesSubfolder);
}
QString StartupValues::fullPath(const QString &fileName) const
{
    return joinPath(baseFolder(), fileName);
}

// The registry's callback reads tell at each call, so a replacement put there later takes effect.
AppContext::AppContext(platform::Dialogs &dialogs_, platform::SettingsBackend &settingsBackend)
    : dialogs(dialogs_), tell(tellThrough(dialogs_)), settings(settingsBackend),
      registry([this](const data::Notice &notice) { tell(registryProblem(notice)); }),
      m_settingsBackend(settingsBackend), m_reportContext(std::make_unique<QObject>())
{
    m_settingsBackend.onWriteFailure = [this](const QString &location) { settingsWriteFailed(location); };
}

AppContext::~AppContext()
{
    // The handler captures this, and the backend is only referenced, so it may live on after the
    // context.
    m_settingsBackend.onWriteFailure = nullptr;
}

void AppContext::settingsWriteFailed(const QString &location)
{
    if (m_failureReportPending)
        return;
    m_failureReportPending = true;
    // With m_reportContext as the timer's context object, destroying the AppContext cancels a
    // pending report.
    QTimer::singleShot(0, m_reportContext.get(), [this, location] {
        // Failures while the box is open (the focus leaving an entry writes again) are the same one.
        const auto done = qScopeGuard([this] { m_failureReportPending = false; });
        tell(Problem::warning(settingsNotWrittenText(location)));
    });
}

} // namespace startup
