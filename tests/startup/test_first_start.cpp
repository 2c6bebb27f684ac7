// First start of an installed program: the demo data folder of the installation is copied to the
// user's documents and opened.
#include "data/schema.h"
#include "fixtures.h"
#include "sqlite_aside.h"
#include "startup/first_start.h"
#include "startup/startup_sequence.h"
#include "test_runner.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using startup::StartupDecision;

namespace {
// The whole text of the single box that a copying start shows. %1 takes the path of the new
// folder, and the lines are parted by \r, not \n, so a compare with the box text also holds the
// separators.
const QString kMessage = QStringLiteral("Папка данных не задана. Создана новая папка данных с демонстрационными "
                                        "базами и шаблонами:\r%1\rДругую папку данных можно открыть ключом "
                                        "--dir=ПАПКА.");

// Gives an empty array both for a file that cannot be opened and for an empty one, so the expected
// bytes must not be empty if a compare is to prove that the file exists.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder of the file must exist already, as QFile does not make it. A failed QVERIFY marks the
// test as failed but returns from this function only, and the calling test goes on.
void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList columns(const QString &file, const QString &table)
{
    return testing::tableColumns(file, table);
}

using testing::runAside;

// An installed prefix under the test's folder: prefix/bin for the program and
// prefix/share/norvena/NV_Bases read-only as a package leaves it; its menu table lacks Code_Dish, so a
// start that opened the demo itself instead of the copy would change it. Documents go to docs.
struct Installation {
    explicit Installation(testing::TestContext &t)
        : prefix(t.dir.path() + QStringLiteral("/prefix")), demo(prefix + QStringLiteral("/share/norvena/NV_Bases")),
          documents(t.dir.path() + QStringLiteral("/docs"))
    {
        QDir().mkpath(prefix + QStringLiteral("/bin"));
        data::createDataFolder(demo, QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, {});
        // Has to come before the files are made read-only below, as do the two template writes.
        runAside(demo + QStringLiteral("/DB/db101.mdb"), QStringLiteral("ALTER TABLE Menu DROP COLUMN Code_Dish"));
        writeFile(demo + QStringLiteral("/Шаблоны/calc.xltx"), "calc template");
        writeFile(demo + QStringLiteral("/Шаблоны/menucalc.xltx"), "menu template");
        // Last step on the disk. Only the files lose the right to be written; the folders around
        // them keep theirs.
        for (const QString &f : files())
            QFile::setPermissions(demo + QLatin1Char('/') + f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        facts.programFolder = prefix + QStringLiteral("/bin");
        // Goes through the real lookup, so bin and the demo must be on the disk by now.
        facts.installedDemoFolder = startup::installedDemoFolder(facts.programFolder);
        // Only the path is set; the folder is not made. nothingCopied takes its absence as proof
        // that nothing was written, and failedCopyStopsWithTheReason puts a file in its place.
        facts.documentsFolder = documents;
    }
    // Paths relative to a data folder, so that one list serves the demo, whose files the
    // constructor makes read-only, and the copy, where each of them is looked for.
    static QStringList files()
    {
        return {QStringLiteral("DB/db101.mdb"), QStringLiteral("DB/db011.MDB"), QStringLiteral("DB/bl_base.mdb"),
                QStringLiteral("Шаблоны/calc.xltx"), QStringLiteral("Шаблоны/menucalc.xltx")};
    }
    // Where the copy is expected. It is put together here and not asked of the start-up code, so a
    // change of the folder's place there makes the tests fail.
    QString fresh() const { return documents + QStringLiteral("/Норвена/NV_Bases"); }

    // Must stay declared before demo: members are initialised in the order of declaration, and the
    // initialiser of demo reads prefix.
    QString prefix;
    QString demo;
    QString documents;
    startup::ProcessFacts facts;
};
} // namespace

// Each test row builds its own temporary folder and Installation, then hands startup::Main the
// facts that a real process would collect. What is checked afterwards is the decision, the
// context's paths and connections, the recorded boxes and the files on the disk.
class FirstStartTest : public QObject {
    Q_OBJECT
private slots:
    void installedDemoFolderIsFoundBesideTheProgram()
    {
        testing::TestContext t;
        Installation inst(t);
        QCOMPARE(inst.facts.installedDemoFolder, inst.demo);
        // A build folder has no share/norvena beside it.
        QCOMPARE(startup::installedDemoFolder(t.dir.path() + QStringLiteral("/build/src/app")), QString());
    }

    void freshDataFolderIsMadeAndOpened()
    {
        testing::TestContext t;
        Installation inst(t);
        // Read before the start, so that the compare further down shows the installed base to be
        // the same byte for byte.
        const QByteArray demoCalc = contents(inst.demo + QStringLiteral("/DB/db101.mdb"));

        const StartupDecision d = startup::Main(t.ctx, inst.facts);

        QCOMPARE(d.kind, StartupDecision::ShowMainWindow);
        QCOMPARE(t.ctx.paths.dataFolder, inst.fresh());
        QCOMPARE(t.ctx.paths.templatesFolder(), inst.fresh() + QStringLiteral("/Шаблоны"));
        QCOMPARE(t.ctx.registry.connectionCount(), 3);
        QCOMPARE(t.dialogs.boxes.size(), 1);
        QCOMPARE(t.dialogs.last().text, kMessage.arg(inst.fresh()));
        QCOMPARE(t.dialogs.last().title, QStringLiteral("Калькуляция"));
        QCOMPARE(t.dialogs.last().icon, platform::Icon::Information);
        for (const QString &f : Installation::files()) {
            const QString copy = inst.fresh() + QLatin1Char('/') + f;
            QVERIFY2(QFile::exists(copy), qPrintable(copy));
            // The demo files are read-only and QFile::copy carries permissions over, so a plain
            // copy would leave the user with bases that cannot be written.
            QVERIFY2(QFile::permissions(copy).testFlag(QFile::WriteOwner), qPrintable(copy));
        }
        QCOMPARE(contents(inst.fresh() + QStringLiteral("/Шаблоны/calc.xltx")), QByteArray("calc template"));
        // Start-up worked on the copy: its menu table gained Code_Dish, the installed one is untouched.
        QVERIFY(columns(inst.fresh() + QStringLiteral("/DB/db101.mdb"), QStringLiteral("Menu"))
                    .contains(QStringLiteral("Code_Dish")));
        QCOMPARE(contents(inst.demo + QStringLiteral("/DB/db101.mdb")), demoCalc);
        QVERIFY(!columns(inst.demo + QStringLiteral("/DB/db101.mdb"), QStringLiteral("Menu"))
                     .contains(QStringLiteral("Code_Dish")));
        // Nothing is left aside in the documents.
        QCOMPARE(QDir(inst.documents + QStringLiteral("/Норвена"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("NV_Bases")});
    }

    void nextStartOpensTheSameFolderAsItIs()
    {
        // This context owns the temporary folder that holds the installation, so it has to live
        // through the second start. The second context brings its own registry and recorder, which
        // is why its count of boxes starts from zero.
        testing::TestContext first;
        Installation inst(first);
        QCOMPARE(startup::Main(first.ctx, inst.facts).kind, StartupDecision::ShowMainWindow);
        // The user's work in the folder, and a demo base that no longer matches the copy.
        const QString calc = inst.fresh() + QStringLiteral("/DB/db101.mdb");
        QVERIFY(runAside(calc, QStringLiteral("CREATE TABLE mine (x TEXT)")));
        // A template thrown away is a choice of the user too: a start that filled in whatever the
        // folder lacks would bring it back.
        QFile::remove(inst.fresh() + QStringLiteral("/Шаблоны/menucalc.xltx"));

        testing::TestContext second;
        const StartupDecision d = startup::Main(second.ctx, inst.facts);
        QCOMPARE(d.kind, StartupDecision::ShowMainWindow);
        QCOMPARE(second.ctx.paths.dataFolder, inst.fresh());
        QCOMPARE(second.dialogs.boxes.size(), 0);
        QVERIFY(columns(calc, QStringLiteral("mine")).contains(QStringLiteral("x")));
        QVERIFY(!QFile::exists(inst.fresh() + QStringLiteral("/Шаблоны/menucalc.xltx")));
    }

    void folderWithoutBasesIsFilledKeepingItsFiles()
    {
        testing::TestContext t;
        Installation inst(t);
        // The data folder exists but has no DB folder, so its mere presence must not count as a
        // finished copy.
        QVERIFY(QDir().mkpath(inst.fresh() + QStringLiteral("/Шаблоны")));
        writeFile(inst.fresh() + QStringLiteral("/Шаблоны/calc.xltx"), "my own card");

        QCOMPARE(startup::Main(t.ctx, inst.facts).kind, StartupDecision::ShowMainWindow);
        QCOMPARE(t.ctx.registry.connectionCount(), 3);
        QCOMPARE(t.dialogs.texts(), QStringList{kMessage.arg(inst.fresh())});
        // The two templates show that files are treated one by one: the one already there keeps
        // its bytes, the absent one comes from the demo.
        QCOMPARE(contents(inst.fresh() + QStringLiteral("/Шаблоны/calc.xltx")), QByteArray("my own card"));
        QCOMPARE(contents(inst.fresh() + QStringLiteral("/Шаблоны/menucalc.xltx")), QByteArray("menu template"));
    }

    // Whenever a data folder is given, or one is beside the program, or the program is not installed,
    // nothing is copied.
    void nothingCopied_data()
    {
        // The value picks the branch in nothingCopied; "build" has none of its own and falls to
        // the last else.
        QTest::addColumn<QString>("how");
        QTest::newRow("setting Dir_book") << "setting";
        QTest::newRow("--dir") << "dir";
        QTest::newRow("--dir as two words") << "dir2";
        QTest::newRow("/DIR:") << "DIR";
        QTest::newRow("folder beside the program") << "beside";
        QTest::newRow("not installed") << "build";
    }
    void nothingCopied()
    {
        QFETCH(QString, how);
        testing::TestContext t;
        Installation inst(t);
        // Made for every row, though only the setting and the three argument forms point to it. In
        // the other two rows it must have no effect.
        const QString given = t.dir.path() + QStringLiteral("/kitchen");
        data::createDataFolder(given, QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, {});
        QString expected = given;
        if (how == QLatin1String("setting")) {
            t.settings.setValue(QStringLiteral("Data"), QStringLiteral("Dir_book"), given);
        } else if (how == QLatin1String("dir")) {
            inst.facts.arguments = QStringList{QStringLiteral("--dir=") + given};
        } else if (how == QLatin1String("dir2")) {
            inst.facts.arguments = QStringList{QStringLiteral("--dir"), given};
        } else if (how == QLatin1String("DIR")) {
            inst.facts.arguments = QStringList{QStringLiteral("/DIR:") + given};
        } else if (how == QLatin1String("beside")) {
            expected = inst.prefix + QStringLiteral("/bin/NV_Bases");
            data::createDataFolder(expected, QStringLiteral("DB"), QStringLiteral("Шаблоны"), {}, {});
        } else {
            // An empty path is what installedDemoFolder() answers for a build folder. The demo is
            // still on the disk, but the start is not told of it.
            inst.facts.installedDemoFolder.clear();
            // Nobody makes this folder: the start settles on it, finds no bases there and ends
            // with the message checked below.
            expected = inst.prefix + QStringLiteral("/bin/NV_Bases");
        }

        const StartupDecision d = startup::Main(t.ctx, inst.facts);

        QCOMPARE(t.ctx.paths.dataFolder, expected);
        QVERIFY(!QFile::exists(inst.documents));
        if (how == QLatin1String("build")) {
            QCOMPARE(d.kind, StartupDecision::Exit);
            QCOMPARE(t.dialogs.texts(),
                     QStringList{QStringLiteral("Нет полного комплекта баз\rStart_UP\rMain\rКод: 0")});
        } else {
            QCOMPARE(d.kind, StartupDecision::ShowMainWindow);
            QCOMPARE(t.dialogs.boxes.size(), 0);
        }
    }

    // Documents that cannot hold a folder (here a file of that name): start-up stops with what failed
    // and leaves nothing behind.
    void failedCopyStopsWithTheReason()
    {
        testing::TestContext t;
        Installation inst(t);
        // With a file in the place of the documents folder, no folder can be made below it.
        writeFile(inst.documents, "not a folder");

        const StartupDecision d = startup::Main(t.ctx, inst.facts);

        QCOMPARE(d.kind, StartupDecision::Exit);
        QVERIFY(d.exitCode != 0);
        // The text names two paths: the data folder that was wanted, then the folder at which the
        // work failed, here its parent.
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("Не удалось создать папку данных ") + inst.fresh() +
                                                QStringLiteral(": не удалось создать папку ") + inst.documents +
                                                QStringLiteral("/Норвена")});
        QCOMPARE(t.ctx.registry.connectionCount(), 0);
        QCOMPARE(contents(inst.documents), QByteArray("not a folder"));
    }
};

// The .moc include below belongs to this: the class with Q_OBJECT stands in a .cpp file, and
// QtTest finds the slots through the meta-object code included there.
NORVENA_TEST(FirstStartTest)

#include "test_first_start.moc"
