#pragma once
// The pages of the user's guide (HTML files installed with the program) and the window each tells of.
#include <QList>
#include <QString>
#include <QStringList>

namespace help {

struct GuidePage {
    QString file;  // "day.html"
    QString title; // as the contents list it
};

// The pages in the order of the contents page (index.html, listed first).
const QList<GuidePage> &guidePages();

// The page, with its anchor where one page tells of several windows ("lists.html#points"), that tells of
// the window with that object name ("frmMenu", "fReal", ...); the contents page for any other name.
QString pageForWindow(const QString &objectName);

// The object names of the windows that have a page of their own.
QStringList windowsWithPages();

// The folder of the guide's pages: share/norvena/help beside the program's bin/ (installed), the folder
// "help" beside a program run from its build folder, else norvena/help in the system's data folders.
// Empty when none of them holds the contents page.
QString guideFolder(const QString &programFolder);

} // namespace help
