/*
 * Fills the price grid with the deliveries of the host's current product and stores what the user
 * edits in it. An edit request opens one of two shared editors over a cell; when the edit ends,
 * the text goes into the grid first and the whole row is then written from the grid's cells. The
 * grid is the only copy of the rows held here, so the selected supplier is read from it too. The
 * m_filling flag keeps the selection callback quiet while code, not the user, changes the rows.
 */
#include "products/price_list_window.h"

#include "platform/dialogs.h"
#include "platform/editable_grid.h"
#include "products/frm_prod_new.h"
#include "products/price_list.h"
#include "products/product_grid_window.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QComboBox>
#include <QLineEdit>

namespace products {

PriceListWindow::PriceListWindow(startup::AppContext &ctx, ProductGridHost &host, platform::EditableGrid *grid,
                                 QLineEdit *numberEditor, QComboBox *unitEditor, std::function<void()> selectionMoved,
                                 QObject *parent)
    : QObject(parent), m_ctx(ctx), m_host(host), m_grid(grid), m_numberEditor(numberEditor), m_unitEditor(unitEditor),
      m_selectionMoved(std::move(selectionMoved))
{
    // Each handler keeps its own copy of this lambda, which captures only this, so it outlives the
    // constructor's locals.
    auto guard = [this](const std::function<void()> &action) { startup::guarded(m_ctx.dialogs, action); };
    m_grid->setEditRequest([this, guard](int r, int c) { guard([&] { editRequested(r, c); }); });
    connect(m_grid, &platform::EditableGrid::editEnded, this,
            [this, guard](int r, int c, const QString &t) { guard([&] { editEnded(r, c, t); }); });
    // The signal also fires when code clears rows or selects a cell, hence the flag test.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this, guard] {
        if (!m_filling)
            guard([this] { m_selectionMoved(); });
    });
    keepColumnWidths(m_ctx, m_grid, platform::settings::Window_ColumnWidth);
}

void PriceListWindow::addColumns()
{
    // The position of an entry is its pricecol index, by which cells are read: "prc01" is third,
    // so it is column 2, pricecol::Price.
    addGridColumns(m_ctx, m_grid,
                   {{"pro01", QStringLiteral("Поставщик"), 200, true},
                    {"kol01", QStringLiteral("Количество"), 50, true},
                    {"prc01", QStringLiteral("Цена за 1 ед."), 50, true},
                    {"nac01", QStringLiteral("Наценка, %"), 50, true},
                    {"dat01", QStringLiteral("Дата поступления"), 50, true},
                    {"kod01", QStringLiteral("Код продукта"), 50, false},
                    {"idd01", QStringLiteral("Код строки"), 50, false},
                    {"edi01", QStringLiteral("Ед.изм."), 50, true}},
                   platform::settings::Window_ColumnWidth);
}

void PriceListWindow::clear()
{
    m_filling = true;
    m_grid->clearRows();
    m_filling = false;
}

void PriceListWindow::Show_Price()
{
    // The rows are read before the grid is touched, so a query that throws leaves the old rows in
    // place and m_filling unset.
    const QList<QStringList> rows = products::Show_Price(m_ctx, m_host.currentCode());
    m_filling = true;
    m_grid->clearRows();
    for (const QStringList &row : rows)
        m_grid->addRow(row);
    m_filling = false;
    if (rows.isEmpty())
        return;
    // Selecting under the flag and then calling the callback directly makes it run once, whether
    // or not the current cell changed.
    m_filling = true;
    m_grid->selectCell(0, 0);
    m_filling = false;
    m_selectionMoved();
}

qint32 PriceListWindow::selectedSupplier() const
{
    const int row = m_grid->selectedRow();
    if (row < 0)
        return 0;
    // A text that is not a number gives 0, the same as no selection.
    return m_grid->text(row, pricecol::IdSel).toInt();
}

void PriceListWindow::editRequested(int row, int column)
{
    if (column == pricecol::Price || column == pricecol::Nac) {
        m_grid->showEditor(m_numberEditor, row, column, m_grid->text(row, column), platform::kNumberEntry);
    } else if (column == pricecol::Unit) {
        m_unitEditor->clear();
        m_unitEditor->addItems(unitDesignations(m_ctx));
        // An unknown designation gives index -1, which leaves the box with no choice made.
        m_unitEditor->setCurrentIndex(m_unitEditor->findText(m_grid->text(row, column)));
        m_grid->showEditor(m_unitEditor, row, column);
    }
}

void PriceListWindow::editEnded(int row, int column, const QString &text)
{
    if (column == pricecol::Price || column == pricecol::Nac) {
        const QString what = column == pricecol::Price ? QStringLiteral("Цена") : QStringLiteral("Наценка");
        const auto error =
            entryError(what, text, column == pricecol::Price ? EntryKind::Price : EntryKind::Markup, kEnterNumber);
        // Returning here keeps the cell's former text and stores nothing.
        if (error) {
            badEntry(m_ctx, *error, m_grid, m_numberEditor, row, column, platform::kNumberEntry, kProductsCaption);
            return;
        }
    }
    // The cell shows the number as typed, in the user's format; the row is stored from it.
    const bool number = column == pricecol::Price || column == pricecol::Nac;
    // This has to come before the cells are gathered, or the old value would be written back.
    m_grid->setText(row, column, number ? typedNumberShown(text) : text);
    QStringList cells;
    for (int c = 0; c < pricecol::Count; ++c)
        cells << m_grid->text(row, c);
    // Another copy changed the row since the list was read: said, and the rows are shown as they are.
    if (writeShownRow(
            m_ctx, [&] { Rec_Postav(m_ctx, cells); }, [this] { Show_Price(); }))
        m_selectionMoved();
}

} // namespace products
