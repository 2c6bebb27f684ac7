#pragma once
// The column order of a grid kept in the window's settings section (module SGrid_Function).
#include <QList>
#include <QString>

namespace startup {
class SettingsStore;
}

namespace products {

// For each column i from 1, stores the display order of column i under gridName + "Col" + i + "Order".
// A grid of fewer than two columns stores nothing.
void saveColumnOrder(startup::SettingsStore &settings, const QString &section, const QString &gridName,
                     const QList<int> &displayOrders);

} // namespace products
