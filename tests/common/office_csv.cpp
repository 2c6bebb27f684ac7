/*
 * Runs LibreOffice as a child process to turn workbooks into CSV files, then offers simple readers
 * for the result. A caller converts first, checks that the returned text is empty, and then passes
 * a file through csvLines() and each line through csvFields().
 */
#include "office_csv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace testing {

QString sofficeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString convertToCsv(const QStringList &workbooks, const QString &outDir, const QString &filterOptions)
{
    const QString soffice = sofficeProgram();
    if (soffice.isEmpty())
        return QStringLiteral("LibreOffice (soffice) is not installed");
    // A separate profile keeps this run apart from a LibreOffice the user already has open. It is
    // declared before the process object, so the folder is deleted only after that object is gone.
    QTemporaryDir profile;
    if (!profile.isValid())
        return QStringLiteral("cannot create a LibreOffice profile folder");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    if (!QDir().mkpath(outDir))
        return QStringLiteral("cannot create the folder %1").arg(outDir);
    // LibreOffice starts inside outDir, so a relative workbook path would be looked up there; pass
    // absolute paths.
    p.setWorkingDirectory(outDir);
    const QString filter = QStringLiteral("csv:Text - txt - csv (StarCalc):") + filterOptions;
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                     QStringLiteral("--headless"),
                     QStringLiteral("--norestore"),
                     QStringLiteral("--convert-to"),
                     filter,
                     QStringLiteral("--outdir"),
                     outDir};
    args << workbooks;
    p.start(soffice, args);
    if (!p.waitForStarted())
        return QStringLiteral("LibreOffice could not be started: %1").arg(p.errorString());
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("LibreOffice did not finish the conversion in 3 minutes");
    }
    const QString errors = QString::fromUtf8(p.readAllStandardError());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("LibreOffice ended with code %1: %2").arg(p.exitCode()).arg(errors);
    // A clean exit code is not taken as proof of a conversion, so each result file is looked for
    // too. Only the last suffix is replaced: menu.v2.xlsx is expected as menu.v2.csv.
    for (const QString &workbook : workbooks) {
        const QString csv = outDir + QLatin1Char('/') + QFileInfo(workbook).completeBaseName() + QStringLiteral(".csv");
        if (!QFileInfo::exists(csv))
            return QStringLiteral("LibreOffice wrote no %1: %2").arg(csv, errors);
    }
    return {};
}

QStringList csvLines(const QString &csvFile)
{
    QFile csv(csvFile);
    if (!csv.open(QIODevice::ReadOnly))
        return {};
    // A final line break leaves an empty last entry: "a\nb\n" gives "a", "b" and "".
    return QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
}

// The line is cut at separators before quotes are looked at, so the separator must not occur
// inside a quoted text.
QStringList csvFields(const QString &line, QChar separator)
{
    QStringList fields;
    for (QString f : line.trimmed().split(separator)) {
        // Outer quotes go first, then doubled ones are halved: "a ""b""" becomes a "b". The size
        // check leaves a field that is one lone quote as it is.
        if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"'))
            f = f.mid(1, f.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        fields << f;
    }
    return fields;
}

} // namespace testing
