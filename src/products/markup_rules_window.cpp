/*
 * Ties the markup rules model to its grid view, the cell editors and the popup commands. Edits
 * pass from the delegate's editors, checked by the callbacks set in the constructor, to the model,
 * which stores them and reloads; a deletion is stored from here and followed by a reload. Each
 * reload resets the model, and the handlers connected here put the selected cell back and refresh
 * the delete command. buildPopup() has to run before openPopup(), and it relies on the selection
 * model that setModel() created in the constructor.
 */
#include "products/markup_rules_window.h"

#include "platform/dialogs.h"
#include "platform/entry_delegate.h"
#include "products/grid_order_window.h"
#include "products/markup_rules_model.h"
#include "products/price_list.h"
#include "products/product_grid_view.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

namespace products {

MarkupRulesWindow::MarkupRulesWindow(startup::AppContext &ctx, ProductGridHost &host, ProductGridView *view,
                                     QLineEdit *numberEditor, QComboBox *pointEditor,
                                     std::function<std::optional<qint32>()> selectedSupplier, QWidget *parent)
    : GridController(ctx, host, view, parent),
      m_model(new MarkupRulesModel(ctx, host, std::move(selectedSupplier), this))
{
    m_view->setModel(m_model);
    connect(m_model, &MarkupRulesModel::problemsMet, this,
            [this](const startup::Problems &problems) { startup::showProblems(m_ctx.dialogs, problems); });
    m_delegate->setListEditor(ruleColumn::Point, pointEditor,
                              [this](const QModelIndex &index, QComboBox *list) { return fillPoints(index, list); });
    m_delegate->setLineEditor(
        ruleColumn::Markup, numberEditor, true,
        [](const QModelIndex &, const QString &text) {
            return entryError(QStringLiteral("Наценка"), text, EntryKind::SignedMarkup, kEnterNumber);
        },
        kProductsCaption);
    m_delegate->setLineEditor(
        ruleColumn::Price, numberEditor, true,
        [](const QModelIndex &, const QString &text) -> std::optional<QString> {
            const QString what = QStringLiteral("Цена");
            // Blank text is refused here for a price; the model takes an empty entry only in the
            // markup column.
            if (text.trimmed().isEmpty())
                return notANumberText(what, text) + QLatin1Char('\n') + kEnterNumber;
            return entryError(what, text, EntryKind::SalePrice, kEnterNumber);
        },
        kProductsCaption);
    // The rules read again keep the cell selected.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Read before the reset, which clears the view's current cell.
        m_keptRow = m_view->selectedRow();
        m_keptColumn = m_view->selectedColumn();
    });
    // Connected after setModel(), so the view's own handling of the reset has run when the cell is
    // selected again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_keptRow >= 0 && m_keptColumn >= 0)
            m_view->selectCell(m_keptRow, m_keptColumn);
    });
    // A row whose point was stored has been read again with an id by then and stays; a row left
    // without one goes.
    connect(m_delegate, &platform::EntryDelegate::editEnded, this, [this] { m_model->dropNewRows(); });
    connect(m_view, &ProductGridView::columnOrderChanged, this, [this] {
        startup::guarded(m_ctx.dialogs, [this] { saveColumnOrder(m_ctx.settings, kProductsCaption, *m_view); });
    });
    keepColumnWidths(m_ctx, m_view, platform::settings::Window_MarkupColumnWidth);
}

void MarkupRulesWindow::buildPopup()
{
    makePopup(QStringLiteral("cPNac"));
    m_addAction = addCommand(QStringLiteral("&Добавить"),
                             QStringLiteral("добавить правило наценки для места реализации"), [this] { addRule(); });
    m_deleteAction = addCommand(QStringLiteral("&Удалить"), QStringLiteral("удалить выделенное правило наценки"),
                                [this] { deleteRule(true); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateActions(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { updateActions(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { updateActions(); });
    // The view gets a new selection model with each setModel(), so this connection holds only for
    // the model set in the constructor.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateActions(); });
    updateActions();
}

void MarkupRulesWindow::updateActions()
{
    if (m_deleteAction)
        m_deleteAction->setEnabled(m_model->rowCount() > 0 && m_view->selectedRow() >= 0);
}

void MarkupRulesWindow::addColumns()
{
    setUpColumns(m_ctx, m_view, MarkupRulesModel::columns(), platform::settings::Window_MarkupColumnWidth);
    // The columns may be reordered; the order the user left is restored.
    const int count = int(MarkupRulesModel::columns().size());
    QList<int> order;
    // A position that was never stored falls back to i, the column's natural place.
    for (int i = 1; i <= count; ++i)
        order << storedNumber(m_ctx, platform::settings::gridColumnOrder(kProductsCaption, m_view->objectName(), i), i);
    // Positions are filled in ascending order: a stored order of 3, 1, 2 places the second column
    // first, then the third, then the first. A number outside 1 to 3 matches no position, so that
    // column is not placed.
    for (int target = 1; target <= order.size(); ++target)
        for (int c = 0; c < order.size(); ++c)
            if (order.at(c) == target)
                m_view->setDisplayOrder(c, target);
    m_view->horizontalHeader()->setSectionsMovable(true);
}

void MarkupRulesWindow::clear()
{
    m_model->clear();
}

void MarkupRulesWindow::showRules()
{
    m_model->load();
}

bool MarkupRulesWindow::fillPoints(const QModelIndex &index, QComboBox *list)
{
    // Stays false when the block below ends early, which tells the caller that there is nothing to
    // choose from.
    bool offered = false;
    startup::guarded(m_ctx.dialogs, [&] {
        const MarkupRule *rule = m_model->rule(index.row());
        if (!rule || !m_host.holdProduct())
            return;
        // The row's own point comes last: with points 1, 2 and 3 and a rule for 2 only, editing
        // that rule offers 1, 3, 2 and preselects entry 2, counted from 0.
        const auto choice = pointChoice(m_ctx, m_host.currentCode(), rule->point);
        if (!choice)
            return;
        // The other points are still offered, with none preselected.
        if (choice->currentMissing)
            m_ctx.dialogs.info(QStringLiteral("Не обнаружена текущая точка реализации"));
        // The key goes in as item data, because the model's Point column is written by key and not
        // by name.
        for (int i = 0; i < choice->names.size(); ++i)
            list->addItem(choice->names.at(i), choice->keys.at(i));
        list->setCurrentIndex(choice->selected);
        offered = true;
    });
    return offered;
}

void MarkupRulesWindow::addRule()
{
    // Each point of sale takes one rule, so with 3 points a fourth row is refused.
    if (m_model->rowCount() >= pointsOfSaleCount(m_ctx)) {
        m_ctx.dialogs.info(QStringLiteral("Все точки реализации уже использованы"));
        return;
    }
    // The new row is there to pick its point of sale: the list opens at once, and a row left without one
    // goes again.
    const int row = m_model->addRow();
    m_view->setFocus();
    m_view->editCell(row, ruleColumn::Point);
}

void MarkupRulesWindow::deleteRule(bool ask)
{
    const int row = m_view->selectedRow();
    const MarkupRule *rule = m_model->rule(row);
    if (m_model->rowCount() == 0 || !rule)
        return;
    // Copied now, because rule points into the model's list, which a reload during the dialog or
    // holdProduct() would replace.
    const QString name = rule->pointName;
    const qint32 point = rule->point;
    if (ask && m_ctx.dialogs.message(QStringLiteral("Удалить правило реализации для '") + name + QStringLiteral("' ?"),
                                     platform::kAppTitle, platform::Icon::Question,
                                     platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    // A row whose point of sale has not been picked yet has no rule to delete.
    if (point == 0 || !m_host.holdProduct())
        return;
    const qint32 code = m_host.currentCode();
    // The deletion bypasses the model, so the rules must be read again for the row to disappear;
    // the second callback gives storeShownRow the same reload.
    if (storeShownRow(
            m_ctx, [&] { products::deleteMarkupRule(m_ctx, code, point); }, [this] { showRules(); }))
        showRules();
}

void MarkupRulesWindow::openPopup(const QPoint &globalPos)
{
    m_popup->popup(globalPos);
}

} // namespace products
