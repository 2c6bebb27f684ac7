// The registry's check that a row is as a window read it, on both engines: two registries (two copies of
// the program) over the same file or the same server database.
#include "pg_cluster.h"
#include "registry_fixture.h"
#include "registry_notices.h"
#include "test_runner.h"

#include "data/connection_registry.h"
#include "importer/to_server.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// goods: three rows; Код 7 is held by two of them, as a products table without a unique code may have it.
const char *const kRows = R"SQL(
CREATE TABLE goods (ID INTEGER PRIMARY KEY AUTOINCREMENT, Код INTEGER, Имя TEXT, Price DOUBLE, Date DATE);
INSERT INTO goods (Код, Имя, Price, Date) VALUES (5, 'Лук', 12.5, '2026-12-01'), (7, 'Морковь', 30, NULL),
    (7, 'Морковь мытая', 35, '2026-12-02');
)SQL";

// The order matters: noteRead collects the values in it, requireRowAsRead is given the same list,
// and theCurrentResultStays reads value 0 as Имя and value 1 as Price.
const QStringList kColumns{QStringLiteral("Имя"), QStringLiteral("Price"), QStringLiteral("Date")};

// One running program: a registry and the dialogs it reports to. The dialogs come first because
// the registry is built on them and must be destroyed before them.
struct Copy {
    platform::RecordingDialogs dialogs;
    ConnectionRegistry reg{testing::shownOn(dialogs)};
};

// Two copies over one base; nullptr members when the engine cannot run here.
struct Copies {
    // Declared first so that it is destroyed last, after both registries have let go of the files
    // in it.
    QTemporaryDir dir;
    std::unique_ptr<Copy> mine = std::make_unique<Copy>();
    std::unique_ptr<Copy> other = std::make_unique<Copy>();
    // The connection string, empty on SQLite. Both open and aHeldRowIsBusy choose the engine's
    // branch by whether it is empty.
    QString server;

    // Builds the base from scratch, then opens it in both copies, so every data row starts from
    // the same three goods. A failed copy to the server aborts the run through qFatal; false makes
    // the caller skip.
    bool open(const QString &engine)
    {
        const QString base = dir.path() + QStringLiteral("/NV_Bases/DB");
        QDir().mkpath(base);
        // the three files a data folder has; the tests use the first
        for (const char *file : {"/db101.mdb", "/db011.MDB", "/bl_base.mdb"})
            createDb(base + QString::fromLatin1(file), QString::fromUtf8(kRows));
        if (engine == QLatin1String("postgres")) {
            testing::PgCluster *pg = testing::PgCluster::shared();
            if (!pg)
                return false;
            // A new database per call, so what one data row changes cannot reach the next.
            server = pg->connectionString(pg->createDatabase());
            importer::ServerCopyReport report;
            if (!importer::copyToServer(dir.path() + QStringLiteral("/NV_Bases"), server, {}, report))
                qFatal("%s", qPrintable(report.text()));
        }
        // Both copies open only after the data is complete, and both get the same folder or the
        // same connection string; a change by one is therefore there for the other to meet.
        for (Copy *c : {mine.get(), other.get()}) {
            c->reg.init();
            if (server.isEmpty()) {
                c->reg.setBaseFolder(base);
                c->reg.open(QStringLiteral("db101.mdb"), QStringLiteral("goods"));
            } else {
                c->reg.setServer({server, {}});
                c->reg.openServer(QStringLiteral("calc"), QStringLiteral("goods"));
            }
            // The tests address goods as connection 1, which holds only if exactly one connection
            // was opened.
            if (c->reg.connectionCount() != 1)
                return false;
        }
        return true;
    }
    // The values of the row with that ID as the window's list reads them, noted under its Код.
    void noteRead(Copy &c, int id)
    {
        // The row becomes the current result of that copy, and the caller may go on reading it. A
        // failed QVERIFY here leaves only this helper, though the test is still marked as failed.
        QVERIFY(c.reg.query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {id}));
        QVariantList values;
        for (const QString &column : kColumns)
            values << c.reg.field(column);
        // The note goes under Код, not ID, so rows 2 and 3 would both be noted under 7. That is
        // what the cases with two rows of a code depend on.
        c.reg.noteRowRead(QStringLiteral("goods"), c.reg.field(QStringLiteral("Код")), values);
    }
    // The check inside a write transaction of that copy: "" when it passes, else the message.
    QString check(Copy &c, int code)
    {
        // When the check throws, the transaction goes out of scope without a commit, both for a
        // changed row and for an error passed on.
        data::Transaction transaction(c.reg, 1, data::Transaction::Kind::Write);
        // requireRowAsRead takes no connection number, so connection 1 has to be the selected one.
        c.reg.select(QStringLiteral("1"));
        try {
            c.reg.requireRowAsRead(QStringLiteral("goods"), QStringLiteral("Код"), code, kColumns);
        } catch (const EngineError &e) {
            // Only a changed or deleted row becomes text. A busy database goes on to the caller,
            // and aHeldRowIsBusy catches it there.
            if (e.number() != data::kRowChanged)
                throw;
            // The number is put before the message, so one string comparison covers both: 3197, a
            // space, then the text.
            return QString::number(e.number()) + QLatin1Char(' ') + e.description();
        }
        transaction.commit();
        return QString();
    }
};

// What check returns when the noted row is still there with other values, number included.
const QString kChanged = QStringLiteral("3197 Запись изменена на другом рабочем месте. Обновите данные.");
// The same error number as for a change; only the text tells a deletion apart.
const QString kDeleted = QStringLiteral("3197 Запись удалена на другом рабочем месте. Обновите данные.");

} // namespace

class TestRegistryRowCheck : public QObject {
    Q_OBJECT

private slots:
    void aRowIsCheckedAgainstWhatWasRead_data()
    {
        // readId is the row the first copy notes, otherCopyDoes the statement run in between
        // (empty for none), and told what check returns, where empty means the row passed.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("readId");
        QTest::addColumn<QString>("otherCopyDoes");
        QTest::addColumn<QString>("told");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            QTest::addRow("%s: unchanged", engine) << e << 1 << QString() << QString();
            // Row 2 has Код 7 while the noted row 1 has Код 5, so the change must not matter.
            QTest::addRow("%s: another row changed", engine)
                << e << 1 << QStringLiteral("UPDATE goods SET Price = 31 WHERE ID = 2") << QString();
            QTest::addRow("%s: a price changed", engine)
                << e << 1 << QStringLiteral("UPDATE goods SET Price = 13 WHERE ID = 1") << kChanged;
            // Row 2 starts with a NULL date, so this is the step from NULL to a value; the emptied
            // name is the reverse.
            QTest::addRow("%s: a date set", engine)
                << e << 2 << QStringLiteral("UPDATE goods SET Date = '2026-12-24' WHERE ID = 2") << kChanged;
            QTest::addRow("%s: a name emptied", engine)
                << e << 1 << QStringLiteral("UPDATE goods SET Имя = NULL WHERE ID = 1") << kChanged;
            // 12.50 equals the stored 12.5. The row was written but holds what was read, so the
            // check compares values and must pass.
            QTest::addRow("%s: the same value written again", engine)
                << e << 1 << QStringLiteral("UPDATE goods SET Price = 12.50 WHERE ID = 1") << QString();
            QTest::addRow("%s: deleted", engine)
                << e << 1 << QStringLiteral("DELETE FROM goods WHERE ID = 1") << kDeleted;
            // Row 3 was read with price 35. Row 2, also Код 7, goes from 30 to 36, but a row
            // matching the note is still there, so the check passes.
            QTest::addRow("%s: one of two rows of a code, the other changed", engine)
                << e << 3 << QStringLiteral("UPDATE goods SET Price = 36 WHERE ID = 2") << QString();
            // Now row 3 itself goes from 35 to 36. Код 7 has prices 30 and 36, neither is the
            // noted 35, and the row counts as changed.
            QTest::addRow("%s: one of two rows of a code, it changed", engine)
                << e << 3 << QStringLiteral("UPDATE goods SET Price = 36 WHERE ID = 3") << kChanged;
        }
    }
    void aRowIsCheckedAgainstWhatWasRead()
    {
        QFETCH(QString, engine);
        QFETCH(int, readId);
        QFETCH(QString, otherCopyDoes);
        QFETCH(QString, told);
        Copies k;
        if (!k.open(engine))
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        // The note must come before the other copy's statement, or it would already hold the new
        // values.
        k.noteRead(*k.mine, readId);
        // Read from the result noteRead left current: readId 3 gives Код 7.
        const int code = k.mine->reg.field(QStringLiteral("Код")).toInt();
        if (!otherCopyDoes.isEmpty())
            k.other->reg.execute(1, otherCopyDoes);
        QCOMPARE(k.check(*k.mine, code), told);
        // The refusal arrives as an exception only; the registry itself shows no box for it.
        QVERIFY(k.mine->dialogs.boxes.isEmpty());
    }

    // A row never noted passes; the current result stays where it was.
    void theCurrentResultStays_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }
    void theCurrentResultStays()
    {
        QFETCH(QString, engine);
        Copies k;
        if (!k.open(engine))
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        ConnectionRegistry &reg = k.mine->reg;
        QVERIFY(reg.query(QStringLiteral("SELECT * FROM goods ORDER BY ID")));
        // Moves to the second row, so that a result reset to its first row would be noticed below.
        reg.moveNext();
        data::Transaction transaction(reg, 1, data::Transaction::Kind::Write);
        // Nothing was noted in this registry, so there is nothing to differ from. The call still
        // returns the row's present values in the order of kColumns.
        const QVariantList now = reg.requireRowAsRead(QStringLiteral("goods"), QStringLiteral("Код"), 5, kColumns);
        QCOMPARE(now.value(0).toString(), QStringLiteral("Лук"));
        QCOMPARE(now.value(1).toDouble(), 12.5);
        // No row has Код 99: lockRow answers false instead of throwing.
        QVERIFY(!reg.lockRow(QStringLiteral("goods"), QStringLiteral("Код"), 99, kColumns));
        transaction.commit();
        // Positions count from 1. Both calls above read goods, yet the result is still on row 2 of
        // 3.
        QCOMPARE(reg.position(), 2);
        QCOMPARE(reg.field(QStringLiteral("Имя")).toString(), QStringLiteral("Морковь"));
        QCOMPARE(reg.recordCount(), 3);
    }

    // While one copy's write holds the row (the file's write lock, a server's row lock), the other's check
    // waits at most the busy timeout and then gives the busy error, writing nothing.
    void aHeldRowIsBusy_data() { theCurrentResultStays_data(); }
    void aHeldRowIsBusy()
    {
        QFETCH(QString, engine);
        Copies k;
        if (!k.open(engine))
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        // Takes the registry's own connection by name, because both settings apply to a single
        // session. False keeps Qt from opening it here.
        QSqlQuery wait(QSqlDatabase::database(k.mine->reg.sqlConnectionName(1), false));
        QVERIFY(wait.exec(k.server.isEmpty() ? QStringLiteral("PRAGMA busy_timeout = 100")
                                             : QStringLiteral("SET lock_timeout = 100")));
        k.noteRead(*k.mine, 1);
        {
            // Not committed: it holds the row until the end of this block, and leaving the block
            // lets go of it.
            data::Transaction holding(k.other->reg, 1, data::Transaction::Kind::Write);
            k.other->reg.select(QStringLiteral("1"));
            QVERIFY(k.other->reg.lockRow(QStringLiteral("goods"), QStringLiteral("Код"), 5, kColumns));
            try {
                // The busy error is not kRowChanged, so check rethrows it and the catch below
                // receives it.
                k.check(*k.mine, 5);
                QFAIL("the check did not wait for the other copy");
            } catch (const EngineError &e) {
                QCOMPARE(e.number(), data::kDatabaseBusy);
                QCOMPARE(e.description(), QStringLiteral("База занята другой копией программы, повторите позже"));
            }
        }
        // With the lock gone the same note still serves. The other copy only locked the row, so
        // its values are as read and the check passes.
        QCOMPARE(k.check(*k.mine, 5), QString());
    }
};

NORVENA_TEST(TestRegistryRowCheck)
#include "test_registry_row_check.moc"
