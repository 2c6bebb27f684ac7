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
    int startSum = 0;            // dSumm, rounded to a whole number
    bool recalcSwitch = false;   // bReCalcPrice not "0"
    int recalcUnit = 0;          // lCodeReCalc; 0: none chosen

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
};

// Looks the chosen unit up in the units table (connection 1). Leaves connection 1 current.
// Throws data::EngineError when the engine fails.
UnitRecalc lookupUnitRecalc(startup::AppContext &ctx, const CostingParams &params);

// The message for an unusable unit coefficient, naming the unit and its table.
QString unusableUnitMessage(int unitId, const QString &unitsTable);

struct CostingLine {
    int number = 0;
    QString name;
    double norm = 0;                 // gross mass * 100 / kN: the quantity for 100 portions
    std::optional<double> unitPrice; // empty when the line has no gross mass or its unit is unusable
    double sum100 = 0;               // line cost * 100
};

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

    bool hasMarkup() const { return markupPercent != 0; }
};

// The card figures of a dish from its product lines (at least one). Nothing is rounded; no figure comes from
// a division by zero.
CostingFigures computeCostingFigures(const QList<model::DishLine> &lines, const CostingParams &params,
                                     const UnitRecalc &unit, const QDate &date, double extraMarkup,
                                     const QString &dishCode);

} // namespace costing
