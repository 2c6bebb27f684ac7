/*
 * Turns an old data folder into a new one and runs this from the command line. commandLine imports
 * settings first, builds ImportOptions from the store and passes them to importDataFolder, which
 * checks both folders, converts the bases and then the templates inside a temporary folder, and
 * renames that folder to the target as its last act. One ImportReport travels through the steps:
 * they append to it, a fatal one also sets its error, and text() renders the result. Anything
 * merely left behind goes into notImported and does not stop the run.
 */
#include "importer/importer.h"

#include "data/schema.h"
#include "importer/quotes.h"
#include "platform/settings_backend.h"
#include "platform/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

namespace importer {

namespace {

// Tells the zip-based Office formats from the old binary ones by the first four bytes, whatever
// the suffix says. A file that cannot be opened or is shorter than four bytes gives false, so this
// also serves as an existence check on converted output.
bool isZip(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

// Whether `path` (which need not exist) lies in or is the folder `folder` (canonical).
bool isInside(const QString &path, const QString &folder)
{
    // Resolve the deepest existing ancestor so that links and ".." cannot hide the old folder.
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Collects the part of the path that does not exist yet, since canonicalFilePath() gives an
    // empty text for a missing file. With only /data present, /data/new/x leaves existing =
    // "/data" and rest = "new/x".
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo fi(existing);
        // Walking upwards, each name goes in front of what was gathered before: first "x", then
        // "new/x".
        rest = fi.fileName() + (rest.isEmpty() ? QString() : QLatin1Char('/') + rest);
        const QString parent = fi.absolutePath();
        // The root is its own parent; without this stop a path with no existing ancestor would
        // loop for ever.
        if (parent == existing)
            break;
        existing = parent;
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (!rest.isEmpty())
        resolved += QLatin1Char('/') + rest;
    // The slash is part of the compared prefix, so that /old2 is not taken to lie in /old, while
    // /old/new is.
    return resolved == folder || resolved.startsWith(folder + QLatin1Char('/'));
}

// Legacy binary templates become Office Open XML ones; every other file goes over as it is.
bool copyTemplates(const QString &source, const QString &target, const ImportOptions &options, ImportReport &report)
{
    // Returns false, with report.error set, only when a plain file copy fails. A missing source
    // folder, a subfolder or a template that cannot be converted is just reported, and the import
    // goes on.
    QDir dir(source);
    if (!dir.exists()) {
        report.notImported << QStringLiteral("папка шаблонов ") + inQuotes(source) +
                                  QStringLiteral(" не найдена: шаблоны не перенесены, положите их в папку ") +
                                  inQuotes(target);
        return true;
    }
    // An unset option means a search on PATH, a set one is taken as it stands. Either way an empty
    // result means that no conversion is attempted, and the templates concerned are listed with
    // advice instead.
    const QString soffice =
        options.sofficeProgram ? *options.sofficeProgram : QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Hidden and system entries are listed too, so that nothing in the folder is passed over
    // without a line in the report; sorting by name keeps that report in a steady order.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &fi : entries) {
        const QString name = fi.fileName();
        if (fi.isDir()) {
            report.notImported << QStringLiteral("папка ") +
                                      inQuotes(options.templatesSubfolder + QLatin1Char('/') + name) +
                                      QStringLiteral(" в папке шаблонов не перенесена");
            continue;
        }
        const QString suffix = fi.suffix().toLower();
        const bool legacyTemplate = suffix == QLatin1String("xlt");
        const bool legacyWorkbook = suffix == QLatin1String("xls");
        if (!legacyTemplate && !legacyWorkbook) {
            if (!QFile::copy(fi.filePath(), target + QLatin1Char('/') + name)) {
                report.error = QStringLiteral("Не удалось скопировать шаблон ") + inQuotes(fi.filePath());
                return false;
            }
            report.templates << inQuotes(name) + QStringLiteral(" скопирован");
            continue;
        }
        const QString newSuffix = legacyTemplate ? QStringLiteral("xltx") : QStringLiteral("xlsx");
        // completeBaseName() cuts only the last suffix: "a.b.xlt" becomes "a.b.xltx". The
        // converted file is looked for under this same name further down.
        const QString newName = fi.completeBaseName() + QLatin1Char('.') + newSuffix;
        const QString newPath = target + QLatin1Char('/') + newName;
        if (isZip(fi.filePath())) {
            // Saved in the new format under the old name: only the name changes.
            if (!QFile::copy(fi.filePath(), newPath)) {
                report.error = QStringLiteral("Не удалось скопировать шаблон ") + inQuotes(fi.filePath());
                return false;
            }
            report.templates << inQuotes(name) + QStringLiteral(" уже в формате Office Open XML: скопирован как ") +
                                    inQuotes(newName);
            continue;
        }
        // Advice shared by both ways a conversion can fall through: no LibreOffice, or a run that
        // gave no usable file.
        const QString whatToDo = QStringLiteral("откройте его в табличном редакторе и сохраните шаблон как .") +
                                 newSuffix + QStringLiteral(" (") + inQuotes(newName) + QStringLiteral(") в папке ") +
                                 inQuotes(options.templatesSubfolder) + QStringLiteral(" новой папки данных");
        if (soffice.isEmpty()) {
            report.notImported << QStringLiteral("шаблон ") + inQuotes(name) +
                                      QStringLiteral(
                                          " в старом формате не преобразован (LibreOffice не установлен): ") +
                                      whatToDo;
            continue;
        }
        // Every template gets folders of its own, removed at the end of its round. The separate
        // profile keeps the run apart from a LibreOffice the user may have open, whose locked
        // profile would otherwise get in the way.
        QTemporaryDir profile;
        QTemporaryDir outDir;
        // LibreOffice may leave a lock file beside what it opens: it gets a copy, never the old folder.
        QTemporaryDir inDir;
        const QString input = inDir.path() + QLatin1Char('/') + name;
        if (!QFile::copy(fi.filePath(), input)) {
            report.error = QStringLiteral("Не удалось скопировать шаблон ") + inQuotes(fi.filePath());
            return false;
        }
        // The text before the colon is the output suffix and must agree with newSuffix, because
        // the result is expected in outDir as newName; the text after it picks the template or the
        // workbook filter.
        const QString filter = legacyTemplate ? QStringLiteral("xltx:Calc MS Excel 2007 XML Template")
                                              : QStringLiteral("xlsx:Calc MS Excel 2007 XML");
        QProcess process;
        // Error output is merged into standard output so that one readAll() below yields whatever
        // LibreOffice said.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(soffice,
                      {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                       filter, QStringLiteral("--outdir"), outDir.path(), input});
        // Up to 30 seconds to start and 180 to finish. If the start fails, the second wait is
        // skipped and finished is false.
        const bool finished = process.waitForStarted(30000) && process.waitForFinished(180000);
        // A run past its time is killed and waited for, so that it no longer works in the
        // temporary folders when they are deleted at the end of the round.
        if (!finished && process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        const QString converted = outDir.path() + QLatin1Char('/') + newName;
        // A normal exit with code 0 is not enough: the output must also be there and begin as a
        // zip file, and only then is it copied to the new templates folder. If any of these
        // conditions fails, control drops to the report entry below.
        if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && isZip(converted) &&
            QFile::copy(converted, newPath)) {
            report.templates << inQuotes(name) + QStringLiteral(" преобразован LibreOffice в ") + inQuotes(newName);
            continue;
        }
        // Only the first 200 characters go into the report, enough for a reason without flooding
        // it.
        const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
        report.notImported << QStringLiteral("шаблон ") + inQuotes(name) + QStringLiteral(" не удалось преобразовать") +
                                  (output.isEmpty() ? QString()
                                                    : QStringLiteral(" (") + output.left(200) + QLatin1Char(')')) +
                                  QStringLiteral(": ") + whatToDo;
    }
    return true;
}

// Nesting is shown by indentation: the file's heading, its tables at two spaces, the renamed
// columns and notes of a table at four, then the notes on the file as a whole at two.
void renderFile(const FileReport &f, QStringList &lines)
{
    lines << QStringLiteral("Файл ") + inQuotes(f.source) +
                 (f.format.isEmpty() ? QString() : QStringLiteral(" (") + f.format + QLatin1Char(')')) +
                 QStringLiteral(" -> ") + inQuotes(f.target);
    for (const TableReport &t : f.tables) {
        QString head = QStringLiteral("  Таблица ") + inQuotes(t.sourceTable);
        // The target name is given only when it differs from the source name, letter case
        // included.
        if (t.targetTable != t.sourceTable)
            head += QStringLiteral(" -> ") + inQuotes(t.targetTable);
        head += QStringLiteral(": прочитано строк ") + QString::number(t.rowsRead) + QStringLiteral(", записано ") +
                QString::number(t.rowsWritten);
        lines << head;
        for (const auto &[from, to] : t.renamedColumns)
            lines << QStringLiteral("    столбец ") + inQuotes(from) + QStringLiteral(" переименован в ") +
                         inQuotes(to);
        for (const QString &n : t.notes)
            lines << QStringLiteral("    ") + n;
    }
    for (const QString &n : f.notes)
        lines << QStringLiteral("  ") + n;
}

// A heading and its items indented under it; nothing when there are no items.
void appendSection(QStringList &lines, const QString &heading, const QStringList &items)
{
    if (items.isEmpty())
        return;
    lines << heading;
    for (const QString &item : items)
        lines << QStringLiteral("  ") + item;
}

} // namespace

// sofficeProgram is left unset, so an import started with these options looks for LibreOffice on
// PATH.
ImportOptions optionsFromSettings(const platform::SettingsBackend &s)
{
    namespace key = platform::settings;
    ImportOptions o;
    o.baseSubfolder = key::settingText(s, key::Data_Dir_of_Base);
    o.templatesSubfolder = key::settingText(s, key::Documents_Shablon_Folder);
    o.files.calc = key::settingText(s, key::Calc_NameBase);
    o.files.prod = key::settingText(s, key::Prod_dbProd);
    o.files.bl = key::settingText(s, key::Bl_NameBlBase);
    o.tables.tableBlBases = key::settingText(s, key::Bl_Table_Bl_Bases);
    o.tables.tableClient = key::settingText(s, key::Calc_Table_Client);
    o.tables.tbProd = key::settingText(s, key::Prod_tbProd);
    o.tables.tbProdCalc = key::settingText(s, key::Prod_tbProdCalc);
    o.tables.tbReal = key::settingText(s, key::Prod_tbReal);
    o.tables.tbNakl = key::settingText(s, key::Prod_tbNakl);
    o.tables.tbMenu = key::settingText(s, key::Prod_tbMenu);
    o.tables.tbEDI = key::settingText(s, key::Prod_tbEDI);
    return o;
}

// Also used after a failure: whatever was collected before the stop is printed, and the error
// comes last. The opening line is dropped when neither folder is set, and sections without items
// leave no heading.
QString ImportReport::text() const
{
    QStringList lines;
    if (!from.isEmpty() || !to.isEmpty())
        lines << QStringLiteral("Перенос данных из ") + inQuotes(from) + QStringLiteral(" в ") + inQuotes(to);
    for (const FileReport &f : files)
        renderFile(f, lines);
    appendSection(lines, QStringLiteral("Шаблоны:"), templates);
    appendSection(lines, QStringLiteral("Настройки:"), settings);
    appendSection(lines, QStringLiteral("Не перенесено:"), notImported);
    if (!error.isEmpty())
        lines << QStringLiteral("Перенос не выполнен: ") + error;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool importDataFolder(const QString &from, const QString &to, ImportReport &report, const ImportOptions &options)
{
    // Filled in before the first check, so that a refused import still names both folders in its
    // report.
    report.from = from;
    report.to = to;
    auto fail = [&](const QString &message) {
        report.error = message;
        return false;
    };

    const QFileInfo fromInfo(from);
    if (!fromInfo.isDir())
        return fail(QStringLiteral("папка ") + inQuotes(from) + QStringLiteral(" не найдена"));
    // The canonical form is required by isInside, which compares it with a path whose links are
    // already resolved.
    const QString fromPath = fromInfo.canonicalFilePath();
    const QString baseFolder = fromPath + QLatin1Char('/') + options.baseSubfolder;
    if (!QFileInfo(baseFolder).isDir())
        return fail(QStringLiteral("в папке ") + inQuotes(from) + QStringLiteral(" нет папки баз ") +
                    inQuotes(options.baseSubfolder));

    const QFileInfo toInfo(to);
    const QString toPath = QDir::cleanPath(toInfo.absoluteFilePath());
    // Checked before anything is written: a target inside the old folder would change what is
    // promised to stay untouched.
    if (isInside(toPath, fromPath))
        return fail(QStringLiteral("новая папка ") + inQuotes(to) + QStringLiteral(" находится в старой папке ") +
                    inQuotes(from) + QStringLiteral(": старая папка не изменяется, укажите новую папку вне её"));
    if (toInfo.exists()) {
        if (!toInfo.isDir())
            return fail(inQuotes(to) + QStringLiteral(" — это файл, а не папка"));
        const QDir toDir(toPath);
        // Hidden and system entries count as content, so a folder that merely looks empty is
        // refused as well.
        if (!toDir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // Affects only the wording: both cases are refused, but the user learns whether bases
            // are already there.
            const bool hasBases = !QDir(toPath + QLatin1Char('/') + options.baseSubfolder)
                                       .isEmpty(QDir::Files | QDir::Hidden | QDir::System);
            return fail(QStringLiteral("папка ") + inQuotes(to) +
                        (hasBases ? QStringLiteral(" уже содержит базы") : QStringLiteral(" не пуста")) +
                        QStringLiteral(": перенос в неё не выполняется, чтобы ничего не затереть. Укажите новую или "
                                       "пустую папку"));
        }
    }

    // The three files, found by name without regard to letter case.
    QHash<QString, QFileInfo> sources;
    const QFileInfoList baseEntries =
        QDir(baseFolder)
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // Keyed by case-folded name, so that a configured "calc.mdb" finds "CALC.MDB" on a file system
    // that tells the two apart.
    for (const QFileInfo &fi : baseEntries)
        sources.insert(fi.fileName().toCaseFolded(), fi);
    struct Wanted {
        QString name;
        data::DataFile kind;
    };
    const QList<Wanted> wanted = {{options.files.calc, data::DataFile::Calc},
                                  {options.files.prod, data::DataFile::Prod},
                                  {options.files.bl, data::DataFile::Bl}};
    // All absent bases are gathered first, so that one message names them together. A folder
    // bearing the name of a base counts as absent.
    QStringList missing;
    for (const Wanted &w : wanted)
        if (!sources.contains(w.name.toCaseFolded()) || !sources.value(w.name.toCaseFolded()).isFile())
            missing << inQuotes(w.name);
    if (!missing.isEmpty())
        return fail(QStringLiteral("Нет полного комплекта баз: в папке ") + inQuotes(baseFolder) +
                    QStringLiteral(" нет ") + missing.join(QStringLiteral(", ")));

    const QString parent = QFileInfo(toPath).absolutePath();
    if (!QDir().mkpath(parent))
        return fail(QStringLiteral("не удалось создать папку ") + inQuotes(parent));
    // Placed beside the target so that the final rename stays on one file system and need not
    // copy. For /data/new the folder is /data/.new.import- plus six random characters. Its
    // destructor deletes it, which is how every failing return below cleans up.
    QTemporaryDir work(parent + QStringLiteral("/.") + QFileInfo(toPath).fileName() + QStringLiteral(".import-XXXXXX"));
    if (!work.isValid())
        return fail(QStringLiteral("не удалось создать временную папку в ") + inQuotes(parent) + QStringLiteral(": ") +
                    work.errorString());
    const QString newBase = work.path() + QLatin1Char('/') + options.baseSubfolder;
    // Created even if the old folder has no templates, since the report then tells the user to put
    // them there.
    const QString newTemplates = work.path() + QLatin1Char('/') + options.templatesSubfolder;
    if (!QDir().mkpath(newBase) || !QDir().mkpath(newTemplates))
        return fail(QStringLiteral("не удалось создать папки в ") + inQuotes(work.path()));

    // Brings one base into the new base folder: an SQLite file is copied, a Jet file converted,
    // anything else ends the import. The report gets the path relative to the data folder, because
    // the absolute one lies in the temporary folder and will not last.
    auto convert = [&](const QFileInfo &source, const QString &targetName, std::optional<data::DataFile> kind) {
        FileReport fr;
        fr.source = source.filePath();
        fr.target = options.baseSubfolder + QLatin1Char('/') + targetName;
        const QString targetPath = newBase + QLatin1Char('/') + targetName;
        if (data::isSqliteFile(source.filePath())) {
            fr.format = QStringLiteral("SQLite");
            if (!QFile::copy(source.filePath(), targetPath))
                return fail(QStringLiteral("не удалось скопировать ") + inQuotes(source.filePath()));
            fr.notes << QStringLiteral("файл уже в формате SQLite: скопирован без изменений");
            report.files << fr;
            return true;
        }
        if (!data::isJetFile(source.filePath()))
            return fail(QStringLiteral("файл ") + inQuotes(source.filePath()) +
                        QStringLiteral(" не является базой Jet/Access. Новая папка не создана"));
        QString error;
        if (!importJetFile(source.filePath(), targetPath, kind, options.tables, fr, &error)) {
            // The file's report is kept on failure too, so that whatever was noted about it before
            // the stop reaches the user.
            report.files << fr;
            return fail(error + QStringLiteral(". Новая папка не создана"));
        }
        report.files << fr;
        return true;
    };

    QSet<QString> done;
    for (const Wanted &w : wanted) {
        const QFileInfo source = sources.value(w.name.toCaseFolded());
        // The name as found on disk, not the configured one, because the next loop compares it
        // with directory entries exactly.
        done.insert(source.fileName());
        // The new file takes the configured name, so "CALC.MDB" becomes "calc.mdb" if the settings
        // say so.
        if (!convert(source, w.name, w.kind))
            return false;
    }
    for (const QFileInfo &fi : baseEntries) {
        if (done.contains(fi.fileName()))
            continue;
        const QString shown = options.baseSubfolder + QLatin1Char('/') + fi.fileName();
        const QString suffix = fi.suffix().toLower();
        // Further bases need both the suffix and Jet content. They are converted without a kind,
        // keeping their own names and tables; what does not qualify is only reported.
        if (fi.isFile() && (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb")) &&
            data::isJetFile(fi.filePath())) {
            if (!convert(fi, fi.fileName(), std::nullopt))
                return false;
        } else if (suffix == QLatin1String("ldb") || suffix == QLatin1String("laccdb")) {
            report.notImported << QStringLiteral("файл блокировки ") + inQuotes(shown) +
                                      QStringLiteral(" не нужен; если старая программа запущена, закройте её и "
                                                     "повторите перенос");
        } else {
            report.notImported << inQuotes(shown) + QStringLiteral(" не перенесён: это не база Jet/Access");
        }
    }

    // Runs after the bases, so a damaged base stops the import before any time goes into
    // LibreOffice. copyTemplates has set report.error itself when it returns false.
    if (!copyTemplates(fromPath + QLatin1Char('/') + options.templatesSubfolder, newTemplates, options, report))
        return false;

    const QFileInfoList rootEntries =
        QDir(fromPath).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &fi : rootEntries) {
        // These two folders have been dealt with above; everything else at the top level is listed
        // as left behind.
        if (fi.fileName() == options.baseSubfolder || fi.fileName() == options.templatesSubfolder)
            continue;
        report.notImported << inQuotes(fi.fileName()) + QStringLiteral(" из старой папки данных не перенесено");
    }

    // rmdir removes only an empty folder, so anything put into the target since the check above
    // makes the import stop rather than be lost. The target has to go before the rename can take
    // its name.
    if (QFileInfo::exists(toPath) && !QDir().rmdir(toPath))
        return fail(QStringLiteral("не удалось заменить пустую папку ") + inQuotes(to));
    if (!QDir().rename(work.path(), toPath))
        return fail(QStringLiteral("не удалось переименовать ") + inQuotes(work.path()) + QStringLiteral(" в ") +
                    inQuotes(to));
    // Only after the rename succeeded: until then the temporary folder must still be deleted on
    // failure. From here its old path no longer belongs to this import, so the destructor leaves
    // it alone.
    work.setAutoRemove(false);
    return true;
}

std::optional<int> commandLine(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Looked at before the settings object is made, so a normal program start does not open the
    // store here.
    if (!args.contains(QLatin1String("--import")) && !args.contains(QLatin1String("--import-settings")))
        return std::nullopt;
    platform::QSettingsBackend settings;
    return commandLine(args, out, err, settings);
}

std::optional<int> commandLine(const QStringList &args, QTextStream &out, QTextStream &err,
                               platform::SettingsBackend &settings)
{
    // Exit codes: 0 when all that was asked for succeeded, 1 when an import failed, 2 when an
    // operand is missing. With both switches the order on the command line does not matter.
    const qsizetype importAt = args.indexOf(QLatin1String("--import"));
    const qsizetype settingsAt = args.indexOf(QLatin1String("--import-settings"));
    if (importAt < 0 && settingsAt < 0)
        return std::nullopt;
    // Gives an empty text if the argument is missing or is itself a switch: in "--import
    // --import-settings x.reg" the import has no source folder, rather than one named
    // "--import-settings".
    auto operand = [&](qsizetype at) -> QString {
        if (at < 0 || at >= args.size() || args[at].startsWith(QLatin1String("--")))
            return {};
        return args[at];
    };

    int code = 0;
    // Settings first, so that an import in the same run uses the file and table names they give.
    if (settingsAt >= 0) {
        const QString file = operand(settingsAt + 1);
        if (file.isEmpty()) {
            err << "Укажите файл экспорта реестра: norvena --import-settings <файл.reg>\n";
            err.flush();
            return 2;
        }
        ImportReport report;
        const bool ok = importSettings(file, settings, report);
        // The report goes to standard output and is flushed before the error is written, so the
        // two keep their order on a terminal. The reason is repeated on the error stream for
        // callers that watch only that.
        out << report.text();
        out.flush();
        if (!ok) {
            err << "Настройки не перенесены: " << report.error << '\n';
            err.flush();
            code = 1;
        }
    }
    // Skipped when the settings import failed, as the folder, file and table names might then not
    // be the user's own.
    if (importAt >= 0 && code == 0) {
        const QString from = operand(importAt + 1);
        const QString to = from.isEmpty() ? QString() : operand(importAt + 2);
        if (to.isEmpty()) {
            err << "Укажите старую и новую папку данных: norvena --import <старая папка> <новая папка>\n";
            err.flush();
            return 2;
        }
        ImportReport report;
        // The options are read here and not earlier, so that they hold what the settings import
        // has just stored.
        const bool ok = importDataFolder(from, to, report, optionsFromSettings(settings));
        out << report.text();
        if (ok)
            out << "Перенос завершён. Запустите программу на новых данных: norvena --dir=" << to << '\n';
        out.flush();
        if (!ok) {
            err << "Перенос не выполнен: " << report.error << '\n';
            err.flush();
            code = 1;
        }
    }
    return code;
}

QString helpText()
{
    // The operand order must match the one commandLine reads: old folder, then new. The subfolder
    // names in the text are fixed, while an import uses those from the settings.
    return QStringLiteral("  --import СТАРАЯ_ПАПКА НОВАЯ_ПАПКА\n"
                          "                 перенести данные старой программы: базы Jet/Access из подпапки баз (DB)\n"
                          "                 и шаблоны из подпапки «Шаблоны» в новую папку данных, которая не должна\n"
                          "                 существовать или должна быть пустой; старая папка не изменяется\n"
                          "  --import-settings ФАЙЛ.reg\n"
                          "                 перенести настройки старой программы из экспорта реестра (.reg)\n");
}

} // namespace importer
