#pragma once
// Adding a dish to the menu: its recipe read from its dish base, scaled to the output asked for, every
// product priced for the point of sale, seasonal gross masses corrected for the current month, each line
// costed on the gross mass it ends up with, and the result recorded in the menu model. No widgets here.
#include <QString>
#include <QtGlobal>

namespace startup {
class AppContext;
}

namespace menu {

// The ID of the point of sale at the 1-based position of the points-of-sale table; -1 (after a message)
// when there is no such row.
qint32 pointOfSaleAt(startup::AppContext &ctx, int position);

// Adds the dish dishName of the dish-base table baseTable to the menu variant, recalculated to output
// (0: its own output) and priced for pointOfSale (its ID). shownOutput is the output the recipe tree shows
// for the dish (the dish row's l2); it is the dish's output when its header row gives 0. Returns the new dish
// identifier, or 0 when the dish was refused: the model is then exactly as it was. Failures the user must see
// are shown through the context's dialogs; engine and setting errors go to the caller, also with the model
// unchanged.
int addDishToMenu(startup::AppContext &ctx, const QString &dishName, const QString &baseTable, double output,
                  int variant, qint32 pointOfSale, const QString &shownOutput = {});

} // namespace menu
