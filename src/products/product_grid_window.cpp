/*
 * Connects a grid view's mouse and key input to a controller's virtual methods, and keeps column
 * widths and the popup's look in the settings. A derived controller calls makePopup first and
 * addCommand after it, because the commands are added to m_popup. Input and commands pass through
 * startup::guarded with the context's dialogs. setUpColumns and keepColumnWidths use the same
 * numbered keys, so a width stored by one is what the other reads later.
 */
#include "products/product_grid_window.h"

#include "platform/entry_delegate.h"
#include "platform/popup_look.h"
#include "platform/settings_keys.h"
#include "products/product_grid_view.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <QAction>
#include <QMenu>

namespace products {

GridController::GridController(startup::AppContext &ctx, ProductGridHost &host, ProductGridView *view, QWidget *parent)
    : QObject(parent), m_ctx(ctx), m_host(host), m_window(parent), m_view(view),
      m_delegate(new platform::EntryDelegate(ctx.dialogs, this))
{
    m_view->setItemDelegate(m_delegate);
    auto guard = [this](const std::function<void()> &action) { startup::guarded(m_ctx.dialogs, action); };
    connect(m_view, &ProductGridView::rightButtonReleased, this,
            [this, guard](const QPoint &p) { guard([&] { openPopup(p); }); });
    connect(m_view, &ProductGridView::keyPressed, this, [this, guard](int key) {
        guard([&] {
            // Other keys do nothing here. The menu key brings no mouse position, so the popup
            // opens at the view's top left corner in global coordinates.
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
                deleteKeyPressed();
            else if (key == Qt::Key_Menu)
                openPopup(m_view->mapToGlobal(QPoint(0, 0)));
        });
    });
}

void GridController::makePopup(const QString &objectName)
{
    m_popup = new QMenu(m_window);
    m_popup->setObjectName(objectName);
    applyPopupLook(m_ctx, m_popup);
}

QAction *GridController::addCommand(const QString &caption, const QString &tip, std::function<void()> run)
{
    // The popup owns the action, so both are deleted together. m_popup must already be set by
    // makePopup.
    auto *action = new QAction(caption, m_popup);
    action->setStatusTip(tip);
    connect(action, &QAction::triggered, this,
            [this, run = std::move(run)] { startup::guarded(m_ctx.dialogs, [&] { run(); }); });
    m_popup->addAction(action);
    return action;
}

bool storeShownRow(const startup::AppContext &ctx, const std::function<void()> &write,
                   const std::function<void()> &reload)
{
    if (const std::optional<startup::Problem> problem = writeShownRow(write)) {
        startup::showProblem(ctx.dialogs, *problem);
        // Reloading comes after the message; a write without a problem skips it.
        reload();
        return false;
    }
    return true;
}

int storedNumber(const startup::AppContext &ctx, platform::settings::Place place, int defaultValue)
{
    // A placement or width that does not read as a number falls back to its default.
    place.fallback = QString::number(defaultValue);
    const auto v = startup::SettingsStore::toInt(ctx.settings.text(place));
    return v ? *v : defaultValue;
}

void setUpColumns(const startup::AppContext &ctx, ProductGridView *view, const QList<GridColumn> &columns,
                  const platform::settings::Key &widths)
{
    // View columns count from 0 and settings keys from 1: column 0 reads number 1. A hidden column
    // gets its width too.
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns.at(i);
        view->setColumnHidden(i, !c.visible);
        view->setColumnWidthTwips(
            i, storedNumber(ctx, platform::settings::numbered(widths, i + 1, kProductsCaption), c.width));
    }
}

void keepColumnWidths(startup::AppContext &ctx, ProductGridView *view, const platform::settings::Key &widths)
{
    // The connection lasts as long as the view and holds ctx by reference, so the context must
    // outlive the view. The width is stored as the signal gives it, and setUpColumns reads it back
    // as twips.
    QObject::connect(view, &ProductGridView::columnWidthChanged, view, [&ctx, widths](int column, int width) {
        startup::guarded(ctx.dialogs, [&] {
            ctx.settings.store(platform::settings::numbered(widths, column + 1, kProductsCaption), width);
        });
    });
}

void applyPopupLook(startup::AppContext &ctx, QMenu *popup)
{
    auto flag = [&ctx](const platform::settings::Key &k) {
        const auto v =
            startup::SettingsStore::toFlag(ctx.settings.text(platform::settings::inSection(k, kProductsCaption)));
        return v.value_or(false);
    };
    platform::setPopupLook(popup, flag(platform::settings::Window_Popup_Meh_XP),
                           flag(platform::settings::Window_Popup_Meh_GradientHighlight));
}

} // namespace products
