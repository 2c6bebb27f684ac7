/*
 * Connects the price list grid with its model, its cell editors and the callback that tells the
 * owner which delivery is current. Typed prices and markups are checked with entryError, units are
 * chosen from a list read anew for each edit, and problems the model meets are shown as messages.
 * When the model is reset the first cell is selected and the callback runs once, with m_filling
 * holding back the extra call the moving selection would cause.
 */
#include "products/price_list_window.h"

#include "platform/entry_delegate.h"
#include "products/price_list.h"
#include "products/price_list_model.h"
#include "products/product_grid_view.h"
#include "products/product_grid_window.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QComboBox>
#include <QLineEdit>

namespace products {

PriceListWindow::PriceListWindow(startup::AppContext &ctx, ProductGridHost &host, ProductGridView *view,
                                 QLineEdit *numberEditor, QComboBox *unitEditor, std::function<void()> selectionMoved,
                                 QObject *parent)
    : QObject(parent), m_ctx(ctx), m_view(view), m_model(new PriceListModel(ctx, host, this)),
      m_delegate(new platform::EntryDelegate(ctx.dialogs, this)), m_selectionMoved(std::move(selectionMoved))
{
    // Must come before the connection to selectionModel() below: setModel() gives the view a new
    // selection model, and a connection made to an earlier one would hear nothing.
    m_view->setModel(m_model);
    connect(m_model, &PriceListModel::problemsMet, this,
            [this](const startup::Problems &problems) { startup::showProblems(m_ctx.dialogs, problems); });
    m_view->setItemDelegate(m_delegate);
    auto check = [](const QString &what, EntryKind kind) {
        return [what, kind](const QModelIndex &, const QString &text) {
            return entryError(what, text, kind, kEnterNumber);
        };
    };
    m_delegate->setLineEditor(priceColumn::Price, numberEditor, true, check(QStringLiteral("Цена"), EntryKind::Price),
                              kProductsCaption);
    m_delegate->setLineEditor(priceColumn::Markup, numberEditor, true,
                              check(QStringLiteral("Наценка"), EntryKind::Markup), kProductsCaption);
    m_delegate->setListEditor(priceColumn::Unit, unitEditor, [this](const QModelIndex &index, QComboBox *list) {
        // The units in table order; the row's own one offered.
        return startup::guarded(m_ctx.dialogs, [&] {
            const QVariant unit = index.data(Qt::EditRole);
            int own = -1;
            for (const UnitEntry &u : readUnits(m_ctx)) {
                if (own < 0 && !unit.isNull() && u.id.toLongLong() == unit.toLongLong())
                    own = list->count();
                list->addItem(u.name, u.id);
            }
            // Set even when it is -1: adding to an empty box makes the first entry current, which
            // would offer a unit the row does not have.
            list->setCurrentIndex(own);
        });
    });

    // The callback is run from Qt signals, which an exception must not pass through, so each call
    // goes through guarded.
    auto guard = [this](const std::function<void()> &action) { startup::guarded(m_ctx.dialogs, action); };
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, guard] {
        if (!m_filling)
            guard([this] { m_selectionMoved(); });
    });
    // Read again (the product shown, or after another copy changed a row): the first delivery is selected.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, guard] {
        m_filling = true;
        m_view->selectCell(0, 0);
        m_filling = false;
        // Runs for an empty list too, so that the owner learns no delivery is selected any more.
        guard([this] { m_selectionMoved(); });
    });
    connect(m_model, &PriceListModel::rowWritten, this, [this, guard] { guard([this] { m_selectionMoved(); }); });
    keepColumnWidths(m_ctx, m_view, platform::settings::Window_ColumnWidth);
}

void PriceListWindow::addColumns()
{
    setUpColumns(m_ctx, m_view, PriceListModel::columns(), platform::settings::Window_ColumnWidth);
}

void PriceListWindow::clear()
{
    m_model->clear();
}

void PriceListWindow::showPrices()
{
    m_model->load();
}

std::optional<qint32> PriceListWindow::selectedSupplier() const
{
    // With no delivery selected the row number is out of range, and row() answers nullptr.
    const PriceRow *row = m_model->row(m_view->selectedRow());
    if (!row)
        return std::nullopt;
    return row->supplier;
}

} // namespace products
