/*
 * Compares each dish's price in the menu with its price at current product prices and lets the
 * user take the new costs or export the table. The constructor has recostMenu compute one
 * MenuRecost and keeps it in m_recost; the grid, the change to the model and the workbook all read
 * that same result, so they show the same figures. Nothing is priced again while the dialog is
 * open. Whether the model was changed is kept in m_applied, which showRecostDialog hands back to
 * its caller.
 */
#include "costing/recost_dialog.h"

#include "costing/workbook_helpers.h"
#include "model/menu_model.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QBrush>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace costing {

namespace {

// Makes a read-only item, because the grid only displays m_recost and nothing is read back from
// it. The item has no owner until setItem gives it to the table.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Puts a plus before a gain. The sign is decided on the value rounded to hundredths, as shown:
// 0.004 gives 0 and stays "0,00", 0.006 gives 1 and becomes "+0,01". A loss already has its minus
// from formatFixed2.
QString signedFixed2(double value)
{
    QString text = formatFixed2(value);
    if (std::round(value * 100.0) > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

} // namespace

// Pricing comes before any widget is built, so when recostMenu throws, the exception leaves the
// constructor with no half-made window on the screen.
RecostDialog::RecostDialog(startup::AppContext &ctx, qint32 pointOfSaleId, const QDate &menuDate,
                           const QString &pointOfSale, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_date(menuDate), m_pointOfSale(pointOfSale)
{
    setObjectName(QStringLiteral("frmRecost"));
    setWindowTitle(title());
    {
        // The block limits the wait cursor to the pricing, also when that ends with an exception.
        platform::BusyCursor wait;
        m_recost = recostMenu(ctx, ctx.menu, pointOfSaleId);
    }

    auto *lblGrid = new QLabel(QStringLiteral("&Блюда меню по ценам на %1").arg(dateText(ctx.today())), this);
    grdRecost = new QTableWidget(0, columnCount, this);
    grdRecost->setObjectName(QStringLiteral("grdRecost"));
    grdRecost->setToolTip(QStringLiteral("Цена одной порции в меню и по текущим ценам продуктов"));
    grdRecost->setHorizontalHeaderLabels({QStringLiteral("Меню"), QStringLiteral("Блюдо"), QStringLiteral("Выход"),
                                          QStringLiteral("Цена в меню"), QStringLiteral("Цена по текущим ценам"),
                                          QStringLiteral("Разница"), QStringLiteral("Разница, %"),
                                          QStringLiteral("Примечание")});
    grdRecost->horizontalHeader()->setSectionResizeMode(colDish, QHeaderView::Stretch);
    grdRecost->verticalHeader()->setVisible(false);
    // The buddy makes the label's Alt shortcut move the focus into the table, so it can be set
    // only once the table exists.
    lblGrid->setBuddy(grdRecost);

    cmdApply = new QPushButton(QStringLiteral("&Применить"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setToolTip(QStringLiteral("Принять текущие цены в меню (меню нужно будет сохранить)"));
    cmdExcel = new QPushButton(QStringLiteral("&Excel"), this);
    cmdExcel->setObjectName(QStringLiteral("cmdExcel"));
    cmdExcel->setToolTip(QStringLiteral("Записать таблицу в книгу Excel"));
    cmdClose = new QPushButton(QStringLiteral("&Закрыть"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // The work runs inside startup::guarded, which is given the dialogs, because Qt does not
    // support exceptions passing out of a slot.
    connect(cmdApply, &QPushButton::clicked, this, [this] { startup::guarded(m_ctx.dialogs, [this] { Apply(); }); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { startup::guarded(m_ctx.dialogs, [this] { Excel(); }); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the table closes the dialog; the new prices are taken only when «Применить» itself is pressed.
    cmdClose->setDefault(true);

    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdApply);
    row->addWidget(cmdExcel);
    row->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblGrid);
    layout->addWidget(grdRecost);
    layout->addLayout(row);
    resize(900, 480);

    fillGrid();
    cmdApply->setEnabled(!m_recost.dishes.empty());
}

// Row r shows m_recost.dishes[r], and the total stands in the row after the last dish: three
// dishes fill rows 0 to 2 and the total goes to row 3.
void RecostDialog::fillGrid()
{
    const int n = int(m_recost.dishes.size());
    grdRecost->setRowCount(n + 1);
    const QBrush marked(QColor(0xff, 0xf0, 0xc0));
    for (int r = 0; r < n; ++r) {
        const RecostDish &d = m_recost.dishes[size_t(r)];
        grdRecost->setItem(r, colVariant, cell(d.variantName));
        grdRecost->setItem(r, colDish, cell(d.dish.name));
        grdRecost->setItem(r, colOutput, cell(d.dish.output));
        grdRecost->setItem(r, colOldPrice, cell(formatFixed2(d.oldPrice), true));
        grdRecost->setItem(r, colNewPrice, cell(formatFixed2(d.newPrice), true));
        grdRecost->setItem(r, colDifference, cell(signedFixed2(d.difference), true));
        grdRecost->setItem(r, colPercent, cell(percentText(d.percent), true));
        grdRecost->setItem(r, colMark, cell(unpricedMark(d)));
        // Tinting needs an item in each column, since item() returns null for a cell that was
        // never set. That is why the mark column gets a cell even when its text is empty.
        if (d.missingPrices())
            for (int c = 0; c < columnCount; ++c)
                grdRecost->item(r, c)->setBackground(marked);
    }
    // Cells without a figure get empty items here too; the loop that sets the bold font below
    // dereferences each of them.
    grdRecost->setItem(n, colVariant, cell(QString()));
    grdRecost->setItem(n, colDish, cell(recostLayout::kTotal));
    grdRecost->setItem(n, colOutput, cell(QString()));
    grdRecost->setItem(n, colOldPrice, cell(formatFixed2(m_recost.oldTotal), true));
    grdRecost->setItem(n, colNewPrice, cell(formatFixed2(m_recost.newTotal), true));
    grdRecost->setItem(n, colDifference, cell(signedFixed2(m_recost.difference), true));
    // Taken ready from m_recost, as the percentages of single dishes cannot be added up.
    grdRecost->setItem(n, colPercent, cell(percentText(m_recost.percent), true));
    grdRecost->setItem(n, colMark, cell(QString()));
    QFont bold = grdRecost->font();
    bold.setBold(true);
    for (int c = 0; c < columnCount; ++c)
        grdRecost->item(n, c)->setFont(bold);
    // Comes after the bold font, so that the widths also fit the total row. The dish column is
    // then set to stretch again and takes the width that is left.
    grdRecost->resizeColumnsToContents();
    grdRecost->horizontalHeader()->setSectionResizeMode(colDish, QHeaderView::Stretch);
}

// Writes the new costs into the context's menu, at most once per dialog. The table is not refilled
// and goes on showing the comparison.
void RecostDialog::Apply()
{
    // The disabled button alone would not stop a second call, because this method is public.
    if (m_applied)
        return;
    // The flag is set only after the model has taken the costs; if applyRecost throws, the button
    // stays enabled and applied() stays false.
    applyRecost(m_ctx.menu, m_recost);
    m_applied = true;
    cmdApply->setEnabled(false);
}

// Exports m_recost whether or not it was applied. The dialog stays open, so the command can be
// repeated, and each path that comes back is added to m_written. An empty path changes neither the
// list nor the status.
void RecostDialog::Excel()
{
    platform::BusyCursor wait;
    const QString path = Preview_Recost(m_ctx, m_recost, m_date, m_pointOfSale);
    if (path.isEmpty())
        return;
    m_written.append(path);
    // Where the workbook went, as every export of the menu window says it.
    m_ctx.showStatus(QStringLiteral("Записан файл: ") + QDir::toNativeSeparators(path), path);
}

bool showRecostDialog(startup::AppContext &ctx, QWidget *parent, qint32 pointOfSaleId, const QDate &menuDate,
                      const QString &pointOfSale)
{
    // Looks through all variants, as menuDishes is called without one, and does so before the
    // dialog exists, so an empty menu is never priced.
    if (menuDishes(ctx.menu).empty()) {
        ctx.dialogs.message(QStringLiteral("В меню нет блюд"), RecostDialog::title(), platform::Icon::Information,
                            platform::Buttons::Ok);
        return false;
    }
    RecostDialog dialog(ctx, pointOfSaleId, menuDate, pointOfSale, parent);
    dialog.exec();
    // The result of exec() would not tell: «Закрыть» rejects the dialog even after the prices were
    // applied.
    return dialog.applied();
}

} // namespace costing
