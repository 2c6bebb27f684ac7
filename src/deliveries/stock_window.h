#pragma once
// frmOstatki, «Остатки на дату»: every product's stock at the date chosen, with its average purchase price
// and value; «Excel» writes it as a workbook.
#include <QWidget>

class QDateEdit;
class QLabel;
class QTableView;

namespace startup {
class AppContext;
}

namespace deliveries {

class StockModel;

class StockWindow : public QWidget {
    Q_OBJECT
public:
    explicit StockWindow(startup::AppContext &ctx, QWidget *parent = nullptr);
    StockModel *model() const { return m_model; }
    void setDate(const QDate &date);
    void refresh();
    void print();
    QSize sizeHint() const override { return {760, 460}; }

protected:
    bool event(QEvent *event) override;

private:
    startup::AppContext &m_ctx;
    StockModel *m_model;
    QDateEdit *dtpDate;
    QTableView *grdStock;
    QLabel *lblTotal;
};

} // namespace deliveries
