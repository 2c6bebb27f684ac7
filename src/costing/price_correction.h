#pragma once
// The price correction of a dish in the composed menu: the user types the sale price of one portion and the
// dish's extra markup is set so that its raw-material cost raised by it gives that price. No product price
// changes; the menu window rebuilds its tree afterwards. The core here asks nothing: it gives the question to
// ask (priceQuestion) and takes the answer (applyTypedPrice); the window asks (costing::correctPrice).
#include "startup/problem.h"

#include <QString>
#include <optional>

namespace model {
struct DishEntry;
class MenuModel;
} // namespace model

namespace costing {

enum class CorrectionResult {
    NotFound,   // the variant holds no such dish: "Рецептура не обнаружена в массиве!"
    ZeroCost,   // the dish costs nothing, so no markup reaches a price: told so, nothing changes
    Cancelled,  // empty answer or Cancel
    NotANumber, // "Цена может быть указана только числом!"
    NotAPrice, // 0 or less: "Цена должна быть больше нуля!"; 1e12 or more: "Цена слишком велика!"
    Changed,   // the extra markup set; the caller rebuilds the menu tree and selects the dish again
    Asking,    // (priceQuestion only) the question is to be asked
};

inline const QString kCorrectionTitle = QStringLiteral("Корректировка цены");

// The markup that turns cost into price: price / cost * 100 - 100, unrounded; none when the cost is 0.
std::optional<double> markupForPrice(double price, double cost);

// What a correction ends with, and what the user is told.
struct Correction {
    CorrectionResult result = CorrectionResult::Cancelled;
    startup::Problems problems;
};

// What the correction of dish `dishId` of variant `variant` asks: Asking with the prompt, the title and the
// current price with two decimals as the default answer, and the dish's cost; or NotFound or ZeroCost with
// the problem that says why nothing can be asked.
struct PriceQuestion {
    Correction correction;
    QString prompt;
    QString title;
    QString defaultAnswer;
    double cost = 0;
};
PriceQuestion priceQuestion(const model::MenuModel &menu, int variant, int dishId);

// Applies a typed sale price to the dish entry whose cost of one portion is cost.
Correction applyTypedPrice(model::DishEntry &dish, double cost, const QString &typed);
// The same for dish `dishId` of variant `variant`, looked up anew (NotFound, silently, when it is gone).
Correction applyTypedPrice(model::MenuModel &menu, int variant, int dishId, double cost, const QString &typed);

} // namespace costing
