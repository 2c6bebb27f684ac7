#pragma once
// Workbooks as LibreOffice Calc reads them: converted to CSV files by the installed LibreOffice, so a
// test can check that a written file opens in a real spreadsheet program and shows its figures.
#include <QString>
#include <QStringList>

namespace testing {

// LibreOffice's program ("soffice"); empty when it is not installed (such tests skip).
QString sofficeProgram();

// Converts each workbook to outDir/<its base name>.csv with LibreOffice's CSV filter options, e.g.
// "9,34,76": fields separated by a tab (9), texts in double quotes (34), UTF-8 (76). LibreOffice runs
// headless with a profile of its own, in C.UTF-8 (with a locale that is not installed it misreads
// Cyrillic paths). Returns what went wrong, with LibreOffice's error output, or an empty string when
// every file was converted.
QString convertToCsv(const QStringList &workbooks, const QString &outDir, const QString &filterOptions);

// The lines of a converted file, as written (an empty list when it cannot be read).
QStringList csvLines(const QString &csvFile);

// A CSV line split into its fields at `separator`, quoted fields without their quotes.
QStringList csvFields(const QString &line, QChar separator);

} // namespace testing
