#pragma once
// saveColumnOrder (grid_order.h) for a grid control of a window.
#include "products/grid_order.h"

namespace products {

class ProductGridView;

// Stores the column order of the grid, named by its objectName.
void saveColumnOrder(startup::SettingsStore &settings, const QString &section, const ProductGridView &view);

} // namespace products
