// Integers read straight from the server driver's result: the figure the driver itself gives, and no figure
// where the driver's own conversion has to be used (a null, a column that is not an integer, another driver).
#include "data/engine_parts.h"
#include "pg_cluster.h"
#include "test_runner.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Checks data::serverRowInteger against rows of a PostgreSQL result and of an SQLite one. The data
// function pairs an SQL literal with the expected figure, once for forward-only reading and once
// for a result read whole; the server test selects that literal beside a counter and checks both
// columns on three rows. An empty optional stands for "no figure", and declaring the metatype lets
// it travel through the test data. Both tests hold database and query in an inner block, so that
// these are gone before removeDatabase drops the connection name.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestServerRow : public QObject {
    Q_OBJECT

private slots:
    void readsTheDriversFigure_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("forwardOnly");
        QTest::addColumn<std::optional<qint64>>("expected");
        const std::optional<qint64> none;
        // Every literal is tried under both reading modes, and the mode is part of the row name,
        // as in "integer, row by row".
        for (bool forward : {true, false}) {
            const char *how = forward ? "row by row" : "read whole";
            auto row = [&](const char *name, const char *value, std::optional<qint64> expected) {
                QTest::addRow("%s, %s", name, how) << QString::fromLatin1(value) << forward << expected;
            };
            row("integer", "42::integer", 42);
            row("negative integer", "(-7)::integer", -7);
            row("zero", "0::integer", 0);
            row("smallint", "(-32768)::smallint", -32768);
            row("bigint", "9223372036854775807::bigint", std::numeric_limits<qint64>::max());
            // The negated maximum, so one above the least value the type can hold.
            row("least bigint", "(-9223372036854775807)::bigint", -std::numeric_limits<qint64>::max());
            row("null", "NULL::integer", none);
            // Digits alone are not enough: the column's type decides, not whether its text could
            // be converted.
            row("text of digits", "'12'::text", none);
            row("numeric", "12::numeric", none);
            row("double", "12::double precision", none);
        }
    }

    void readsTheDriversFigure()
    {
        QFETCH(QString, value);
        QFETCH(bool, forwardOnly);
        QFETCH(std::optional<qint64>, expected);
        NORVENA_REQUIRE_PG(pg);
        // Static, so the database is created once and shared by all data rows.
        static const QString dbName = pg->createDatabase();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("row"));
            db.setConnectOptions(pg->connectionString(dbName));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            q.setForwardOnly(forwardOnly);
            // Three rows, so that a result read whole holds more than the current one.
            QVERIFY2(q.exec(QStringLiteral("SELECT n, %1 FROM generate_series(1, 3) AS n").arg(value)),
                     qPrintable(q.lastError().text()));
            for (int n = 1; n <= 3; ++n) {
                QVERIFY(q.next());
                // The counter differs on each row, so a figure taken from another row than the
                // current one would show.
                QCOMPARE(data::serverRowInteger(q, 0), std::optional<qint64>(n));
                QCOMPARE(data::serverRowInteger(q, 1), expected);
                if (expected)
                    QCOMPARE(q.value(1).toLongLong(), *expected);
            }
            QCOMPARE(data::serverRowInteger(q, 2), std::optional<qint64>()); // no such column
        }
        QSqlDatabase::removeDatabase(QStringLiteral("row"));
    }

    void anotherDriverGivesNoFigure()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lite"));
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT 5")));
            QVERIFY(q.next());
            // No figure here, though the driver's own value() below reads 5.
            QCOMPARE(data::serverRowInteger(q, 0), std::optional<qint64>());
            QCOMPARE(q.value(0).toInt(), 5);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("lite"));
    }
};

NORVENA_TEST(TestServerRow)
#include "test_server_row.moc"
