/*
 * Shows the markup rules of the current product in a grid and turns the user's edits into writes.
 * Each listing figures the sale prices on the supplier of the selected delivery, and each edit
 * runs from editRequested, which fills the editor, to editEnded, which checks the entry, stores it
 * and lists the rules again. The two share the point keys and the row's own point, set when the
 * choice opens. Only a point or a markup is stored: a typed sale price is first converted to a
 * markup.
 */
#include "products/markup_rules_window.h"

#include "platform/dialogs.h"
#include "platform/editable_grid.h"
#include "platform/popup_menu.h"
#include "products/frm_prod_new.h"
#include "products/grid_order_window.h"
#include "products/markup_rules.h"
#include "products/price_list.h"
#include "products/product_grid_window.h"
#include "products/product_tables.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

namespace products {

namespace {
// Items of the popup.
enum MarkupItem { AddRuleItem = 1, DeleteRuleItem };
} // namespace

MarkupRulesWindow::MarkupRulesWindow(startup::AppContext &ctx, ProductGridHost &host, platform::EditableGrid *grid,
                                     QLineEdit *numberEditor, QComboBox *pointEditor,
                                     std::function<qint32()> selectedSupplier, QWidget *parent)
    : GridController(ctx, host, grid, parent), m_numberEditor(numberEditor), m_pointEditor(pointEditor),
      m_selectedSupplier(std::move(selectedSupplier))
{
    connect(m_grid, &platform::EditableGrid::columnOrderChanged, this, [this] {
        startup::guarded(m_ctx.dialogs, [this] { Save_Grid_Order(m_ctx.settings, kProductsCaption, *m_grid); });
    });
    keepColumnWidths(m_ctx, m_grid, platform::settings::Window_MarkupColumnWidth);
}

void MarkupRulesWindow::Load_Menu_Nac()
{
    makePopup(QStringLiteral("cPNac"),
              {{QStringLiteral("&Добавить"), QStringLiteral("добавить правило наценки для места реализации")},
               {QStringLiteral("&Удалить"), QStringLiteral("удалить выделенное правило наценки")}});
}

void MarkupRulesWindow::addColumns()
{
    addGridColumns(m_ctx, m_grid,
                   {{"nam01", QStringLiteral("Место реализации"), 150, true},
                    {"nac01", QStringLiteral("Наценка, %"), 50, true},
                    {"prc01", QStringLiteral("Цена"), 50, true}},
                   platform::settings::Window_MarkupColumnWidth);
    // The columns may be reordered; the order the user left is restored.
    QList<int> order;
    for (int i = 1; i <= m_grid->columnCount(); ++i)
        order << storedNumber(m_ctx, platform::settings::gridColumnOrder(kProductsCaption, m_grid->objectName(), i), i);
    // Places are filled from the first upward, so a later move to the right does not disturb
    // columns already placed. Stored orders 3, 1, 2 move column 1 to place 1, column 2 to place 2
    // and column 0 to place 3. A stored number outside 1 to the column count matches no target,
    // and that column is not moved.
    for (int target = 1; target <= order.size(); ++target)
        for (int c = 0; c < order.size(); ++c)
            if (order.at(c) == target)
                m_grid->setDisplayOrder(c, target);
    m_grid->horizontalHeader()->setSectionsMovable(true);
}

void MarkupRulesWindow::clear()
{
    m_grid->clearRows();
}

// Reads the rules again and replaces the rows. With no product shown it returns at once and leaves
// the grid as it is.
void MarkupRulesWindow::Show_Nac()
{
    const qint32 code = m_host.currentCode();
    if (code == 0)
        return;
    const double base = markupBase(m_ctx, m_selectedSupplier(), code);
    const int row = m_grid->selectedRow();
    const int column = m_grid->selectedColumn();
    // The rows are read before the grid is cleared, so an exception from the query leaves the old
    // rows in place.
    const QList<QStringList> rows = products::Show_Nac(m_ctx, code, base);
    m_grid->clearRows();
    for (const QStringList &r : rows)
        m_grid->addRow(r);
    // The selection returns by position, not by rule. After the last row is deleted its old index
    // is past the end and nothing is selected here.
    if (row >= 0 && column >= 0 && row < m_grid->rowCount())
        m_grid->selectCell(row, column);
}

void MarkupRulesWindow::Nac_Add()
{
    // Counts the grid's rows, including an added one not stored yet: with 3 points of sale and 3
    // rows, a fourth is refused.
    if (m_grid->rowCount() >= pointsOfSaleCount(m_ctx)) {
        m_ctx.dialogs.info(QStringLiteral("Все точки реализации уже использованы"));
        return;
    }
    // The new row exists only in the grid until a point of sale is picked for it. A Show_Nac
    // before that drops it, because it lists stored rules only.
    const int row = m_grid->addRow({});
    m_grid->selectCell(row, 0);
    m_grid->setFocus();
}

void MarkupRulesWindow::Nac_Del(bool ask)
{
    const int row = m_grid->selectedRow();
    if (m_grid->rowCount() == 0 || row < 0)
        return;
    const QString name = m_grid->text(row, nacCol::Name);
    if (ask && m_ctx.dialogs.message(QStringLiteral("Удалить правило реализации для '") + name + QStringLiteral("' ?"),
                                     platform::kAppTitle, platform::Icon::Question,
                                     platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    // The product code is read only after holdProduct has agreed; a refusal ends the deletion with
    // nothing written.
    if (!m_host.holdProduct())
        return;
    const qint32 code = m_host.currentCode();
    bool deleted = false;
    // `deleted` stays false when no point of sale has the name in the row, and then the rows are
    // not read again here.
    if (writeShownRow(
            m_ctx, [&] { deleted = products::Nac_Del(m_ctx, code, name); }, [this] { Show_Nac(); }) &&
        deleted)
        Show_Nac();
}

void MarkupRulesWindow::editRequested(int row, int column)
{
    if (column == nacCol::Name) {
        if (!m_host.holdProduct())
            return;
        const auto choice = pointChoice(m_ctx, m_host.currentCode(), m_grid->text(row, column));
        if (!choice)
            return;
        if (choice->currentMissing)
            m_ctx.dialogs.info(QStringLiteral("Не обнаружена текущая точка реализации"));
        // An index of -1 leaves the list without a choice, and editEnded ignores an edit that ends
        // that way.
        m_pointEditor->clear();
        m_pointEditor->addItems(choice->names);
        m_pointEditor->setCurrentIndex(choice->selected);
        // Keys and list entries share their positions, so the index picked in the list finds the
        // key. The row's own point is kept from the start of the edit because it tells the write
        // which rule to change; 0 makes it add one.
        m_pointKeys = choice->keys;
        m_editedPoint = choice->rowPoint;
        m_grid->showEditor(m_pointEditor, row, column);
    } else if (column == nacCol::Nac || column == nacCol::Price) {
        m_grid->showEditor(m_numberEditor, row, column, m_grid->text(row, column), platform::kNumberEntry);
    }
}

void MarkupRulesWindow::editEnded(int row, int column, const QString &text)
{
    if (!m_host.holdProduct())
        return;
    const qint32 code = m_host.currentCode();
    if (column == nacCol::Name) {
        const int picked = m_pointEditor->currentIndex();
        if (picked < 0 || picked >= m_pointKeys.size())
            return;
        m_grid->setText(row, column, text);
        const qint32 point = m_pointKeys.at(picked);
        // Without a markup, Nac_Name_Rec changes the rule's point of sale and leaves its markup
        // alone. The rows are read again whatever the outcome, so the cell text set above gives
        // way to what is stored.
        writeShownRow(
            m_ctx, [&] { Nac_Name_Rec(m_ctx, code, m_editedPoint, std::nullopt, point); }, [] {});
        Show_Nac();
        return;
    }
    // An empty markup counts as 0, but an empty price is refused: as 0 it would stand for a markup
    // of -100.
    const std::optional<double> entered =
        text.trimmed().isEmpty() && column == nacCol::Price ? std::nullopt : cellNumber(text);
    const QString what = column == nacCol::Price ? QStringLiteral("Цена") : QStringLiteral("Наценка");
    if (!entered) {
        badEntry(m_ctx, notANumberText(what, text) + QLatin1Char('\n') + kEnterNumber, m_grid, m_numberEditor, row,
                 column, platform::kNumberEntry, kProductsCaption);
        return;
    }
    if (const auto error = entryError(
            what, text, column == nacCol::Price ? EntryKind::SalePrice : EntryKind::SignedMarkup, kEnterNumber)) {
        badEntry(m_ctx, *error, m_grid, m_numberEditor, row, column, platform::kNumberEntry, kProductsCaption);
        return;
    }
    // From here on `markup` is what gets stored. For a base of 200, a typed price of 230 becomes
    // (230 - 200) / 200 x 100 = 15, and the next listing figures 230 back from it.
    double markup = *entered;
    if (column == nacCol::Price) {
        const double base = markupBase(m_ctx, m_selectedSupplier(), code);
        const auto converted = markupForPrice(*entered, base);
        // A base of 0 gives no markup, since the conversion divides by it; the edit ends before
        // the cell or the table changes.
        if (!converted) {
            m_ctx.dialogs.message(QStringLiteral("Цену нельзя пересчитать в наценку: базовая цена равна нулю") +
                                      QLatin1Char('\n') +
                                      QStringLiteral("Выберите в списке цен поставку с ценой или введите наценку"),
                                  kProductsCaption, platform::Icon::Warning, platform::Buttons::Ok);
            return;
        }
        markup = *converted;
    }
    m_grid->setText(row, column, text);
    // The rule is found through the name in its row, so a new row needs its point of sale picked
    // before a markup or price can be stored.
    const auto point = pointByName(m_ctx, m_grid->text(row, nacCol::Name));
    if (!point) {
        m_ctx.dialogs.info(QStringLiteral("Ошибка определения точки реализации"));
        return;
    }
    // The last argument, the picked point, is not used when a markup is given.
    writeShownRow(
        m_ctx, [&] { Nac_Name_Rec(m_ctx, code, *point, markup, 0); }, [] {});
    Show_Nac();
}

void MarkupRulesWindow::openPopup(const QPoint &globalPos)
{
    // Deleting needs a selected row, the same condition Nac_Del checks for itself, since the
    // Delete key reaches it without the popup.
    m_popup->setEnabled(DeleteRuleItem, m_grid->rowCount() > 0 && m_grid->selectedRow() >= 0);
    m_popup->popup(globalPos);
}

void MarkupRulesWindow::popupClicked(int item)
{
    switch (item) {
    case AddRuleItem:
        Nac_Add();
        break;
    case DeleteRuleItem:
        Nac_Del(true);
        break;
    default:
        m_ctx.dialogs.info(kNoAssociation);
        break;
    }
}

} // namespace products
