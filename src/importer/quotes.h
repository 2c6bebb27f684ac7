#pragma once
// A name as the import's report and messages show it: in «».
#include <QString>

namespace importer {

inline QString inQuotes(const QString &text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

} // namespace importer
