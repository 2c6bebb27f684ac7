/*
 * Makes a table or field name safe to splice into SQL as a quoted identifier.
 */
#include "data/connection_registry.h"

namespace data {

QString quoteName(const QString &name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        throw EngineError(0, QStringLiteral("Недопустимое имя таблицы или поля: \"") + name + QLatin1Char('"'));
    QString inner = name;
    // Doubled so an inner quote cannot end the name: a"b gives "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace data
