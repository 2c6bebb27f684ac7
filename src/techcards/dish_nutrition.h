#pragma once
// The nutrition of a dish from its product lines in the menu model: the sum over the lines of net mass
// times the product's value per 100 g, divided by 100, less the losses on cooking; energy from the
// reduced values. Per portion and per 100 g of output.
#include "costing/costing_figures.h"
#include "recipes/dish_texts.h"
#include "techcards/nutrition.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace model {
struct DishLine;
}

namespace startup {
class SettingsStore;
}

namespace techcards {

// Losses of nutrients on cooking, in percent (section Documents\TTKk; for semi-finished products
// Documents\TTKk_prom).
struct CookingLosses {
    double protein = 6;
    double fat = 12;
    double carbohydrates = 9;
};

struct CookingLossesReading {
    CookingLosses losses;
    QList<costing::SettingProblem> problems; // a value that is not a percent from 0 up to below 100: its default
};
CookingLossesReading readCookingLosses(const startup::SettingsStore &settings);
// The losses of semi-finished products (section Documents\TTKk_prom, none by default).
CookingLossesReading readSemiFinishedLosses(const startup::SettingsStore &settings);
// Whether a dish is a semi-finished product, as kitchens name them: "П/ф котлетный", "Полуфабрикат из рыбы"
// (letter case aside).
bool isSemiFinished(const QString &dishName);
// The losses of one dish: its own (kept with its texts) where it has them, the defaults for the rest.
CookingLosses dishLosses(const CookingLosses &defaults, const recipes::DishLosses &own);

struct NutritionFigures {
    double protein = 0;
    double fat = 0;
    double carbohydrates = 0;
    double kcal = 0;
};

struct DishNutrition {
    // Empty when a product of the dish has no values: nothing is counted as 0.
    std::optional<NutritionFigures> portion;
    // Empty as well when the dish's output is not known.
    std::optional<NutritionFigures> per100g;
    double output = 0;   // grams of one portion: the sum of the parts of the output text; 0 when unknown
    QStringList missing; // the products without values, by full name, in line order, each once
};

// The output text's value ("150/50" is 200); 0 when it is empty or not made of numbers.
double outputGrams(const QString &outputText);

DishNutrition dishNutrition(const QList<model::DishLine> &lines, const QHash<int, Nutrition> &values,
                            const CookingLosses &losses);

// «нет данных о пищевой ценности: Свекла столовая, Капуста белокочанная»
QString missingNutritionText(const QStringList &products);

} // namespace techcards
