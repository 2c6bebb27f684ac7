#include "products/price_lookup.h"

#include "data/connection_registry.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/helpers.h"

#include <cmath>

namespace products {

namespace {
double applyMarkup(double value, double percent) { return (100.0 + percent) * value / 100.0; }
} // namespace

double EdI_Koef(startup::AppContext &ctx, qint32 lngKodEdI)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    reg.requireQuery(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(unit::Koef, data::quoteName(unitsTable(ctx)), unit::ID),
        {lngKodEdI});
    if (reg.BD_Count() != 1)
        return 1;
    return numberField(unit::Koef, reg.BD_Field(unit::Koef)).value_or(1.0);
}

PriceQuote priceQuote(startup::AppContext &ctx, qint32 lngKodSel, qint32 lngKodProd, bool bNac, qint32 lngKodReal,
                      bool bEdI)
{
    // Read first: a setting that is not a number then fails every lookup alike, whatever the rows hold.
    const double globalMarkup = startup::Global_Markup(ctx.settings);

    const qint32 kodProd = lngKodProd == 0 ? 1 : lngKodProd;
    data::ConnectionRegistry &reg = ctx.registry;
    const QString table = data::quoteName(pricesTable(ctx));

    reg.BD_Select(kCalcConnection);
    if (lngKodSel != 0)
        reg.requireQuery(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = ?")
                         .arg(price::Price, price::Nac, price::EdI, table, price::ID_Sel, price::KodProd),
                     {lngKodSel, kodProd});
    else
        reg.requireQuery(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 > 0")
                         .arg(price::Price, price::Nac, price::EdI, table, price::KodProd, price::ID_Sel),
                     {kodProd});
    PriceQuote quote;
    if (reg.BD_Count() != 1)
        return quote;
    quote.priced = true;

    double value = numberField(price::Price, reg.BD_Field(price::Price)).value_or(0.0);
    const auto ownNac = numberField(price::Nac, reg.BD_Field(price::Nac));
    const auto edi = numberField(price::EdI, reg.BD_Field(price::EdI));
    if (bNac && ownNac)
        value = applyMarkup(value, *ownNac);

    double coefficient = 1;
    if (edi) {
        quote.unit = qint32(qRound64(*edi));
        coefficient = EdI_Koef(ctx, *quote.unit);
    }

    if (lngKodReal != 0) {
        reg.BD_Select(kCalcConnection);
        reg.requireQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                         .arg(price::Nac, table, price::ID_Real, price::KodProd),
                     {lngKodReal, kodProd});
        if (reg.BD_Count() == 1) {
            if (const auto ruleNac = numberField(price::Nac, reg.BD_Field(price::Nac)))
                value = applyMarkup(value, *ruleNac);
        }
    }

    quote.value = (globalMarkup + 100.0) * (bEdI ? coefficient * value : value) / 100.0;
    return quote;
}

double Prod_Price(startup::AppContext &ctx, qint32 lngKodSel, qint32 lngKodProd, bool bNac, qint32 lngKodReal,
                  bool bEdI)
{
    return priceQuote(ctx, lngKodSel, lngKodProd, bNac, lngKodReal, bEdI).value;
}

PurchaseUnit purchaseUnit(startup::AppContext &ctx, qint32 lngKodProd)
{
    const qint32 kodProd = lngKodProd == 0 ? 1 : lngKodProd;
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    reg.requireQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 > 0")
                         .arg(price::EdI, data::quoteName(pricesTable(ctx)), price::KodProd, price::ID_Sel),
                     {kodProd});
    PurchaseUnit unit;
    if (reg.BD_Count() != 1)
        return unit;
    const auto edi = numberField(price::EdI, reg.BD_Field(price::EdI));
    if (!edi)
        return unit;
    reg.requireQuery(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                         .arg(unit::Pref, unit::Koef, data::quoteName(unitsTable(ctx)), unit::ID),
                     {qint32(qRound64(*edi))});
    if (reg.BD_Count() != 1)
        return unit;
    const auto koef = numberField(unit::Koef, reg.BD_Field(unit::Koef));
    // Without a usable coefficient a quantity in that unit cannot be stated: the product counts in grams.
    if (!koef || !std::isfinite(*koef) || *koef <= 0)
        return unit;
    const QVariant pref = reg.BD_Field(unit::Pref);
    const QString name = pref.isNull() ? QString() : pref.toString().trimmed();
    // A unit without a name could not be told from grams: it counts as grams too.
    if (name.isEmpty())
        return unit;
    unit.name = name;
    unit.coefficient = *koef;
    return unit;
}

} // namespace products
