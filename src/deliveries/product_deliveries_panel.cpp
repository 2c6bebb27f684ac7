/*
 * Shows the purchase history of one product inside the product window. addDeliveriesSection()
 * builds the panel and ties it to the window's productShown signal, so a product shown leads to
 * showProduct(), which reads the deliveries once and feeds the same rows to the table model and to
 * the price history. showChart() then draws that history, so it has to run after m_history is set.
 * Without NORVENA_HAVE_CHARTS showChart() does nothing and a label takes the chart's place.
 */
#include "deliveries/product_deliveries_panel.h"

#include "deliveries/product_deliveries_model.h"
#include "products/product_window.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#ifdef NORVENA_HAVE_CHARTS
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#endif

namespace deliveries {

ProductDeliveriesPanel::ProductDeliveriesPanel(startup::AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("fraDeliveries"));
    auto *caption = new QLabel(QStringLiteral("По&ставки"), this);
    m_model = new ProductDeliveriesModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("grdDeliveries"));
    m_table->setToolTip(QStringLiteral("Проведённые накладные с этим продуктом"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(ProductDeliveriesModel::Supplier, QHeaderView::Stretch);
    caption->setBuddy(m_table);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblDeliveriesNote"));
    m_note->setWordWrap(true);

    auto *left = new QVBoxLayout;
    left->addWidget(caption);
    left->addWidget(m_table, 1);
    left->addWidget(m_note);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 3);
#ifdef NORVENA_HAVE_CHARTS
    m_series = new QLineSeries;
    m_series->setName(QStringLiteral("Цена за 1 ед."));
    m_series->setPointsVisible(true);
    auto *chart = new QChart;
    chart->addSeries(m_series);
    chart->legend()->hide();
    auto *dates = new QDateTimeAxis;
    dates->setFormat(QStringLiteral("dd.MM.yy"));
    auto *prices = new QValueAxis;
    prices->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(prices, Qt::AlignLeft);
    // attachAxis() works only once the series and the axis both belong to the chart, hence
    // addSeries() and addAxis() above.
    m_series->attachAxis(dates);
    m_series->attachAxis(prices);
    m_chartView = new QChartView(chart, this);
    m_chartView->setObjectName(QStringLiteral("chtPrice"));
    m_chartView->setToolTip(QStringLiteral("Цена закупки по датам поставок"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumHeight(fontMetrics().height() * 10);
    layout->addWidget(m_chartView, 2);
#else
    auto *noChart = new QLabel(noChartText(), this);
    noChart->setObjectName(QStringLiteral("lblNoChart"));
    noChart->setWordWrap(true);
    noChart->setAlignment(Qt::AlignCenter);
    layout->addWidget(noChart, 2);
#endif
}

void ProductDeliveriesPanel::showProduct(qint32 code)
{
    // Kept before anything is read, so refresh() asks for the same product again even after a
    // failed read.
    m_code = code;
    QList<ProductDelivery> rows;
    QString note;
    if (code > 0) {
        // The product window reads its cursor on the connection current now: it is current again after.
        const int current = m_ctx.registry.currentIndex();
        try {
            rows = productDeliveries(m_ctx, code);
            if (rows.isEmpty())
                note = QStringLiteral("Проведённых поставок этого продукта нет");
        } catch (const std::exception &e) {
            // If the read threw, rows is still empty, as the assignment did not happen: the table
            // and the chart are cleared and the note tells why.
            note = startup::errorText(e);
        }
        if (current > 0)
            m_ctx.registry.select(QString::number(current));
    }
    m_model->setDeliveries(rows);
    m_note->setText(note);
    m_history = priceHistory(rows);
    showChart();
}

void ProductDeliveriesPanel::showChart()
{
#ifdef NORVENA_HAVE_CHARTS
    QList<QPointF> points;
    // The date axis counts in milliseconds since the epoch, so a point stands at midnight, local
    // time, of its delivery date.
    for (const PricePoint &p : m_history.points)
        points.append(QPointF(double(QDateTime(p.date, QTime(0, 0)).toMSecsSinceEpoch()), p.price));
    m_series->replace(points);
    QChart *chart = m_chartView->chart();
    chart->setTitle(m_history.points.isEmpty() ? QString() : QStringLiteral("Цена за 1 %1").arg(m_history.unit));
    const QList<QAbstractAxis *> x = chart->axes(Qt::Horizontal), y = chart->axes(Qt::Vertical);
    // With nothing to chart the axes would stand at their defaults (0..1 over 01.01.70): none are shown.
    for (QAbstractAxis *axis : x + y)
        axis->setVisible(!points.isEmpty());
    if (points.isEmpty() || x.isEmpty() || y.isEmpty())
        return;
    // A single delivery, or all on one day, still gets a span to stand in.
    const QDate first = m_history.points.first().date, last = m_history.points.last().date;
    // Takes the history to be in date order. A lone delivery of 10 May gets an axis from 9 to 11
    // May; with two different dates the axis runs exactly from one to the other.
    x.first()->setRange(QDateTime(first.addDays(first == last ? -1 : 0), QTime(0, 0)),
                        QDateTime(last.addDays(first == last ? 1 : 0), QTime(0, 0)));
    const auto [low, high] = std::minmax_element(points.cbegin(), points.cend(),
                                                 [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    // A tenth of the spread, but at least 5% of the highest price and at least 0.01, so equal
    // prices still get a range. Prices from 80 to 100 give max(2, 5) = 5 and an axis of 75 to 105;
    // from 1 to 100 the margin is 9.9 and the lower end stops at 0.
    const double margin = std::max((high->y() - low->y()) * 0.1, std::max(high->y() * 0.05, 0.01));
    y.first()->setRange(std::max(0.0, low->y() - margin), high->y() + margin);
#endif
}

ProductDeliveriesPanel *addDeliveriesSection(startup::AppContext &ctx, products::ProductWindow &window)
{
    auto *panel = new ProductDeliveriesPanel(ctx, &window);
    window.addSection(panel);
    QObject::connect(&window, &products::ProductWindow::productShown, panel, &ProductDeliveriesPanel::showProduct);
    // A product shown before the connection was made sent its signal unheard, so the current one
    // is loaded by hand.
    panel->showProduct(window.currentCode());
    return panel;
}

} // namespace deliveries
