/*
 * Carries user input from a grid to its controller and supplies the helpers for columns, widths,
 * popup look and failed edits. The virtual handlers are reached through startup::guarded(). Widths
 * make a round trip: keepColumnWidths() stores what addGridColumns() reads the next time, and both
 * must number the columns from 1. writeShownRow() deals with a write that meets another copy's
 * change or lock, badEntry() with an entry refused before any write.
 */
#include "products/product_grid_window.h"

#include "data/engine_error.h"
#include "platform/dialogs.h"
#include "platform/editable_grid.h"
#include "platform/popup_menu.h"
#include "platform/settings_keys.h"
#include "products/frm_prod_new.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QLineEdit>

namespace products {

GridController::GridController(startup::AppContext &ctx, ProductGridHost &host, platform::EditableGrid *grid,
                               QWidget *parent)
    : QObject(parent), m_ctx(ctx), m_host(host), m_window(parent), m_grid(grid)
{
    auto guard = [this](const std::function<void()> &action) { startup::guarded(m_ctx.dialogs, action); };
    // This callback holds the controller by plain pointer. Qt drops the connections below when the
    // controller is destroyed but not this one, so the controller must live as long as the grid
    // can ask for an edit.
    m_grid->setEditRequest([this, guard](int r, int c) { guard([&] { editRequested(r, c); }); });
    connect(m_grid, &platform::EditableGrid::editEnded, this,
            [this, guard](int r, int c, const QString &t) { guard([&] { editEnded(r, c, t); }); });
    connect(m_grid, &platform::EditableGrid::rightButtonReleased, this,
            [this, guard](const QPoint &p) { guard([&] { openPopup(p); }); });
    // The menu key brings no mouse position, so the popup opens at the grid's top left corner, in
    // the global coordinates openPopup() expects.
    connect(m_grid, &platform::EditableGrid::keyPressed, this, [this, guard](int key) {
        guard([&] {
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
                deleteKeyPressed();
            else if (key == Qt::Key_Menu)
                openPopup(m_grid->mapToGlobal(QPoint(0, 0)));
        });
    });
}

void GridController::makePopup(const QString &objectName, const QList<std::pair<QString, QString>> &items)
{
    // Until this has run m_popup is null, so it must come before any input that opens the popup.
    m_popup = new platform::PopupMenu(m_window);
    m_popup->setObjectName(objectName);
    for (const auto &[caption, tip] : items)
        m_popup->addItem(caption, tip);
    applyPopupLook(m_ctx, m_popup);
    connect(m_popup, &platform::PopupMenu::clicked, this,
            [this](int n) { startup::guarded(m_ctx.dialogs, [&] { popupClicked(n); }); });
}

int storedNumber(startup::AppContext &ctx, platform::settings::Place place, int defaultValue)
{
    // A placement or width that does not read as a number falls back to its default.
    place.fallback = QString::number(defaultValue);
    // The default is reached in two ways: as the fallback text when nothing is stored, and below
    // when the text is no number. With default 150, a stored "abc" gives 150.
    const auto v = startup::SettingsStore::toInt(ctx.settings.text(place));
    return v ? *v : defaultValue;
}

void addGridColumns(startup::AppContext &ctx, platform::EditableGrid *grid, const QList<GridColumn> &columns,
                    const platform::settings::Key &widths)
{
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns.at(i);
        grid->addColumn(QString::fromLatin1(c.key), c.header,
                        storedNumber(ctx, platform::settings::numbered(widths, i + 1, kProductsCaption), c.width),
                        c.visible);
    }
}

void keepColumnWidths(startup::AppContext &ctx, platform::EditableGrid *grid, const platform::settings::Key &widths)
{
    // `widths` is captured by value because the handler runs after this function has returned;
    // `ctx` is held by reference and must outlive the grid.
    QObject::connect(grid, &platform::EditableGrid::columnWidthChanged, grid, [&ctx, widths](int column, int width) {
        startup::guarded(ctx.dialogs, [&] {
            ctx.settings.store(platform::settings::numbered(widths, column + 1, kProductsCaption), width);
        });
    });
}

void applyPopupLook(startup::AppContext &ctx, platform::PopupMenu *popup)
{
    auto flag = [&ctx](const platform::settings::Key &k) {
        const auto v =
            startup::SettingsStore::toFlag(ctx.settings.text(platform::settings::inSection(k, kProductsCaption)));
        return v.value_or(false);
    };
    popup->setOfficeXpStyle(flag(platform::settings::Window_Popup_Meh_XP));
    popup->setGradientHighlight(flag(platform::settings::Window_Popup_Meh_GradientHighlight));
}

bool writeShownRow(startup::AppContext &ctx, const std::function<void()> &write, const std::function<void()> &reload)
{
    try {
        write();
        return true;
    } catch (const data::EngineError &e) {
        if (e.number() != data::kRowChanged && e.number() != data::kDatabaseBusy)
            throw;
        ctx.dialogs.message(e.description(), kProductsCaption, platform::Icon::Warning, platform::Buttons::Ok);
    }
    // Stands outside the try block, so an error raised while reloading goes to the caller and is
    // not taken for a failed write.
    reload();
    return false;
}

void badEntry(startup::AppContext &ctx, const QString &text, platform::EditableGrid *grid, QLineEdit *editor, int row,
              int column, const QString &allowed, const QString &title)
{
    ctx.dialogs.message(text, title, platform::Icon::Warning, platform::Buttons::Ok);
    // Taken before showEditor() fills the editor again, so the user corrects what was typed and
    // not the old cell value.
    const QString typed = editor->text();
    grid->showEditor(editor, row, column, typed, allowed);
}

} // namespace products
