/*
 * Shows the count sheet of one date and lets the counts be typed, posted and printed. The date
 * editor drives it: a new date calls refresh(), which reads that date's sheet into m_model, and
 * post() and print() then work on the sheet in the model, not on the base. The label with the
 * totals listens to the model's dataChanged, which comes from edits and from refresh(). The
 * buttons run their methods inside startup::guarded; a direct call of post() or print() has no
 * such guard of its own.
 */
#include "deliveries/inventory_window.h"

#include "deliveries/count_sheet_model.h"
#include "deliveries/delivery_workbooks.h"
#include "platform/dialogs.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace deliveries {

namespace {
const QString kCaption = QStringLiteral("Инвентаризация");
}

InventoryWindow::InventoryWindow(startup::AppContext &ctx, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_model(new CountSheetModel(this)), dtpDate(new QDateEdit(this)),
      grdCount(new QTableView(this)), lblTotal(new QLabel(this))
{
    setObjectName(QStringLiteral("frmInvent"));
    setWindowTitle(kCaption);
    setAccessibleName(kCaption);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setToolTip(QStringLiteral("Дата инвентаризации"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Set before dateChanged is connected, so it does not load the sheet; the refresh() at the end
    // of the constructor does that once, when the label is connected too.
    dtpDate->setDate(m_ctx.today());
    grdCount->setObjectName(QStringLiteral("grdCount"));
    grdCount->setAccessibleName(kCaption);
    grdCount->setModel(m_model);
    grdCount->verticalHeader()->hide();
    grdCount->horizontalHeader()->setSectionResizeMode(CountSheetModel::Name, QHeaderView::Stretch);
    grdCount->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    // The model reports a refused entry through this hook, and the window shows it under its own
    // caption.
    m_model->refuse = [this](const QString &text) {
        m_ctx.dialogs.message(text, kCaption, platform::Icon::Warning, platform::Buttons::Ok);
    };

    // Makes an action and a button for it, both tied to one method. The connection outlives this
    // call, so the method pointer is captured by value.
    auto action = [this](const QString &text, const QString &name, void (InventoryWindow::*slot)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        addAction(a);
        connect(a, &QAction::triggered, this,
                [this, slot] { startup::guarded(m_ctx.dialogs, [&] { (this->*slot)(); }); });
        auto *b = new QToolButton(this);
        // The button takes the action's name with another prefix: actPost gives cmdPost.
        b->setObjectName(QStringLiteral("cmd") + name.mid(3));
        b->setDefaultAction(a);
        return b;
    };
    QToolButton *post = action(QStringLiteral("Про&вести"), QStringLiteral("actPost"), &InventoryWindow::post);
    QToolButton *print = action(QStringLiteral("&Excel"), QStringLiteral("actPrint"), &InventoryWindow::print);
    auto *label = new QLabel(QStringLiteral("На дат&у:"), this);
    label->setBuddy(dtpDate);
    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(dtpDate);
    top->addStretch(1);
    top->addWidget(lblTotal);
    top->addWidget(print);
    top->addWidget(post);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdCount, 1);
    connect(dtpDate, &QDateEdit::dateChanged, this, &InventoryWindow::refresh);
    // Counts the whole sheet again whatever cells changed, so the signal may come without a range.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        int counted = 0;
        for (const CountLine &l : m_model->sheet().lines)
            counted += l.counted ? 1 : 0;
        lblTotal->setText(QStringLiteral("Продуктов: %1    Сосчитано: %2").arg(m_model->rowCount()).arg(counted));
    });
    refresh();
}

void InventoryWindow::setDate(const QDate &date)
{
    dtpDate->setDate(date);
}

void InventoryWindow::refresh()
{
    startup::guarded(m_ctx.dialogs, [&] { m_model->setSheet(countSheet(m_ctx, dtpDate->date())); });
    // The label follows dataChanged only, so the signal is sent by hand after the sheet is
    // replaced. The empty indexes name no cells.
    emit m_model->dataChanged({}, {});
}

void InventoryWindow::post()
{
    const QDate date = dtpDate->date();
    // The question is asked only when the date already has a count. Any answer but Yes leaves
    // before anything is posted.
    if (hasCount(m_ctx, date) &&
        m_ctx.dialogs.message(QStringLiteral("Инвентаризация на %1 уже проведена. Заменить её?")
                                  .arg(date.toString(QStringLiteral("dd.MM.yyyy"))),
                              kCaption, platform::Icon::Question, platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    const int differed = postCount(m_ctx, m_model->sheet());
    // Reads the sheet again, so the window shows the date as it stands after posting.
    refresh();
    m_ctx.showStatus(QStringLiteral("Инвентаризация на %1 проведена: расхождений %2")
                         .arg(date.toString(QStringLiteral("dd.MM.yyyy")))
                         .arg(differed),
                     {});
}

// Prints the sheet in the model, so counts typed but not yet posted are on paper too.
void InventoryWindow::print()
{
    startup::showProblems(m_ctx.dialogs, previewCountSheet(m_ctx, m_model->sheet()).problems);
}

} // namespace deliveries
