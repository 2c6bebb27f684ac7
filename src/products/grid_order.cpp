/*
 * Writes a grid's column positions to the settings, one key per column.
 */
#include "products/grid_order.h"

#include "startup/settings_store.h"

namespace products {

void saveColumnOrder(startup::SettingsStore &settings, const QString &section, const QString &gridName,
                     const QList<int> &displayOrders)
{
    if (displayOrders.size() < 2)
        return;
    // Keys count from 1 and the list from 0, hence the i - 1.
    for (int i = 1; i <= displayOrders.size(); ++i)
        settings.store(platform::settings::gridColumnOrder(section, gridName, i), displayOrders.at(i - 1));
}

} // namespace products
