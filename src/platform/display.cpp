#include "platform/display.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform {

namespace {

const QString kBatchHint = QStringLiteral("Документы сохранённого меню делаются и без дисплея: norvena --cards "
                                          "--date дд.мм.гггг --point ТОЧКА (все ключи: norvena --help).");

bool hasWaylandDisplay(const QProcessEnvironment &env)
{
    if (!env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return true;
    // Without the variable the Wayland client library connects to "wayland-0" of the runtime folder.
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("wayland-0")));
}

// Whether Qt may open its windows on the platform plugin of that name.
bool platformUsable(const QString &name, const QProcessEnvironment &env)
{
    if (name == QLatin1String("xcb"))
        return !env.value(QStringLiteral("DISPLAY")).isEmpty();
    if (name.startsWith(QLatin1String("wayland")))
        return hasWaylandDisplay(env);
    // offscreen, minimal, vnc, eglfs, linuxfb...: they need no display server, or say themselves what fails.
    return true;
}

} // namespace

QString missingDisplayMessage(const QProcessEnvironment &env)
{
    // QT_QPA_PLATFORM is a list of platforms tried in turn ("wayland;xcb"), each perhaps with options
    // after a colon; without it Qt takes an X display or a Wayland one.
    QStringList platforms;
    for (const QString &entry : env.value(QStringLiteral("QT_QPA_PLATFORM")).split(QLatin1Char(';'))) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!name.isEmpty())
            platforms << name;
    }
    if (platforms.isEmpty())
        platforms << QStringLiteral("xcb") << QStringLiteral("wayland");
    for (const QString &name : std::as_const(platforms))
        if (platformUsable(name, env))
            return {};
    return QStringLiteral("Окну программы негде открыться: нет дисплея (не задана переменная DISPLAY или "
                          "WAYLAND_DISPLAY).\n") +
           kBatchHint;
}

QString unusableDisplayMessage(const QProcessEnvironment &env)
{
    const QString x = env.value(QStringLiteral("DISPLAY"));
    const QString wayland = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    QString named;
    if (!x.isEmpty())
        named = QStringLiteral("«") + x + QStringLiteral("»");
    if (!wayland.isEmpty())
        named +=
            (named.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("«") + wayland + QStringLiteral("»");
    return QStringLiteral("Окну программы негде открыться: не удалось подключиться к дисплею") +
           (named.isEmpty() ? QString() : QLatin1Char(' ') + named) + QStringLiteral(".\n") + kBatchHint;
}

} // namespace platform
