#include "products/price_lookup.h"

#include "data/connection_registry.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/helpers.h"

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

double Prod_Price(startup::AppContext &ctx, qint32 lngKodSel, qint32 lngKodProd, bool bNac, qint32 lngKodReal,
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
    if (reg.BD_Count() != 1)
        return 0;

    double value = numberField(price::Price, reg.BD_Field(price::Price)).value_or(0.0);
    const auto ownNac = numberField(price::Nac, reg.BD_Field(price::Nac));
    const auto edi = numberField(price::EdI, reg.BD_Field(price::EdI));
    if (bNac && ownNac)
        value = applyMarkup(value, *ownNac);

    double coefficient = 1;
    if (edi)
        coefficient = EdI_Koef(ctx, qint32(qRound64(*edi)));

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

    return (globalMarkup + 100.0) * (bEdI ? coefficient * value : value) / 100.0;
}

} // namespace products
