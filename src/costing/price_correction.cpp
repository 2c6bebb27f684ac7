/*
 * Turns a sale price typed by the user into the extra markup that yields it. The work is split
 * around the input box: priceQuestion checks the dish and its cost and prepares the question, the
 * caller asks it, and applyTypedPrice takes the answer together with the cost from the question.
 * Refusals come back as a result with its problem, and the dish is changed only after every check
 * has passed.
 */
#include "costing/price_correction.h"

#include "costing/workbook_helpers.h"
#include "model/menu_model.h"
#include "platform/numbers.h"

#include <cmath>

namespace costing {

namespace {

// The cost is a divisor in markupForPrice, so zero and non-finite values are ruled out.
bool usableCost(double cost)
{
    return std::isfinite(cost) && cost != 0;
}

startup::Problem zeroCost()
{
    return startup::Problem::information(QStringLiteral("Стоимость сырьевого набора блюда равна нулю.\n"
                                                        "Цену нельзя получить наценкой, она не изменена."),
                                         kCorrectionTitle);
}

Correction refused(CorrectionResult result, const startup::Problem &problem)
{
    return {result, {problem}};
}

} // namespace

// A price of 150 on a cost of 120 gives a markup of 25; a price of 90 gives -25.
std::optional<double> markupForPrice(double price, double cost)
{
    if (!usableCost(cost) || !std::isfinite(price))
        return std::nullopt;
    const double sv = price / cost * 100.0 - 100.0;
    // Dividing by a tiny cost can overflow even when both inputs are finite.
    if (!std::isfinite(sv))
        return std::nullopt;
    return sv;
}

PriceQuestion priceQuestion(const model::MenuModel &menu, int variant, int dishId)
{
    PriceQuestion q;
    const model::DishEntry *dish = menu.dish(variant, dishId);
    if (!dish) {
        q.correction = refused(CorrectionResult::NotFound,
                               startup::Problem::report(QStringLiteral("Рецептура не обнаружена в массиве!")));
        return q;
    }
    q.cost = menu.dishCost(dishId);
    if (!usableCost(q.cost)) {
        q.correction = refused(CorrectionResult::ZeroCost, zeroCost());
        return q;
    }
    // Set only after both checks, so the prompt, title and default answer are filled exactly when
    // the result is Asking.
    q.correction.result = CorrectionResult::Asking;
    q.prompt = QStringLiteral("Введите стоимость готового изделия:");
    q.title = kCorrectionTitle;
    q.defaultAnswer = formatFixed2(model::MenuModel::salePrice(dish->extraMarkup, q.cost));
    return q;
}

Correction applyTypedPrice(model::DishEntry &dish, double cost, const QString &typed)
{
    // A blank answer counts as cancelling, not as a wrong number.
    if (typed.trimmed().isEmpty())
        return {CorrectionResult::Cancelled, {}};
    const platform::UserNumber price = platform::parseUserNumber(typed);
    // This comes before the general check for a failed parse, so that a number that is too large
    // gets its own message.
    if (price.error == platform::UserNumberError::TooLarge || (price.ok() && price.value <= 0)) {
        // A sale price of 0 or less (or one no menu can hold) is refused; the markup may be negative.
        return refused(CorrectionResult::NotAPrice,
                       startup::Problem::report(price.ok() ? QStringLiteral("Цена должна быть больше нуля!")
                                                           : QStringLiteral("Цена слишком велика!")));
    }
    if (!price.ok())
        return refused(CorrectionResult::NotANumber,
                       startup::Problem::report(QStringLiteral("Цена может быть указана только числом!")));
    // The cost comes from the caller, so it is checked again here, before the dish is touched.
    const auto sv = markupForPrice(price.value, cost);
    if (!sv)
        return refused(CorrectionResult::ZeroCost, zeroCost());
    dish.extraMarkup = *sv;
    return {CorrectionResult::Changed, {}};
}

Correction applyTypedPrice(model::MenuModel &menu, int variant, int dishId, double cost, const QString &typed)
{
    model::DishEntry *dish = menu.dish(variant, dishId);
    // Unlike in priceQuestion, a dish that is gone by now is reported by the result alone, without
    // a problem to show.
    if (!dish)
        return {CorrectionResult::NotFound, {}};
    return applyTypedPrice(*dish, cost, typed);
}

} // namespace costing
