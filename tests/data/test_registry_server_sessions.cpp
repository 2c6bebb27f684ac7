// A server session that ends under the program (its backend terminated, the server restarted or stopped):
// the next action opens a new one and works, or says what was not done, naming the server; never a box
// without a text, and never a dead connection for every action after.
#include "pg_cluster.h"
#include "registry_notices.h"
#include "test_runner.h"

#include "data/connection_registry.h"
#include "importer/to_server.h"
#include "platform/dialogs.h"
#include "script_db.h"

#include <QDir>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using data::ConnectionRegistry;
using data::EngineError;
using platform::RecordingDialogs;

namespace {

// goods: ten rows, ID 1..10, Имя "Продукт n"; many: 600 rows (more than a page of a result).
const char *const kGoods = R"SQL(
CREATE TABLE goods (ID INTEGER PRIMARY KEY AUTOINCREMENT, Имя TEXT, Kol INTEGER);
INSERT INTO goods (Имя, Kol) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10)
    SELECT 'Продукт ' || n, n FROM c;
CREATE TABLE many (ID INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER);
INSERT INTO many (n) WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 600)
    SELECT n FROM c;
)SQL";

// Opened as the third connection, the one without a goods table; aRestartedServerIsReachedAgain
// uses it to see that more than the first connection recovers.
const char *const kCatalogue = R"SQL(
CREATE TABLE Base_ID (ID INTEGER PRIMARY KEY AUTOINCREMENT, BD_Name TEXT, BD_Table TEXT);
)SQL";

} // namespace

// Runs on the server engine only. Every test starts with three open connections and a current
// result, ends the sessions behind the registry's back, and then watches what the registry does.
class TestRegistryServerSessions : public QObject {
    Q_OBJECT

    testing::PgCluster *m_pg = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingDialogs m_dialogs;
    std::unique_ptr<ConnectionRegistry> m_reg;
    // The bare name is for statements sent through the cluster; the connection string below is for
    // the registry and for count.
    QString m_database;
    QString m_connection;
    ConnectionRegistry &reg() { return *m_reg; }

    // Every session of the program's database ends, as pg_terminate_backend ends it (waiting until it has).
    void terminateSessions()
    {
        // Limited to this database and sparing the session that asks. The 10000 is how long, in
        // milliseconds, to wait for each to end; without waiting, the next action might still find
        // its old session alive.
        m_pg->exec(m_database, QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                                              "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    }
    // Reads the first value of a query over a connection of its own, not the registry's, so it
    // sees only what was committed and does not wake a session under test.
    int count(const QString &sql)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("count"));
        db.setConnectOptions(m_connection);
        // Stays -1 if opening or the query fails, which matches no expected number.
        int n = -1;
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
        }
        // Qt wants every handle to a connection gone before it is removed. The query has already
        // ended with its block, and this drops the last handle, so the name is free for the next
        // call.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return n;
    }
    // The server as the messages name it: the whole connection string in «».
    QString server() const { return QStringLiteral("«") + m_connection + QStringLiteral("»"); }
    // Prints the texts of the boxes when there are some. A failure returns only from this helper,
    // but still fails the test.
    void noBoxes() { QVERIFY2(m_dialogs.boxes.isEmpty(), qPrintable(m_dialogs.texts().join(QLatin1Char('\n')))); }

private slots:
    void init()
    {
        m_pg = testing::PgCluster::shared();
        // A skip in init skips the test itself; cleanup then resets pointers that may be empty,
        // which does nothing.
        if (!m_pg)
            QSKIP(qPrintable(testing::PgCluster::skipReason()));
        m_dir = std::make_unique<QTemporaryDir>();
        const QString base = m_dir->path() + QStringLiteral("/NV_Bases/DB");
        QDir().mkpath(base);
        testing::createDb(base + QStringLiteral("/db101.mdb"), QString::fromUtf8(kGoods));
        testing::createDb(base + QStringLiteral("/db011.MDB"), QString::fromUtf8(kGoods));
        testing::createDb(base + QStringLiteral("/bl_base.mdb"), QString::fromUtf8(kCatalogue));
        // A database of its own for each test, so terminateSessions touches no other and the row
        // counts start at 10.
        m_database = m_pg->createDatabase();
        m_connection = m_pg->connectionString(m_database);
        importer::ServerCopyReport report;
        QVERIFY2(importer::copyToServer(m_dir->path() + QStringLiteral("/NV_Bases"), m_connection, {}, report),
                 qPrintable(report.text()));
        m_dialogs.clear();
        m_reg = std::make_unique<ConnectionRegistry>(testing::shownOn(m_dialogs));
        m_reg->init();
        m_reg->setServer({m_connection, {}});
        // The order gives the numbers the tests use: calc is 1, prod is 2 and bl is 3. The queries
        // in count name calc.goods because connection 1 is selected below.
        m_reg->openServer(QStringLiteral("calc"), QStringLiteral("goods"));
        m_reg->openServer(QStringLiteral("prod"), QStringLiteral("goods"));
        m_reg->openServer(QStringLiteral("bl"), QStringLiteral("Base_ID"));
        QCOMPARE(m_reg->connectionCount(), 3);
        reg().select(QStringLiteral("1"));
        // Leaves goods as the current result. The cases that edit or add a record need it, as they
        // run no query of their own.
        QVERIFY(reg().query(QStringLiteral("goods")));
    }
    void cleanup()
    {
        // The registry goes first, while the dialogs it reports to still exist.
        m_reg.reset();
        m_dir.reset();
    }

    void theNextActionWorksOnANewSession_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *a :
             {"query", "statement", "edit of the held record", "new record", "transaction", "table lookup", "columns"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void theNextActionWorksOnANewSession()
    {
        QFETCH(QString, action);
        // Nothing runs between this and the action, so the action itself is the first to meet the
        // dead session.
        terminateSessions();
        if (action == QLatin1String("query")) {
            QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {3}));
            QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 3"));
        } else if (action == QLatin1String("statement")) {
            reg().execute(QStringLiteral("UPDATE goods SET Имя = ? WHERE ID = ?"), {QStringLiteral("Новое"), 2});
            // Checked from outside: one row proves the update was committed and not merely
            // accepted. The name is quoted because PostgreSQL folds unquoted names.
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM calc.goods WHERE \"Имя\" = 'Новое'")), 1);
        } else if (action == QLatin1String("edit of the held record")) {
            // Moves within the result read before the session ended, so an edit must find its row
            // again on a new session.
            reg().goTo(4, 1);
            reg().edit();
            reg().setField(QStringLiteral("Имя"), QStringLiteral("Правка"));
            reg().update();
            // Here count returns an ID, not a number of rows: it has to be 4, the record that was
            // edited.
            QCOMPARE(count(QStringLiteral("SELECT \"ID\" FROM calc.goods WHERE \"Имя\" = 'Правка'")), 4);
        } else if (action == QLatin1String("new record")) {
            reg().addNew();
            reg().setField(QStringLiteral("Имя"), QStringLiteral("Добавлен"));
            reg().update();
            // The 10 rows of init and the new one; 12 would mean the insert was repeated.
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM calc.goods")), 11);
        } else if (action == QLatin1String("transaction")) {
            // The session was gone before the transaction began, so nothing is lost and it can
            // start on a new one. aSessionEndedInsideATransactionLosesItsChanges has the other
            // case.
            data::Transaction t(reg(), 1, data::Transaction::Kind::Write);
            reg().execute(QStringLiteral("INSERT INTO goods (Имя) VALUES (?)"), {QStringLiteral("В транзакции")});
            t.commit();
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM calc.goods WHERE \"Имя\" = 'В транзакции'")), 1);
        } else if (action == QLatin1String("table lookup")) {
            QVERIFY(reg().tableExists(QStringLiteral("GOODS")));
        } else {
            QCOMPARE(reg().columnNames(QStringLiteral("goods")), (QStringList{"ID", "Имя", "Kol"}));
        }
        noBoxes();
        // and every action after it too, on each connection
        for (const char *index : {"1", "2"}) {
            // Connection 2 has not been used since the sessions ended, so this is its own first
            // action afterwards.
            reg().select(QString::fromLatin1(index));
            QVERIFY(reg().query(QStringLiteral("SELECT count(*) AS n FROM goods")));
            // At least 10, because the cases that insert leave 11 in connection 1 while connection
            // 2 keeps 10.
            QVERIFY(reg().field(QStringLiteral("n")).toInt() >= 10);
        }
        noBoxes();
    }

    void aSessionEndedInsideATransactionLosesItsChanges()
    {
        const QString lost = QStringLiteral("Связь с сервером баз данных ") + server() +
                             QStringLiteral(" прервалась: изменения не записаны. Повторите действие.");
        {
            // The block ends the transaction object before the counts below, so they show its
            // final effect.
            data::Transaction t(reg(), 1, data::Transaction::Kind::Write);
            reg().execute(QStringLiteral("INSERT INTO goods (Имя) VALUES (?)"), {QStringLiteral("Первая")});
            // The first insert exists only in the open transaction, and the server rolls it back
            // when the session ends.
            terminateSessions();
            try {
                // Must not be retried quietly on a new session: that would store the second row
                // without the first.
                reg().execute(QStringLiteral("INSERT INTO goods (Имя) VALUES (?)"), {QStringLiteral("Вторая")});
                QFAIL("a statement ran on a session that had ended");
            } catch (const EngineError &e) {
                QCOMPARE(e.number(), data::kConnectionLost);
                QCOMPARE(e.description(), lost);
            }
            try {
                // The commit must fail as well, even though the caller has caught the first error;
                // otherwise it would take the work for saved.
                t.commit();
                QFAIL("a transaction whose session ended was committed");
            } catch (const EngineError &e) {
                QCOMPARE(e.description(), lost);
            }
        }
        // Still the 10 from init: neither insert was kept.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM calc.goods")), 10);
        // the next action has a session again
        reg().execute(QStringLiteral("INSERT INTO goods (Имя) VALUES (?)"), {QStringLiteral("Потом")});
        // 11 shows that the action after the lost transaction ran once and was committed without
        // any reconnecting by the caller.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM calc.goods")), 11);
        noBoxes();
    }

    // A walk past the rows held when the session ended: said, naming the server; the next query works.
    void aWalkCutOffSaysSo()
    {
        QVERIFY(reg().query(QStringLiteral("many")));
        QCOMPARE(reg().recordCount(), 600);
        QCOMPARE(reg().field(QStringLiteral("n")).toInt(), 1);
        terminateSessions();
        // The number of the record reached so far. n equals the position, so with read at 1 the
        // next move must give 2; a skipped or repeated row would show at once.
        int read = 1;
        QString said;
        try {
            for (; read < 600; ++read) {
                reg().moveNext();
                QCOMPARE(reg().field(QStringLiteral("n")).toInt(), read + 1);
            }
        } catch (const EngineError &e) {
            said = e.description();
        }
        QVERIFY(read < 600); // the rows past the first page come from the server
        // Differs from the text for a transaction: the connection is already back, but the walk
        // cannot continue, because its remaining rows belonged to the old session.
        QCOMPARE(said, QStringLiteral("Связь с сервером баз данных ") + server() +
                           QStringLiteral(" прервалась и восстановлена, но действие не выполнено. Повторите его."));
        // Starting again from the first row is the way on, and it finds all 600.
        QVERIFY(reg().query(QStringLiteral("many")));
        QCOMPARE(reg().recordCount(), 600);
        noBoxes();
    }

    void aRestartedServerIsReachedAgain()
    {
        // Unlike terminateSessions this takes the whole server down and up, so new sessions need a
        // server that accepts connections again.
        QVERIFY(m_pg->restart());
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {7}));
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 7"));
        // The third connection was idle during the restart and has to recover on its own first
        // query.
        reg().select(QStringLiteral("3"));
        QVERIFY(reg().query(QStringLiteral("Base_ID")));
        noBoxes();
    }

    void aServerThatIsDownIsNamedUntilItIsBack()
    {
        QVERIFY(m_pg->stopForNow());
        // The cluster is shared with other tests. If a check below fails and returns early, this
        // still brings the server back for them.
        auto restart = qScopeGuard([this] { m_pg->startAgain(); });
        const QString down = QStringLiteral("Нет связи с сервером баз данных ") + server() +
                             QStringLiteral(". Проверьте, что сервер запущен и доступен по сети.");
        // A query reports the failure in a box and returns false, while execute below throws; both
        // carry the same text.
        QVERIFY(!reg().query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {3}));
        // Exactly one box: trying to reconnect must not add others.
        QCOMPARE(m_dialogs.texts(), QStringList{down});
        try {
            reg().execute(QStringLiteral("UPDATE goods SET Kol = 0"));
            QFAIL("a statement ran with the server down");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), data::kConnectionLost);
            QCOMPARE(e.description(), down);
        }
        // Dismissed so that the server is started once, here, where the result can be checked.
        restart.dismiss();
        QVERIFY(m_pg->startAgain());
        // Removes the box expected above, so the last noBoxes speaks only for the time after the
        // server's return.
        m_dialogs.clear();
        // The query that failed before, on the same registry and with nothing reopened by the
        // test.
        QVERIFY(reg().query(QStringLiteral("SELECT * FROM goods WHERE ID = ?"), {3}));
        QCOMPARE(reg().field(QStringLiteral("Имя")).toString(), QStringLiteral("Продукт 3"));
        noBoxes();
    }
};

NORVENA_TEST(TestRegistryServerSessions)
#include "test_registry_server_sessions.moc"
