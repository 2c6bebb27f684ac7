#pragma once
// The nutrition of products: protein, fat and carbohydrates in grams per 100 g of the edible (net) part
// and energy in kcal per 100 g, kept in the table Nutrition of the product file, one row per product
// code. Energy not typed is computed as 4 kcal per gram of protein and of carbohydrates and 9 per gram
// of fat. No widgets here.
#include <QHash>
#include <QString>
#include <optional>

namespace startup {
class AppContext;
}

namespace techcards {

inline const QString kNutritionTable = QStringLiteral("Nutrition");

struct Nutrition {
    double protein = 0;
    double fat = 0;
    double carbohydrates = 0;
    std::optional<double> typedKcal; // empty: computed

    double kcal() const;
    bool operator==(const Nutrition &) const = default;
};

// 4·protein + 9·fat + 4·carbohydrates.
double energyOf(double protein, double fat, double carbohydrates);

// The values of one product; empty when it has none (no row, a value missing, or a file without the
// table). Throws data::EngineError when the engine fails.
std::optional<Nutrition> readNutrition(startup::AppContext &ctx, int productCode);
// The values of every product that has them, by product code.
QHash<int, Nutrition> readAllNutrition(startup::AppContext &ctx);
// Stores the values of a product in place of any it has; none removes them. The table is made when the
// file has none yet. A value that is negative or not finite, or protein, fat and carbohydrates that add
// up to more than 100 g, are refused with NutritionError and nothing is written.
void storeNutrition(startup::AppContext &ctx, int productCode, const std::optional<Nutrition> &values);

// What is wrong with the values, in the user's words; empty when they can be stored.
QString nutritionError(const Nutrition &values);

class NutritionError {
public:
    explicit NutritionError(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace techcards
