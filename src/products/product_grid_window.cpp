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

int storedNumber(startup::AppContext &ctx, platform::settings::Place place, int defaultValue)
{
    // A placement or width that does not read as a number falls back to its default.
    place.fallback = QString::number(defaultValue);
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
    reload();
    return false;
}

void badEntry(startup::AppContext &ctx, const QString &text, platform::EditableGrid *grid, QLineEdit *editor, int row,
              int column, const QString &allowed, const QString &title)
{
    ctx.dialogs.message(text, title, platform::Icon::Warning, platform::Buttons::Ok);
    const QString typed = editor->text();
    grid->showEditor(editor, row, column, typed, allowed);
}

} // namespace products
