#include "startup/startup_sequence.h"

#include "data/schema.h"
#include "startup/app_context.h"
#include "startup/build_number.h"
#include "startup/first_start.h"

#include <QDir>
#include <QFileInfo>

namespace startup {

namespace {
const QString kModule = QStringLiteral("Start_UP");

bool isWindowsForm(const QString &path)
{
    return path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char('/'));
}

// Resolves one path given on the command line against the program folder.
QString resolveDataPath(const QString &given, const QString &programFolder)
{
    QString path = given;
    if (path.mid(1, 2) == QLatin1String(":\\")) {
        // absolute with a drive letter
    } else if (path.startsWith(QLatin1String("\\\\"))) {
        // network path
    } else if (path.startsWith(QLatin1Char('\\'))) {
        path = programFolder.left(2) + path;
    } else if (path.startsWith(QLatin1Char('/'))) {
        // absolute on this platform
    } else {
        path = joinPath(programFolder, path);
    }
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    else if (path.endsWith(QLatin1Char('/')) && path.size() > 1 && !isWindowsForm(programFolder))
        path.chop(1);
    return path;
}

// A table start-up needs that its file lacks: the table and the file, the engine's text below.
QString missingTableText(const AppContext &ctx, const QString &file, const QString &table, const data::EngineError &e)
{
    return QStringLiteral("В базе ") + QDir::toNativeSeparators(ctx.paths.fullPath(file)) +
           QStringLiteral(" нет таблицы \"") + table + QStringLiteral("\"") + QLatin1Char('\n') + e.description();
}

bool anyBasePresent(const StartupValues &p)
{
    for (const QString &file : {p.files.calc, p.files.prod, p.files.bl}) {
        if (QFileInfo::exists(p.fullPath(file)))
            return true;
    }
    return false;
}

// First start of an installed program: no data folder is configured and none is beside the program.
// The user's folder in the documents is opened; when it holds no base yet, the installed demo folder is
// copied there first. Returns false when the copy failed (its problem is added); fresh is set to the
// folder made.
bool prepareFirstStart(AppContext &ctx, const ProcessFacts &facts, QString &fresh, Problems &problems)
{
    StartupValues &p = ctx.paths;
    if (facts.installedDemoFolder.isEmpty() || facts.documentsFolder.isEmpty() ||
        p.dataFolder != defaultDataFolder(facts.programFolder) || QFileInfo::exists(p.dataFolder))
        return true;
    p.dataFolder = firstStartDataFolder(facts.documentsFolder);
    if (anyBasePresent(p))
        return true; // made by an earlier start: the user's data, opened as they are
    if (const QString error = copyDataFolder(facts.installedDemoFolder, p.dataFolder); !error.isEmpty()) {
        problems << Problem::error(QStringLiteral("Не удалось создать папку данных ") + p.dataFolder +
                                   QStringLiteral(": ") + error);
        return false;
    }
    fresh = p.dataFolder;
    return true;
}
} // namespace

QString defaultDataFolder(const QString &programFolder)
{
    if (programFolder.endsWith(QLatin1Char('\\')) || programFolder.endsWith(QLatin1Char('/')))
        return programFolder + QStringLiteral("NV_Bases");
    return joinPath(programFolder, QStringLiteral("NV_Bases"));
}

QString parseCommandLine(const QStringList &arguments, const QString &programFolder, const QString &dataFolder,
                         const QString &currentFolder)
{
    QString result = dataFolder;
    // One pass in order, so that of several switches in either spelling the last one wins.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // The Linux spelling takes its argument whole, spaces included, after "=" or as the next word;
        // a relative path is taken from the current folder, as every command-line tool takes it.
        QString linuxPath;
        if (arg.startsWith(QLatin1String("--dir=")))
            linuxPath = arg.mid(6);
        else if (arg == QLatin1String("--dir") && i + 1 < arguments.size())
            linuxPath = arguments[++i];
        else if (arg == QLatin1String("--dir"))
            continue;
        if (!linuxPath.isNull()) {
            if (!linuxPath.isEmpty())
                result = resolveDataPath(linuxPath, currentFolder.isEmpty() ? programFolder : currentFolder);
            continue;
        }
        // The old spelling: the command line is one text split at single spaces, so a "/DIR:" path with a
        // space is cut there; a relative path is taken from the program's folder.
        for (const QString &word : arg.split(QLatin1Char(' '))) {
            if (word.toUpper().startsWith(QLatin1String("/DIR:")) && word.size() > 5)
                result = resolveDataPath(word.mid(5), programFolder);
        }
    }
    return result;
}

void readPaths(AppContext &ctx)
{
    namespace key = platform::settings;
    SettingsStore &s = ctx.settings;
    StartupValues &p = ctx.paths;
    p.dataFolder = s.text(key::Data_Dir_book, defaultDataFolder(p.programFolder));
    p.baseSubfolder = s.text(key::Data_Dir_of_Base);
    p.files.bl = s.text(key::Bl_NameBlBase);
    p.templatesSubfolder = s.text(key::Documents_Shablon_Folder);
    p.tables.tableBlBases = s.text(key::Bl_Table_Bl_Bases);
    p.files.calc = s.text(key::Calc_NameBase);
    p.tables.tableClient = s.text(key::Calc_Table_Client);
    p.files.prod = s.text(key::Prod_dbProd);
    p.tables.tbProd = s.text(key::Prod_tbProd);
    p.tables.tbProdCalc = s.text(key::Prod_tbProdCalc);
    // The points of sale have a key of their own; one key for both tables would merge them.
    p.tables.tbReal = s.text(key::Prod_tbReal);
    p.tables.tbNakl = s.text(key::Prod_tbNakl);
    p.tables.tbMenu = s.text(key::Prod_tbMenu);
    p.tables.tbEDI = s.text(key::Prod_tbEDI);
    p.server = s.text(key::Data_Server).trimmed();
}

QString serverFromArguments(const QStringList &arguments, const QString &server)
{
    QString result = server;
    for (const QString &arg : arguments)
        if (arg.startsWith(QLatin1String("--server=")))
            result = arg.mid(9).trimmed();
    return result;
}

bool openServerBases(AppContext &ctx, const std::function<std::optional<QString>(const QString &)> &askPassword)
{
    data::ConnectionRegistry &r = ctx.registry;
    const StartupValues &p = ctx.paths;
    // libpq finds the password in ~/.pgpass or PGPASSFILE; else it is asked once and kept in memory only.
    data::ServerLogin login{p.server, QString()};
    for (bool asked = false;;) {
        r.setServer(login);
        r.init();
        try {
            r.openServer(data::serverSchema(data::DataFile::Calc), p.tables.tbNakl);
            r.openServer(data::serverSchema(data::DataFile::Prod), p.tables.tbProd);
            r.openServer(data::serverSchema(data::DataFile::Bl), p.tables.tableBlBases);
            return r.connectionCount() == 3;
        } catch (const data::ServerError &e) {
            if (e.kind() != data::ServerError::Kind::NeedsPassword || asked)
                throw;
            asked = true;
            const std::optional<QString> password =
                askPassword ? askPassword(QStringLiteral("Пароль для сервера баз данных «") +
                                          data::serverDisplayName(p.server) + QStringLiteral("»:"))
                            : std::nullopt;
            if (!password)
                return false;
            login.password = *password;
        }
    }
}

bool basesPresent(const AppContext &ctx)
{
    const StartupValues &p = ctx.paths;
    for (const QString &file : {p.files.calc, p.files.prod, p.files.bl}) {
        const QFileInfo info(p.fullPath(file));
        if (!info.exists() || !info.isFile())
            return false;
    }
    return true;
}

void readMenuTemplate(AppContext &ctx)
{
    namespace key = platform::settings;
    MenuTemplate &t = ctx.paths.menuTemplate;
    t.firstRow = ctx.settings.integer(key::MenuTemplate_FirstRow);
    t.firstColumn = ctx.settings.integer(key::MenuTemplate_FirstColumn);
    t.nameColumn = ctx.settings.integer(key::MenuTemplate_NameColumn);
    t.outColumn = ctx.settings.integer(key::MenuTemplate_OutColumn);
    t.priceColumn = ctx.settings.integer(key::MenuTemplate_PriceColumn);
    t.highlightGroups = ctx.settings.flag(key::MenuTemplate_HighlightGroups);
}

bool checkMenuTable(AppContext &ctx, Problems &problems)
{
    data::ConnectionRegistry &r = ctx.registry;
    r.select(QStringLiteral("1"));
    // The columns come from the table's definition: however many menus are stored, none is read here.
    const QStringList columns = r.columnNames(ctx.paths.tables.tbMenu);
    // A menu table that is not there has no columns: querying it shows the engine's own text, as any
    // menu query would (and a table that cannot be read, likewise); trying to change it would only
    // report it again.
    if (columns.isEmpty()) {
        try {
            r.execute(QStringLiteral("SELECT * FROM ") + data::quoteName(ctx.paths.tables.tbMenu) +
                      QStringLiteral(" WHERE 0 = 1"));
        } catch (const data::EngineError &e) {
            problems << Problem::error(missingTableText(ctx, ctx.paths.files.calc, ctx.paths.tables.tbMenu, e));
            return false;
        }
    }
    if (columns.contains(QStringLiteral("Code_Dish"), Qt::CaseSensitive))
        return true;
    // The engine's column names ignore letter case: a "code_dish" written by another tool is the field,
    // and adding it again would fail and stop every start.
    if (columns.contains(QStringLiteral("Code_Dish"), Qt::CaseInsensitive))
        return true;
    // No open result may hold the menu table while its structure changes.
    if (!r.query(QStringLiteral("SELECT * FROM ") + data::quoteName(ctx.paths.tables.tbNakl)))
        return false;
    r.alterField(QStringLiteral("Code_Dish"), ctx.paths.tables.tbMenu, 10, true);
    return true;
}

void loadMenuVariants(AppContext &ctx)
{
    static const QStringList defaults = {QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                                         QStringLiteral("Банкетное меню")};
    QStringList list;
    bool defaultsWritten = false;
    for (int i = 1; i <= 100; ++i) {
        const QString name = ctx.settings.getAt(
            section::Calc, platform::settings::numbered(platform::settings::Calc_Menu, i).key, QString());
        if (!name.isEmpty()) {
            list << name;
        } else if (i == 1) {
            // A store that keeps nothing (a read-only settings file) would read "Menu1" empty again and
            // again: the defaults are written once and then used as they are.
            if (defaultsWritten) {
                ctx.menuVariants = defaults;
                return;
            }
            for (int k = 0; k < defaults.size(); ++k)
                ctx.settings.saveAt(
                    section::Calc, platform::settings::numbered(platform::settings::Calc_Menu, k + 1).key, defaults[k]);
            defaultsWritten = true;
            list.clear();
            i = 0; // start again at 1
        }
    }
    ctx.menuVariants = list;
}

QString jetStartupMessage(const QString &path)
{
    return QStringLiteral("Файл ") + path +
           QStringLiteral(" — база старого формата (Jet/Access). Перенесите данные командой: norvena --import "
                          "<старая папка> <новая папка>\rЗатем запустите программу с ключом --dir=<новая папка>");
}

namespace {
// Opens one of the three files as the next connection. A file that cannot be opened stops start-up with
// a message naming it (and the table, when that is what is missing), the engine's text on a second line.
bool openBase(AppContext &ctx, const QString &file, const QString &table, Problems &problems)
{
    const QString path = QDir::toNativeSeparators(ctx.paths.fullPath(file));
    if (QFileInfo(ctx.paths.fullPath(file)).isFile() && QFileInfo(ctx.paths.fullPath(file)).size() == 0) {
        problems << Problem::error(QStringLiteral("Файл базы ") + path +
                                   QStringLiteral(" пуст (0 байт): в нём нет таблиц программы. Восстановите его из "
                                                  "резервной копии"));
        return false;
    }
    try {
        ctx.registry.open(file, table);
    } catch (const data::EngineError &e) {
        if (e.description().contains(QLatin1String("no such table"), Qt::CaseInsensitive))
            problems << Problem::error(missingTableText(ctx, file, table, e));
        else
            problems << Problem::error(QStringLiteral("Не удалось открыть базу ") + path +
                                       QStringLiteral(": файл повреждён или это не база данных программы") +
                                       QLatin1Char('\n') + e.description());
        return false;
    }
    return true;
}
} // namespace

StartupDecision runStartup(AppContext &ctx, const ProcessFacts &facts, const StartupQuestions &ask)
{
    StartupDecision decision;
    Problems &problems = decision.problems;
    const auto exitWith = [&decision](Problems more = {}) {
        decision.kind = StartupDecision::Exit;
        decision.exitCode = 1;
        decision.problems += more;
        return decision;
    };
    // 1. single copy
    if (facts.anotherCopyRunning) {
        const bool more = ask.yesNo && ask.yesNo(QStringLiteral("Программа уже запущена! ") +
                                                     QStringLiteral("Продолжить загрузку дополнительной копии?"),
                                                 QStringLiteral("Ошибка"));
        if (!more)
            return {StartupDecision::Exit, 0, {}};
    }
    // 2. build number
    ctx.paths.build = kBuildNumber;
    ctx.paths.programFolder = facts.programFolder;
    QString freshDataFolder; // made by this start from the installed demo folder
    try {
        // 3, 4
        readPaths(ctx);
        ctx.paths.dataFolder =
            parseCommandLine(facts.arguments, facts.programFolder, ctx.paths.dataFolder, facts.currentFolder);
        ctx.paths.server = serverFromArguments(facts.arguments, ctx.paths.server);
        const bool server = !ctx.paths.server.isEmpty();
        if (!server && !prepareFirstStart(ctx, facts, freshDataFolder, problems))
            return exitWith();
        // 5
        if (!server && !basesPresent(ctx)) {
            return exitWith(
                {Problem::report(QStringLiteral("Нет полного комплекта баз"), kModule, QStringLiteral("Main"))});
        }
        // 6
        readMenuTemplate(ctx);
        // 7
        const StartupValues &p = ctx.paths;
        data::ConnectionRegistry &r = ctx.registry;
        r.setCatalogueTable(p.tables.tableBlBases);
        if (server) {
            r.setBaseFolder(p.baseFolder());
            if (!openServerBases(ctx, ask.secret))
                return exitWith();
            if (!checkMenuTable(ctx, problems))
                return exitWith();
            data::ensureAddedTables(r, 1, p.tables);
            loadMenuVariants(ctx);
            return decision;
        }
        for (const QString &file : {p.files.calc, p.files.prod, p.files.bl}) {
            if (data::isJetFile(p.fullPath(file))) {
                return exitWith({Problem::error(jetStartupMessage(p.fullPath(file)))});
            }
        }
        r.setServer({});
        r.setBaseFolder(p.baseFolder());
        r.init();
        for (const auto &[file, table] :
             {std::pair{p.files.calc, p.tables.tbNakl}, std::pair{p.files.prod, p.tables.tbProd},
              std::pair{p.files.bl, p.tables.tableBlBases}}) {
            if (!openBase(ctx, file, table, problems))
                return exitWith();
        }
        if (r.connectionCount() != 3)
            return exitWith(); // the registry has told why
        // 8
        if (!checkMenuTable(ctx, problems))
            return exitWith(); // the problem is added, or the registry has told it
        // Files made before the tables had their indexes get them now (where they can be written).
        data::ensureAddedTables(r, 1, p.tables);
        data::ensureIndexes(r, 1, data::DataFile::Calc, p.tables);
        data::ensureIndexes(r, 2, data::DataFile::Prod, p.tables);
        data::ensureIndexes(r, 3, data::DataFile::Bl, p.tables);
        data::ensureDishBaseIndexes(r, 3, p.tables.tableBlBases);
        // 9
        loadMenuVariants(ctx);
        // Said once everything opened, so the user is told of a folder that works.
        if (!freshDataFolder.isEmpty())
            problems << Problem::information(firstStartMessage(freshDataFolder));
    } catch (const SettingTypeError &e) {
        return exitWith({Problem::error(e.message())});
    } catch (const data::EngineError &e) {
        return exitWith({Problem::error(e.description())});
    } catch (const std::exception &e) {
        return exitWith({Problem::error(QString::fromLocal8Bit(e.what()))});
    }
    return decision;
}

} // namespace startup
