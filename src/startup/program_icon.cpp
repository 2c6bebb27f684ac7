/*
 * Gathers every picture of a resource folder into one icon, which serves as the fallback when the
 * icon theme has none.
 */
#include "startup/program_icon.h"

#include <QDir>

namespace startup {

QIcon compiledProgramIcon()
{
    QIcon icon;
    const QDir pictures(QStringLiteral(":/program-icon"));
    for (const QString &name : pictures.entryList(QDir::Files, QDir::Name))
        icon.addFile(pictures.filePath(name));
    return icon;
}

QIcon programIcon()
{
    return QIcon::fromTheme(QStringLiteral("ru.norvena.calc"), compiledProgramIcon());
}

} // namespace startup
