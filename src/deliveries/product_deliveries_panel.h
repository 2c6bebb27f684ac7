#pragma once
// The section «Поставки» of the product window: the product's deliveries in a table and its purchase price
// over time in a chart beside it (a plain note instead when the program was built without Qt Charts).
#include "deliveries/product_deliveries.h"

#include <QWidget>

class QLabel;
class QTableView;
#ifdef NORVENA_HAVE_CHARTS
class QChartView;
class QLineSeries;
#endif

namespace products {
class ProductWindow;
}
namespace startup {
class AppContext;
}

namespace deliveries {

class ProductDeliveriesModel;

class ProductDeliveriesPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProductDeliveriesPanel(startup::AppContext &ctx, QWidget *parent = nullptr);

    // Reads and shows the deliveries of the product (0: none). A failure to read them is shown in the
    // section's note, not in a box: the product window stays usable.
    void showProduct(qint32 code);
    // The product shown again (a note was posted or cancelled meanwhile).
    void refresh() { showProduct(m_code); }

    QTableView *table() const { return m_table; }
    ProductDeliveriesModel *model() const { return m_model; }
    // The note under the table: empty, or why there is nothing to show.
    QLabel *note() const { return m_note; }
    // The prices the chart draws (also without Qt Charts).
    const PriceHistory &history() const { return m_history; }
#ifdef NORVENA_HAVE_CHARTS
    QChartView *chartView() const
    {
        return m_chartView;
    }
    QLineSeries *priceSeries() const
    {
        return m_series;
    }
#endif

    static QString noChartText()
    {
        return QStringLiteral("График цен недоступен: программа собрана без Qt Charts");
    }

private:
    void showChart();

    startup::AppContext &m_ctx;
    qint32 m_code = 0;
    ProductDeliveriesModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_note = nullptr;
    PriceHistory m_history;
#ifdef NORVENA_HAVE_CHARTS
    QChartView *m_chartView = nullptr;
    QLineSeries *m_series = nullptr;
#endif
};

// Adds the section to the product window and has it follow the product shown.
ProductDeliveriesPanel *addDeliveriesSection(startup::AppContext &ctx, products::ProductWindow &window);

} // namespace deliveries
