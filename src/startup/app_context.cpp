#include "startup/app_context.h"

#include "platform/dialogs.h"

namespace startup {

QString joinPath(const QString &folder, const QString &name)
{
    // Windows-form paths (drive letter, "\\server", or any "\" and no "/") keep their separator.
    const bool windowsForm = folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/'));
    const QChar sep = windowsForm ? QLatin1Char('\\') : QLatin1Char('/');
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

AppContext::AppContext(platform::Dialogs &dialogs_, platform::SettingsBackend &settingsBackend)
    : dialogs(dialogs_), settings(settingsBackend), registry(dialogs_)
{
}

AppContext::~AppContext() = default;

} // namespace startup
