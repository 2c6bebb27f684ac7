#pragma once
// First start of an installed program: no data folder is configured and none is beside the program, so
// a fresh copy of the installed demo data folder is made in the user's documents and opened.
#include <QString>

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

} // namespace startup
