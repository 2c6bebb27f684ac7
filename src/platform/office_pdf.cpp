/*
 * Turns workbooks into PDFs by running soffice as a child process and judging the outcome by the
 * files it leaves, since a normal exit does not prove that each workbook was converted.
 * convertToPdf feeds runLibreOffice in parts, gives dropped workbooks a second run and sorts the
 * outcome into made and failed. printBeside converts into a temporary folder and then hands each
 * PDF to placeBeside, which finds a free name. The calls block until soffice ends or runs out of
 * time.
 */
#include "platform/office_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace platform {

QString findLibreOffice()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QString libreOfficeMissingText()
{
    return QStringLiteral("PDF не сделан: не найден LibreOffice (программа soffice). Установите пакет "
                          "libreoffice-calc-nogui (или libreoffice-calc)");
}

QString libreOfficeHint()
{
    return QStringLiteral("Для PDF нужен LibreOffice: установите пакет libreoffice-calc-nogui");
}

namespace {

// LibreOffice silently skips the files past a couple of hundred names on one command line (247 of 300 were
// converted, with exit code 0), so the workbooks go to soffice in parts of this many.
constexpr qsizetype kWorkbooksPerCall = 100;

// One soffice process over some workbooks with the given profile; empty when it ran to a normal end.
QString runLibreOffice(const QString &soffice, const QString &profile, const QStringList &workbooks,
                       const QString &outFolder)
{
    // UserInstallation takes a file URL, not a plain path, hence the step through QUrl.
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--nolockcheck"),
                     QStringLiteral("--convert-to"),
                     QStringLiteral("pdf"),
                     QStringLiteral("--outdir"),
                     outFolder};
    // On Linux an absolute path begins with a slash, so a workbook named like an option (-x.xls)
    // is still read as a file.
    for (const QString &w : workbooks)
        args << QFileInfo(w).absoluteFilePath();

    QProcess process;
    process.setProgram(soffice);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    // A fresh profile takes a few seconds; each sheet then well under one.
    const int timeoutMs = 120000 + 5000 * int(workbooks.size());
    // The time limit grows with the part: 3 workbooks get 120 + 15 = 135 s, a full part of 100
    // gets 620 s. Starting has a limit of its own, 30 s.
    if (!process.waitForStarted(30000))
        return QStringLiteral("LibreOffice не запустился: %1").arg(process.errorString());
    if (!process.waitForFinished(timeoutMs)) {
        // Gives the killed process up to 5 s to end before the QProcess object is destroyed.
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("LibreOffice не ответил за %1 с").arg(timeoutMs / 1000);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("LibreOffice завершился с ошибкой (код %1)").arg(process.exitCode());
    return QString();
}

QString pdfOf(const QString &workbook, const QString &outFolder)
{
    // Only the last suffix goes: menu.v2.xlsx gives menu.v2.pdf. The check for a finished PDF
    // looks under this name, so it must match the one soffice picks.
    return QDir(outFolder).filePath(QFileInfo(workbook).completeBaseName() + QStringLiteral(".pdf"));
}

bool hasPdf(const QString &workbook, const QString &outFolder)
{
    const QFileInfo pdf(pdfOf(workbook, outFolder));
    return pdf.isFile() && pdf.size() > 0;
}

} // namespace

PdfConversion convertToPdf(const QString &soffice, const QStringList &workbooks, const QString &outFolder)
{
    PdfConversion result;
    if (workbooks.isEmpty())
        return result;
    QTemporaryDir profile;
    if (!profile.isValid() || !QDir().mkpath(outFolder)) {
        result.failed = workbooks;
        result.error = QStringLiteral("PDF не сделан: нет временной папки для LibreOffice");
        return result;
    }
    // One profile for every part: only the first call pays for making it.
    QString failure;
    // mid() stops at the end of the list, so 250 workbooks go as 100, 100 and 50. The first failed
    // part ends the loop and leaves its text in failure.
    for (qsizetype from = 0; from < workbooks.size() && failure.isEmpty(); from += kWorkbooksPerCall)
        failure = runLibreOffice(soffice, profile.path(), workbooks.mid(from, kWorkbooksPerCall), outFolder);
    if (failure.isEmpty()) {
        // Whatever a part dropped without a word gets one more call of its own.
        QStringList missing;
        for (const QString &w : workbooks)
            if (!hasPdf(w, outFolder))
                missing << w;
        for (qsizetype from = 0; from < missing.size() && failure.isEmpty(); from += kWorkbooksPerCall)
            failure = runLibreOffice(soffice, profile.path(), missing.mid(from, kWorkbooksPerCall), outFolder);
    }

    // A failed call fails the whole list: even PDFs finished by earlier parts are deleted and
    // their workbooks listed as failed. Without one, only workbooks that still lack a PDF after
    // the second pass end up there.
    for (const QString &w : workbooks) {
        if (failure.isEmpty() && hasPdf(w, outFolder))
            result.pdfs << pdfOf(w, outFolder);
        else {
            QFile::remove(pdfOf(w, outFolder));
            result.failed << w;
        }
    }
    if (!result.failed.isEmpty()) {
        if (failure.isEmpty())
            failure = QStringLiteral("LibreOffice не сделал PDF");
        QStringList names;
        for (const QString &w : std::as_const(result.failed))
            names << QDir::toNativeSeparators(w);
        result.error = QStringLiteral("PDF не сделан: %1: %2").arg(failure, names.join(QStringLiteral(", ")));
    }
    return result;
}

PdfConversion printBeside(const QString &soffice, const QStringList &workbooks)
{
    PdfConversion result;
    if (workbooks.isEmpty())
        return result;
    // Beside the first workbook, so that the moves stay on one file system.
    QTemporaryDir folder(QFileInfo(workbooks.first()).absoluteDir().filePath(QStringLiteral(".norvena-pdf-XXXXXX")));
    if (!folder.isValid()) {
        result.failed = workbooks;
        result.error = QStringLiteral("PDF не сделан: нельзя создать временную папку рядом с %1")
                           .arg(QDir::toNativeSeparators(workbooks.first()));
        return result;
    }
    const PdfConversion converted = convertToPdf(soffice, workbooks, folder.path());
    if (!converted.error.isEmpty())
        return converted;
    // An empty error means one PDF per workbook in the order given, so index i names the same
    // workbook in both lists. A failed move does not stop the rest; error then names the last
    // workbook that failed.
    for (qsizetype i = 0; i < converted.pdfs.size(); ++i) {
        const QString placed = placeBeside(converted.pdfs.at(i), workbooks.at(i));
        if (placed.isEmpty()) {
            result.failed << workbooks.at(i);
            result.error = QStringLiteral("PDF не сделан: не удалось записать его рядом с %1")
                               .arg(QDir::toNativeSeparators(workbooks.at(i)));
        } else {
            result.pdfs << placed;
        }
    }
    return result;
}

QString placeBeside(const QString &pdf, const QString &workbook)
{
    const QFileInfo wb(workbook);
    const QDir dir = wb.absoluteDir();
    const QString base = wb.completeBaseName();
    // For menu.xlsx this tries menu.pdf, then "menu (2).pdf" and so on up to 9999; past that the
    // result is empty.
    for (int n = 1; n < 10000; ++n) {
        const QString target =
            dir.filePath(n == 1 ? base + QStringLiteral(".pdf") : QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
        if (QFileInfo::exists(target))
            continue;
        // QFile::rename never replaces an existing file; across file systems it copies.
        if (QFile::rename(pdf, target))
            return target;
        // If the target exists now, it appeared after the check above, so the next number is
        // tried; if not, the move itself failed and the loop gives up.
        if (!QFileInfo::exists(target))
            return QString();
    }
    return QString();
}

} // namespace platform
