// Two workstations on one server database: two processes storing the same menu 50 times each, round by
// round at the same moments, end every time with one whole menu, and prices stored by one are what the other reads
// next.
#include "../products/two_processes.h"
#include "data/connection_registry.h"
#include "helper/menu_store_shown.h"
#include "dish_builder.h"
#include "fixtures.h"
#include "menu/menu_storage.h"
#include "model/menu_model.h"
#include "pg_cluster.h"
#include "products/price_list.h"
#include "products/price_lookup.h"
#include "test_runner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kDate = QStringLiteral("22.12.2026");
constexpr int kDishes = 6;
constexpr int kLines = 4;
constexpr int kStores = 50;

// Variant 1 of the menu: kDishes dishes of kLines lines; every figure carries the workstation's mark, so
// that a stored menu tells whose it is.
void composeMenu(model::MenuModel &m, int mark)
{
    for (int d = 1; d <= kDishes; ++d) {
        QList<testing::ProductLine> lines;
        for (int l = 1; l <= kLines; ++l)
            lines.append({l, QStringLiteral("Продукт %1").arg(l), QStringLiteral("Пр%1").arg(l), 10.0 * l, 8.0 * l,
                          double(mark)});
        testing::addDish(m, 1,
                         {QStringLiteral("Блюдо %1").arg(d), QStringLiteral("Сборник"), QStringLiteral("250"),
                          double(mark), QString()},
                         lines);
    }
}

// The mark of the menu stored now (the workstation whose store it is), -1 when none is.
int storedMark(testing::TestContext &t)
{
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1)));
    if (!q.exec(t.ctx.registry.engineSql(1, QStringLiteral("SELECT min(Price) FROM Menu WHERE Date = '22.12.2026' "
                                                           "AND ID_Real = 1 AND NameMenu = 'Основное'"))) ||
        !q.next() || q.value(0).isNull())
        return -1;
    return q.value(0).toInt();
}

// "-worker store-menu CONNECTION MARK MEETING ROLE": stores the same menu kStores times, agreeing to replace
// it each time, meeting the other workstation (MEETING a folder both see, ROLE first or second) before
// each store, so that the two store at the same moments; prints how many times it was asked and how many
// of the menus it found stored were the other's.
int storeMenu(const QStringList &args)
{
    if (args.size() != 4)
        return 3;
    testing::TestContext t;
    t.openServer(args.value(0));
    const int mark = args.value(1).toInt();
    const QString &meeting = args[2];
    const QString &role = args[3];
    const QString other = role == QLatin1String("first") ? QStringLiteral("second") : QStringLiteral("first");
    t.ctx.menuVariants = {QStringLiteral("Основное")};
    t.ctx.menu.reset(t.ctx.menuVariants);
    composeMenu(t.ctx.menu, mark);
    int asked = 0;
    int othersFound = 0;
    for (int i = 0; i < kStores; ++i) {
        if (!testing::meet(meeting, QStringLiteral("store") + QString::number(i), role, other))
            return 4;
        // Every store after the first of the two finds a menu stored; after the meeting, the other's
        // store of the round before is in, so this one finds its menu or a newer one of the other's.
        if (i > 0 && storedMark(t) != mark)
            ++othersFound;
        t.dialogs.boxes.clear();
        t.dialogs.answers.enqueue(platform::Button::Yes);
        if (testing::storeVariantShown(t.ctx, kDate, 1, 1) != menu::StoreResult::Stored)
            return 2;
        asked += t.dialogs.boxes.size();
        t.dialogs.answers.clear();
    }
    std::printf("%d %d\n", asked, othersFound);
    return 0;
}
testing::WorkerRegistrar storeMenuWorker("store-menu", storeMenu);

// What the stored menu is now, read in one statement: "" when none; else "whole" or what is wrong.
QString storedMenuState(testing::TestContext &t)
{
    QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1)));
    q.exec(t.ctx.registry.engineSql(1, QStringLiteral("SELECT NameBl, count(*), min(Price), max(Price) FROM Menu "
                                                      "WHERE Date = '22.12.2026' AND ID_Real = 1 AND NameMenu = "
                                                      "'Основное' GROUP BY NameBl ORDER BY NameBl")));
    int dishes = 0;
    QSet<int> marks;
    while (q.next()) {
        ++dishes;
        if (q.value(1).toInt() != kLines)
            return QStringLiteral("%1 has %2 lines").arg(q.value(0).toString()).arg(q.value(1).toInt());
        if (q.value(2).toInt() != q.value(3).toInt())
            return QStringLiteral("%1 mixes two stores").arg(q.value(0).toString());
        marks.insert(q.value(2).toInt());
    }
    if (dishes == 0)
        return QString();
    if (dishes != kDishes)
        return QStringLiteral("%1 dishes").arg(dishes);
    if (marks.size() != 1)
        return QStringLiteral("dishes of two stores");
    return QStringLiteral("whole");
}

} // namespace

class TestTwoWorkstations : public QObject {
    Q_OBJECT

private slots:
    void twoStoresOfTheSameMenuLeaveOneWholeMenu()
    {
        NORVENA_REQUIRE_PG(pg);
        testing::TestContext t;
        QVERIFY(t.openServerDatabases());
        QTemporaryDir meeting;
        QVERIFY(meeting.isValid());
        QProcess a, b;
        for (auto [p, mark] : {std::pair{&a, 1}, std::pair{&b, 2}}) {
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("-worker"), QStringLiteral("store-menu"), t.ctx.paths.server,
                      QString::number(mark), meeting.path(),
                      mark == 1 ? QStringLiteral("first") : QStringLiteral("second")});
        }
        QVERIFY(a.waitForStarted() && b.waitForStarted());
        // While both store, every state another workstation can read is one whole menu (or none yet).
        int looks = 0;
        while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
            const QString state = storedMenuState(t);
            QVERIFY2(state.isEmpty() || state == QLatin1String("whole"), qPrintable(state));
            ++looks;
            a.waitForFinished(5);
            b.waitForFinished(5);
        }
        QVERIFY(looks > 0);
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        QCOMPARE(storedMenuState(t), QStringLiteral("whole"));
        const QStringList aSaid = QString::fromLatin1(a.readAllStandardOutput()).simplified().split(' ');
        const QStringList bSaid = QString::fromLatin1(b.readAllStandardOutput()).simplified().split(' ');
        QCOMPARE(aSaid.size(), 2);
        QCOMPARE(bSaid.size(), 2);
        // Each store but the very first found the other's (or its own) menu stored and asked.
        QCOMPARE(aSaid[0].toInt() + bSaid[0].toInt(), 2 * kStores - 1);
        // The two really stored side by side: in every round after the first, one of them found the menu
        // the other had stored since its own last store.
        QVERIFY2(aSaid[1].toInt() + bSaid[1].toInt() >= kStores - 1,
                 qPrintable(aSaid.join(' ') + " / " + bSaid.join(' ')));
        QSqlQuery q(QSqlDatabase::database(t.ctx.registry.sqlConnectionName(1)));
        QVERIFY(q.exec(t.ctx.registry.engineSql(1, QStringLiteral("SELECT count(*) FROM Menu"))));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), kDishes * kLines);
    }

    void pricesStoredByOneAreReadByTheOther()
    {
        NORVENA_REQUIRE_PG(pg);
        testing::TestContext office;
        QVERIFY(office.openServerDatabases());
        office.exec(1, QStringLiteral("INSERT INTO dt102 (KodProd, ID_Sel, Price, EdI) VALUES (7, 1, 50, 1)"));
        office.exec(1, QStringLiteral("INSERT INTO dt101 (l1) VALUES ('Поставщик')"));
        office.exec(1, QStringLiteral("INSERT INTO dt105 (Pref, Koef) VALUES ('кг', 1)"));
        testing::TestContext kitchen;
        kitchen.openServer(office.ctx.paths.server);
        QCOMPARE(products::productPrice(kitchen.ctx, 0, 7, true, 0, true), 50.0);
        QCOMPARE(products::readPriceRows(kitchen.ctx, 7).size(), 1);
        // the office changes the price through its product window's record source
        data::ConnectionRegistry &reg = office.ctx.registry;
        reg.select(QStringLiteral("1"));
        QVERIFY(reg.query(QStringLiteral("SELECT * FROM dt102 WHERE KodProd = ?"), {7}));
        reg.edit();
        reg.setField(QStringLiteral("Price"), 62.5);
        reg.update();
        // the kitchen's next reads see it: no copy of the row is kept across commands
        QCOMPARE(products::productPrice(kitchen.ctx, 0, 7, true, 0, true), 62.5);
        const QList<products::PriceRow> list = products::readPriceRows(kitchen.ctx, 7);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().price.value_or(0), 62.5);
    }
};

NORVENA_TEST(TestTwoWorkstations)
#include "test_two_workstations.moc"
