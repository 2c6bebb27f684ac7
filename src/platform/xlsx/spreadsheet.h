#pragma once
// The spreadsheet stand-in: it collects the workbooks an export command makes and, once visible, writes
// them to the output folder and asks the desktop to open them.
#include "platform/xlsx/workbook.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform::xlsx {

struct WriteFailure {
    QString path;    // the file that was meant to be written (or opened)
    QString message; // the text to show, naming the file
};

class Spreadsheet {
public:
    using Opener = std::function<bool(const QString &path)>;

    explicit Spreadsheet(const QString &outputFolder);
    // Workbooks still pending (never made visible or flushed) are dropped with the stand-in.
    Spreadsheet(const Spreadsheet &) = delete;
    Spreadsheet &operator=(const Spreadsheet &) = delete;
    ~Spreadsheet();

    QString outputFolder() const { return folder_; }
    void setOutputFolder(const QString &folder) { folder_ = folder; }

    // Takes a finished workbook and the name of what it holds ("Калькуляция Борщ 22.12.2026"). While the
    // stand-in is visible the workbook is written at once and not kept; otherwise it waits for
    // setVisible(true) or flush(). Returns the failures of that write (none while it waits).
    QList<WriteFailure> add(Workbook &&workbook, const QString &name);

    // Making it visible writes everything pending; the stand-in stays visible for later additions.
    QList<WriteFailure> setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // Writes every pending workbook, each to a new file, then opens them unless opening is off.
    // One file that cannot be written does not stop the others: its failure is returned and recorded.
    QList<WriteFailure> flush();

    int pendingCount() const { return int(pending_.size()); }
    const QStringList &writtenFiles() const { return written_; }
    const QList<WriteFailure> &failures() const { return failures_; }

    // How files are opened; the default asks the desktop (platform::openOnDesktop), which says when it has
    // no program for the file.
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    // Told the path of every file as soon as it is written (progress of a long run).
    void setWrittenHook(std::function<void(const QString &path)> hook) { writtenHook_ = std::move(hook); }
    // NORVENA_NO_OPEN=1 switches opening off (tests, CI, batch use).
    static bool openingDisabled();

private:
    struct Pending {
        Workbook workbook;
        QString name;
    };
    QString folder_;
    bool visible_ = false;
    std::vector<Pending> pending_;
    QStringList written_;
    QList<WriteFailure> failures_;
    QHash<QString, int> nextNumber_; // per folder and name: the number to try first
    Opener opener_;
    std::function<void(const QString &path)> writtenHook_;
};

// A file name from what a workbook holds: characters that no file system takes are replaced by "_",
// spaces and dots at the ends dropped, the length kept within what file systems allow.
QString safeFileName(const QString &name);

// The first free path "<folder>/<name>.xlsx", "<folder>/<name> (2).xlsx", ...
QString freeFilePath(const QString &folder, const QString &name);

// The user's documents folder + "/Норвена": the output folder when no setting names another.
QString defaultOutputFolder();

// A fresh stand-in for an export command, to replace the previous one. Creation is tried once more when
// it fails; a second failure goes to the caller. `create` is for tests; by default a plain stand-in.
std::unique_ptr<Spreadsheet> startSpreadsheet(const QString &outputFolder,
                                              const std::function<std::unique_ptr<Spreadsheet>()> &create = {});

} // namespace platform::xlsx
