/*
 * Turns workbooks into PDFs by running soffice as a child process and then looking at which files
 * it left on disk. printBeside covers the whole path: it makes a temporary folder, lets
 * convertToPdf fill it, and passes each PDF to placeBeside, which finds a free name. The program
 * path comes from the caller, for which findLibreOffice can be used. Conversion blocks the calling
 * thread until the process ends or its time runs out.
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
    // The names are tried in this order and the first one found on PATH wins.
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

PdfConversion convertToPdf(const QString &soffice, const QStringList &workbooks, const QString &outFolder)
{
    PdfConversion result;
    if (workbooks.isEmpty())
        return result;
    // The folder is deleted when this function returns, so the process has to be over by then.
    // LibreOffice takes the profile location as a URL, hence fromLocalFile below.
    QTemporaryDir profile;
    if (!profile.isValid() || !QDir().mkpath(outFolder)) {
        result.failed = workbooks;
        result.error = QStringLiteral("PDF не сделан: нет временной папки для LibreOffice");
        return result;
    }
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--nolockcheck"),
                     QStringLiteral("--convert-to"),
                     QStringLiteral("pdf"),
                     QStringLiteral("--outdir"),
                     outFolder};
    // An absolute path also keeps a file name that begins with "-" from being read as an option.
    for (const QString &w : workbooks)
        args << QFileInfo(w).absoluteFilePath();

    QProcess process;
    process.setProgram(soffice);
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    // A fresh profile takes a few seconds; each sheet then well under one.
    const int timeoutMs = 120000 + 5000 * int(workbooks.size());
    // Stays empty only when the process started, ended in time and returned 0. The time allowed
    // grows with the batch: 3 workbooks get 120 + 15 = 135 seconds.
    QString failure;
    if (!process.waitForStarted(30000))
        failure = QStringLiteral("LibreOffice не запустился: %1").arg(process.errorString());
    else if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Gives the killed process time to go away before its profile folder is removed.
        process.waitForFinished(5000);
        failure = QStringLiteral("LibreOffice не ответил за %1 с").arg(timeoutMs / 1000);
    } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        failure = QStringLiteral("LibreOffice завершился с ошибкой (код %1)").arg(process.exitCode());

    // An exit code of 0 does not prove that each workbook was converted, so its PDF must exist and
    // have content. completeBaseName cuts only the last suffix: "prices.v2.xlsx" is looked for as
    // "prices.v2.pdf".
    for (const QString &w : workbooks) {
        const QString pdf = QDir(outFolder).filePath(QFileInfo(w).completeBaseName() + QStringLiteral(".pdf"));
        if (failure.isEmpty() && QFileInfo(pdf).isFile() && QFileInfo(pdf).size() > 0)
            result.pdfs << pdf;
        else {
            // After a process failure even a PDF that is present is dropped, since it may be half
            // written.
            QFile::remove(pdf);
            result.failed << w;
        }
    }
    if (!result.failed.isEmpty()) {
        // The process ended well but left at least one workbook without a PDF.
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
    // One failed workbook stops the batch here, before the first move.
    const PdfConversion converted = convertToPdf(soffice, workbooks, folder.path());
    if (!converted.error.isEmpty())
        return converted;
    // No error means each workbook added one PDF in order, so index i names the same workbook in
    // both lists.
    for (qsizetype i = 0; i < converted.pdfs.size(); ++i) {
        const QString placed = placeBeside(converted.pdfs.at(i), workbooks.at(i));
        // A failed move does not stop the loop or take back PDFs already placed. failed collects
        // each such workbook, while error keeps the text of the last one.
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
    // For "a.xlsx" the names tried are "a.pdf", "a (2).pdf", "a (3).pdf" and so on up to 9999.
    for (int n = 1; n < 10000; ++n) {
        const QString target =
            dir.filePath(n == 1 ? base + QStringLiteral(".pdf") : QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
        if (QFileInfo::exists(target))
            continue;
        // QFile::rename never replaces an existing file; across file systems it copies.
        if (QFile::rename(pdf, target))
            return target;
        // If the target exists now, another program took the name between the check and the
        // rename, so the next number is tried. Otherwise the move itself failed, for example in a
        // read-only folder, and other names would not help.
        if (!QFileInfo::exists(target))
            return QString();
    }
    return QString();
}

} // namespace platform
