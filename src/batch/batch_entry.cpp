/*
 * Sets up a process for one batch command: the application object, settings and output streams are
 * gathered in a BatchEnvironment, which runBatch then works from. The environment holds plain
 * pointers to locals of this function, so it is valid only during that call.
 */
#include "batch/batch_entry.h"

#include "batch/batch_run.h"
#include "platform/settings_backend.h"
#include "startup/first_start.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace batch {

int runFromCommandLine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Норвена"));
    // The stand-in never asks the desktop to open a file in a batch run.
    qputenv("NORVENA_NO_OPEN", "1");

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    platform::QSettingsBackend settings;
    QTextStream out(stdout);
    QTextStream err(stderr);
    BatchEnvironment env;
    env.arguments = args;
    env.programFolder = QCoreApplication::applicationDirPath();
    env.installedDemoFolder = startup::installedDemoFolder(env.programFolder);
    env.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    env.settings = &settings;
    env.out = &out;
    env.err = &err;
#ifdef Q_OS_UNIX
    // Looks at stderr, where the progress line goes, so redirecting stdout to a file leaves the
    // progress on the terminal.
    env.progressTerminal = ::isatty(STDERR_FILENO) == 1;
#endif
    const int status = runBatch(env);
    out.flush();
    err.flush();
    return status;
}

} // namespace batch
