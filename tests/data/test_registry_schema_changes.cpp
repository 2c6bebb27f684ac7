// Two workstations on one base: what one changes in the schema (a column added, renamed or dropped, a table
// made) the other sees at its next command, on both engines. Each workstation is a registry of its own.
#include "pg_cluster.h"
#include "registry_notices.h"
#include "test_runner.h"

#include "data/connection_registry.h"
#include "data/schema.h"
#include "importer/to_server.h"
#include "platform/dialogs.h"
#include "script_db.h"

#include <QDir>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <memory>

using data::ConnectionRegistry;
using platform::RecordingDialogs;

namespace {

const char *kGoods = R"SQL(
CREATE TABLE goods (ID INTEGER PRIMARY KEY AUTOINCREMENT, Имя TEXT, Price DOUBLE);
INSERT INTO goods (Имя, Price) VALUES ('Морковь', 1.5), ('Лук', 2.5), ('Свёкла', 3);
)SQL";

// The catalogue stays empty; it is there because the data folder has three files, and these tests
// do not query it.
const char *kCatalogue = R"SQL(
CREATE TABLE Base_ID (ID INTEGER PRIMARY KEY AUTOINCREMENT, BD_Name TEXT, BD_Table TEXT);
)SQL";

using testing::createDb;

} // namespace

// Workstation A mostly reads and B mostly changes the schema. Each has its own registry and
// dialogs, so what A knows of B's change can come only through the shared base.
class TestRegistrySchemaChanges : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Plain members, reused by every data row and cleared in init. They are declared before the
    // registries that report to them, so they outlive them.
    RecordingDialogs m_dialogsA, m_dialogsB;
    std::unique_ptr<ConnectionRegistry> m_a, m_b;
    ConnectionRegistry &a() { return *m_a; }
    ConnectionRegistry &b() { return *m_b; }

    // Both workstations open the goods base (connection 1) on the engine of the data row. False: no server.
    bool open()
    {
        // Reads the engine column of the running data row, so each test that calls open needs a
        // _data function that calls engines.
        QFETCH(QString, engine);
        const QString base = m_dir->path() + QStringLiteral("/NV_Bases/DB");
        QDir().mkpath(base);
        createDb(base + QStringLiteral("/db101.mdb"), QString::fromUtf8(kGoods));
        createDb(base + QStringLiteral("/db011.MDB"), QString::fromUtf8(kGoods));
        createDb(base + QStringLiteral("/bl_base.mdb"), QString::fromUtf8(kCatalogue));
        QString connection;
        if (engine == QLatin1String("postgres")) {
            testing::PgCluster *pg = testing::PgCluster::shared();
            if (!pg)
                return false;
            // A new database for each data row: the columns and tables one test adds would break
            // the field lists the next one expects.
            connection = pg->connectionString(pg->createDatabase());
            importer::ServerCopyReport report;
            if (!importer::copyToServer(m_dir->path() + QStringLiteral("/NV_Bases"), connection, {}, report))
                qFatal("%s", qPrintable(report.text()));
        }
        // Both registries get the same folder or connection string, and only after the tables are
        // in place.
        for (ConnectionRegistry *r : {m_a.get(), m_b.get()}) {
            if (connection.isEmpty()) {
                r->setBaseFolder(base);
                r->open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
            } else {
                r->setServer({connection, {}});
                r->openServer(QStringLiteral("calc"), QStringLiteral("goods"));
            }
            // Calls without a connection number, such as query and tableExists, go to the selected
            // connection, so the tests can leave the number out.
            r->select(QStringLiteral("1"));
        }
        return true;
    }

    // A field of every record of the current result, from the first.
    static QStringList column(ConnectionRegistry &r, const QString &field)
    {
        QStringList out;
        // An empty result has no first record to move to; the list then comes back empty.
        if (r.recordCount() > 0)
            r.moveFirst();
        // Values are taken as text, and a NULL gives an empty string: a new column set only in row
        // 2 reads "", "первый", "".
        r.forEachRecord([&] { out << r.field(field).toString(); });
        return out;
    }

    // Runs f as the running program runs a command: in a turn of the event loop, after it has waited.
    static void asCommand(const std::function<void()> &f)
    {
        // exec returns only after the timer has run f and quit the loop, so capturing f and the
        // loop by reference is sound and the caller may use f's results at once.
        QEventLoop loop;
        // The delay lets the loop go idle before f runs. Called directly, f would share one turn
        // with whatever ran before it.
        QTimer::singleShot(10, &loop, [&] {
            f();
            loop.quit();
        });
        loop.exec();
    }

    // The data rows common to the tests here: each runs once per engine, with the same
    // expectations for both.
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

// A macro because QSKIP returns from the function it stands in; inside a helper it would leave the
// helper and the test would go on without a base.
#define OPEN_OR_SKIP()                                                                                                 \
    if (!open())                                                                                                       \
        QSKIP(qPrintable(testing::PgCluster::skipReason()));

private slots:
    // Runs before every data row, so each gets an empty folder and two registries that have read
    // nothing yet.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The dialogs outlive a data row; boxes left by a failed one would fail the next.
        m_dialogsA.clear();
        m_dialogsB.clear();
        m_a = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogsA));
        m_b = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogsB));
        m_a->init();
        m_b->init();
    }
    // The registries go before the folder, so that the database files are no longer open when it
    // is removed. Also reached after a skip or failure, when only part may be in use.
    void cleanup()
    {
        m_a.reset();
        m_b.reset();
        m_dir.reset();
    }

    void columnAddedElsewhereIsSeen_data()
    {
        engines();
    }
    void columnAddedElsewhereIsSeen()
    {
        OPEN_OR_SKIP();
        // A reads the table before the change on purpose: the test needs a workstation that
        // already knows the old columns, both by table name and by a SELECT with a parameter.
        QVERIFY(a().query(QStringLiteral("goods")));
        QCOMPARE(a().fieldNames(), (QStringList{"ID", "Имя", "Price"}));
        QVERIFY(a().query(QStringLiteral("SELECT * FROM goods WHERE Price > ?"), {2}));
        QCOMPARE(a().recordCount(), 2);

        b().execute(1, QStringLiteral("ALTER TABLE goods ADD COLUMN Сорт TEXT"));
        // Only row 2 gets a value, so a reader can tell it from the rows where the new column is
        // NULL.
        b().execute(1, QStringLiteral("UPDATE goods SET Сорт = ? WHERE ID = ?"), {QStringLiteral("первый"), 2});

        // the same record sources as before: the new column is there, with the other workstation's value
        QVERIFY(a().query(QStringLiteral("goods")));
        // An added column comes last, after those A knew.
        QCOMPARE(a().fieldNames(), (QStringList{"ID", "Имя", "Price", "Сорт"}));
        QCOMPARE(column(a(), QStringLiteral("Сорт")), (QStringList{"", "первый", ""}));
        QVERIFY(a().query(QStringLiteral("SELECT * FROM goods WHERE Price > ?"), {2}));
        // The first record with a price above 2 is row 2, the one B filled in.
        QCOMPARE(a().field(QStringLiteral("Сорт")).toString(), QStringLiteral("первый"));
        QVERIFY(a().hasField(QStringLiteral("Сорт")));
        // and the column is named in this workstation's own statements
        QVERIFY(a().query(QStringLiteral("SELECT Имя FROM goods WHERE Сорт = ?"), {QStringLiteral("первый")}));
        QCOMPARE(a().field(QStringLiteral("Имя")).toString(), QStringLiteral("Лук"));
        // The opposite direction: A writes to a column it did not make, and B must find "второй"
        // in row 3 beside its own "первый" in row 2.
        a().execute(1, QStringLiteral("UPDATE goods SET Сорт = ? WHERE ID = ?"), {QStringLiteral("второй"), 3});
        QVERIFY(b().query(QStringLiteral("SELECT Сорт FROM goods ORDER BY ID")));
        QCOMPARE(column(b(), QStringLiteral("Сорт")), (QStringList{"", "первый", "второй"}));
        QVERIFY(m_dialogsA.boxes.isEmpty());
        QVERIFY(m_dialogsB.boxes.isEmpty());
    }

    void columnRenamedOrDroppedElsewhereIsSeen_data()
    {
        engines();
    }
    void columnRenamedOrDroppedElsewhereIsSeen()
    {
        OPEN_OR_SKIP();
        QVERIFY(a().query(QStringLiteral("goods")));
        // Fills A's view of Price before it is renamed. The doubles come as short text, 3 and not
        // 3.0.
        QCOMPARE(column(a(), QStringLiteral("Price")), (QStringList{"1.5", "2.5", "3"}));

        b().execute(1, QStringLiteral("ALTER TABLE goods RENAME COLUMN Price TO Цена"));
        QVERIFY(a().query(QStringLiteral("goods")));
        QCOMPARE(a().fieldNames(), (QStringList{"ID", "Имя", "Цена"}));
        // The same values under the new name: a rename moves no data.
        QCOMPARE(column(a(), QStringLiteral("Цена")), (QStringList{"1.5", "2.5", "3"}));

        // Dropped under the name B gave it, so A meets a second change on top of the first.
        b().execute(1, QStringLiteral("ALTER TABLE goods DROP COLUMN Цена"));
        QVERIFY(a().query(QStringLiteral("goods")));
        QCOMPARE(a().fieldNames(), (QStringList{"ID", "Имя"}));
        QCOMPARE(column(a(), QStringLiteral("Имя")), (QStringList{"Морковь", "Лук", "Свёкла"}));
        // The name was valid for A one query earlier and must be forgotten together with the
        // column.
        QVERIFY(!a().hasField(QStringLiteral("Цена")));
        QVERIFY(m_dialogsA.boxes.isEmpty());
    }

    void tableMadeElsewhereIsSeen_data()
    {
        engines();
    }
    void tableMadeElsewhereIsSeen()
    {
        OPEN_OR_SKIP();
        // Asked before the table exists, so that A has a negative answer which B's CREATE TABLE
        // makes outdated.
        QVERIFY(!a().tableExists(QStringLiteral("Suppliers")));
        b().execute(1, QStringLiteral("CREATE TABLE Suppliers (ID INTEGER PRIMARY KEY AUTOINCREMENT, Имя TEXT)"));
        b().execute(1, QStringLiteral("INSERT INTO Suppliers (Имя) VALUES (?)"), {QStringLiteral("Овощебаза")});

        // Asked in lower case though created as Suppliers: the lookup ignores case.
        QVERIFY(a().tableExists(QStringLiteral("suppliers")));
        QVERIFY(a().query(QStringLiteral("Suppliers")));
        QCOMPARE(column(a(), QStringLiteral("Имя")), (QStringList{"Овощебаза"}));
        // the new table's rows are a dynaset here too: one added by this workstation follows the other's
        a().addNew();
        a().setField(QStringLiteral("Имя"), QStringLiteral("Рынок"));
        a().update();
        QVERIFY(b().query(QStringLiteral("SELECT * FROM Suppliers ORDER BY ID")));
        QCOMPARE(column(b(), QStringLiteral("Имя")), (QStringList{"Овощебаза", "Рынок"}));
        // B's row took number 1 and A's took 2, so both workstations draw from one numbering,
        // although A did not create the table.
        QCOMPARE(column(b(), QStringLiteral("ID")), (QStringList{"1", "2"}));
        QVERIFY(m_dialogsA.boxes.isEmpty());
    }

    void changeIsSeenAtTheNextCommand_data()
    {
        engines();
    }
    void changeIsSeenAtTheNextCommand()
    {
        // In the running program: a command reads the schema once; another workstation's change made
        // during it is there at the next command.
        OPEN_OR_SKIP();
        // Results are carried out of the commands in these variables: a QCOMPARE inside a lambda
        // would leave only the lambda, not the test.
        QStringList before, after, rows;
        asCommand([&] {
            a().query(QStringLiteral("goods"));
            before = a().fieldNames();
            a().query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {1});
            // B changes the schema after A's reads but within the same command, when A has already
            // read the old one.
            b().execute(1, QStringLiteral("ALTER TABLE goods ADD COLUMN Сорт TEXT"));
            b().execute(1, QStringLiteral("CREATE TABLE Suppliers (ID INTEGER PRIMARY KEY AUTOINCREMENT, Имя TEXT)"));
            b().execute(1, QStringLiteral("UPDATE goods SET Сорт = ? WHERE ID = ?"), {QStringLiteral("первый"), 1});
        });
        asCommand([&] {
            // The same two queries as in the first command, so any difference comes from B's
            // changes.
            a().query(QStringLiteral("goods"));
            after = a().fieldNames();
            a().query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {1});
            rows << a().field(QStringLiteral("Сорт")).toString();
            // Adds an empty string when the table is not seen, so rows has two entries either way
            // and the comparison shows which one is wrong.
            rows << (a().tableExists(QStringLiteral("Suppliers")) ? QStringLiteral("Suppliers") : QString());
        });
        QCOMPARE(before, (QStringList{"ID", "Имя", "Price"}));
        QCOMPARE(after, (QStringList{"ID", "Имя", "Price", "Сорт"}));
        QCOMPARE(rows, (QStringList{"первый", "Suppliers"}));
        QVERIFY(m_dialogsA.boxes.isEmpty());
        QVERIFY(m_dialogsB.boxes.isEmpty());
    }
};

NORVENA_TEST(TestRegistrySchemaChanges)
#include "test_registry_schema_changes.moc"
