/*
 * Collects the display order of each column of a grid and hands the list to the storing overload.
 */
#include "products/grid_order_window.h"

#include "products/product_grid_view.h"

namespace products {

void saveColumnOrder(startup::SettingsStore &settings, const QString &section, const ProductGridView &view)
{
    QList<int> orders;
    // Without a model the list stays empty, so nothing is stored.
    const int columns = view.model() ? view.model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        orders.append(view.displayOrder(c));
    saveColumnOrder(settings, section, view.objectName(), orders);
}

} // namespace products
