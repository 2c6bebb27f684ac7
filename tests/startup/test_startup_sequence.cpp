/*
 * Runs program start-up on a temporary installation and checks what it decides, tells the user and
 * leaves behind. The first tests take single steps: command line to data folder, settings to
 * paths, settings to menu variant names. The later ones build an installation, spoil or change one
 * thing in it, call startup::Main and compare the decision, the recorded dialogs, the connections
 * and the settings. TestContext carries the folder, settings, dialogs and context that these steps
 * share. The order is fixed: files are created first, then changed, and Main runs last, because it
 * acts on what it finds at that moment.
 */
#include "data/schema.h"
#include "fixtures.h"
#include "sqlite_aside.h"
#include "startup/startup_sequence.h"
#include "test_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using platform::Icon;
using startup::StartupDecision;

namespace {
// A program folder holding NV_Bases/DB with the three files, as a fresh installation has it.
startup::ProcessFacts installed(testing::TestContext &t)
{
    // The folder and file layout must match the defaults that readPaths works out from empty
    // settings, since the tests using this helper store no paths of their own. The empty last
    // argument leaves the table names at their defaults.
    data::createDataFolder(t.dir.path() + QStringLiteral("/NV_Bases"), QStringLiteral("DB"), QStringLiteral("Шаблоны"),
                           {}, {});
    // The arguments stay empty, so start-up falls back to NV_Bases below programFolder, which is
    // the folder just created.
    startup::ProcessFacts f;
    f.programFolder = t.dir.path();
    return f;
}

// Names come back in the spelling the table has. codeDishInOtherLetterCaseIsKept depends on that
// to tell "code_dish" from "Code_Dish".
QStringList menuColumns(const QString &file, const QString &table = QStringLiteral("Menu"))
{
    return testing::tableColumns(file, table);
}

using testing::runAside;
} // namespace

class StartupSequenceTest : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // The paths are handled as text and none of these folders has to exist. Windows and POSIX
        // forms stand side by side, so the form of the path decides the separator, not the system
        // the test runs on.
        const QString prog = QStringLiteral("E:\\Prog");
        const QString def = QStringLiteral("E:\\Prog\\NV_Bases");
        QTest::newRow("absolute with trailing backslash") << prog << QStringList{"/DIR:C:\\Data\\"} << "C:\\Data";
        // One leading backslash means the root of the program's drive: "\Data" with the program in
        // E:\Prog gives E:\Data. The row also shows that the switch may be in lower case.
        QTest::newRow("drive of the program") << prog << QStringList{"/dir:\\Data"} << "E:\\Data";
        QTest::newRow("relative") << prog << QStringList{"/DIR:Data"} << "E:\\Prog\\Data";
        // Two leading backslashes mark a network path, which stays whole and gets no drive in
        // front.
        QTest::newRow("network") << prog << QStringList{"/DIR:\\\\srv\\share"} << "\\\\srv\\share";
        QTest::newRow("switch alone") << prog << QStringList{"/DIR:"} << def;
        // With /DIR: the value ends at the first space. It makes no difference whether the rest
        // arrives as a separate word, as here, or inside the same word, as in the next row; both
        // give C:\My.
        QTest::newRow("cut at space") << prog << QStringList{"/DIR:C:\\My", "Data"} << "C:\\My";
        QTest::newRow("space inside one word") << prog << QStringList{"/DIR:C:\\My Data"} << "C:\\My";
        // The relative "A" of the first switch leaves no trace: it is replaced by the second
        // value, not joined with it.
        QTest::newRow("last wins") << prog << QStringList{"/DIR:A", "/DIR:C:\\B"} << "C:\\B";
        QTest::newRow("other words ignored") << prog << QStringList{"-x", "hello"} << def;
        // A drive root already ends in a backslash, so joining must not add another: "D:\" and
        // "Data" give D:\Data.
        QTest::newRow("root program folder") << QStringLiteral("D:\\") << QStringList{"/DIR:Data"} << "D:\\Data";
        QTest::newRow("posix absolute") << "/opt/norvena" << QStringList{"/DIR:/srv/kitchen/"} << "/srv/kitchen";
        QTest::newRow("posix relative") << "/opt/norvena" << QStringList{"/DIR:data"} << "/opt/norvena/data";
        // Unlike /DIR:, the --dir= spelling keeps spaces, and the closing slash is still removed.
        QTest::newRow("linux spelling keeps spaces")
            << "/opt/norvena" << QStringList{"--dir=/home/cook/Мои данные/"} << "/home/cook/Мои данные";
    }
    void commandLine()
    {
        QFETCH(QString, programFolder);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        const QString def = startup::defaultDataFolder(programFolder);
        // No current folder is passed here, so relative values count from the program folder. The
        // next test passes one as the fourth argument.
        QCOMPARE(startup::parseCommandLine(args, programFolder, def), expected);
    }

    // The Linux spelling, as a command-line tool takes it: "--dir PATH" like "--dir=PATH", a relative path
    // from the folder the program was started in; with "/DIR:" in the same line the last switch wins.
    void commandLineFromTheCurrentFolder_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative") << QStringList{"--dir=NV"} << "/home/cook/NV";
        QTest::newRow("relative with a space") << QStringList{"--dir", "NV"} << "/home/cook/NV";
        QTest::newRow("absolute with a space") << QStringList{"--dir", "/srv/Мои данные/"} << "/srv/Мои данные";
        // The value is joined to the current folder as text, and ".." is left in the result
        // unresolved.
        QTest::newRow("up a folder") << QStringList{"--dir", "../kitchen"} << "/home/cook/../kitchen";
        // With no word after it, --dir counts as not given and the default folder is used. The
        // empty --dir= in the next row does the same.
        QTest::newRow("switch alone") << QStringList{"--dir"} << "/opt/norvena/NV_Bases";
        QTest::newRow("empty value") << QStringList{"--dir="} << "/opt/norvena/NV_Bases";
        QTest::newRow("/DIR: then --dir") << QStringList{"/DIR:/srv/a", "--dir", "/srv/b"} << "/srv/b";
        QTest::newRow("--dir then /DIR:") << QStringList{"--dir=/srv/b", "/DIR:/srv/a"} << "/srv/a";
        QTest::newRow("--dir= then --dir") << QStringList{"--dir=/srv/a", "--dir", "/srv/b"} << "/srv/b";
        // The current folder matters for --dir alone. A relative /DIR: value still starts at the
        // program folder, even though /home/cook is passed in.
        QTest::newRow("/DIR: stays from the program") << QStringList{"/DIR:data"} << "/opt/norvena/data";
        // The word after --dir is taken as its value without being read as a switch. It starts
        // with a slash, so it counts as an absolute path and comes back unchanged.
        QTest::newRow("value that looks like a switch") << QStringList{"--dir", "/DIR:x"} << "/DIR:x";
    }
    void commandLineFromTheCurrentFolder()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        const QString program = QStringLiteral("/opt/norvena");
        QCOMPARE(
            startup::parseCommandLine(args, program, startup::defaultDataFolder(program), QStringLiteral("/home/cook")),
            expected);
    }

    void defaultFolder_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows") << "E:\\Prog"
                                 << "E:\\Prog\\NV_Bases";
        // The root keeps its own backslash, so the result has one separator and not two.
        QTest::newRow("drive root") << "D:\\"
                                    << "D:\\NV_Bases";
        QTest::newRow("posix") << "/opt/norvena"
                               << "/opt/norvena/NV_Bases";
    }
    void defaultFolder()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, expected);
        QCOMPARE(startup::defaultDataFolder(programFolder), expected);
    }

    void noSettingsFindsBasesBelowProgramFolder()
    {
        testing::TestContext t;
        // Nothing else is set and the settings are empty, so each value compared below is a
        // default that readPaths filled in. The E: path is plain text and is not opened.
        t.ctx.paths.programFolder = QStringLiteral("E:\\Prog");
        startup::readPaths(t.ctx);
        QCOMPARE(t.ctx.paths.dataFolder, QStringLiteral("E:\\Prog\\NV_Bases"));
        QCOMPARE(t.ctx.paths.fullPath(t.ctx.paths.files.calc), QStringLiteral("E:\\Prog\\NV_Bases\\DB\\db101.mdb"));
        QCOMPARE(t.ctx.paths.fullPath(t.ctx.paths.files.prod), QStringLiteral("E:\\Prog\\NV_Bases\\DB\\db011.MDB"));
        QCOMPARE(t.ctx.paths.fullPath(t.ctx.paths.files.bl), QStringLiteral("E:\\Prog\\NV_Bases\\DB\\bl_base.mdb"));
        QCOMPARE(t.ctx.paths.templatesFolder(), QStringLiteral("E:\\Prog\\NV_Bases\\Шаблоны"));
        QCOMPARE(t.ctx.paths.tables.tbReal, QStringLiteral("dt103"));
        QCOMPARE(t.ctx.paths.tables.tbProdCalc, QStringLiteral("dt102"));
    }

    // A stored price-table name no longer renames the points of sale: they have their own key.
    void pointsOfSaleHaveTheirOwnKey()
    {
        testing::TestContext t;
        t.settings.setValue(QStringLiteral("Prod"), QStringLiteral("tbProdCalc"), QStringLiteral("prices"));
        startup::readPaths(t.ctx);
        QCOMPARE(t.ctx.paths.tables.tbProdCalc, QStringLiteral("prices"));
        QCOMPARE(t.ctx.paths.tables.tbReal, QStringLiteral("dt103"));
        t.settings.setValue(QStringLiteral("Prod"), QStringLiteral("tbReal"), QStringLiteral("points"));
        // Reading again on the same context must pick up the key stored since the first pass,
        // which left tbReal at its default dt103.
        startup::readPaths(t.ctx);
        QCOMPARE(t.ctx.paths.tables.tbReal, QStringLiteral("points"));
    }

    void menuVariants_data()
    {
        QTest::addColumn<QStringList>("stored"); // "Menu<i>=<name>"
        QTest::addColumn<QStringList>("expected");
        const QStringList defaults{"Основное меню", "Диетическое меню", "Банкетное меню"};
        QTest::newRow("nothing stored") << QStringList{} << defaults;
        // Menu1 decides for the whole list: while it is empty the stored Menu2 is not looked at,
        // and its "X" is replaced by the default name.
        QTest::newRow("Menu1 empty, Menu2 set") << QStringList{"Menu1=", "Menu2=X"} << defaults;
        // An empty key after Menu1 is passed over and does not end the list, so A and B become
        // neighbours.
        QTest::newRow("gap skipped") << QStringList{"Menu1=A", "Menu2=", "Menu3=B"} << QStringList{"A", "B"};
        // Keys 2 to 99 are missing here, and the search still has to reach 100 and stop there.
        QTest::newRow("key 100 read, 101 not")
            << QStringList{"Menu1=A", "Menu100=Z", "Menu101=Y"} << QStringList{"A", "Z"};
    }
    void menuVariants()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        testing::TestContext t;
        for (const QString &kv : stored) {
            // "Menu1=" splits into "Menu1" and an empty text, so the key is stored with an empty
            // value instead of being left out.
            const auto parts = kv.split(QLatin1Char('='));
            t.settings.setValue(QStringLiteral("Calc"), parts[0], parts[1]);
        }
        startup::loadMenuVariants(t.ctx);
        QCOMPARE(t.ctx.menuVariants, expected);
        // For the first two rows the defaults must also have been written to the settings. isEmpty
        // comes first because first() must not be called on an empty list.
        if (stored.isEmpty() || stored.first() == QLatin1String("Menu1=")) {
            QCOMPARE(*t.settings.value(QStringLiteral("Calc"), QStringLiteral("Menu1")),
                     QStringLiteral("Основное меню"));
            QCOMPARE(*t.settings.value(QStringLiteral("Calc"), QStringLiteral("Menu2")),
                     QStringLiteral("Диетическое меню"));
            QCOMPARE(*t.settings.value(QStringLiteral("Calc"), QStringLiteral("Menu3")),
                     QStringLiteral("Банкетное меню"));
        }
    }

    // A settings store that keeps nothing must not hold start-up in a loop: the defaults are the list.
    void storeThatKeepsNothingGivesTheDefaults()
    {
        // Reads find nothing and writes are merely counted. A loader that stored the defaults and
        // then waited to read them back would never finish with this backend.
        struct ForgetfulBackend : platform::SettingsBackend {
            int writes = 0;
            std::optional<QString> value(const QString &, const QString &) const override { return std::nullopt; }
            void setValue(const QString &, const QString &, const QString &) override { ++writes; }
            bool remove(const QString &, const QString &) override { return false; }
        } backend;
        platform::RecordingDialogs dialogs;
        startup::AppContext ctx(dialogs, backend);
        startup::loadMenuVariants(ctx);
        QCOMPARE(ctx.menuVariants, (QStringList{QStringLiteral("Основное меню"), QStringLiteral("Диетическое меню"),
                                                QStringLiteral("Банкетное меню")}));
        // One write for each default name, so storing was tried once and not repeated after the
        // names could not be read back.
        QCOMPARE(backend.writes, 3);
    }

    void errorReportText()
    {
        platform::RecordingDialogs d;
        // The message, the two place names and the number are joined with carriage returns into
        // one text, the number last after "Код: ". The title, icon and button are supplied by
        // reportError.
        platform::reportError(d, QStringLiteral("Нет полного комплекта баз"), QStringLiteral("Start_UP"),
                              QStringLiteral("Main"), 0);
        QCOMPARE(d.boxes.size(), 1);
        QCOMPARE(d.last().text, QStringLiteral("Нет полного комплекта баз\rStart_UP\rMain\rКод: 0"));
        QCOMPARE(d.last().title, QStringLiteral("Норвена"));
        QCOMPARE(d.last().icon, Icon::Critical);
        QCOMPARE(d.last().buttons, platform::Buttons::Ok);
    }

    void missingBaseStops()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        // Has to come after installed(), which creates the file. The other two stay, so one
        // missing file is enough to stop the start.
        QFile::remove(t.dir.path() + QStringLiteral("/NV_Bases/DB/db011.MDB"));
        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::Exit);
        // A failure ends with a code other than 0, whereas the user's own "no" in secondCopyAsks
        // ends with 0.
        QVERIFY(d.exitCode != 0);
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("Нет полного комплекта баз\rStart_UP\rMain\rКод: 0")});
        QCOMPARE(t.ctx.registry.connectionCount(), 0);
    }

    void damagedBaseShowsEngineText()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        QFile file(t.dir.path() + QStringLiteral("/NV_Bases/DB/bl_base.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file still exists, so the check for a full set passes and the failure comes from
        // opening it. 4096 times 'x' does not begin with the SQLite header, which the engine
        // reports as "not a database".
        file.write(QByteArray(4096, 'x'));
        file.close();
        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::Exit);
        QVERIFY(d.exitCode != 0);
        QCOMPARE(t.dialogs.boxes.size(), 1);
        QVERIFY2(t.dialogs.last().text.contains(QStringLiteral("not a database")), qPrintable(t.dialogs.last().text));
    }

    // Which of the three files is damaged, said in Russian, with the engine's text on the second line.
    void damagedBaseIsNamed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("engineText");
        QTest::newRow("not a database") << "db011.MDB" << QByteArray(4096, 'x') << "file is not a database";
        // The first 16 bytes are the genuine SQLite signature and 84 bytes of 0xff fill up the
        // 100-byte header, so the file looks right at its start and fails later. The length 16 is
        // given explicitly because the signature includes a zero byte, where a plain C string
        // would end. The empty engineText means the exact wording is not compared.
        QTest::newRow("header only") << "bl_base.mdb" << QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\xff')
                                     << "";
    }
    void damagedBaseIsNamed()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, engineText);
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        const QString path = t.dir.path() + QStringLiteral("/NV_Bases/DB/") + file;
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();
        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::Exit);
        QCOMPARE(t.dialogs.boxes.size(), 1);
        const QStringList lines = t.dialogs.last().text.split(QLatin1Char('\n'));
        // Must stand before the lines are indexed: a failed QCOMPARE leaves the test here, so
        // lines[1] is not touched when it does not exist.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Не удалось открыть базу ") + path +
                               QStringLiteral(": файл повреждён или это не база данных программы"));
        if (!engineText.isEmpty())
            QCOMPARE(lines[1], engineText);
        // Holds for both rows: even where the engine's wording is left open, there has to be some.
        QVERIFY(!lines[1].isEmpty());
        QCOMPARE(t.dialogs.last().icon, Icon::Critical);
    }

    // A base of 0 bytes (a copy that was cut off at once) is said to be empty, not "no such table".
    void emptyBaseIsNamed()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        const QString path = t.dir.path() + QStringLiteral("/NV_Bases/DB/db101.mdb");
        QFile out(path);
        // Truncating without writing leaves 0 bytes. SQLite takes such a file for a new database
        // without tables, so opening it gives no error and the size has to be looked at
        // separately.
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.close();
        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::Exit);
        QVERIFY(d.exitCode != 0);
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("Файл базы ") + path +
                                                QStringLiteral(" пуст (0 байт): в нём нет таблиц программы. "
                                                               "Восстановите его из резервной копии")});
        // SQLite would fill an empty file at its first write, so a size of 0 shows that start-up
        // changed nothing in it.
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // The sequence itself shows nothing: it asks through the functions it is given and returns what the
    // user must be told with its decision.
    void theSequenceReturnsItsProblems()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        // Two conditions are set at once to show their order: the question about the second copy
        // comes first, and the missing file is noticed after the answer yes.
        f.anotherCopyRunning = true;
        QFile::remove(t.dir.path() + QStringLiteral("/NV_Bases/DB/db011.MDB"));
        QStringList asked;
        startup::StartupQuestions ask;
        // Stands in for the message box: it notes title and text and answers yes. It holds a
        // reference to asked, so both must live until runStartup returns.
        ask.yesNo = [&asked](const QString &text, const QString &title) {
            asked << title + QStringLiteral(": ") + text;
            return true;
        };
        const StartupDecision d = startup::runStartup(t.ctx, f, ask);
        QCOMPARE(asked, QStringList{QStringLiteral(
                            "Ошибка: Программа уже запущена! Продолжить загрузку дополнительной копии?")});
        QCOMPARE(d.kind, StartupDecision::Exit);
        QCOMPARE(d.exitCode, 1);
        // The same report that missingBaseStops sees as a box comes back here as data, and the
        // recorded dialogs stay empty.
        QCOMPARE(d.problems,
                 (startup::Problems{startup::Problem::report(QStringLiteral("Нет полного комплекта баз"),
                                                             QStringLiteral("Start_UP"), QStringLiteral("Main"))}));
        QVERIFY(t.dialogs.boxes.isEmpty());
        // Without an answer to give, the question is answered no.
        const StartupDecision none = startup::runStartup(t.ctx, f, {});
        // db011.MDB is still missing, yet no problem is returned and the code is 0: the refusal
        // ends the sequence before the files are checked.
        QCOMPARE(none.kind, StartupDecision::Exit);
        QCOMPARE(none.exitCode, 0);
        QVERIFY(none.problems.isEmpty());
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    void jetBaseNamesTheImport()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        const QString calc = t.dir.path() + QStringLiteral("/NV_Bases/DB/db101.mdb");
        // QFile::copy does not overwrite an existing file, so the fresh base has to go first.
        QFile::remove(calc);
        // The macro must be a string literal: the compiler joins it with "/nwind.mdb" before
        // QStringLiteral sees the text.
        QVERIFY(QFile::copy(QStringLiteral(NORVENA_JET_DATA_DIR "/nwind.mdb"), calc));
        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::Exit);
        QCOMPARE(t.dialogs.boxes.size(), 1);
        QCOMPARE(t.dialogs.last().text,
                 QStringLiteral("Файл ") + calc +
                     QStringLiteral(" — база старого формата (Jet/Access). Перенесите данные командой: "
                                    "norvena --import <старая папка> <новая папка>\r"
                                    "Затем запустите программу с ключом --dir=<новая папка>"));
        // The refused file must not leave a connection registered, not even one to the two good
        // bases.
        QCOMPARE(t.ctx.registry.connectionCount(), 0);
    }

    void badMenuTemplateSettingNamesKey()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        // The bases are all in order, so the stored text, a 1 followed by a letter, is the sole
        // reason to stop. A start must not replace it with the default silently; the message names
        // section, key and value.
        t.settings.setValue(QStringLiteral("ШаблонМеню"), QStringLiteral("ПерваяСтрока"), QStringLiteral("1о"));
        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::Exit);
        QCOMPARE(t.dialogs.texts(),
                 QStringList{QStringLiteral("Неверное значение настройки ШаблонМеню\\ПерваяСтрока: \"1о\"")});
    }

    void secondCopyAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("no") << int(platform::Button::No) << false;
        QTest::newRow("yes") << int(platform::Button::Yes) << true;
    }
    void secondCopyAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        f.anotherCopyRunning = true;
        // The answer has to be queued before Main runs, because the recorded dialog takes it at
        // the moment the question is asked.
        t.dialogs.answers.enqueue(platform::Button(answer));
        const StartupDecision d = startup::Main(t.ctx, f);
        // The question is looked for at the front of the list, since after a yes the start goes on
        // and its later steps could add boxes behind it.
        QCOMPARE(t.dialogs.boxes.first().text,
                 QStringLiteral("Программа уже запущена! Продолжить загрузку дополнительной копии?"));
        QCOMPARE(t.dialogs.boxes.first().title, QStringLiteral("Ошибка"));
        QCOMPARE(t.dialogs.boxes.first().icon, Icon::Question); // a question, not an error
        QCOMPARE(t.dialogs.boxes.first().buttons, platform::Buttons::YesNo);
        QCOMPARE(d.kind == StartupDecision::ShowMainWindow, goesOn);
        // Declining is the user's choice and not a failure, so the process ends with 0.
        if (!goesOn)
            QCOMPARE(d.exitCode, 0);
    }

    void fullStartAddsCodeDishOnce()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        const QString calc = t.dir.path() + QStringLiteral("/NV_Bases/DB/db101.mdb");
        // Turns the fresh menu table into one without Code_Dish. The next line makes sure the
        // field is really gone, or the count of 1 after the start would prove nothing.
        QVERIFY(runAside(calc, QStringLiteral("ALTER TABLE Menu DROP COLUMN Code_Dish")));
        QVERIFY(!menuColumns(calc).contains(QStringLiteral("Code_Dish")));

        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::ShowMainWindow);
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('|'))));
        // One connection for each of the three bases, still open because the main window is going
        // to use them.
        QCOMPARE(t.ctx.registry.connectionCount(), 3);
        QCOMPARE(menuColumns(calc).count(QStringLiteral("Code_Dish")), 1);
        QCOMPARE(t.ctx.menuVariants.size(), 3);

        // A second start leaves the table as it is.
        testing::TestContext t2;
        startup::ProcessFacts f2 = f;
        // Names explicitly the same folder that the first start found by default, so the second
        // start meets the table with Code_Dish already added. Its context is new, so nothing is
        // carried over from the first run except the files.
        f2.arguments = {QStringLiteral("--dir=") + t.dir.path() + QStringLiteral("/NV_Bases")};
        QCOMPARE(startup::Main(t2.ctx, f2).kind, StartupDecision::ShowMainWindow);
        QCOMPARE(menuColumns(calc).count(QStringLiteral("Code_Dish")), 1);
    }

    // With nothing stored, a full start writes the three default variant names and nothing else.
    void startWritesOnlyTheDefaultVariants()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        QCOMPARE(startup::Main(t.ctx, f).kind, StartupDecision::ShowMainWindow);
        // The memory backend joins section and key with a line feed, so "Calc\nMenu1" stands for
        // Menu1 in Calc. The list is sorted to make the comparison independent of the order in
        // which the keys are held.
        QStringList stored = t.settings.values.keys();
        stored.sort();
        QCOMPARE(stored, (QStringList{QStringLiteral("Calc\nMenu1"), QStringLiteral("Calc\nMenu2"),
                                      QStringLiteral("Calc\nMenu3")}));
        // The folder is known to the context but is absent from the stored keys above: it is
        // worked out at start and not saved.
        QCOMPARE(t.ctx.paths.dataFolder, t.dir.path() + QStringLiteral("/NV_Bases"));
    }

    // Start-up opens the invoice, product and catalogue tables: a file without its table stops it with
    // the engine's text, before the menu variants are loaded.
    void missingFirstTableStops_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        // The rows pair a file with the table start-up opens in it: the first, for example, drops
        // dt104 from db101.mdb while the other two files stay complete.
        QTest::newRow("invoices") << "db101.mdb"
                                  << "dt104";
        QTest::newRow("products") << "db011.MDB"
                                  << "dt010";
        QTest::newRow("catalogue") << "bl_base.mdb"
                                   << "Base_ID";
    }
    void missingFirstTableStops()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        QVERIFY(runAside(t.dir.path() + QStringLiteral("/NV_Bases/DB/") + file, QStringLiteral("DROP TABLE ") + table));

        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::Exit);
        QVERIFY(d.exitCode != 0);
        // The text has two lines: the program's sentence with file and table, then the engine's
        // own "no such table". Comparing the full list also shows that a single box appeared.
        QCOMPARE(t.dialogs.texts(),
                 QStringList{QStringLiteral("В базе ") + t.dir.path() + QStringLiteral("/NV_Bases/DB/") + file +
                             QStringLiteral(" нет таблицы \"") + table + QStringLiteral("\"\nno such table: ") +
                             table});
        // This title differs from the "Норвена" that reportError uses, so the message takes
        // another route than the one for a missing file.
        QCOMPARE(t.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(t.dialogs.last().icon, Icon::Critical);
        // Shows the order of the steps: the variants are neither loaded into the context nor
        // written to the settings as defaults, so the stop came before them.
        QVERIFY(t.ctx.menuVariants.isEmpty());
        QVERIFY(!t.settings.value(QStringLiteral("Calc"), QStringLiteral("Menu1")));
    }

    // A stored tbMenu names the menu table: start-up brings that table up to date and needs no "Menu".
    void storedMenuTableNameIsUsed()
    {
        testing::TestContext t;
        // The setting tells start-up which table to use and names.tbMenu below tells
        // createDataFolder which one to create. Both must hold the same text, or the start would
        // look for a table that is not there.
        t.settings.setValue(QStringLiteral("Prod"), QStringLiteral("tbMenu"), QStringLiteral("Меню 2026"));
        data::TableNames names;
        names.tbMenu = QStringLiteral("Меню 2026");
        const QString folder = t.dir.path() + QStringLiteral("/NV_Bases");
        data::createDataFolder(folder, QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, names);
        const QString calc = folder + QStringLiteral("/DB/db101.mdb");
        // The table name contains a space, so it needs double quotes in SQL. Dropping the field
        // gives start-up something to add to this table.
        QVERIFY(runAside(calc, QStringLiteral("ALTER TABLE \"Меню 2026\" DROP COLUMN Code_Dish")));
        // The query has to fail: it proves there is no table "Menu" that start-up could have
        // fallen back on unnoticed.
        QVERIFY(!runAside(calc, QStringLiteral("SELECT * FROM Menu")));
        startup::ProcessFacts f;
        f.programFolder = t.dir.path();

        const StartupDecision d = startup::Main(t.ctx, f);
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(d.kind, StartupDecision::ShowMainWindow);
        QCOMPARE(t.ctx.paths.tables.tbMenu, QStringLiteral("Меню 2026"));
        const QStringList cols = menuColumns(calc, QStringLiteral("Меню 2026"));
        QCOMPARE(cols.count(QStringLiteral("Code_Dish")), 1);
    }

    // A menu table written by another tool with "code_dish" has the field: start-up goes on and leaves it.
    void codeDishInOtherLetterCaseIsKept()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        const QString calc = t.dir.path() + QStringLiteral("/NV_Bases/DB/db101.mdb");
        // SQLite compares column names without regard to letter case, so adding Code_Dish next to
        // code_dish would fail as a duplicate. The check for the field has to ignore case as well.
        QVERIFY(runAside(calc, QStringLiteral("ALTER TABLE Menu RENAME COLUMN Code_Dish TO code_dish")));

        const StartupDecision d = startup::Main(t.ctx, f);
        QVERIFY2(t.dialogs.boxes.isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('|'))));
        QCOMPARE(d.kind, StartupDecision::ShowMainWindow);
        const QStringList cols = menuColumns(calc);
        // QStringList compares with letter case, so the two checks together show that the field
        // was neither renamed nor doubled.
        QVERIFY(cols.contains(QStringLiteral("code_dish")));
        QVERIFY(!cols.contains(QStringLiteral("Code_Dish")));
    }

    // A calculation file without the menu table: the engine's text once, then the process ends.
    void missingMenuTableStopsWithOneMessage()
    {
        testing::TestContext t;
        startup::ProcessFacts f = installed(t);
        const QString calc = t.dir.path() + QStringLiteral("/NV_Bases/DB/db101.mdb");
        // dt104 stays in the same file, so start-up gets past the table that
        // missingFirstTableStops drops and fails at the menu table.
        QVERIFY(runAside(calc, QStringLiteral("DROP TABLE Menu")));

        const StartupDecision d = startup::Main(t.ctx, f);
        QCOMPARE(d.kind, StartupDecision::Exit);
        QVERIFY(d.exitCode != 0);
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("В базе ") + calc +
                                                QStringLiteral(" нет таблицы \"Menu\"\nno such table: Menu")});
        QCOMPARE(t.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(t.dialogs.last().buttons, platform::Buttons::Ok);
        QVERIFY(t.ctx.menuVariants.isEmpty()); // nothing after the menu table was done
    }
};

// As with other Q_OBJECT classes in a .cpp file, the moc output has to follow the class
// definition.
NORVENA_TEST(StartupSequenceTest)
#include "test_startup_sequence.moc"
