#include "costing/price_correction.h"

#include "costing/workbook_helpers.h"
#include "model/menu_model.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "startup/app_context.h"

#include <cmath>

namespace costing {

namespace {

bool usableCost(double cost) { return std::isfinite(cost) && cost != 0; }

void zeroCostMessage(platform::Dialogs &dialogs)
{
    dialogs.message(QStringLiteral("Стоимость сырьевого набора блюда равна нулю.\n"
                                   "Цену нельзя получить наценкой, она не изменена."),
                    kCorrectionTitle, platform::Icon::Information, platform::Buttons::Ok);
}

} // namespace

std::optional<double> markupForPrice(double price, double cost)
{
    if (!usableCost(cost) || !std::isfinite(price))
        return std::nullopt;
    const double sv = price / cost * 100.0 - 100.0;
    if (!std::isfinite(sv))
        return std::nullopt;
    return sv;
}

CorrectionResult applyTypedPrice(platform::Dialogs &dialogs, model::DishEntry &dish, double cost, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return CorrectionResult::Cancelled;
    const platform::UserNumber price = platform::parseUserNumber(typed);
    if (price.error == platform::UserNumberError::TooLarge || (price.ok() && price.value <= 0)) {
        // A sale price of 0 or less (or one no menu can hold) is refused; the markup may be negative.
        platform::Err_Report(dialogs,
                             price.ok() ? QStringLiteral("Цена должна быть больше нуля!")
                                        : QStringLiteral("Цена слишком велика!"),
                             QString(), QString(), 0);
        return CorrectionResult::NotAPrice;
    }
    if (!price.ok()) {
        platform::Err_Report(dialogs, QStringLiteral("Цена может быть указана только числом!"), QString(), QString(),
                             0);
        return CorrectionResult::NotANumber;
    }
    const auto sv = markupForPrice(price.value, cost);
    if (!sv) {
        zeroCostMessage(dialogs);
        return CorrectionResult::ZeroCost;
    }
    dish.extraMarkup = *sv;
    return CorrectionResult::Changed;
}

CorrectionResult CorPrice(startup::AppContext &ctx, int variant, int dishId)
{
    model::DishEntry *dish = ctx.menu.dish(variant, dishId);
    if (!dish) {
        platform::Err_Report(ctx.dialogs, QStringLiteral("Рецептура не обнаружена в массиве!"), QString(), QString(),
                             0);
        return CorrectionResult::NotFound;
    }
    const double cost = ctx.menu.dishCost(dishId);
    if (!usableCost(cost)) {
        zeroCostMessage(ctx.dialogs);
        return CorrectionResult::ZeroCost;
    }
    const double current = model::MenuModel::salePrice(dish->extraMarkup, cost);
    const std::optional<QString> answer = ctx.dialogs.input(QStringLiteral("Введите стоимость готового изделия:"),
                                                            kCorrectionTitle, formatFixed2(current));
    if (!answer)
        return CorrectionResult::Cancelled;
    // The input box ran the event loop: the dish is looked up again rather than trusted to be where it was.
    dish = ctx.menu.dish(variant, dishId);
    if (!dish)
        return CorrectionResult::NotFound;
    return applyTypedPrice(ctx.dialogs, *dish, cost, *answer);
}

} // namespace costing
