/*
 * Queues workbooks and, once visible, saves them as .xlsx files under free names in the output
 * folder, then opens the new files. add() and setVisible(true) both lead to flush(), which empties
 * the queue, writes through a temporary file and a rename, and returns that pass's failures as a
 * list. The written paths, the failures and the last number used per name stay in the object
 * across passes. startSpreadsheet() creates the object, with one retry.
 */
#include "platform/xlsx/spreadsheet.h"

#include "platform/desktop_open.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::xlsx {

namespace {

// UTF-8 bytes left for the name itself, so that " (9999).xlsx" still fits the usual 255-byte limit.
constexpr qsizetype kMaxNameBytes = 200;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The first file has no number; n = 2 gives "Меню (2).xlsx".
QString numberedPath(const QDir &dir, const QString &base, int n)
{
    return dir.filePath(n == 1 ? base + QStringLiteral(".xlsx") : QStringLiteral("%1 (%2).xlsx").arg(base).arg(n));
}

} // namespace

QString safeFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (QChar ch : name)
        out += (ch.unicode() < 0x20 || ch.unicode() == 0x7F || forbidden.contains(ch)) ? QChar(u'_') : ch;
    out = out.trimmed();
    while (out.endsWith(u'.') || out.endsWith(u' '))
        out.chop(1);
    // The limit counts bytes, not characters: Cyrillic letters take two each, so about 100 of them
    // fit. When a cut splits a surrogate pair, its remaining half goes too, which keeps the text
    // valid UTF-16.
    while (out.toUtf8().size() > kMaxNameBytes) {
        out.chop(1);
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
    }
    out = out.trimmed();
    while (out.endsWith(u'.'))
        out.chop(1);
    // Reached by a name of only dots or spaces; "///" has already become "___" and is kept.
    if (out.isEmpty())
        return QStringLiteral("Книга");
    // Names that Windows keeps for devices.
    static const QStringList reserved = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                         QStringLiteral("NUL")};
    const QString upper = out.toUpper();
    // Compared in upper case and by whole name: "con" becomes "con_" and "COM1" becomes "COM1_",
    // while "COM10" stays as it is.
    if (reserved.contains(upper) ||
        ((upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) && upper.size() == 4 &&
         upper[3].isDigit()))
        out += u'_';
    return out;
}

// Only looks for a free name and creates nothing, so the name is not reserved for the caller.
QString freeFilePath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QString base = safeFileName(name);
    for (int n = 1;; ++n) {
        const QString candidate = numberedPath(dir, base, n);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString defaultOutputFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Норвена");
}

Spreadsheet::Spreadsheet(const QString &outputFolder) : folder_(outputFolder) {}
// Does not flush: workbooks still pending are dropped unwritten.
Spreadsheet::~Spreadsheet() = default;

bool Spreadsheet::openingDisabled()
{
    return qEnvironmentVariable("NORVENA_NO_OPEN") == QLatin1String("1");
}

// While hidden, the empty result means only that the workbook is queued; its failures come from
// the later setVisible(true).
QList<WriteFailure> Spreadsheet::add(Workbook &&workbook, const QString &name)
{
    pending_.push_back({std::move(workbook), name});
    if (!visible_)
        return {};
    return flush();
}

QList<WriteFailure> Spreadsheet::setVisible(bool visible)
{
    visible_ = visible;
    return visible ? flush() : QList<WriteFailure>();
}

QList<WriteFailure> Spreadsheet::flush()
{
    QList<WriteFailure> failed;
    QStringList fresh;
    std::vector<Pending> batch;
    // The loop runs over its own vector, so an add() made from a hook does not change what is
    // being iterated. A workbook that fails is not queued again.
    batch.swap(pending_);
    for (Pending &p : batch) {
        // Failures name this unnumbered path, even when a higher number would have been used.
        const QString intended = QDir(folder_).filePath(safeFileName(p.name) + QStringLiteral(".xlsx"));
        auto failure = [&](const QString &reason) { failed.append({intended, writeFailedMessage(intended, reason)}); };

        QByteArray bytes;
        try {
            // The workbook is let go as soon as its bytes exist, so a long run keeps one at a time.
            const Workbook workbook = std::move(p.workbook);
            bytes = workbook.toBytes();
        } catch (const XlsxError &e) {
            failed.append({intended, e.message()});
            continue;
        }
        if (!QDir().mkpath(folder_)) {
            failure(QStringLiteral("не удалось создать папку %1").arg(native(folder_)));
            continue;
        }
        // Written under a temporary name in the same folder, then renamed: a failure leaves no partial file,
        // and the rename never replaces an existing file.
        QTemporaryFile tmp(QDir(folder_).filePath(QStringLiteral(".norvena-XXXXXX.part")));
        if (!tmp.open()) {
            failure(QStringLiteral("нет доступа к папке %1").arg(native(folder_)));
            continue;
        }
        bool ok = tmp.write(bytes) == bytes.size() && tmp.flush();
#ifdef Q_OS_UNIX
        // fsync covers only data already handed to the descriptor, hence flush() before it. An
        // error here still comes before the file gets its final name.
        ok = ok && ::fsync(tmp.handle()) == 0;
        // A temporary file is private to its owner; the finished workbook gets the user's usual mode.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(tmp.handle(), 0666 & ~mask);
#endif
        if (!ok) {
            failure(QStringLiteral("ошибка записи (возможно, диск заполнен)"));
            continue;
        }
        // Numbering goes on from the last number given to this name, so a long run does not test every
        // earlier name again.
        const QDir dir(folder_);
        const QString base = safeFileName(p.name);
        // A reference, so the number reached is remembered for the next workbook of this name in
        // this folder. A new entry starts at 0 and is raised to 1. After "Меню.xlsx" and "Меню
        // (2).xlsx", a third one starts at 2, finds it taken and gets 3.
        int &next = nextNumber_[dir.absoluteFilePath(base)];
        next = std::max(next, 1);
        QString path;
        for (;; ++next) {
            const QString candidate = numberedPath(dir, base, next);
            if (QFileInfo::exists(candidate))
                continue;
            // After a refused rename, the second existence check tells a name just taken, which
            // moves on to the next number, from a folder that refuses the rename, where trying
            // further numbers might never end.
            if (tmp.rename(candidate))
                path = candidate;
            else if (QFileInfo::exists(candidate))
                continue; // taken meanwhile
            break;        // written, or the folder refuses the rename
        }
        if (path.isEmpty()) {
            failure(QStringLiteral("не удалось дать файлу имя в папке %1").arg(native(folder_)));
            continue;
        }
        // Otherwise the destructor of tmp would delete the finished workbook under its new name.
        tmp.setAutoRemove(false);
        written_.append(path);
        fresh.append(path);
        if (writtenHook_)
            writtenHook_(path);
    }
    // Opening starts after the whole batch is written. A file that fails to open is listed among
    // the failures although it is saved and stays in written_.
    if (!openingDisabled()) {
        for (const QString &path : std::as_const(fresh)) {
            if (opener_) {
                if (!opener_(path))
                    failed.append(
                        {path, QStringLiteral("Файл %1 сохранён, но открыть его не удалось").arg(native(path))});
            } else if (const DesktopOpening opening = openOnDesktop(path);
                       opening.result != DesktopOpening::Result::Opened) {
                failed.append({path, notOpenedMessage(path, opening)});
            }
        }
    }
    failures_.append(failed);
    return failed;
}

std::unique_ptr<Spreadsheet> startSpreadsheet(const QString &outputFolder,
                                              const std::function<std::unique_ptr<Spreadsheet>()> &create)
{
    auto make = [&]() -> std::unique_ptr<Spreadsheet> {
        std::unique_ptr<Spreadsheet> s = create ? create() : std::make_unique<Spreadsheet>(outputFolder);
        if (!s)
            throw XlsxError(XlsxError::Kind::StartFailed, QStringLiteral("Не удалось запустить табличный редактор"));
        return s;
    };
    // Any exception, including the one for a null result, leads to one more attempt, so create may
    // run twice; an exception from the second attempt reaches the caller.
    try {
        return make();
    } catch (...) {
        return make();
    }
}

} // namespace platform::xlsx
