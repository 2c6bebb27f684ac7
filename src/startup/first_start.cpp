/*
 * Finds the demo data installed with the program and turns it into the user's own data folder, and
 * does the same for the workbook templates. installedDemoFolder picks the source,
 * firstStartDataFolder the destination, and copyDataFolder builds the copy with copyTree. Files
 * already at the destination are kept, so a copy that stopped halfway can be run again. Failures
 * come back as a Russian text and an empty text means success, so callers must test the result.
 */
#include "startup/first_start.h"

#include "startup/startup_sequence.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace startup {

namespace {
const QString kDemoPath = QStringLiteral("norvena/NV_Bases");

// The DB subfolder is what marks a data folder. The empty check comes first, because an empty name
// would otherwise test /DB at the root of the file system.
bool isDataFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("/DB")).isDir();
}

// QFile::copy carries the source's permissions over, and installed files are often read-only, so
// copyTree and copyTemplates set these afterwards.
constexpr QFile::Permissions kFilePermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kFolderPermissions =
    kFilePermissions | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;

// Copies every file of from into to (folders made as needed), skipping files that exist there.
QString copyTree(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!QDir().mkpath(to))
        return QStringLiteral("не удалось создать папку ") + to;
    // QTemporaryDir makes its folder for the owner alone; when to is such a folder, this lets
    // others read it before it is renamed into place.
    QFile::setPermissions(to, kFolderPermissions);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString dest = to + QLatin1Char('/') + source.relativeFilePath(info.filePath());
        if (info.isDir()) {
            if (!QDir().mkpath(dest))
                return QStringLiteral("не удалось создать папку ") + dest;
            QFile::setPermissions(dest, kFolderPermissions);
            continue;
        }
        if (QFileInfo::exists(dest))
            continue;
        QFile file(info.filePath());
        if (!file.copy(dest))
            return QStringLiteral("не удалось скопировать ") + info.filePath() + QStringLiteral(": ") +
                   file.errorString();
        QFile::setPermissions(dest, kFilePermissions);
    }
    return {};
}
} // namespace

QString installedDemoFolder(const QString &programFolder)
{
    // A program in /usr/bin looks in /usr/share/norvena/NV_Bases; cleanPath resolves the .. in the
    // text, without asking the disk.
    const QString besideProgram = QDir::cleanPath(programFolder + QStringLiteral("/../share/") + kDemoPath);
    if (isDataFolder(besideProgram))
        return besideProgram;
    // locateAll rather than locate: the first match may lack a DB folder, and the loop then goes
    // on to the next.
    const QStringList found =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, kDemoPath, QStandardPaths::LocateDirectory);
    for (const QString &folder : found) {
        if (isDataFolder(folder))
            return folder;
    }
    return {};
}

QString firstStartDataFolder(const QString &documentsFolder)
{
    return QDir::cleanPath(documentsFolder + QStringLiteral("/Норвена/NV_Bases"));
}

QString copyDataFolder(const QString &demoFolder, const QString &target)
{
    // An existing target is filled in place, and only with what it lacks; there a failure leaves
    // the files copied so far.
    if (QFileInfo::exists(target))
        return copyTree(demoFolder, target);
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        return QStringLiteral("не удалось создать папку ") + parent;
    // Made beside the target, so the rename stays on one file system and does not have to copy. An
    // early return removes it with its contents.
    QTemporaryDir aside(parent + QStringLiteral("/.NV_Bases-XXXXXX"));
    if (!aside.isValid())
        return QStringLiteral("не удалось создать папку в ") + parent + QStringLiteral(": ") + aside.errorString();
    if (const QString error = copyTree(demoFolder, aside.path()); !error.isEmpty())
        return error;
    if (!QDir().rename(aside.path(), target))
        return QStringLiteral("не удалось переименовать ") + aside.path() + QStringLiteral(" в ") + target;
    // The folder now lives under its final name, so there is nothing left for aside to remove.
    aside.setAutoRemove(false);
    return {};
}

QString firstStartMessage(const QString &target)
{
    return QStringLiteral("Папка данных не задана. Создана новая папка данных с демонстрационными базами и "
                          "шаблонами:\r") +
           target + QStringLiteral("\rДругую папку данных можно открыть ключом --dir=ПАПКА.");
}

QStringList requiredTemplateFiles()
{
    return {QStringLiteral("calc.xltx"), QStringLiteral("menucalc.xltx"), QStringLiteral("treb.xltx"),
            QStringLiteral("pereocenka.xltx")};
}

namespace {
// Both are needed: a pattern must match the whole name, so *.xlt does not find calc.xltx.
const QStringList kTemplatePatterns = {QStringLiteral("*.xltx"), QStringLiteral("*.xlt")};
}

QString installedTemplatesFolder(const QString &programFolder)
{
    for (const QString &dataFolder : {installedDemoFolder(programFolder), defaultDataFolder(programFolder)}) {
        if (dataFolder.isEmpty())
            continue;
        const QDir templates(dataFolder + QStringLiteral("/Шаблоны"));
        if (!templates.entryList(kTemplatePatterns, QDir::Files).isEmpty())
            return templates.path();
    }
    return {};
}

QString copyTemplates(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return QStringLiteral("не удалось создать папку ") + QDir::toNativeSeparators(to);
    const QDir source(from);
    for (const QString &name : source.entryList(kTemplatePatterns, QDir::Files, QDir::Name)) {
        const QString dest = to + QLatin1Char('/') + name;
        if (QFileInfo::exists(dest))
            continue;
        QFile file(source.filePath(name));
        if (!file.copy(dest))
            return QStringLiteral("не удалось скопировать ") + QDir::toNativeSeparators(file.fileName()) +
                   QStringLiteral(": ") + file.errorString();
        QFile::setPermissions(dest, kFilePermissions);
    }
    return {};
}

QStringList missingTemplates(const QString &templatesFolder)
{
    QStringList missing;
    const QDir folder(templatesFolder);
    for (const QString &name : requiredTemplateFiles()) {
        const QString old = name.chopped(1); // "calc.xlt": the old name is still opened
        if (!QFileInfo(folder.filePath(name)).isFile() && !QFileInfo(folder.filePath(old)).isFile())
            missing << name;
    }
    return missing;
}

QString missingTemplatesMessage(const QString &templatesFolder, const QStringList &missing)
{
    QStringList files = missing;
    // missing must not be empty, as takeLast needs an element. Three names a, b, c read as "a, b и
    // c", a single one stands alone.
    const QString last = files.takeLast();
    const QString list = files.isEmpty() ? last : files.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last;
    return QStringLiteral("Нет шаблонов книг: положите %1 в папку %2 (их образцы есть в папке "
                          "share/norvena/NV_Bases/Шаблоны установленной программы)")
        .arg(list, QDir::toNativeSeparators(templatesFolder));
}

} // namespace startup
