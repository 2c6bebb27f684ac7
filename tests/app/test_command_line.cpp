// The program's own command line, run as a user runs it: a new data folder made with the names of the
// user's settings, where the program then looks for it.
#include "platform/settings_backend.h"
#include "test_runner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Starts the built program as a separate process with --create-data and judges it by exit code,
// both output streams and the files it leaves. Each test owns a temporary home: it first writes
// there the settings or templates its case needs, then calls runProgram, which points HOME and the
// XDG variables into that home so that the user's own settings stay out of it. Unless told
// otherwise, runProgram has installedData lay out an imitation installation first. contentOf and
// tablesOf then read what was made.
struct Run {
    // Stays -1 when the program did not finish, so a comparison with 0 fails.
    int status = -1;
    QString out, err;
};

// Serves twice: as the source of the imitation installation and as the reference the copied
// templates are compared with.
const QString kBuiltTemplates = QStringLiteral(NORVENA_BINARY_DIR "/NV_Bases/Шаблоны");

// The system data folders the program looks in for an installed demo data folder: by default one made in
// home that holds the built templates, as an installation does; an empty text gives one without it.
QString installedData(const QTemporaryDir &home)
{
    // Entries of XDG_DATA_DIRS are roots shared by many programs, so the root is returned and the
    // program's own subfolder lies below it.
    const QString share = home.filePath(QStringLiteral("installed/share"));
    const QString demo = share + QStringLiteral("/norvena/NV_Bases");
    QDir().mkpath(demo + QStringLiteral("/DB"));
    QDir().mkpath(demo + QStringLiteral("/Шаблоны"));
    // QFile::copy does not replace an existing file, so a second call for the same home keeps the
    // first copies.
    for (const QString &name : QDir(kBuiltTemplates).entryList({QStringLiteral("*.xltx")}, QDir::Files))
        QFile::copy(kBuiltTemplates + QLatin1Char('/') + name, demo + QStringLiteral("/Шаблоны/") + name);
    return share;
}

QByteArray contentOf(const QString &file)
{
    QFile f(file);
    // A file that cannot be opened reads like an empty one, so the result shows its absence only
    // against expected bytes that are not empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Changes to the environment the program is started in (its display, above all).
using Environment = std::function<void(QProcessEnvironment &)>;

Run runProgram(const QTemporaryDir &home, const QStringList &args, const QString &workingFolder,
               std::optional<QString> dataDirs = std::nullopt, const Environment &change = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), home.path());
    if (!dataDirs)
        dataDirs = installedData(home);
    if (dataDirs->isEmpty()) {
        dataDirs = home.filePath(QStringLiteral("nothing-installed"));
        QDir().mkpath(*dataDirs);
    }
    env.insert(QStringLiteral("XDG_DATA_DIRS"), *dataDirs);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("local-share")));
    if (change)
        change(env);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingFolder);
    p.start(QStringLiteral(NORVENA_PROGRAM), args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    // A crash (Qt's abort) is no exit status at all.
    r.status = p.exitStatus() == QProcess::CrashExit ? -2 : p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QStringList tablesOf(const QString &file)
{
    QStringList tables;
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which otherwise warns that the connection is still in use. It also frees the name "look"
        // for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            while (q.next())
                tables << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return tables;
}

// No display of any kind: no X, no Wayland, no platform chosen.
void withoutDisplay(QProcessEnvironment &env, const QTemporaryDir &home)
{
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
}

const QString kBatchHint = QStringLiteral("Документы сохранённого меню делаются и без дисплея: norvena --cards "
                                          "--date дд.мм.гггг --point ТОЧКА (все ключи: norvena --help).\n");

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // A kitchen with its own names in the settings gets a folder the program can open.
    void createDataUsesTheNamesOfTheSettings()
    {
        QTemporaryDir home;
        QDir().mkpath(home.filePath(QStringLiteral("config/Норвена")));
        {
            // The block ends the backend's life before the program starts and reads the same file.
            platform::QSettingsBackend settings(home.filePath(QStringLiteral("config/Норвена/Норвена.ini")));
            settings.setValue(QStringLiteral("Data"), QStringLiteral("Dir_of_Base"), QStringLiteral("Базы"));
            settings.setValue(QStringLiteral("Calc"), QStringLiteral("NameBase"), QStringLiteral("kitchen.db"));
            settings.setValue(QStringLiteral("Prod"), QStringLiteral("dbProd"), QStringLiteral("products.db"));
            settings.setValue(QStringLiteral("Prod"), QStringLiteral("tbMenu"), QStringLiteral("Меню столовой"));
            settings.setValue(QStringLiteral("Documents"), QStringLiteral("Shablon_Folder"), QStringLiteral("Бланки"));
        }
        const QString folder = home.filePath(QStringLiteral("Кухня"));
        const Run r = runProgram(home, {QStringLiteral("--create-data"), folder}, home.path());
        // Compared before the status, so that a failing run shows the program's own error text.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Создана папка данных: ") + folder + QLatin1Char('\n'));
        QVERIFY(QFileInfo(folder + QStringLiteral("/Базы/kitchen.db")).isFile());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Базы/products.db")).isFile());
        // No name was set for this base, so it keeps the default one, yet it must still land in
        // the configured subfolder.
        QVERIFY(QFileInfo(folder + QStringLiteral("/Базы/bl_base.mdb")).isFile());
        QVERIFY(QFileInfo(folder + QStringLiteral("/Бланки")).isDir());
        // DB is the subfolder used when none is configured; the configured one must replace it,
        // not be added beside it.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/DB")));
        QVERIFY2(tablesOf(folder + QStringLiteral("/Базы/kitchen.db")).contains(QStringLiteral("Меню столовой")),
                 qPrintable(tablesOf(folder + QStringLiteral("/Базы/kitchen.db")).join(QLatin1Char(','))));
    }

    // --help says where the data are looked for without --dir, for a program run from its build folder
    // and for an installed one.
    void helpSaysWhereTheDataAre()
    {
        QTemporaryDir home;
        const Run r = runProgram(home, {QStringLiteral("--help")}, home.path());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(
                     QStringLiteral("  --dir=ПАПКА или /DIR:ПАПКА\n"
                                    "                 открыть данные из ПАПКИ (без ключа: настройка Data\\Dir_book,\n"
                                    "                 иначе папка NV_Bases рядом с программой; у установленной\n"
                                    "                 программы, рядом с которой её нет, — Норвена/NV_Bases в папке\n"
                                    "                 документов пользователя, куда первый запуск копирует данные\n"
                                    "                 примера)\n")),
                 qPrintable(r.out));
    }

    // A relative folder is made in the folder the program was started from.
    void createDataTakesARelativeFolderFromTheCurrentOne()
    {
        QTemporaryDir home;
        QDir(home.path()).mkdir(QStringLiteral("work"));
        // The working folder differs from home, so a folder wrongly made as home/new would not
        // pass.
        const Run r = runProgram(home, {QStringLiteral("--create-data"), QStringLiteral("new")},
                                 home.filePath(QStringLiteral("work")));
        QCOMPARE(r.status, 0);
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("work/new/DB/db101.mdb"))).isFile());
    }

    // A new kitchen's folder gets the installation's templates in the templates folder of its settings;
    // a template already there is kept as it is.
    void createDataCopiesTheInstalledTemplates()
    {
        QTemporaryDir home;
        QDir().mkpath(home.filePath(QStringLiteral("config/Норвена")));
        {
            platform::QSettingsBackend settings(home.filePath(QStringLiteral("config/Норвена/Норвена.ini")));
            settings.setValue(QStringLiteral("Documents"), QStringLiteral("Shablon_Folder"), QStringLiteral("Бланки"));
        }
        const QString folder = home.filePath(QStringLiteral("Кухня"));
        QDir().mkpath(folder + QStringLiteral("/Бланки"));
        {
            QFile own(folder + QStringLiteral("/Бланки/menucalc.xltx"));
            QVERIFY(own.open(QIODevice::WriteOnly));
            own.write("свой шаблон меню");
        }
        const Run r = runProgram(home, {QStringLiteral("--create-data"), folder}, home.path());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(
            QDir(folder + QStringLiteral("/Бланки")).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("calc.xltx"), QStringLiteral("inventar.xltx"), QStringLiteral("menucalc.xltx"),
                         QStringLiteral("nakl.xltx"), QStringLiteral("ostatki.xltx"), QStringLiteral("pereocenka.xltx"),
                         QStringLiteral("reestr.xltx"), QStringLiteral("tk.xltx"), QStringLiteral("treb.xltx"),
                         QStringLiteral("ttk.xltx")}));
        for (const QString &name :
             {QStringLiteral("calc.xltx"), QStringLiteral("treb.xltx"), QStringLiteral("pereocenka.xltx")})
            QVERIFY2(contentOf(folder + QStringLiteral("/Бланки/") + name) ==
                         contentOf(kBuiltTemplates + QLatin1Char('/') + name),
                     qPrintable(name));
        QCOMPARE(contentOf(folder + QStringLiteral("/Бланки/menucalc.xltx")), QByteArray("свой шаблон меню"));
        QVERIFY(QFileInfo(folder + QStringLiteral("/Бланки/calc.xltx")).isWritable());
    }

    // Without an installation to take them from, the command says which templates to put where.
    void createDataSaysWhereToPutMissingTemplates()
    {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("Кухня"));
        QDir().mkpath(folder + QStringLiteral("/Шаблоны"));
        // With one of the four templates already in place, the message must name just the other
        // three.
        QVERIFY(
            QFile::copy(kBuiltTemplates + QStringLiteral("/calc.xltx"), folder + QStringLiteral("/Шаблоны/calc.xltx")));
        // The empty text is a given value, unlike an omitted argument, so no imitation
        // installation is made.
        const Run r = runProgram(home, {QStringLiteral("--create-data"), folder}, home.path(), QString());
        // Missing templates are reported on the error stream but do not make the command fail; the
        // databases are made all the same.
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Создана папка данных: ") + folder + QLatin1Char('\n'));
        QCOMPARE(r.err, QStringLiteral("Нет шаблонов книг: положите menucalc.xltx, treb.xltx и pereocenka.xltx в "
                                       "папку %1/Шаблоны (их образцы есть в папке share/norvena/NV_Bases/Шаблоны "
                                       "установленной программы)\n")
                            .arg(folder));
        QVERIFY(QFileInfo(folder + QStringLiteral("/DB/db101.mdb")).isFile());
    }
};

// The window program where it has no display to open on, and a batch request that forgot its command.
class CommandLineDisplayTest : public QObject {
    Q_OBJECT
private slots:
    // Switches of the batch commands without a command say what is missing, with or without a display,
    // and never open the window.
    void batchSwitchesWithoutCommand_data()
    {
        QTest::addColumn<bool>("display");
        QTest::newRow("no display") << false;
        QTest::newRow("display") << true;
    }
    void batchSwitchesWithoutCommand()
    {
        QFETCH(bool, display);
        QTemporaryDir home;
        const Run r =
            runProgram(home,
                       {QStringLiteral("--dir=") + home.filePath(QStringLiteral("NV_Bases")), QStringLiteral("--date"),
                        QStringLiteral("22.12.2026"), QStringLiteral("--point"), QStringLiteral("Столовая")},
                       home.path(), std::nullopt, [&](QProcessEnvironment &env) {
                           withoutDisplay(env, home);
                           if (display)
                               env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
                       });
        QCOMPARE(r.err, QStringLiteral("Не сказано, что сделать: укажите --cards, --ttk, --tk, --menu, --requirement, "
                                       "--recost или --stock\n"));
        QCOMPARE(r.out, QString());
        QCOMPARE(r.status, 2);
    }

    // Without a display the window program says so in Russian and ends with status 1, not with Qt's abort.
    void windowWithoutDisplay_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("message");
        const QString none = QStringLiteral("Окну программы негде открыться: нет дисплея (не задана переменная "
                                            "DISPLAY или WAYLAND_DISPLAY).\n") +
                             kBatchHint;
        QTest::newRow("nothing set") << QString() << QString() << none;
        QTest::newRow("X asked, no DISPLAY") << QStringLiteral("xcb") << QString() << none;
        QTest::newRow("Wayland asked, none there") << QStringLiteral("wayland") << QString() << none;
        // A display number no X server of this machine serves.
        QTest::newRow("display that does not answer")
            << QString() << QStringLiteral(":4711")
            << QStringLiteral("Окну программы негде открыться: не удалось подключиться к дисплею «:4711».\n") +
                   kBatchHint;
    }
    void windowWithoutDisplay()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, message);
        QTemporaryDir home;
        const Run r = runProgram(home, {QStringLiteral("--dir=") + home.filePath(QStringLiteral("NV_Bases"))},
                                 home.path(), std::nullopt, [&](QProcessEnvironment &env) {
                                     withoutDisplay(env, home);
                                     if (!platform.isEmpty())
                                         env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
                                     if (!display.isEmpty())
                                         env.insert(QStringLiteral("DISPLAY"), display);
                                 });
        QCOMPARE(r.err, message);
        QCOMPARE(r.status, 1);
    }
};

NORVENA_TEST(CommandLineTest)
NORVENA_TEST(CommandLineDisplayTest)
#include "test_command_line.moc"
