#pragma once
// Opening a written file (or a folder) with the desktop's program for its kind. Starting xdg-open says
// nothing about whether a program is there to open the file, so the desktop's default for the file's
// type is asked first: a system with no program for workbooks is told so, not left waiting for a window.
#include <QString>

namespace platform {

struct DesktopOpening {
    enum class Result {
        Opened,    // handed to the desktop's program
        NoProgram, // the desktop has no program for this kind of file (or no way to open files at all)
        Failed,    // the program could not be started
    };
    Result result = Result::Opened;
    QString reason; // for NoProgram and Failed: what is missing or failed, one sentence
};

DesktopOpening openOnDesktop(const QString &path);

// What to show for a written file that was not opened: «Файл записан, но открыть его нечем: …» with the
// path and the reason on a second line. Empty when it was opened.
QString notOpenedMessage(const QString &path, const DesktopOpening &opening);

} // namespace platform
