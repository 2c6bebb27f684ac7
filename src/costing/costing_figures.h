#pragma once
// The figures of one costing card, computed from the dish's product lines in the menu model and the costing
// parameters of section "Calc". Nothing is priced anew: every line already carries its cost for one portion.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace model {
struct DishLine;
}

namespace startup {
class AppContext;
class SettingsStore;
} // namespace startup

namespace costing {

// A setting that could not be used as stored; the card is made with the key's default.
struct SettingProblem {
    QString key;     // "Calc\dKoefNorm"
    QString message; // what the user is told, naming the key
};

// Section "Calc": dKoefPrice, dKoefNorm, dSumm, bReCalcPrice, lCodeReCalc.
struct CostingParams {
    double priceCoefficient = 1; // kP
    double normCoefficient = 1;  // kN
    // Neither coefficient stored: the card states kilograms (norm = gross mass * 100 / 1000, the price of one
    // kilogram). A stored coefficient (1 and 1: grams) or the unit recalculation chooses otherwise.
    bool kilograms = true;
    int startSum = 0;          // dSumm, rounded to a whole number
    bool recalcSwitch = false; // bReCalcPrice not "0"
    int recalcUnit = 0;        // lCodeReCalc; 0: none chosen

    bool recalcWanted() const { return recalcSwitch && recalcUnit != 0; }
};

struct CostingParamsReading {
    CostingParams params;
    QList<SettingProblem> problems;
};

// Reads the parameters anew. A coefficient that is not a number, 0 or not finite, and a dSumm or
// lCodeReCalc that is not a number, keep their defaults and are listed as problems.
CostingParamsReading readCostingParams(const startup::SettingsStore &settings);

// The unit into which unit prices are recalculated.
struct UnitRecalc {
    enum class Kind {
        Off,      // switched off, no unit chosen, or the units table has not exactly one record for it
        Apply,    // p = p / coefficient * kP
        Unusable, // the unit's Koef is empty, 0 or not a number: no unit price can be stated
    };
    Kind kind = Kind::Off;
    double coefficient = 1;
    QString name; // the unit's designation (Pref)
};

// Looks the chosen unit up in the units table (connection 1). Leaves connection 1 current.
// Throws data::EngineError when the engine fails.
UnitRecalc lookupUnitRecalc(startup::AppContext &ctx, const CostingParams &params);

// The message for an unusable unit coefficient, naming the unit and its table.
QString unusableUnitMessage(int unitId, const QString &unitsTable);

struct CostingLine {
    int number = 0;
    QString name;
    double norm = 0;                 // the quantity for 100 portions, in the card's unit
    std::optional<double> unitPrice; // of one card unit; empty when the line has no gross mass or its unit is unusable
    double sum100 = 0;               // line cost * 100
    // Decimals the card shows: the fewest (at least 3 and 2) with which norm x price gives the sum to the kopeck.
    int normDecimals = 3;
    int priceDecimals = 2;
};

// The decimals with which a reader multiplying the norm and the price as shown gets the sum as shown: the
// fewest from 3 for the norm and 2 for the price, up to 6 each.
struct ShownDecimals {
    int norm = 3;
    int price = 2;
};
ShownDecimals shownDecimals(double norm, double price, double sum);

struct CostingFigures {
    QString dishName; // NameND of the first line
    QDate date;       // the menu date
    QString dishCode; // empty in the all-dishes command
    std::vector<CostingLine> lines;
    double rawSum = 0;   // S: dSumm + the line costs of one portion
    double total100 = 0; // S * 100
    double markupPercent = 0;
    double markupAmount = 0; // S * 100 * markup / 100
    double salePrice = 0;    // (markup + 100) * S / 100, one portion
    QString output;          // out of the first line
    QString unit; // the unit of the norms and prices ("кг", "г", the recalculation's unit); empty: not known

    bool hasMarkup() const { return markupPercent != 0; }
};

// The card figures of a dish from its product lines (at least one). Nothing is rounded; no figure comes from
// a division by zero. Norms and unit prices are of one card unit: a kilogram unless the coefficients are
// stored (gross mass * 100 / kN and cost / gross mass * kP, grams with both 1); with the unit recalculation,
// of the chosen unit (norm * Koef, price / Koef * kP), so that norm x price is the line's sum.
CostingFigures computeCostingFigures(const QList<model::DishLine> &lines, const CostingParams &params,
                                     const UnitRecalc &unit, const QDate &date, double extraMarkup,
                                     const QString &dishCode);

} // namespace costing
