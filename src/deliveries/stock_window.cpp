/*
 * Lets the user pick a date and see the stock at it. A change of date, an activation of the window
 * and the end of the constructor lead to refresh(), which computes the report afresh, hands it to
 * the model and writes the count and the total from the model into the label. print() passes on
 * the report the model holds and does not compute a new one.
 */
#include "deliveries/stock_window.h"

#include "deliveries/delivery_workbooks.h"
#include "deliveries/note_lines_model.h"
#include "deliveries/stock_model.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace deliveries {

StockWindow::StockWindow(startup::AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_model(new StockModel(this)), dtpDate(new QDateEdit(this)),
      grdStock(new QTableView(this)), lblTotal(new QLabel(this))
{
    const QString caption = QStringLiteral("Остатки на дату");
    setObjectName(QStringLiteral("frmOstatki"));
    setWindowTitle(caption);
    setAccessibleName(caption);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setToolTip(QStringLiteral("Дата остатков"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpDate->setDate(m_ctx.today());
    grdStock->setObjectName(QStringLiteral("grdStock"));
    grdStock->setAccessibleName(caption);
    grdStock->setModel(m_model);
    grdStock->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStock->verticalHeader()->hide();
    grdStock->horizontalHeader()->setSectionResizeMode(StockModel::Name, QHeaderView::Stretch);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));

    auto *print = new QAction(QStringLiteral("&Excel"), this);
    print->setObjectName(QStringLiteral("actPrint"));
    // this->print() is needed because the local action of the same name hides the method. print()
    // itself catches nothing, so the action wraps it in guarded().
    connect(print, &QAction::triggered, this, [this] { startup::guarded(m_ctx.dialogs, [&] { this->print(); }); });
    auto *printButton = new QToolButton(this);
    printButton->setObjectName(QStringLiteral("cmdPrint"));
    printButton->setDefaultAction(print);
    auto *label = new QLabel(QStringLiteral("На дат&у:"), this);
    label->setBuddy(dtpDate);
    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(dtpDate);
    top->addStretch(1);
    top->addWidget(lblTotal);
    top->addWidget(printButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdStock, 1);
    // Connected after the initial setDate(), so the constructor reads the stock only once, in its
    // last line.
    connect(dtpDate, &QDateEdit::dateChanged, this, &StockWindow::refresh);
    resize(680, 420);
    refresh();
}

bool StockWindow::event(QEvent *event)
{
    // Movements posted elsewhere while the window was in the background show up once it is active
    // again.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    return QWidget::event(event);
}

void StockWindow::setDate(const QDate &date)
{
    // Refreshes through dateChanged, which is not sent when the date stays the same.
    dtpDate->setDate(date);
}

void StockWindow::refresh()
{
    // stockOnDate() runs before setReport(), so if it throws the model keeps its last report, and
    // the label is filled from the model to agree with the table.
    startup::guarded(m_ctx.dialogs, [&] { m_model->setReport(stockOnDate(m_ctx, dtpDate->date())); });
    lblTotal->setText(
        QStringLiteral("Продуктов: %1    Сумма: %2").arg(m_model->rowCount()).arg(moneyText(m_model->report().total)));
}

void StockWindow::print()
{
    startup::showProblems(m_ctx.dialogs, previewStock(m_ctx, m_model->report()).problems);
}

} // namespace deliveries
