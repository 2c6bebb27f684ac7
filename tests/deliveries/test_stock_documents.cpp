// The issue of a menu from stock and the count of the storeroom: what they leave in the stock, replacing an
// earlier one, and the count sheet in its window.
#include "costing/product_requirement.h"
#include "deliveries/count_sheet_model.h"
#include "deliveries/note_lines_model.h"
#include "deliveries/inventory_window.h"
#include "deliveries/posting.h"
#include "deliveries/stock.h"
#include "deliveries/stock_documents.h"
#include "delivery_fixture.h"
#include "window_controls.h"
#include "test_runner.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QLabel>
#include <QTest>

using namespace deliveryfx;

namespace {
// Лук 10 кг at 90 and Морковь 5 кг at 20 on 01.12.2026.
void receive(testing::TestContext &t)
{
    fill(t);
    deliveries::postNote(
        t.ctx,
        draft(t, kVegBase, QStringLiteral("1"), QDate(2026, 12, 1), {{kOnion, 10, kKg, 90}, {kCarrot, 5, kKg, 20}}),
        false);
}

QString stockOf(testing::TestContext &t, const QDate &date, qint32 code)
{
    for (const deliveries::StockRow &r : deliveries::stockOnDate(t.ctx, date).rows)
        if (r.code == code)
            return deliveries::quantityText(r.quantity) + QLatin1Char(' ') + r.unit;
    return QStringLiteral("<none>");
}

// Builds a requirement as the costing of a menu would hand it over, with onions and carrots in
// kilograms. The sums use the prices of receive(), 90 and 20. The third product has a code that is
// not a number, to see it left out of the issue.
costing::ProductRequirement requirement(double onion, double carrot)
{
    costing::ProductRequirement r;
    costing::RequirementProduct a;
    a.code = QString::number(kOnion);
    a.unit = QStringLiteral("кг");
    // One gram is 0.001 of the unit, so dividing a quantity by the coefficient gives grams: 1.5 /
    // 0.001 = 1500.
    a.coefficient = 0.001;
    a.quantity = onion;
    a.sum = onion * 90;
    // A copy, so the unit and the coefficient carry over; the code, quantity and sum have to be
    // set anew.
    costing::RequirementProduct b = a;
    b.code = QString::number(kCarrot);
    b.quantity = carrot;
    b.sum = carrot * 20;
    costing::RequirementProduct unknown = a;
    unknown.code = QStringLiteral("abc"); // a line without a product code
    r.products = {a, b, unknown};
    return r;
}
} // namespace

class StockDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void anIssueIsTheRequirementsQuantities()
    {
        testing::TestContext t;
        t.openDatabases();
        receive(t);
        const QDate day(2026, 12, 5);
        const QList<deliveries::IssueLine> issue = deliveries::issueOf(requirement(1.5, 0.75));
        // Three products went in and two lines come out: "abc" gives no product code and is
        // dropped without an error.
        QCOMPARE(issue.size(), 2);
        QCOMPARE(issue[0].quantity, 1500.0);
        QVERIFY(!deliveries::hasIssue(t.ctx, day, 1, 1));
        deliveries::postIssue(t.ctx, day, 1, 1, issue);
        QVERIFY(deliveries::hasIssue(t.ctx, day, 1, 1));
        // The last number is part of what identifies an issue: the same day with another variant
        // counts as not issued yet.
        QVERIFY(!deliveries::hasIssue(t.ctx, day, 1, 2));
        // The issue is in grams while the stock is shown in the unit of the receipt: 10 - 1.5 =
        // 8.5 and 5 - 0.75 = 4.25.
        QCOMPARE(stockOf(t, day, kOnion), QStringLiteral("8,5 кг"));
        QCOMPARE(stockOf(t, day, kCarrot), QStringLiteral("4,25 кг"));
        // The issue takes effect on its own day; the day before still has the full receipt.
        QCOMPARE(stockOf(t, day.addDays(-1), kOnion), QStringLiteral("10 кг"));
        // The menu changed and issued again replaces the earlier issue; another variant adds to it.
        deliveries::postIssue(t.ctx, day, 1, 1, deliveries::issueOf(requirement(2, 1)));
        // 10 - 2 = 8. Had the first issue been kept beside the new one, 6.5 would be left.
        QCOMPARE(stockOf(t, day, kOnion), QStringLiteral("8 кг"));
        deliveries::postIssue(t.ctx, day, 1, 2, deliveries::issueOf(requirement(1, 0)));
        // The issue of variant 1 stays in place and variant 2 takes one more: 10 - 2 - 1 = 7.
        QCOMPARE(stockOf(t, day, kOnion), QStringLiteral("7 кг"));
        QCOMPARE(deliveries::replaceIssueQuestion(day, QStringLiteral("Столовая"), QStringLiteral("Основное меню")),
                 QStringLiteral("Меню на 05.12.2026 для \"Столовая\" (Основное меню) уже списано со склада. Заменить "
                                "прежнее списание?"));
    }

    // A count is stored as the differences from the book quantity, so after posting, the stock of
    // that day equals what was counted.
    void aCountRecordsTheDifferences()
    {
        testing::TestContext t;
        t.openDatabases();
        receive(t);
        const QDate day(2026, 12, 6);
        deliveries::CountSheet sheet = deliveries::countSheet(t.ctx, day);
        QCOMPARE(sheet.lines.size(), 2);
        QCOMPARE(sheet.lines[0].book.name, QStringLiteral("Лук репчатый"));
        QCOMPARE(sheet.lines[0].book.quantity, 10.0);
        sheet.lines[0].counted = 9.5;  // 0,5 кг short
        sheet.lines[1].counted = 5.25; // 0,25 кг over
        // The result is the number of lines that differ from the book, here both: 9.5 - 10 = -0.5
        // and 5.25 - 5 = 0.25.
        QCOMPARE(deliveries::postCount(t.ctx, sheet), 2);
        QCOMPARE(stockOf(t, day, kOnion), QStringLiteral("9,5 кг"));
        QCOMPARE(stockOf(t, day, kCarrot), QStringLiteral("5,25 кг"));
        QVERIFY(deliveries::hasCount(t.ctx, day));
        // Counted again the same day: the book is what it was before the first count, which is replaced.
        deliveries::CountSheet again = deliveries::countSheet(t.ctx, day);
        // The sheet leaves the day's earlier count out of the book quantity. With it the book
        // would be 9.5, and the new difference would be reckoned from an already corrected figure.
        QCOMPARE(again.lines[0].book.quantity, 10.0);
        // What was counted the first time is filled in again, so a correction need not start from
        // an empty sheet.
        QCOMPARE(again.lines[0].counted, std::optional<double>(9.5));
        again.lines[0].counted = 10;
        again.lines[1].counted.reset(); // not counted: no difference
        // No line differs now, yet posting still removes the earlier count: the onions return from
        // 9.5 to 10 and the carrots from 5.25 to 5.
        QCOMPARE(deliveries::postCount(t.ctx, again), 0);
        QCOMPARE(stockOf(t, day, kOnion), QStringLiteral("10 кг"));
        QCOMPARE(stockOf(t, day, kCarrot), QStringLiteral("5 кг"));
    }

    void theCountWindow()
    {
        testing::TestContext t;
        t.openDatabases();
        receive(t);
        deliveries::InventoryWindow w(t.ctx);
        deliveries::CountSheetModel *m = w.model();
        QCOMPARE(m->rowCount(), 2);
        // Text that is not a number is refused: setData returns false and the user is told why,
        // with an example of valid input.
        QVERIFY(!m->setData(m->index(0, deliveries::CountSheetModel::Counted), QStringLiteral("много")));
        QCOMPARE(t.dialogs.texts(), QStringList{QStringLiteral("Количество \"много\" не является числом\nВведите "
                                                               "число, например 120 или 45,50")});
        QVERIFY(m->setData(m->index(0, deliveries::CountSheetModel::Counted), QStringLiteral("9,5")));
        // The difference is counted minus book, 9.5 - 10, so a shortage is negative and shown in
        // red.
        QCOMPARE(m->index(0, deliveries::CountSheetModel::Difference).data().toString(), QStringLiteral("-0,5"));
        QCOMPARE(m->index(0, deliveries::CountSheetModel::Difference).data(Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(Qt::red));
        // One of the two products has a figure. The other stays uncounted, which is not the same
        // as counted as 0.
        QCOMPARE(testing::control<QLabel>(w, "lblTotal")->text(), QStringLiteral("Продуктов: 2    Сосчитано: 1"));
        // The earlier message is cleared, so the next comparison shows that the first posting asks
        // and reports nothing.
        t.dialogs.clear();
        w.findChild<QAction *>(QStringLiteral("actPost"))->trigger();
        QCOMPARE(t.dialogs.texts(), QStringList());
        QCOMPARE(stockOf(t, kToday, kOnion), QStringLiteral("9,5 кг"));
        // Posted again the same day: asked first.
        t.dialogs.answers.enqueue(platform::Button::No);
        // The answer has to be queued before the action is triggered, because the question comes
        // up while trigger() is still running.
        w.findChild<QAction *>(QStringLiteral("actPost"))->trigger();
        QCOMPARE(t.dialogs.texts(),
                 QStringList{QStringLiteral("Инвентаризация на 03.01.2027 уже проведена. Заменить её?")});
    }
};

NORVENA_TEST(StockDocumentsTest)
NORVENA_SERVER_TEST(StockDocumentsTest)
#include "test_stock_documents.moc"
