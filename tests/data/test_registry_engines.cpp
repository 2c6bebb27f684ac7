// The registry's rules on both engines: the same cases over SQLite files and over the schemas of a
// PostgreSQL database made from those files by the --to-server copy.
#include "pg_cluster.h"
#include "registry_notices.h"
#include "test_runner.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "importer/to_server.h"
#include "platform/dialogs.h"
#include "script_db.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <memory>

using data::ConnectionRegistry;
using data::EngineError;
using platform::RecordingDialogs;

namespace {

// goods: ten rows, ID 1..10, Имя "Продукт n", Price n*1.5, Kol n; Имя2 only in row 2.
const char *kGoods = R"SQL(
CREATE TABLE goods (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Имя TEXT,
    Имя2 TEXT,
    Price DOUBLE,
    Kol INTEGER,
    l72 SMALLINT,
    Date DATE,
    Code_Dish TEXT
);
INSERT INTO goods (Имя, Price, Kol) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10)
    SELECT 'Продукт ' || n, n * 1.5, n FROM c;
UPDATE goods SET Имя2 = 'Второе имя' WHERE ID = 2;
CREATE TABLE empty (ID INTEGER PRIMARY KEY, Имя TEXT, x TEXT);
CREATE TABLE Menu (ID INTEGER PRIMARY KEY AUTOINCREMENT, NameBl TEXT);
INSERT INTO Menu (NameBl) VALUES ('Borsch'), ('Salad'), ('BORSCH green');
CREATE TABLE keyless (l1 TEXT, l2 TEXT);
INSERT INTO keyless (l1, l2) VALUES ('c', '1'), ('a', '2'), ('b', '3');
)SQL";

// The doubled quote stores bl_o'k, a table name with an apostrophe in it. tablesAndCatalogue looks
// that name up, so a lookup that pasted the name into its SQL unescaped would fail there.
const char *kCatalogue = R"SQL(
CREATE TABLE Base_ID (ID INTEGER PRIMARY KEY AUTOINCREMENT, BD_Name TEXT, BD_Table TEXT);
INSERT INTO Base_ID (BD_Name, BD_Table) VALUES ('Первые блюда', 'bl_soup'), ('Выпечка', 'bl_o''k');
)SQL";

using testing::createDb;

} // namespace

// Qt runs a test slot once for each row its _data slot makes, with init before and cleanup after,
// so a row starts from fresh files and a fresh registry and may change the data freely. A new test
// needs a _data slot that calls engines(), because open() fetches the engine column. The expected
// values are written once and must hold on both engines.
class TestRegistryEngines : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before m_reg, so it is destroyed after the registry that shows its boxes here.
    RecordingDialogs m_dialogs;
    std::unique_ptr<ConnectionRegistry> m_reg;
    ConnectionRegistry &reg() { return *m_reg; }

    // The column name must stay the same as the one open() fetches. longWalkInStoredOrder_data
    // makes that column itself, since its rows carry two more values.
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

    // Connections 1 (goods), 2 (goods again) and 3 (catalogue) on the engine of the data row. False: skipped.
    bool open()
    {
        QFETCH(QString, engine);
        const QString base = m_dir->path() + QStringLiteral("/NV_Bases/DB");
        // The temporary directory starts empty and SQLite does not create missing folders, so the
        // path has to exist before the first createDb.
        QDir().mkpath(base);
        // The files are made for the PostgreSQL row as well, because there they are the source of
        // the copy.
        createDb(base + QStringLiteral("/db101.mdb"), QString::fromUtf8(kGoods));
        createDb(base + QStringLiteral("/db011.MDB"), QString::fromUtf8(kGoods));
        createDb(base + QStringLiteral("/bl_base.mdb"), QString::fromUtf8(kCatalogue));
        m_reg->setBaseFolder(base);
        if (engine == QLatin1String("sqlite")) {
            // Connections are numbered in the order they are opened. Tests pass 1 to Transaction
            // and execute, and expect 3 for the catalogue, so these calls must not be reordered.
            reg().open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
            reg().open(QStringLiteral("db011.MDB"), QStringLiteral("goods"));
            reg().open(QStringLiteral("bl_base.mdb"), QStringLiteral("Base_ID"));
        } else {
            // Without a server shared() gives null. The false returned then makes OPEN_OR_SKIP
            // skip the row, while the SQLite branch does not ask for a cluster at all.
            testing::PgCluster *pg = testing::PgCluster::shared();
            if (!pg)
                return false;
            const QString connection = pg->connectionString(pg->createDatabase());
            importer::ServerCopyReport report;
            // The copy takes NV_Bases, the parent of the DB folder that the registry gets as its
            // base folder. A failed copy aborts the whole run through qFatal, so that it can't
            // pass for an absent server and be skipped.
            if (!importer::copyToServer(m_dir->path() + QStringLiteral("/NV_Bases"), connection, {}, report))
                qFatal("%s", qPrintable(report.text()));
            reg().setServer({connection, {}});
            // The schemas are opened in the order of the files above, goods, goods and catalogue,
            // so a connection number means the same on both engines.
            reg().openServer(QStringLiteral("calc"), QStringLiteral("goods"));
            reg().openServer(QStringLiteral("prod"), QStringLiteral("goods"));
            reg().openServer(QStringLiteral("bl"), QStringLiteral("Base_ID"));
        }
        // Calls that name no connection, such as query(text), work on the selected one. Selecting
        // 1 here gives the tests goods, whatever the opens before left selected.
        reg().select(QStringLiteral("1"));
        return reg().connectionCount() == 3;
    }

    // Reads the result that the last query left, so a test has to query first. A null comes out as
    // an empty string.
    QStringList walk(const QString &field)
    {
        QStringList out;
        reg().forEachRecord([&] { out << reg().field(field).toString(); });
        return out;
    }

    // Builds the names that the INSERT in kGoods writes: products({10, 9}) gives "Продукт 10",
    // "Продукт 9". The order of the numbers is kept, so it also states the expected order of a
    // walk.
    static QStringList products(std::initializer_list<int> numbers)
    {
        QStringList out;
        for (int n : numbers)
            out << QStringLiteral("Продукт %1").arg(n);
        return out;
    }

// This has to be a macro: QSKIP returns from the function it stands in, and inside a helper it
// would leave the helper while the test went on without a base.
#define OPEN_OR_SKIP()                                                                                                 \
    if (!open())                                                                                                       \
        QSKIP(qPrintable(testing::PgCluster::skipReason()));

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The recorder lives as long as the test object. Without this, boxes of an earlier row
        // would spoil the tests that count them.
        m_dialogs.clear();
        m_reg = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogs));
        m_reg->init();
    }
    void cleanup()
    {
        // The registry goes first because it holds the database files open, and some systems
        // refuse to delete a directory with open files in it.
        m_reg.reset();
        m_dir.reset();
    }

    void walkInStoredOrder_data()
    {
        engines();
    }
    void walkInStoredOrder()
    {
        OPEN_OR_SKIP();
        // A bare table name in place of a SELECT opens the whole table.
        QVERIFY(reg().query(QStringLiteral("goods")));
        QCOMPARE(reg().recordCount(), 10);
        QCOMPARE(walk(QStringLiteral("Имя")), products({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // a table without a key of its own keeps the stored order too
        QVERIFY(reg().query(QStringLiteral("keyless")));
        // The rows were stored as c, a, b, so a sort by l1 would show at once as a, b, c.
        QCOMPARE(walk(QStringLiteral("l1")), (QStringList{"c", "a", "b"}));
        // Just the two declared columns may appear: whatever an engine uses to keep the stored
        // order must stay out of the names.
        QCOMPARE(reg().fieldNames(), (QStringList{"l1", "l2"}));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void namesInAnyLetterCase_data()
    {
        engines();
    }
    void namesInAnyLetterCase()
    {
        OPEN_OR_SKIP();
        // PRICE, GOODS and kol all differ in case from the declared names. The parameter picks row
        // 3, whose price is 3 * 1.5 = 4.5.
        QVERIFY(reg().query(QStringLiteral("SELECT Имя, PRICE FROM GOODS WHERE kol = ?"), {3}));
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 3"));
        QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), 4.5);
        // Names in double quotes must work too, though PostgreSQL takes them literally and folds
        // the unquoted ones to lower case.
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM \"goods\" WHERE \"ID\" = ?"), {2}));
        // Here the lookup has to fold Cyrillic letters as well. SQLite's own case folding covers
        // ASCII alone, so it can't be relied on for this.
        QCOMPARE(reg().field(QStringLiteral("имя2")).toString(), QStringLiteral("Второе имя"));
        QVERIFY(reg().field(QStringLiteral("Date")).isNull());
    }

    void flExistMatchesTheCase_data()
    {
        engines();
    }
    void flExistMatchesTheCase()
    {
        OPEN_OR_SKIP();
        QVERIFY(reg().query(QStringLiteral("goods")));
        QVERIFY(reg().hasField(QStringLiteral("Code_Dish")));
        // Unlike field(), which finds a name in any letter case, hasField wants the exact one.
        // Code that tests for a column before reading it has to spell it as declared.
        QVERIFY(!reg().hasField(QStringLiteral("code_dish")));
        // This name isn't among the columns declared in kGoods, so it must not be reported as a
        // field on either engine.
        QVERIFY(!reg().hasField(QStringLiteral("norvena_row")));
    }

    void positionsAndMoves_data()
    {
        engines();
    }
    void positionsAndMoves()
    {
        OPEN_OR_SKIP();
        QVERIFY(reg().query(QStringLiteral("goods")));
        // Positions count from one: goTo(5, 0) lands on the fifth record, and goTo(8, 1) leaves
        // position() at 8.
        reg().goTo(5, 0);
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 5"));
        reg().goTo(8, 1);
        QCOMPARE(reg().position(), 8);
        // Stepping past the last record sets both the position and the count to 0, though the
        // table still has ten rows. A loop that needs the count must therefore read it before it
        // can run off the end.
        reg().moveLast();
        reg().moveNext();
        QCOMPARE(reg().position(), 0);
        QCOMPARE(reg().recordCount(), 0);
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods WHERE Kol > ?"), {100}));
        // An empty result gives -1 here, not 0, and finding nothing is no error: no box is shown.
        QCOMPARE(reg().lastPosition(), -1);
        QCOMPARE(reg().recordCount(), 0);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }

    void orderAndLimit_data()
    {
        engines();
    }
    void orderAndLimit()
    {
        OPEN_OR_SKIP();
        // The limit has to apply after the sort: Kol 10, 9, 8, not the first three stored rows
        // turned round.
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods ORDER BY Kol DESC LIMIT 3")));
        QCOMPARE(walk(QStringLiteral("Имя")), products({10, 9, 8}));
        // OFFSET 4 passes over Kol 1 to 4 and LIMIT 2 takes 5 and 6. The result selects neither
        // the key nor the column it is sorted by, and must still be walked in order.
        QVERIFY(reg().query(QStringLiteral("SELECT Имя FROM goods ORDER BY Kol LIMIT 2 OFFSET 4")));
        QCOMPARE(walk(QStringLiteral("Имя")), products({5, 6}));
    }

    void likeIgnoresTheCase_data()
    {
        engines();
    }
    void likeIgnoresTheCase()
    {
        OPEN_OR_SKIP();
        // LIKE in PostgreSQL tells letter cases apart, while SQLite's ignores case for ASCII, so
        // the server needs a different comparison to give both rows here.
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM Menu WHERE NameBl LIKE 'bor%'")));
        QCOMPARE(walk(QStringLiteral("NameBl")), (QStringList{"Borsch", "BORSCH green"}));
        // The same must hold when the pattern comes as a parameter and can't be seen in the SQL
        // text.
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM Menu WHERE NameBl LIKE ?"), {QStringLiteral("%SAL%")}));
        QCOMPARE(walk(QStringLiteral("NameBl")), (QStringList{"Salad"}));
    }

    void failedQueryKeepsThePreviousResult_data()
    {
        engines();
    }
    void failedQueryKeepsThePreviousResult()
    {
        OPEN_OR_SKIP();
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods WHERE Kol <= ?"), {4}));
        // A failing query returns false and shows one box, but does not replace the open result:
        // the four records with Kol up to 4 are still counted.
        QVERIFY(!reg().query(QStringLiteral("SELECT nosuchcolumn FROM goods")));
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(reg().recordCount(), 4);
        // a misspelt quoted name is an error, never a text
        QVERIFY(!reg().query(QStringLiteral("SELECT \"Имяx\" FROM goods")));
        QCOMPARE(m_dialogs.boxes.size(), 2);
        // After two failures the first record of the old result is still current, so its position
        // is kept as well as its rows.
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 1"));
    }

    void findFirst_data()
    {
        engines();
    }
    void findFirst()
    {
        OPEN_OR_SKIP();
        QVERIFY(reg().query(QStringLiteral("goods")));
        // The criterion is the text of a WHERE condition with its parameters apart, searched
        // within the open result.
        reg().findFirst(QStringLiteral("Kol = ?"), {7});
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 7"));
        // Row 6 costs 9 and row 7 costs 10.5, so the first price over 10 belongs to Kol 7.
        reg().findFirst(QStringLiteral("Price > 10"));
        QCOMPARE(reg().field(QStringLiteral("Kol")).toInt(), 7);
        // A search without a match leaves no current record. Reading a field then throws instead
        // of giving the values of the record found before.
        reg().findFirst(QStringLiteral("Kol = ?"), {70});
        // QFAIL returns from the test and throws nothing, so the handler below can't swallow it.
        try {
            reg().field(QStringLiteral("Имя"));
            QFAIL("a record without a match");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), data::kNoCurrentRecord);
        }
        // on a snapshot the criterion compares the held values with their own types
        QVERIFY(reg().query(QStringLiteral("SELECT DISTINCT Kol, Имя FROM goods ORDER BY Kol")));
        reg().findFirst(QStringLiteral("Kol > ?"), {8});
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 9"));
    }

    void addNewContinuesTheIds_data()
    {
        engines();
    }
    void addNewContinuesTheIds()
    {
        OPEN_OR_SKIP();
        QVERIFY(reg().query(QStringLiteral("goods")));
        // Puts the result on a known record other than the first, so that the check after update()
        // can tell a restored position from a reset one.
        reg().goTo(3, 1);
        reg().addNew();
        reg().setField(QStringLiteral("Имя"), QStringLiteral("Новый"));
        // Text with a decimal comma must be stored as the number 2.5, which is read back below.
        reg().setField(QStringLiteral("Price"), QStringLiteral("2,5"));
        // The column is SMALLINT and PostgreSQL does not turn a boolean into one by itself, so the
        // value has to arrive as the number 1.
        reg().setField(QStringLiteral("l72"), true);
        reg().setField(QStringLiteral("Date"), QDate(2026, 12, 22));
        reg().update();
        // the record current before AddNew is current again
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 3"));
        // The open result counts the added row without being queried again.
        QCOMPARE(reg().recordCount(), 11);
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods WHERE Имя = ?"), {QStringLiteral("Новый")}));
        // The stored ids end at 10 and were carried over by the copy. On the server the numbering
        // has to go on after them, or the new row would collide with an existing key.
        QCOMPARE(reg().field(QStringLiteral("ID")).toInt(), 11);
        QCOMPARE(reg().field(QStringLiteral("Price")).toDouble(), 2.5);
        QCOMPARE(reg().field(QStringLiteral("l72")).toInt(), 1);
        QCOMPARE(reg().field(QStringLiteral("Date")).toString(), QStringLiteral("2026-12-22"));
        // a keyless table gets its rows at the end of the stored order
        QVERIFY(reg().query(QStringLiteral("keyless")));
        reg().addNew();
        reg().setField(QStringLiteral("l1"), QStringLiteral("d"));
        reg().update();
        QVERIFY(reg().query(QStringLiteral("keyless")));
        QCOMPARE(walk(QStringLiteral("l1")), (QStringList{"c", "a", "b", "d"}));
    }

    void editKeepsTheOrder_data()
    {
        engines();
    }
    void editKeepsTheOrder()
    {
        OPEN_OR_SKIP();
        QVERIFY(reg().query(QStringLiteral("keyless")));
        reg().moveFirst();
        // Changes to a record go between edit() and update(). The record is still current
        // afterwards and shows the new value.
        reg().edit();
        reg().setField(QStringLiteral("l2"), QStringLiteral("изменено"));
        reg().update();
        QCOMPARE(reg().field(QStringLiteral("l2")).toString(), QStringLiteral("изменено"));
        QVERIFY(reg().query(QStringLiteral("keyless")));
        // PostgreSQL writes an updated row as a new version, and a read without a sort may then
        // return it last. The edited row c must stay first all the same.
        QCOMPARE(walk(QStringLiteral("l1")), (QStringList{"c", "a", "b"}));
        // The walk has gone through the records, so a new query puts the first one back as
        // current.
        QVERIFY(reg().query(QStringLiteral("keyless")));
        QCOMPARE(reg().field(QStringLiteral("l2")).toString(), QStringLiteral("изменено"));
    }

    void deleteAll_data()
    {
        engines();
    }
    void deleteAll()
    {
        OPEN_OR_SKIP();
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods WHERE Kol > ?"), {5}));
        // Taken before the loop, because the last moveNext steps past the end and the count is
        // then 0.
        const int n = reg().recordCount();
        QCOMPARE(n, 5);
        for (int i = 0; i < n; ++i) {
            // A deleted record keeps its place until the move, so moveNext goes to the one after
            // it and skips none: the turns delete Kol 6, 7, 8, 9 and 10.
            reg().deleteRecord();
            reg().moveNext();
        }
        QVERIFY(reg().query(QStringLiteral("goods")));
        QCOMPARE(walk(QStringLiteral("Имя")), products({1, 2, 3, 4, 5}));
    }

    void snapshotIsReadOnly_data()
    {
        engines();
    }
    void snapshotIsReadOnly()
    {
        OPEN_OR_SKIP();
        // A DISTINCT row may stand for several rows of the table, so the result is a snapshot and
        // a new record has nowhere to go: addNew throws kReadOnly.
        QVERIFY(reg().query(QStringLiteral("SELECT DISTINCT Kol FROM goods")));
        try {
            reg().addNew();
            QFAIL("a snapshot took a new record");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), data::kReadOnly);
        }
        // PostgreSQL folds the unquoted alias to lower case while SQLite keeps Top, so reading it
        // as "top" has to ignore case. Ids run from 1 to 10, which gives 10.
        QVERIFY(reg().query(QStringLiteral("SELECT MAX(ID) AS Top FROM goods")));
        QCOMPARE(reg().field(QStringLiteral("top")).toInt(), 10);
    }

    void alterFieldAddsATextColumn_data()
    {
        engines();
    }
    void alterFieldAddsATextColumn()
    {
        OPEN_OR_SKIP();
        QVERIFY(reg().query(QStringLiteral("goods")));
        // goods is the open result while Menu is altered: the table comes from the argument, not
        // from the result.
        reg().alterField(QStringLiteral("Extra"), QStringLiteral("Menu"), 10, true);
        // A new query of Menu makes a result that knows the added column.
        QVERIFY(reg().query(QStringLiteral("Menu")));
        QVERIFY(reg().hasField(QStringLiteral("Extra")));
        reg().edit();
        reg().setField(QStringLiteral("Extra"), QString(""));
        reg().update();
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM Menu WHERE Extra = ?"), {QString("")}));
        // Just the edited record was given the value. The other two rows got none when the column
        // was added, so the comparison finds one.
        QCOMPARE(reg().recordCount(), 1);
    }

    void transactionRollsBack_data()
    {
        engines();
    }
    void transactionRollsBack()
    {
        OPEN_OR_SKIP();
        {
            // The inner block matters: with no commit, the destructor at its end undoes the insert
            // and the delete together, before the queries below look. The statements inside name
            // no connection and run on the selected one, which is also 1.
            data::Transaction t(reg(), 1);
            reg().execute(QStringLiteral("INSERT INTO Menu (NameBl) VALUES (?)"), {QStringLiteral("x")});
            reg().execute(QStringLiteral("DELETE FROM goods"));
        }
        QVERIFY(reg().query(QStringLiteral("goods")));
        QCOMPARE(reg().recordCount(), 10);
        QVERIFY(reg().query(QStringLiteral("Menu")));
        QCOMPARE(reg().recordCount(), 3);
        {
            data::Transaction t(reg(), 1);
            reg().execute(QStringLiteral("INSERT INTO Menu (NameBl) VALUES (?)"), {QStringLiteral("x")});
            t.commit();
        }
        QVERIFY(reg().query(QStringLiteral("Menu")));
        // Three seeded rows and the committed one. A count of 5 would mean that the first insert
        // had survived its rollback.
        QCOMPARE(reg().recordCount(), 4);
    }

    void tablesAndCatalogue_data()
    {
        engines();
    }
    void tablesAndCatalogue()
    {
        OPEN_OR_SKIP();
        // Table names are matched in any letter case, unlike the field names of hasField.
        QVERIFY(reg().tableExists(QStringLiteral("GOODS")));
        QVERIFY(!reg().tableExists(QStringLiteral("nothing")));
        QCOMPARE(reg().baseName(QStringLiteral("bl_o'k")), QStringLiteral("Выпечка"));
        // An unknown table gives an empty name instead of an error.
        QCOMPARE(reg().baseName(QStringLiteral("bl_none")), QString());
        // baseName leaves the catalogue's connection selected, although open() had selected 1.
        // Code that goes on with goods afterwards must select it again.
        QCOMPARE(reg().currentIndex(), 3);
    }

    void bigWalkWithQueriesBetween_data()
    {
        engines();
    }
    void bigWalkWithQueriesBetween()
    {
        // A walk over more rows than a page while other statements run on the same connection: every row
        // once, in order (a server connection cannot keep two reads open side by side).
        OPEN_OR_SKIP();
        {
            // One transaction round the inserts means one commit instead of 600.
            data::Transaction t(reg(), 1);
            for (int i = 0; i < 600; ++i)
                reg().execute(QStringLiteral("INSERT INTO keyless (l1, l2) VALUES (?, ?)"),
                                 {QStringLiteral("r%1").arg(i), QString::number(i)});
            t.commit();
        }
        QVERIFY(reg().query(QStringLiteral("keyless")));
        const int n = reg().recordCount();
        QCOMPARE(n, 603);
        int sum = 0;
        for (int i = 0; i < n; ++i) {
            sum += reg().field(QStringLiteral("l2")).toInt();
            // Runs at i = 0, 50 and so on to 600, thirteen times in all. The update sets Kol to
            // itself, so it uses the connection in mid-walk without changing data.
            if (i % 50 == 0)
                reg().execute(1, QStringLiteral("UPDATE goods SET Kol = Kol WHERE ID = ?"), {1});
            if (i + 1 < n)
                reg().moveNext();
        }
        // The seeded rows add 6 and the inserted ones 0 to 599, that is 179700. Together with the
        // count of 603, a row skipped in favour of a repeated one would show here.
        QCOMPARE(sum, 1 + 2 + 3 + 599 * 600 / 2);
    }

    void longWalkInStoredOrder_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("addAt");     // the record at which a row is added through the result; -1: none
        QTest::addColumn<int>("foreignAt"); // the record at which a statement of another kind runs on the
                                            // connection behind the result's back; -1: none
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::newRow(engine) << e << -1 << -1;
            QTest::addRow("%s, a row added at the start", engine) << e << 0 << -1;
            QTest::addRow("%s, a row added in the middle", engine) << e << 5000 << -1;
            QTest::addRow("%s, a statement behind its back", engine) << e << -1 << 7000;
        }
    }
    void longWalkInStoredOrder()
    {
        // Far more rows than one read of the server hands over: every row once, in stored order, and a
        // row added through the result at the start comes last.
        QFETCH(int, addAt);
        // Both numbers are compared with n, the count of records already read. It starts at 0, so
        // -1 never matches and turns the event off.
        QFETCH(int, foreignAt);
        OPEN_OR_SKIP();
        const bool added = addAt >= 0;
        constexpr int kRows = 20000;
        // The rows are made inside the engine by one statement, which both engines understand.
        // They run from r1 to r20000, with the number in l2.
        reg().execute(QStringLiteral("INSERT INTO keyless (l1, l2) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                                        "SELECT n + 1 FROM c WHERE n < %1) SELECT 'r' || n, n FROM c")
                             .arg(kRows));
        QVERIFY(reg().query(QStringLiteral("keyless")));
        QCOMPARE(reg().recordCount(), kRows + 3);
        auto add = [&] {
            reg().addNew();
            reg().setField(QStringLiteral("l1"), QStringLiteral("last"));
            // A zero leaves the expected sum the same for all data rows, whether a row is added or
            // not.
            reg().setField(QStringLiteral("l2"), QStringLiteral("0"));
            reg().update();
        };
        QStringList firstThree;
        int n = 0;
        qint64 sum = 0;
        bool inOrder = true;
        QString lastName;
        // every record to the last, counted anew as the walk goes (a row added meanwhile is one of them)
        for (int i = 0; i < reg().recordCount(); ++i) {
            // Moving at the head of the loop, after the count was checked, keeps the walk from
            // stepping past the last record, which would set the count to 0.
            if (i > 0)
                reg().moveNext();
            // update() makes the record that was current before addNew current again, so the walk
            // goes on from where it stood.
            if (n == addAt)
                add();
            if (n == foreignAt) {
                // a statement the result does not know of, straight on its connection
                QSqlQuery q(QSqlDatabase::database(reg().sqlConnectionName(1), false));
                QVERIFY(q.exec(QStringLiteral("SELECT 1")));
            }
            const QString name = reg().field(QStringLiteral("l1")).toString();
            // Records 0 to 2 are the seeded c, a, b. From n = 3 the name is r(n - 2): r1 at 3,
            // r20000 at 20002. An added row comes at 20003, where n - 2 exceeds kRows, so neither
            // branch takes it and lastName checks it below.
            if (n < 3)
                firstThree << name;
            else if (n - 2 <= kRows)
                inOrder = inOrder && name == QStringLiteral("r%1").arg(n - 2);
            sum += reg().field(QStringLiteral("l2")).toLongLong();
            lastName = name;
            ++n;
        }
        QCOMPARE(firstThree, (QStringList{"c", "a", "b"}));
        QVERIFY(inOrder);
        QCOMPARE(n, kRows + 3 + (added ? 1 : 0));
        // 6 for the seeded rows and 200010000 for the numbers 1 to 20000.
        QCOMPARE(sum, qint64(1 + 2 + 3) + qint64(kRows) * (kRows + 1) / 2);
        QCOMPARE(lastName, added ? QStringLiteral("last") : QStringLiteral("r%1").arg(kRows));
        QCOMPARE(reg().recordCount(), kRows + 3 + (added ? 1 : 0));
        QVERIFY(m_dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(TestRegistryEngines)
#include "test_registry_engines.moc"
