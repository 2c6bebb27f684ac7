/*
 * Checks ConnectionRegistry::forEachRecord against the table dt103: the callback runs once per
 * record in order and reads the current record through the registry, and an empty result never
 * calls it.
 */
#include "fixtures.h"
#include "test_runner.h"

#include <QTest>

class ForEachRecordTest : public QObject {
    Q_OBJECT
private slots:
    void visitsEveryRecordOnceAndStopsOnTheLast()
    {
        testing::TestContext t;
        t.openDatabases();
        for (const char *name : {"Столовая", "Кафе", "Буфет"})
            t.exec(1, QStringLiteral("INSERT INTO dt103 (l1) VALUES (?)"), {QString::fromUtf8(name)});
        data::ConnectionRegistry &reg = t.ctx.registry;
        reg.select(QStringLiteral("1"));
        // The walk goes over the current query, so the connection is selected and the query opened
        // before it.
        reg.requireQuery(QStringLiteral("dt103"));
        QStringList seen;
        reg.forEachRecord([&] { seen << reg.field(QStringLiteral("l1")).toString(); });
        QCOMPARE(seen, (QStringList{"Столовая", "Кафе", "Буфет"}));
        // Positions count from 1: three records leave the position at 3.
        QCOMPARE(reg.position(), 3); // the last record stays current, the walk never goes past it
        QVERIFY(t.dialogs.boxes.isEmpty());
    }

    void anEmptyResultVisitsNothing()
    {
        testing::TestContext t;
        t.openDatabases();
        data::ConnectionRegistry &reg = t.ctx.registry;
        reg.select(QStringLiteral("1"));
        reg.requireQuery(QStringLiteral("dt103"));
        int visits = 0;
        reg.forEachRecord([&] { ++visits; });
        // Nothing was inserted, so the counter must stay at 0.
        QCOMPARE(visits, 0);
        QVERIFY(t.dialogs.boxes.isEmpty());
    }
};

NORVENA_TEST(ForEachRecordTest)
#include "test_for_each_record.moc"
