/*
 * Works out the protein, fat, carbohydrates and energy of a dish from its product lines, together
 * with the cooking losses that reduce them. Losses come from the settings, where a bad value is
 * reported and replaced by its default, and a dish's own losses may then override them.
 * dishNutrition takes the resulting losses and a table of product values as arguments and reads
 * neither settings nor database. A product without values leaves the figures empty and is named in
 * the result instead.
 */
#include "techcards/dish_nutrition.h"

#include "model/menu_model.h"
#include "startup/helpers.h"
#include "startup/settings_store.h"

#include <cmath>

namespace techcards {

namespace {

namespace key = platform::settings;

// Accepts a number from 0 up to but not including 100: 0 and 99.9 pass, 100 and -1 do not. In
// every other case the key's default goes into target and a problem is appended, so target is set
// either way.
void readLoss(const startup::SettingsStore &settings, const key::Key &k, double &target,
              QList<costing::SettingProblem> &problems)
{
    const key::Place p = key::at(k);
    const QString text = settings.text(p);
    const auto v = startup::SettingsStore::toDouble(text);
    if (v && *v >= 0 && *v < 100) {
        target = *v;
        return;
    }
    const startup::SettingTypeError error(p.section, p.key, text);
    problems.append({p.section + QLatin1Char('\\') + p.key,
                     error.message() + QStringLiteral("\nИспользуется значение по умолчанию: ") + p.fallback});
    // Dereferenced without a test, so the default of each key passed here must itself read as a
    // number.
    target = *startup::SettingsStore::toDouble(p.fallback);
}

QString productName(const model::DishLine &line)
{
    return line.fullName.isEmpty() ? line.shortName : line.fullName;
}

} // namespace

CookingLossesReading readCookingLosses(const startup::SettingsStore &settings)
{
    CookingLossesReading r;
    readLoss(settings, key::TTKk_LossProtein, r.losses.protein, r.problems);
    readLoss(settings, key::TTKk_LossFat, r.losses.fat, r.problems);
    readLoss(settings, key::TTKk_LossCarbohydrates, r.losses.carbohydrates, r.problems);
    return r;
}

// An own loss of 0 counts and means nothing is lost. An own value that is empty or outside the
// range leaves the default in place, without a report.
CookingLosses dishLosses(const CookingLosses &defaults, const recipes::DishLosses &own)
{
    CookingLosses l = defaults;
    const auto take = [](const std::optional<double> &v, double &target) {
        if (v && std::isfinite(*v) && *v >= 0 && *v < 100)
            target = *v;
    };
    take(own.protein, l.protein);
    take(own.fat, l.fat);
    take(own.carbohydrates, l.carbohydrates);
    return l;
}

CookingLossesReading readSemiFinishedLosses(const startup::SettingsStore &settings)
{
    CookingLossesReading r;
    readLoss(settings, key::TTKk_prom_LossProtein, r.losses.protein, r.problems);
    readLoss(settings, key::TTKk_prom_LossFat, r.losses.fat, r.problems);
    readLoss(settings, key::TTKk_prom_LossCarbohydrates, r.losses.carbohydrates, r.problems);
    return r;
}

// Only the start of the trimmed name decides; the same word further on does not count.
bool isSemiFinished(const QString &dishName)
{
    const QString name = dishName.trimmed();
    return name.startsWith(QStringLiteral("П/ф"), Qt::CaseInsensitive) ||
           name.startsWith(QStringLiteral("Полуфабрикат"), Qt::CaseInsensitive);
}

// Unreadable text and a sum that is not above 0 both give 0, which dishNutrition treats as unknown
// output.
double outputGrams(const QString &outputText)
{
    try {
        const double v = startup::sumOfParts(outputText);
        return std::isfinite(v) && v > 0 ? v : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

DishNutrition dishNutrition(const QList<model::DishLine> &lines, const QHash<int, Nutrition> &values,
                            const CookingLosses &losses)
{
    DishNutrition d;
    NutritionFigures raw;
    // The output is taken from the first line alone, so all lines must belong to one dish.
    if (!lines.isEmpty())
        d.output = outputGrams(lines.first().output);
    for (const model::DishLine &line : lines) {
        const auto found = values.constFind(line.productCode);
        // The loop goes on after a miss so that the list names every product lacking values, not
        // just the first.
        if (found == values.constEnd()) {
            if (!d.missing.contains(productName(line)))
                d.missing.append(productName(line));
            continue;
        }
        // Values are per 100 g: 200 g net at 1.5 g of protein adds 3 g.
        raw.protein += line.net * found->protein / 100;
        raw.fat += line.net * found->fat / 100;
        raw.carbohydrates += line.net * found->carbohydrates / 100;
    }
    // A sum without some products would pass for a complete one, so both figures stay empty; the
    // output is still returned.
    if (!d.missing.isEmpty())
        return d;
    NutritionFigures portion;
    portion.protein = raw.protein * (100 - losses.protein) / 100;
    portion.fat = raw.fat * (100 - losses.fat) / 100;
    portion.carbohydrates = raw.carbohydrates * (100 - losses.carbohydrates) / 100;
    portion.kcal = energyOf(portion.protein, portion.fat, portion.carbohydrates);
    d.portion = portion;
    // An output of 200 g gives k = 0.5, so 165 kcal a portion becomes 82.5 per 100 g. Without an
    // output only the portion is filled.
    if (d.output > 0) {
        const double k = 100 / d.output;
        d.per100g = NutritionFigures{portion.protein * k, portion.fat * k, portion.carbohydrates * k, portion.kcal * k};
    }
    return d;
}

QString missingNutritionText(const QStringList &products)
{
    return QStringLiteral("нет данных о пищевой ценности: ") + products.join(QStringLiteral(", "));
}

} // namespace techcards
