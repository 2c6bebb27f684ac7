// The section «Поставки» of the product window: the posted deliveries of the product shown, in date order,
// and its purchase price over time in the chart, following the product the window moves to.
#include "deliveries/delivery_note_window.h"
#include "deliveries/posting.h"
#include "deliveries/product_deliveries_model.h"
#include "deliveries/product_deliveries_panel.h"
#include "delivery_fixture.h"
#include "products/product_window.h"
#include "test_runner.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

#ifdef NORVENA_HAVE_CHARTS
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QLineSeries>
#endif

using namespace deliveryfx;

namespace {

#ifdef NORVENA_HAVE_CHARTS
// How many of the chart's axes are shown.
int visibleAxes(deliveries::ProductDeliveriesPanel &panel)
{
    int n = 0;
    for (const QAbstractAxis *axis : panel.chartView()->chart()->axes())
        n += axis->isVisible() ? 1 : 0;
    return n;
}
#endif

// Лук: 5000 г at 0,08 from Мясник on 20.11.2026, 10 кг at 90 on 01.12.2026 and 4 кг at 110 on 10.12.2026 from
// Овощебаза (the last posted first); a note posted and cancelled and a draft, neither of which counts.
void deliveriesOfOnion(testing::TestContext &t)
{
    fill(t);
    const qint64 later = draft(t, kVegBase, QStringLiteral("Н-2"), QDate(2026, 12, 10), {{kOnion, 4, kKg, 110}});
    deliveries::postNote(t.ctx, later, false);
    deliveries::postNote(t.ctx, draft(t, kVegBase, QStringLiteral("Н-1"), QDate(2026, 12, 1), {{kOnion, 10, kKg, 90}}),
                         false);
    deliveries::postNote(
        t.ctx, draft(t, kButcher, QStringLiteral("М-7"), QDate(2026, 11, 20), {{kOnion, 5000, kGram, 0.08}}), false);
    const qint64 cancelled =
        draft(t, kButcher, QStringLiteral("М-8"), QDate(2026, 12, 12), {{kOnion, 1, kKg, 300}, {kCarrot, 2, kKg, 25}});
    deliveries::postNote(t.ctx, cancelled, false);
    deliveries::cancelPosting(t.ctx, cancelled);
    draft(t, kVegBase, QStringLiteral("Н-3"), QDate(2026, 12, 20), {{kOnion, 1, kKg, 500}});
}

QStringList rowsOf(const deliveries::ProductDeliveriesPanel &panel)
{
    QStringList out;
    const QAbstractItemModel *m = panel.table()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

QStringList headers(const deliveries::ProductDeliveriesPanel &panel)
{
    QStringList out;
    const QAbstractItemModel *m = panel.table()->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

#ifdef NORVENA_HAVE_CHARTS
QPointF point(const QDate &date, double price)
{
    return QPointF(double(QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch()), price);
}
#endif

} // namespace

class ProductDeliveriesTest : public QObject {
    Q_OBJECT
private slots:
    void listsThePostedDeliveries()
    {
        testing::TestContext t;
        t.openDatabases();
        deliveriesOfOnion(t);
        products::ProductWindow w(t.ctx);
        deliveries::ProductDeliveriesPanel *panel = deliveries::addDeliveriesSection(t.ctx, w);
        QCOMPARE(w.currentCode(), kOnion);
        QCOMPARE(panel->parentWidget(), &w);
        QCOMPARE(headers(*panel),
                 (QStringList{"Дата", "Поставщик", "Номер", "Количество", "Ед.изм.", "Цена за 1 ед."}));
        QCOMPARE(rowsOf(*panel), (QStringList{"20.11.2026 | Мясник | М-7 | 5000 | г | 0,08",
                                              "01.12.2026 | Овощебаза | Н-1 | 10 | кг | 90,00",
                                              "10.12.2026 | Овощебаза | Н-2 | 4 | кг | 110,00"}));
        QCOMPARE(panel->note()->text(), QString());
        // The chart: every price in the latest delivery's unit, a kilogram.
        const QList<deliveries::PricePoint> history{
            {QDate(2026, 11, 20), 80}, {QDate(2026, 12, 1), 90}, {QDate(2026, 12, 10), 110}};
        QCOMPARE(panel->history().unit, QStringLiteral("кг"));
        QCOMPARE(panel->history().points, history);
#ifdef NORVENA_HAVE_CHARTS
        QCOMPARE(panel->priceSeries()->points(),
                 (QList<QPointF>{point(QDate(2026, 11, 20), 80), point(QDate(2026, 12, 1), 90),
                                 point(QDate(2026, 12, 10), 110)}));
        QCOMPARE(panel->chartView()->chart()->title(), QStringLiteral("Цена за 1 кг"));
#else
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblNoChart"))->text(),
                 deliveries::ProductDeliveriesPanel::noChartText());
#endif
        QCOMPARE(t.dialogs.texts(), QStringList());
    }

    void followsTheProductShown()
    {
        testing::TestContext t;
        t.openDatabases();
        deliveriesOfOnion(t);
        products::ProductWindow w(t.ctx);
        deliveries::ProductDeliveriesPanel *panel = deliveries::addDeliveriesSection(t.ctx, w);
        w.goForward(); // Огурцы: price rows, no delivery
        QCOMPARE(w.currentCode(), kCucumber);
        QCOMPARE(rowsOf(*panel), QStringList());
        QCOMPARE(panel->note()->text(), QStringLiteral("Проведённых поставок этого продукта нет"));
        QVERIFY(panel->history().points.isEmpty());
#ifdef NORVENA_HAVE_CHARTS
        QVERIFY(panel->priceSeries()->points().isEmpty());
        QCOMPARE(panel->chartView()->chart()->title(), QString());
        // No axes at their defaults (0..1 over 01.01.70) for a product never delivered.
        QCOMPARE(visibleAxes(*panel), 0);
#endif
        // A delivery posted meanwhile (its two price rows replaced, as confirmed) shows when the section is
        // refreshed.
        deliveries::postNote(
            t.ctx, draft(t, kButcher, QStringLiteral("М-9"), QDate(2026, 12, 28), {{kCucumber, 3, kKg, 70.5}}), true);
        panel->refresh();
        QCOMPARE(rowsOf(*panel), QStringList{"28.12.2026 | Мясник | М-9 | 3 | кг | 70,50"});
#ifdef NORVENA_HAVE_CHARTS
        QCOMPARE(visibleAxes(*panel), 2);
#endif
        w.goBack();
        QCOMPARE(rowsOf(*panel).size(), 3);
        // "+" shows no product.
        w.startNewProduct();
        QCOMPARE(rowsOf(*panel), QStringList());
        QCOMPARE(panel->note()->text(), QString());
    }

    void aPriceInAUnitWithoutCoefficient()
    {
        // The latest delivery in «ящ» (no coefficient, as a base made elsewhere may hold): the other units cannot
        // be drawn in it, so only the boxes are.
        QList<deliveries::ProductDelivery> rows(3);
        rows[0] = {QDate(2026, 12, 1), {}, {}, 10, QStringLiteral("кг"), 0.001, 90};
        rows[1] = {QDate(2026, 12, 2), {}, {}, 1, QStringLiteral("ящ"), std::nullopt, 800};
        rows[2] = {QDate(2026, 12, 3), {}, {}, 2, QStringLiteral("ящ"), std::nullopt, 850};
        deliveries::PriceHistory h = deliveries::priceHistory(rows);
        QCOMPARE(h.unit, QStringLiteral("ящ"));
        QCOMPARE(h.points, (QList<deliveries::PricePoint>{{QDate(2026, 12, 2), 800}, {QDate(2026, 12, 3), 850}}));
        // The latest in grams: a kilogram's price is a thousandth per gram.
        rows[1] = {QDate(2026, 12, 2), {}, {}, 1, QStringLiteral("г"), 1, 0.095};
        rows.removeLast();
        h = deliveries::priceHistory(rows);
        QCOMPARE(h.unit, QStringLiteral("г"));
        QCOMPARE(h.points, (QList<deliveries::PricePoint>{{QDate(2026, 12, 1), 0.09}, {QDate(2026, 12, 2), 0.095}}));
    }

    void theNoteWindowOpenedMeanwhile()
    {
        // The note window reads the product list on the product file, where the card keeps its cursor: the
        // card still moves from the product it shows.
        testing::TestContext t;
        t.openDatabases();
        deliveriesOfOnion(t);
        products::ProductWindow w(t.ctx);
        deliveries::ProductDeliveriesPanel *panel = deliveries::addDeliveriesSection(t.ctx, w);
        deliveries::DeliveryNoteWindow note(t.ctx);
        w.goForward();
        QCOMPARE(w.currentCode(), kCucumber);
        w.goBack();
        QCOMPARE(w.currentCode(), kOnion);
        QCOMPARE(rowsOf(*panel).size(), 3);
        QCOMPARE(t.dialogs.texts(), QStringList());
    }

    void aBaseWithoutTheLinesTable()
    {
        testing::TestContext t;
        t.openDatabases();
        fill(t);
        t.exec(1, QStringLiteral("DROP TABLE %1").arg(data::quoteName(t.ctx.paths.tables.tbNaklLines)));
        products::ProductWindow w(t.ctx);
        deliveries::ProductDeliveriesPanel *panel = deliveries::addDeliveriesSection(t.ctx, w);
        QCOMPARE(rowsOf(*panel), QStringList());
        QCOMPARE(
            panel->note()->text(),
            QStringLiteral("В базе нет таблицы \"NaklLines\": накладные и остатки недоступны. Откройте папку данных "
                           "с правом записи, чтобы программа её создала."));
        QCOMPARE(t.dialogs.texts(), QStringList());
    }
};

NORVENA_TEST(ProductDeliveriesTest)
NORVENA_SERVER_TEST(ProductDeliveriesTest)
#include "test_product_deliveries.moc"
