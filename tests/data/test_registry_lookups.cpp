// Lookups of a few rows by a key (a price, a unit): the values as a result's fields give them, the current
// result left as it was, a failure told once, and two workstations on one base: what one writes or adds to the
// schema the other's next lookup reads. Each workstation is a registry of its own; both engines.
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
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

using data::ConnectionRegistry;
using platform::RecordingDialogs;

namespace {

// Prices 1.5, 2.5 and 3 belong to ids 1 to 3. The missing Kol of Лук is what the null checks read.
const char *kGoods = R"SQL(
CREATE TABLE goods (ID INTEGER PRIMARY KEY AUTOINCREMENT, Имя TEXT, Price DOUBLE, Kol INTEGER);
INSERT INTO goods (Имя, Price, Kol) VALUES ('Морковь', 1.5, 10), ('Лук', 2.5, NULL), ('Свёкла', 3, 30);
)SQL";

// Has no rows, as the tests here don't look bases up in it. The dish base test appends its own
// tables to this script.
const char *kCatalogue = R"SQL(
CREATE TABLE Base_ID (ID INTEGER PRIMARY KEY AUTOINCREMENT, BD_Name TEXT, BD_Table TEXT);
)SQL";

using testing::createDb;

// The sort by ID makes the row order fixed, so tests may index the rows. With 0 or 1 as the
// parameter all three seeded rows match, with 2 Лук and Свёкла, with 100 none.
const QString kByPrice = QStringLiteral("SELECT Имя, Price, Kol FROM goods WHERE Price > ? ORDER BY ID");

} // namespace

// Two registries in one process stand for two workstations with connections of their own to the
// same base: b() writes and a() has to notice. Each has its own recorder, so a box can be traced
// to the one that showed it. The dish base test has no _data slot and runs once, on SQLite alone.
class TestRegistryLookups : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before the registries, so both recorders are destroyed after them.
    RecordingDialogs m_dialogsA, m_dialogsB;
    std::unique_ptr<ConnectionRegistry> m_a, m_b;
    ConnectionRegistry &a() { return *m_a; }
    ConnectionRegistry &b() { return *m_b; }

    // Both workstations open the goods base (connection 1) on the engine of the data row. False: no server.
    bool open()
    {
        QFETCH(QString, engine);
        const QString base = m_dir->path() + QStringLiteral("/NV_Bases/DB");
        QDir().mkpath(base);
        createDb(base + QStringLiteral("/db101.mdb"), QString::fromUtf8(kGoods));
        createDb(base + QStringLiteral("/db011.MDB"), QString::fromUtf8(kGoods));
        createDb(base + QStringLiteral("/bl_base.mdb"), QString::fromUtf8(kCatalogue));
        // Stays empty for SQLite. The loop below takes that as the sign to open the files instead
        // of the server.
        QString connection;
        if (engine == QLatin1String("postgres")) {
            testing::PgCluster *pg = testing::PgCluster::shared();
            if (!pg)
                return false;
            // The database is made and filled once, before the loop, so that both registries open
            // the same one. A database for each would hide the writes of the other.
            connection = pg->connectionString(pg->createDatabase());
            importer::ServerCopyReport report;
            if (!importer::copyToServer(m_dir->path() + QStringLiteral("/NV_Bases"), connection, {}, report))
                qFatal("%s", qPrintable(report.text()));
        }
        for (ConnectionRegistry *r : {m_a.get(), m_b.get()}) {
            if (connection.isEmpty()) {
                r->setBaseFolder(base);
                r->open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
            } else {
                r->setServer({connection, {}});
                r->openServer(QStringLiteral("calc"), QStringLiteral("goods"));
            }
            // Lookups and queries name no connection, so each registry needs goods selected.
            r->select(QStringLiteral("1"));
        }
        return true;
    }

    // Runs f as the running program runs a command: in a turn of the event loop, after it has waited.
    static void asCommand(const std::function<void()> &f)
    {
        // exec() blocks until f has run, so f may capture locals by reference. It must not throw,
        // as Qt does not support exceptions passing through its event loop. A QVERIFY inside f
        // would leave just the lambda, so the tests store what they read and check it afterwards.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, [&] {
            f();
            loop.quit();
        });
        loop.exec();
    }

    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

// A macro, so that the return inside QSKIP leaves the test itself and not a helper.
#define OPEN_OR_SKIP()                                                                                                 \
    if (!open())                                                                                                       \
        QSKIP(qPrintable(testing::PgCluster::skipReason()));

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dialogsA.clear();
        m_dialogsB.clear();
        m_a = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogsA));
        m_b = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogsB));
        m_a->init();
        m_b->init();
    }
    void cleanup()
    {
        // Both registries let go of the files before the directory that holds them is removed.
        m_a.reset();
        m_b.reset();
        m_dir.reset();
    }

    void valuesAreTheFieldsOfAResult_data()
    {
        engines();
    }
    void valuesAreTheFieldsOfAResult()
    {
        OPEN_OR_SKIP();
        // The limit of 10 is above the number of matches, so it is the condition that ends the
        // list: Лук at 2.5 and Свёкла at 3.
        const QList<QVariantList> rows = a().lookupRows(kByPrice, {2}, 10);
        QCOMPARE(rows.size(), 2);
        // The same text and parameter as a result. Both are sorted by ID, so the list and the
        // result can be walked side by side.
        QVERIFY(a().query(kByPrice, {2}));
        for (const QVariantList &row : rows) {
            QCOMPARE(row.size(), 3);
            // the same values, of the same types, as the fields of the same query; a null stays a plain null
            const QStringList names{QStringLiteral("Имя"), QStringLiteral("Price"), QStringLiteral("Kol")};
            for (int c = 0; c < 3; ++c) {
                const QVariant field = a().field(names[c]);
                QCOMPARE(row[c], field);
                // QVariant equality lets numbers of different types match, such as 3 and 3.0, so
                // the type needs a check of its own.
                QCOMPARE(row[c].typeId(), field.typeId());
            }
            a().moveNext();
        }
        QCOMPARE(rows[0][0].toString(), QStringLiteral("Лук"));
        QVERIFY(rows[0][2].isNull());
        // isNull() would also be true for a null that carries a type. The value here must have no
        // type at all.
        QVERIFY(!rows[0][2].isValid());
        QCOMPARE(rows[1][1].toDouble(), 3.0);

        // at most the rows asked for; none when nothing matches
        QCOMPARE(a().lookupRows(kByPrice, {2}, 1).size(), 1);
        // With room for one row, the first in the statement's order is kept.
        QCOMPARE(a().lookupRows(kByPrice, {2}, 1).front().front().toString(), QStringLiteral("Лук"));
        // Finding nothing gives an empty list. It is no failure and shows no box.
        QVERIFY(a().lookupRows(kByPrice, {100}, 2).isEmpty());
        QVERIFY(m_dialogsA.boxes.isEmpty());
    }

    void currentResultStaysAsItWas_data()
    {
        engines();
    }
    void currentResultStaysAsItWas()
    {
        OPEN_OR_SKIP();
        QVERIFY(a().query(QStringLiteral("SELECT * FROM goods ORDER BY ID")));
        // Stands on the second record, so a lookup that reset the result to its start would be
        // seen.
        a().moveNext();
        // The parameters 0, 1 and 2 match three, three and two rows, and the limit cuts each to
        // two.
        for (int k = 0; k < 3; ++k)
            QCOMPARE(a().lookupRows(kByPrice, {k}, 2).size(), 2);
        QCOMPARE(a().position(), 2);
        QCOMPARE(a().field(QStringLiteral("Имя")).toString(), QStringLiteral("Лук"));
        // A further move shows that the result can still be walked after the lookups, not just
        // that its current values were kept.
        a().moveNext();
        QCOMPARE(a().field(QStringLiteral("Имя")).toString(), QStringLiteral("Свёкла"));
        QVERIFY(m_dialogsA.boxes.isEmpty());
    }

    void aLookupCanLeaveItsSourceAsTheResult_data()
    {
        engines();
    }
    void aLookupCanLeaveItsSourceAsTheResult()
    {
        OPEN_OR_SKIP();
        QVERIFY(a().query(QStringLiteral("SELECT * FROM goods ORDER BY ID")));
        // The limit of 1 holds for the returned list alone. The result left behind has both
        // matching rows, standing on the first.
        const QList<QVariantList> rows = a().lookupRows(kByPrice, {2}, 1, ConnectionRegistry::Leave::Source);
        QCOMPARE(rows.size(), 1);
        // the connection's result is the lookup's record source, all its rows, as query would leave it
        QCOMPARE(a().fieldNames(), (QStringList{"Имя", "Price", "Kol"}));
        QVERIFY(a().hasField(QStringLiteral("Kol")));
        // ID serves the sort but isn't selected, so it is no field of the result.
        QVERIFY(!a().hasField(QStringLiteral("ID")));
        QCOMPARE(a().recordCount(), 2);
        QCOMPARE(a().field(QStringLiteral("Имя")).toString(), QStringLiteral("Лук"));
        a().moveNext();
        QCOMPARE(a().field(QStringLiteral("Имя")).toString(), QStringLiteral("Свёкла"));
        // a query after it is the result again
        QVERIFY(a().query(QStringLiteral("SELECT ID FROM goods WHERE ID = ?"), {1}));
        QCOMPARE(a().fieldNames(), QStringList{QStringLiteral("ID")});
        // A lookup without matches replaces the result too: the count falls from the one row of
        // the query before to 0.
        a().lookupRows(kByPrice, {100}, 2, ConnectionRegistry::Leave::Source);
        QCOMPARE(a().recordCount(), 0);
        QVERIFY(m_dialogsA.boxes.isEmpty());
    }

    void failureIsToldOnce_data()
    {
        engines();
    }
    void failureIsToldOnce()
    {
        OPEN_OR_SKIP();
        QVERIFY(a().query(QStringLiteral("SELECT * FROM goods ORDER BY ID")));
        // The column doesn't exist. ReportedError reaches the caller after the box has been shown,
        // so a caller that showed it again would tell the user twice.
        QVERIFY_THROWS_EXCEPTION(data::ReportedError,
                                 a().lookupRows(QStringLiteral("SELECT Сорт FROM goods WHERE ID = ?"), {1}, 2));
        QCOMPARE(m_dialogsA.boxes.size(), 1);
        QVERIFY(m_dialogsA.boxes.front().text.contains(QStringLiteral("Сорт")));
        // the result read before is still there
        QCOMPARE(a().field(QStringLiteral("Имя")).toString(), QStringLiteral("Морковь"));

        // Connection 7 was never opened. Selecting it and looking up there add one box between
        // them, from one in all to two.
        a().select(QStringLiteral("7"));
        QVERIFY_THROWS_EXCEPTION(data::ReportedError, a().lookupRows(kByPrice, {2}, 2));
        QCOMPARE(m_dialogsA.boxes.size(), 2);
        QCOMPARE(m_dialogsA.boxes.back().text, QStringLiteral("Нет такого подключения к базе"));
    }

    void otherWorkstationsWritesAreReadAtTheNextCommand_data()
    {
        engines();
    }
    void otherWorkstationsWritesAreReadAtTheNextCommand()
    {
        // The statement stays prepared between lookups and commands; the rows and the columns are the base's own
        // each time.
        OPEN_OR_SKIP();
        // The same text is used in both commands, so the second run meets a statement that was
        // prepared before the other workstation's changes.
        const QString byId = QStringLiteral("SELECT Price FROM goods WHERE ID = ?");
        QVariant before, after, kind;
        int rowsBefore = 0, rowsAfter = 0;
        asCommand([&] {
            // front() on an empty list is undefined, so this relies on the seeded row with id 1
            // being there.
            before = a().lookupRows(byId, {1}, 2).front().front();
            rowsBefore = int(a().lookupRows(kByPrice, {0}, 10).size());
        });
        b().execute(1, QStringLiteral("UPDATE goods SET Price = ? WHERE ID = ?"), {7.25, 1});
        // The price of 4 lets the new row pass the condition Price > 0, which takes the count from
        // 3 to 4.
        b().execute(1, QStringLiteral("INSERT INTO goods (Имя, Price) VALUES (?, ?)"), {QStringLiteral("Репа"), 4});
        // Alters a table for which a() already holds prepared statements. Its next lookups must
        // neither fail nor miss the column.
        b().execute(1, QStringLiteral("ALTER TABLE goods ADD COLUMN Сорт TEXT"));
        b().execute(1, QStringLiteral("UPDATE goods SET Сорт = ? WHERE ID = ?"), {QStringLiteral("первый"), 1});
        asCommand([&] {
            after = a().lookupRows(byId, {1}, 2).front().front();
            rowsAfter = int(a().lookupRows(kByPrice, {0}, 10).size());
            kind = a().lookupRows(QStringLiteral("SELECT Сорт FROM goods WHERE ID = ?"), {1}, 2).front().front();
        });
        QCOMPARE(before.toDouble(), 1.5);
        QCOMPARE(after.toDouble(), 7.25);
        QCOMPARE(rowsBefore, 3);
        QCOMPARE(rowsAfter, 4);
        QCOMPARE(kind.toString(), QStringLiteral("первый"));
        QVERIFY(m_dialogsA.boxes.isEmpty());
        QVERIFY(m_dialogsB.boxes.isEmpty());
    }

    void dataNoteHoldsUntilAnyCopyWrites_data()
    {
        engines();
    }
    void dataNoteHoldsUntilAnyCopyWrites()
    {
        OPEN_OR_SKIP();
        QFETCH(QString, engine);
        const QString key = QStringLiteral("names");
        // An empty optional means that there is no note, which differs from a note whose value is
        // null.
        std::optional<QVariant> first, kept, afterOther, afterOwn, again;
        asCommand([&] { first = a().dataNote(1, key); });
        asCommand([&] {
            // The usual pattern of use: ask for the note, and make it anew if it is gone.
            if (!a().dataNote(1, key))
                a().setDataNote(1, key, QStringList{QStringLiteral("Морковь")});
        });
        asCommand([&] { kept = a().dataNote(1, key); });
        // The write changes a price while the note holds names. It still ends the note, which
        // depends on the base as a whole and not on the columns it was made from.
        b().execute(1, QStringLiteral("UPDATE goods SET Price = ? WHERE ID = ?"), {9, 1});
        asCommand([&] {
            afterOther = a().dataNote(1, key);
            // Noted after the write of b(), so it must last until the next write, which a() itself
            // makes below.
            a().setDataNote(1, key, QStringList{QStringLiteral("Лук")});
        });
        asCommand([&] { again = a().dataNote(1, key); });
        // The registry's own writes end its notes just as those of others do.
        a().execute(1, QStringLiteral("UPDATE goods SET Price = ? WHERE ID = ?"), {8, 1});
        asCommand([&] { afterOwn = a().dataNote(1, key); });
        QVERIFY(!first);
        QVERIFY(!afterOther);
        QVERIFY(!afterOwn);
        if (engine == QLatin1String("postgres")) {
            // a server keeps no notes: every command reads the rows
            QVERIFY(!kept);
            QVERIFY(!again);
        } else {
            QVERIFY(kept);
            QCOMPARE(kept->toStringList(), QStringList{QStringLiteral("Морковь")});
            QVERIFY(again);
            // The newer value must come back, not the one dropped before.
            QCOMPARE(again->toStringList(), QStringList{QStringLiteral("Лук")});
        }
        QVERIFY(m_dialogsA.boxes.isEmpty());
    }

    void dishBaseIndexDroppedElsewhereIsMadeAgain()
    {
        // Whether a dish base has its indexes is worked out once while the schema stays as it is: an index
        // another workstation drops is there again at the next dish added here.
        const QString path = m_dir->path() + QStringLiteral("/bl.mdb");
        // This test makes its own file directly in the temporary directory and doesn't call
        // open(). It reads sqlite_master, which exists in SQLite alone.
        createDb(path, QString::fromUtf8(kCatalogue) + data::dishBaseSql(QStringLiteral("bl_main")));
        a().setBaseFolder(m_dir->path());
        b().setBaseFolder(m_dir->path());
        a().open(QStringLiteral("bl.mdb"), QStringLiteral("Base_ID"));
        b().open(QStringLiteral("bl.mdb"), QStringLiteral("Base_ID"));
        // Counts through the connection of b(), so it sees what is stored in the file and not what
        // a() believes. A query that yields no row gives -1, which can't be taken for zero
        // indexes.
        const auto indexes = [&] {
            QSqlQuery q(QSqlDatabase::database(b().sqlConnectionName(1), false));
            q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'bl_main'"));
            return q.next() ? q.value(0).toInt() : -1;
        };
        const int all = indexes();
        // With no indexes to begin with, the loop would drop nothing and the last comparison would
        // hold without proving anything.
        QVERIFY(all > 0);
        // The names are gathered first and the query ends with its block, because SQLite refuses
        // to drop an index while a read is still open on the connection.
        QStringList names;
        {
            QSqlQuery q(QSqlDatabase::database(b().sqlConnectionName(1), false));
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'bl_main'"));
            while (q.next())
                names << q.value(0).toString();
        }
        data::DishBaseAccess first{}, second{}, third{};
        asCommand([&] { first = data::prepareDishBase(a(), 1, QStringLiteral("bl_main"), true); });
        // The second call finds the schema unchanged, so the answer worked out by the first is in
        // place when the indexes go.
        asCommand([&] { second = data::prepareDishBase(a(), 1, QStringLiteral("bl_main"), true); });
        for (const QString &name : std::as_const(names))
            b().execute(1, QStringLiteral("DROP INDEX ") + data::quoteName(name));
        // Shows that the drops worked before the repair is tested. SQLite does not drop the
        // indexes it makes for UNIQUE constraints, so this holds as long as bl_main has none of
        // those.
        QCOMPARE(indexes(), 0);
        asCommand([&] { third = data::prepareDishBase(a(), 1, QStringLiteral("bl_main"), true); });
        QCOMPARE(first, data::DishBaseAccess::Indexed);
        QCOMPARE(second, data::DishBaseAccess::Indexed);
        QCOMPARE(third, data::DishBaseAccess::Indexed);
        // The answer Indexed alone could be a remembered one. The count in the file proves that
        // all the indexes were made again.
        QCOMPARE(indexes(), all);
        QVERIFY(m_dialogsA.boxes.isEmpty());
        QVERIFY(m_dialogsB.boxes.isEmpty());
    }
};

NORVENA_TEST(TestRegistryLookups)
#include "test_registry_lookups.moc"
