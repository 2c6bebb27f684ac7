/*
 * Collects the display order of each column of a grid control, by column index, and hands the list
 * to the settings overload.
 */
#include "products/grid_order_window.h"

#include "platform/editable_grid.h"

namespace products {

void Save_Grid_Order(startup::SettingsStore &settings, const QString &section, const platform::EditableGrid &grid)
{
    QList<int> orders;
    for (int c = 0; c < grid.columnCount(); ++c)
        orders.append(grid.displayOrder(c));
    Save_Grid_Order(settings, section, grid.objectName(), orders);
}

} // namespace products
