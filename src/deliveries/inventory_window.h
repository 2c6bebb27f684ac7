#pragma once
// frmInvent, «Инвентаризация»: the count sheet of a date. The quantities counted are typed beside the book
// quantities; «Провести» records the differences as count differences of that date (replacing an earlier
// count of it after a question); «Excel» prints the sheet.
#include <QWidget>

class QDateEdit;
class QLabel;
class QTableView;

namespace startup {
class AppContext;
}

namespace deliveries {

class CountSheetModel;

class InventoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit InventoryWindow(startup::AppContext &ctx, QWidget *parent = nullptr);
    CountSheetModel *model() const { return m_model; }
    void setDate(const QDate &date);
    void refresh();
    void post();
    void print();
    QSize sizeHint() const override { return {780, 480}; }

private:
    startup::AppContext &m_ctx;
    CountSheetModel *m_model;
    QDateEdit *dtpDate;
    QTableView *grdCount;
    QLabel *lblTotal;
};

} // namespace deliveries
