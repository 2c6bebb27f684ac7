/*
 * Runs a price lookup once with its table in place and once after the table is dropped, expecting
 * the second to end in one message box and no figure. The registry call is then checked on its
 * own: a missing table throws and a good one passes.
 */
#include "data/engine_error.h"
#include "fixtures.h"
#include "products/price_lookup.h"
#include "startup/action_guard.h"
#include "test_runner.h"

#include <QTest>

// A lookup whose query fails must never price from the result a previous query left behind.
class FailedQueryTest : public QObject {
    Q_OBJECT
private slots:
    void priceLookupStopsAfterOneMessage()
    {
        testing::TestContext t;
        t.openDatabases();
        t.exec(1, QStringLiteral("INSERT INTO dt102 (KodProd, ID_Sel, Price, Nac) VALUES (1, 1, 50, 10)"));
        // 50 plus its 10 percent markup is 55, a figure the next lookup must not repeat.
        QCOMPARE(products::productPrice(t.ctx, 0, 1, true, 0, false), 55.0);
        t.exec(1, QStringLiteral("DROP TABLE dt102"));

        // The lambda assigns only when the lookup returns, so an exception leaves this -1 in
        // place.
        double price = -1;
        const bool ok =
            startup::guarded(t.dialogs, [&] { price = products::productPrice(t.ctx, 0, 1, true, 0, false); });
        QVERIFY(!ok);
        QCOMPARE(price, -1.0); // no figure at all, not the previous row's 55
        QCOMPARE(t.dialogs.boxes.size(), 1);
        QCOMPARE(t.dialogs.last().text, QStringLiteral("no such table: dt102"));
        QCOMPARE(t.dialogs.last().title, QStringLiteral("Калькуляция"));
    }

    void requireQueryThrowsTheShownError()
    {
        testing::TestContext t;
        t.openDatabases();
        t.ctx.registry.select(QStringLiteral("1"));
        try {
            t.ctx.registry.requireQuery(QStringLiteral("SELECT * FROM \"no_table\""));
            QFAIL("no error");
        } catch (const data::ReportedError &e) {
            QCOMPARE(e.description(), QStringLiteral("no such table: no_table"));
        }
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("no such table: no_table")});
        t.ctx.registry.requireQuery(QStringLiteral("dt101")); // a good source goes through
        // Still the one box from the failed query.
        QCOMPARE(t.dialogs.boxes.size(), 1);
    }
};

NORVENA_TEST(FailedQueryTest)
#include "test_failed_query.moc"
