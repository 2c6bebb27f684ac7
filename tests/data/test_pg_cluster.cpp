// The tests' private PostgreSQL cluster: it starts, takes connections and gives each test its own database.
#include "pg_cluster.h"
#include "test_runner.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

class TestPgCluster : public QObject {
    Q_OBJECT

private slots:
    void databasesAreFreshAndSeparate()
    {
        NORVENA_REQUIRE_PG(pg);
        const QString a = pg->createDatabase();
        const QString b = pg->createDatabase();
        QVERIFY(a != b);
        // The table is made in the first database only; the count taken in the second must then be
        // 0.
        pg->exec(a, QStringLiteral("CREATE TABLE t (x integer);\nINSERT INTO t VALUES (1)"));
        {
            // The inner block ends the life of db and q before removeDatabase, which must not run
            // while a handle to the connection still exists.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("probe"));
            db.setConnectOptions(pg->connectionString(b));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 't'")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    }

    void aRoleOtherThanTheSuperuserGivesAPassword()
    {
        NORVENA_REQUIRE_PG(pg);
        const QString dbName = pg->createDatabase();
        pg->createRole(QStringLiteral("cook_probe"), QStringLiteral("секрет"));
        // The same role tries without a password and then with the right one. The first round
        // matters: a server that lets everyone in would pass the second alone.
        for (const QString &pw : {QString(), QStringLiteral("секрет")}) {
            bool opened;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("probe2"));
                db.setConnectOptions(pg->connectionString(dbName, QStringLiteral("cook_probe")));
                db.setPassword(pw);
                opened = db.open();
            }
            // Removed before the comparison, because a failed QCOMPARE returns at once, and
            // because the next round adds the same connection name.
            QSqlDatabase::removeDatabase(QStringLiteral("probe2"));
            QCOMPARE(opened, !pw.isEmpty());
        }
    }
};

NORVENA_TEST(TestPgCluster)
#include "test_pg_cluster.moc"
