#pragma once
// The start-up sequence (module Start_UP): resolves paths and names from the settings and the command
// line, checks and opens the three databases, brings the menu table up to date, loads the menu variants.
// The sequence shows nothing: it asks its questions through the functions it is given and returns what
// the user must be told with its decision; Main (startup_front.cpp) asks and shows through the dialogs.
#include "startup/problem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace startup {

class AppContext;

// What main() does after the sequence.
struct StartupDecision {
    enum Kind { ShowMainWindow, Exit } kind = ShowMainWindow;
    int exitCode = 0;
    Problems problems; // to be shown, in order, before the decision is carried out
};

// The questions start-up may ask: whether to start one more copy (Да/Нет, false: no) and the server's
// password (nullopt: cancelled). An empty function answers no / cancels.
struct StartupQuestions {
    std::function<bool(const QString &text, const QString &title)> yesNo;
    std::function<std::optional<QString>(const QString &text)> secret;
};

// Facts about the process that the sequence asks for; tests give their own.
struct ProcessFacts {
    QString programFolder; // the program's own folder
    QStringList arguments; // command-line words after the program name
    QString currentFolder; // the folder the program was started in (relative --dir paths)
    bool anotherCopyRunning = false;
    // First start of an installed program (see first_start.h): the installation's demo data folder and
    // the user's documents folder; both empty when the program is not installed.
    QString installedDemoFolder;
    QString documentsFolder;
};

// Default data folder: program folder + "\NV_Bases" (no second separator after a drive root).
QString defaultDataFolder(const QString &programFolder);
// Applies the "/DIR:" and "--dir=PATH" / "--dir PATH" switches of the command line to the data folder, the
// last one of either spelling winning. A relative "/DIR:" path is taken from the program's folder, a
// relative "--dir" path from currentFolder (the program's folder when that is empty).
QString parseCommandLine(const QStringList &arguments, const QString &programFolder, const QString &dataFolder,
                         const QString &currentFolder = QString());
void readPaths(AppContext &ctx);
bool basesPresent(const AppContext &ctx);
void readMenuTemplate(AppContext &ctx); // throws SettingTypeError
// False when the menu table could not be read (its problem is added, or the registry has told it):
// start-up stops.
bool checkMenuTable(AppContext &ctx, Problems &problems); // throws data::EngineError
// The --server= switch (the last one wins) over the setting Data\Server.
QString serverFromArguments(const QStringList &arguments, const QString &server);
// Opens the three schemas of the server as connections 1, 2, 3, asking for the password once (askPassword,
// with the question's text) when the server wants one that libpq's own sources do not give. False when the
// user cancelled the question; data::ServerError when the server cannot be reached or refuses the login.
bool openServerBases(AppContext &ctx, const std::function<std::optional<QString>(const QString &)> &askPassword);
void loadMenuVariants(AppContext &ctx);
// The start-up error for a configured database file that is a Jet (Access) file.
QString jetStartupMessage(const QString &path);

// Runs steps 1 to 9; the caller shows the decision's problems and creates and shows the main window when
// told so.
StartupDecision runStartup(AppContext &ctx, const ProcessFacts &facts, const StartupQuestions &ask);
// The sequence as main() and the batch commands run it: asks through ctx.dialogs, shows the problems
// through the one path (showProblems) and returns the decision.
StartupDecision Main(AppContext &ctx, const ProcessFacts &facts);

} // namespace startup
