#pragma once
// Adding a dish to the menu: its recipe read from its dish base, scaled to the output asked for, every
// product priced for the point of sale, seasonal gross masses corrected for the current month, each line
// costed on the gross mass it ends up with, and the result recorded in the menu model. No widgets here.
#include "startup/problem.h"

#include <QString>
#include <QtGlobal>

namespace startup {
class AppContext;
}

namespace menu {

// The ID of the point of sale at the 1-based position of the points-of-sale table; -1 when there is no such
// row, and the message that says so is added to `problems`.
qint32 pointOfSaleAt(startup::AppContext &ctx, int position, startup::Problems &problems);

// What adding a dish gives: the new dish identifier (0 when the dish was refused) and what the user must be
// told, in the order it was met (the reason of a refusal, or what was corrected in a dish that went in).
struct AddedDish {
    int id = 0;
    startup::Problems problems;
    // The identifier, for callers that go on only when the dish is in.
    operator int() const { return id; }
};

// Adds the dish dishName of the dish-base table baseTable to the menu variant, recalculated to output
// (0: its own output) and priced for pointOfSale (its ID). shownOutput is the output the recipe tree shows
// for the dish (the dish row's l2); it is the dish's output when its header row gives 0. Returns the new dish
// identifier, or 0 when the dish was refused: the model is then exactly as it was. What the user must see comes
// back as the result's problems; engine and setting errors go to the caller, also with the model unchanged.
AddedDish addDishToMenu(startup::AppContext &ctx, const QString &dishName, const QString &baseTable, double output,
                        int variant, qint32 pointOfSale, const QString &shownOutput = {});

} // namespace menu
