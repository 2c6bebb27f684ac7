/*
 * Hands a path to xdg-open, after asking xdg-mime whether the desktop has a default program for
 * its type. Only a clear answer that there is none stops the attempt; an unanswered query lets it
 * go on. The outcome travels as a DesktopOpening, which notOpenedMessage turns into the text for
 * the user.
 */
#include "platform/desktop_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

namespace platform {

namespace {

// The query blocks the calling thread, so this bounds the wait; a killed query may add up to one
// more second.
constexpr int kQueryTimeoutMs = 5000;

// The kind of file as a user names it: ".xlsx".
QString kindOf(const QFileInfo &info)
{
    // Only the part after the last dot counts, in lower case, so "Menu.XLSX" is named ".xlsx".
    const QString suffix = info.suffix().toLower();
    return suffix.isEmpty() ? QStringLiteral("этого вида") : QStringLiteral(".") + suffix;
}

QString noProgramReason(const QFileInfo &info)
{
    if (info.isDir())
        return QStringLiteral("Нет программы, которая показывает папки (например, пакет nautilus или dolphin).");
    QString reason = QStringLiteral("Нет программы, которая открывает файлы ") + kindOf(info);
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls"))
        reason += QStringLiteral(" (книги открывает LibreOffice Calc, пакет libreoffice-calc)");
    else if (suffix == QLatin1String("pdf"))
        reason += QStringLiteral(" (например, пакет evince или okular)");
    return reason + QStringLiteral("; откройте файл из его папки сами.");
}

// The desktop's default program for the type, as xdg-mime reports it; nullopt when it cannot say (no
// answer in time, an error): then opening is tried anyway.
std::optional<QString> defaultProgram(const QString &xdgMime, const QString &mimeType)
{
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // A false result covers a program that did not start as well as one that ran out of time. The
    // kill and the short wait below end a query that is still running before its QProcess is
    // destroyed.
    if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    // Trimming removes the line end, so a reply without a program becomes an empty string, which
    // the caller tells apart from nullopt.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

} // namespace

DesktopOpening openOnDesktop(const QString &path)
{
    const QFileInfo info(path);
    // An absolute path does not depend on the working directory, and a file name beginning with a
    // dash cannot be taken for an option.
    const QString absolute = info.absoluteFilePath();
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        // No xdg-utils: Qt's own way, which knows a few desktops' tools.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(absolute)))
            return {};
        return {DesktopOpening::Result::NoProgram,
                QStringLiteral("Не найдена программа xdg-open, через которую открываются файлы (пакет xdg-utils).")};
    }
    if (const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime")); !xdgMime.isEmpty()) {
        // MatchExtension goes by the file name alone and does not read the contents. A folder has
        // no such extension, so its type is given outright.
        const QString type = info.isDir() ? QStringLiteral("inode/directory")
                                          : QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
        if (const std::optional<QString> program = defaultProgram(xdgMime, type); program && program->isEmpty())
            return {DesktopOpening::Result::NoProgram, noProgramReason(info)};
    }
    // Success means only that xdg-open was started; its exit code is not waited for, so a later
    // failure inside it still counts as Opened.
    if (!QProcess::startDetached(xdgOpen, {absolute}))
        return {DesktopOpening::Result::Failed, QStringLiteral("Не удалось запустить ") + xdgOpen + QLatin1Char('.')};
    return {};
}

QString notOpenedMessage(const QString &path, const DesktopOpening &opening)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (opening.result) {
    case DesktopOpening::Result::Opened:
        return {};
    case DesktopOpening::Result::NoProgram:
        return QStringLiteral("Файл записан, но открыть его нечем: ") + shown + QLatin1Char('\n') + opening.reason;
    case DesktopOpening::Result::Failed:
        // Failed shares the return after the switch, so the function returns a text on every path.
        break;
    }
    return QStringLiteral("Файл записан, но открыть его не удалось: ") + shown + QLatin1Char('\n') + opening.reason;
}

} // namespace platform
