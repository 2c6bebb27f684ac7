#pragma once
// The price correction of a dish in the composed menu: the user types the sale price of one portion and the
// dish's extra markup is set so that its raw-material cost raised by it gives that price. No product price
// changes; the menu window rebuilds its tree afterwards.
#include <QString>
#include <optional>

namespace model {
struct DishEntry;
}

namespace platform {
class Dialogs;
}

namespace startup {
class AppContext;
}

namespace costing {

enum class CorrectionResult {
    NotFound,   // the variant holds no such dish: "Рецептура не обнаружена в массиве!"
    ZeroCost,   // the dish costs nothing, so no markup reaches a price: told so, nothing changes
    Cancelled,  // empty answer or Cancel
    NotANumber, // "Цена может быть указана только числом!"
    NotAPrice, // 0 or less: "Цена должна быть больше нуля!"; 1e12 or more: "Цена слишком велика!"
    Changed,   // SV set; the caller rebuilds the menu tree and selects the node again
};

inline const QString kCorrectionTitle = QStringLiteral("Корректировка цены");

// The markup that turns cost into price: price / cost * 100 - 100, unrounded; none when the cost is 0.
std::optional<double> markupForPrice(double price, double cost);

// Applies a typed sale price to the dish entry whose cost of one portion is cost.
CorrectionResult applyTypedPrice(platform::Dialogs &dialogs, model::DishEntry &dish, double cost, const QString &typed);

// CorPrice: the correction of dish `dishId` of variant `variant`; asks for the price through ctx.dialogs, the
// current price with two decimals as the default answer.
CorrectionResult CorPrice(startup::AppContext &ctx, int variant, int dishId);

} // namespace costing
