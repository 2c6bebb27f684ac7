#pragma once
// First start of an installed program: no data folder is configured and none is beside the program, so
// a fresh copy of the installed demo data folder is made in the user's documents and opened.
#include <QString>
#include <QStringList>

namespace startup {

// The demo data folder of the installation: share/norvena/NV_Bases of the prefix the program runs from,
// else the first one in the system's data folders. Empty when there is none (a build folder).
QString installedDemoFolder(const QString &programFolder);

// Where the first start puts the user's data folder: documents + "/Норвена/NV_Bases".
QString firstStartDataFolder(const QString &documentsFolder);

// Copies the demo folder's files into target, never over a file already there; a target that does not
// exist yet is made whole aside and then renamed, so a failed copy leaves no half folder behind. The
// copies are the user's: readable and writable by them, whatever the installed files allow. Returns an
// empty text on success, else what failed.
QString copyDataFolder(const QString &demoFolder, const QString &target);

// The text that says where the fresh data folder is.
QString firstStartMessage(const QString &target);

// The workbook templates every data folder needs, as the templates folder holds them.
QStringList requiredTemplateFiles();

// Where a new data folder takes its templates from: the templates folder of the installed demo data folder,
// else of the data folder beside the program. Empty when neither holds a template.
QString installedTemplatesFolder(const QString &programFolder);

// Copies the templates (*.xltx, *.xlt) of from into to, never over a file already there. Returns an empty
// text on success, else what failed.
QString copyTemplates(const QString &from, const QString &to);

// The required templates a templates folder lacks (neither "<stem>.xltx" nor "<stem>.xlt" is there).
QStringList missingTemplates(const QString &templatesFolder);

// What --create-data says when templates are still missing: which files to put where.
QString missingTemplatesMessage(const QString &templatesFolder, const QStringList &missing);

} // namespace startup
