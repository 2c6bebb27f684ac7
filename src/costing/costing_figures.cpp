/*
 * Turns settings and a dish's product lines into card figures in stages that feed each other by
 * value. readCostingParams gives the parameters, lookupUnitRecalc uses them to decide whether a
 * unit from the database applies, and computeCostingFigures takes both results and does arithmetic
 * alone, without settings or tables. Bad settings come back as a list of problems beside usable
 * defaults instead of stopping the calculation.
 */
#include "costing/costing_figures.h"

#include "data/connection_registry.h"
#include "model/menu_model.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

#include <cmath>

namespace costing {

namespace {

namespace key = platform::settings;

SettingProblem problem(const key::Place &p, const QString &value, const QString &fallback)
{
    const startup::SettingTypeError error(p.section, p.key, value);
    return {p.section + QLatin1Char('\\') + p.key,
            error.message() + QStringLiteral("\nИспользуется значение по умолчанию: ") + fallback};
}

// A coefficient: 1 when absent or empty; a value that is not a usable factor is a problem. `stored` is set
// when the key holds a text.
double readCoefficient(const startup::SettingsStore &settings, const key::Key &k, QList<SettingProblem> &problems,
                       bool &stored)
{
    const key::Place p = key::at(k);
    const QString text = settings.text(p);
    if (text.trimmed().isEmpty())
        return 1;
    // Set before the value is checked, so a text rejected below still counts as stored and turns
    // the kilogram default off. It is never cleared here, which lets both coefficients share one
    // flag.
    stored = true;
    const auto value = startup::SettingsStore::toDouble(text);
    if (!value || !std::isfinite(*value) || *value == 0) {
        problems.append(problem(p, text, QStringLiteral("1")));
        return 1;
    }
    return *value;
}

int readWhole(const startup::SettingsStore &settings, const key::Key &k, QList<SettingProblem> &problems)
{
    const key::Place p = key::at(k);
    const QString text = settings.text(p);
    if (text.trimmed().isEmpty())
        return 0;
    const auto value = startup::SettingsStore::toInt(text);
    if (!value) {
        problems.append(problem(p, text, QStringLiteral("0")));
        return 0;
    }
    return *value;
}

} // namespace

CostingParamsReading readCostingParams(const startup::SettingsStore &settings)
{
    CostingParamsReading r;
    bool stored = false;
    r.params.priceCoefficient = readCoefficient(settings, key::Calc_dKoefPrice, r.problems, stored);
    r.params.normCoefficient = readCoefficient(settings, key::Calc_dKoefNorm, r.problems, stored);
    r.params.kilograms = !stored;
    r.params.startSum = readWhole(settings, key::Calc_dSumm, r.problems);
    // Any text other than exactly "0" switches it on, an empty one too; while recalcUnit stays 0,
    // recalcWanted() still answers false.
    r.params.recalcSwitch = settings.text(key::Calc_bReCalcPrice) != QLatin1String("0");
    const QString unitText = settings.text(key::Calc_lCodeReCalc);
    // "0" means no unit chosen; only a switched-on recalculation needs the number.
    if (unitText != QLatin1String("0"))
        r.params.recalcUnit = readWhole(settings, key::Calc_lCodeReCalc, r.problems);
    return r;
}

UnitRecalc lookupUnitRecalc(startup::AppContext &ctx, const CostingParams &params)
{
    if (!params.recalcWanted())
        return {};
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kCalcConnection);
    reg.requireQuery(QStringLiteral("SELECT * FROM %1 WHERE %2=?")
                         .arg(data::quoteName(products::unitsTable(ctx)), products::unit::ID),
                     {params.recalcUnit});
    // No record or several for the ID counts as Off, so the unit follows from the coefficients;
    // Unusable further down takes the unit prices off the card instead.
    if (reg.recordCount() != 1)
        return {};
    const QString name = reg.field(products::unit::Pref).toString().trimmed();
    std::optional<double> coefficient;
    try {
        coefficient = products::numberField(products::unit::Koef, reg.field(products::unit::Koef));
    } catch (const products::BadValueError &) {
        // A Koef that cannot be read as a number is handled like an empty one and ends as
        // Unusable, not as an exception.
        coefficient.reset();
    }
    if (!coefficient || !std::isfinite(*coefficient) || *coefficient == 0)
        return {UnitRecalc::Kind::Unusable, 0, name};
    return {UnitRecalc::Kind::Apply, *coefficient, name};
}

QString unusableUnitMessage(int unitId, const QString &unitsTable)
{
    return QStringLiteral("Коэффициент единицы измерения с кодом %1 (таблица %2) не задан или равен нулю.\n"
                          "Цены за единицу на карточке не указаны.")
        .arg(unitId)
        .arg(unitsTable);
}

namespace {

double roundedTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

ShownDecimals shownDecimals(double norm, double price, double sum)
{
    const double kopecks = std::round(sum * 100);
    // Price decimals vary fastest, so the norm gets another digit only after prices with 2 to 6
    // digits have failed. With norm 1.2345, price 100 and sum 123.45, three norm digits miss 12345
    // kopecks for every p, four hit it at once, and the result is {4, 2}.
    for (int n = 3; n <= 6; ++n)
        for (int p = 2; p <= 6; ++p)
            if (std::round(roundedTo(norm, n) * roundedTo(price, p) * 100) == kopecks)
                return {n, p};
    return {6, 6};
}

CostingFigures computeCostingFigures(const QList<model::DishLine> &lines, const CostingParams &params,
                                     const UnitRecalc &unit, const QDate &date, double extraMarkup,
                                     const QString &dishCode)
{
    CostingFigures f;
    f.date = date;
    f.dishCode = dishCode;
    const double kP = params.priceCoefficient;
    const double kN = params.normCoefficient;
    // Grams of the dish base in one card unit.
    double gramsPerUnit = 1;
    if (unit.kind == UnitRecalc::Kind::Apply) {
        gramsPerUnit = 1 / unit.coefficient;
        f.unit = unit.name;
    } else if (unit.kind == UnitRecalc::Kind::Off && params.kilograms) {
        gramsPerUnit = 1000;
        f.unit = QStringLiteral("кг");
    } else if (unit.kind == UnitRecalc::Kind::Off && kN == 1 && kP == 1) {
        // Stored coefficients name a unit only as 1 and 1 or 1000 and 1000; any other pair leaves
        // f.unit empty, as an Unusable unit does.
        f.unit = QStringLiteral("г");
    } else if (unit.kind == UnitRecalc::Kind::Off && kN == 1000 && kP == 1000) {
        f.unit = QStringLiteral("кг");
    }
    // startSum enters once, as part of one portion's cost, and belongs to no line: with 2 here and
    // line costs of 12, S is 14 and total100 is 1400, while the lines add up to 1200.
    double sum = params.startSum;
    if (!lines.isEmpty())
        f.dishName = lines.first().dishName;

    int i = 0;
    for (const model::DishLine &p : lines) {
        CostingLine line;
        line.number = ++i;
        line.name = p.fullName;
        // With kN and kP 1 and 1000 grams per unit, a gross of 50 gives 50 * 100 / 1 / 1000 = 5;
        // at cost 12 the price below is 12 / 50 * 1000 = 240, and 5 * 240 is the line's 1200.
        line.norm = p.gross * 100.0 / kN / gramsPerUnit;
        if (!std::isfinite(line.norm))
            line.norm = 0;
        // Without a gross mass, or in a unit that has no coefficient, the line has no price per unit.
        if (p.gross != 0 && unit.kind != UnitRecalc::Kind::Unusable) {
            double price = p.cost / p.gross * kP;
            if (unit.kind == UnitRecalc::Kind::Apply)
                price = price / unit.coefficient * kP;
            else
                price *= gramsPerUnit;
            if (std::isfinite(price))
                line.unitPrice = price;
        }
        line.sum100 = p.cost * 100.0;
        if (line.unitPrice) {
            const ShownDecimals d = shownDecimals(line.norm, *line.unitPrice, line.sum100);
            line.normDecimals = d.norm;
            line.priceDecimals = d.price;
        }
        sum += p.cost;
        f.lines.push_back(std::move(line));
    }

    f.rawSum = sum;
    f.total100 = sum * 100.0;
    f.markupPercent = extraMarkup;
    if (extraMarkup != 0)
        f.markupAmount = sum * 100.0 * extraMarkup / 100.0;
    // For S 14 and a markup of 50 this is 150 * 14 / 100 = 21 for one portion, while markupAmount
    // above is 700 for a hundred.
    f.salePrice = (extraMarkup + 100.0) * sum / 100.0;
    if (!lines.isEmpty())
        f.output = lines.first().output;
    return f;
}

} // namespace costing
