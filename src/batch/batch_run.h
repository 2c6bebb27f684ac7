#pragma once
// The batch commands: a stored menu loaded as «Загрузить меню» loads it, and its documents written by the
// window's own export commands, without a window (the program runs under QCoreApplication).
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace platform {
class SettingsBackend;
}
namespace startup {
class AppContext;
}

namespace batch {

// Exit statuses.
enum ExitStatus {
    Done = 0,        // every document written
    WriteFailed = 1, // a document could not be written: what the run had written is removed again
    BadRequest = 2,  // the command line, the data, the menu, a template or the output folder: nothing written
    NoPdf = 3,       // the workbooks are written, their PDFs are not (no LibreOffice, or it failed)
};

struct BatchEnvironment {
    QStringList arguments; // the command line after the program name
    QString programFolder;
    // As the window's start-up has them, so that both open the same data folder (first_start.h).
    QString installedDemoFolder;
    QString documentsFolder;
    platform::SettingsBackend *settings = nullptr;
    QTextStream *out = nullptr;    // one line per written file
    QTextStream *err = nullptr;    // messages, one line each; the progress line
    bool progressTerminal = false; // err is a terminal: runs of over 20 files show a progress line
    // Called with the context once start-up has run (tests fix the clock); may be empty.
    std::function<void(startup::AppContext &)> prepare;
};

// Runs the batch command of the command line and returns its exit status.
int runBatch(const BatchEnvironment &env);

} // namespace batch
