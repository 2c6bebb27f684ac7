#include "products/markup_rules.h"

#include "data/connection_registry.h"
#include "products/price_list.h"
#include "products/price_lookup.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

namespace products {

namespace {
const QString kPointName = QStringLiteral("norvena_point");
const QString kCount = QStringLiteral("norvena_count");

QString qualified(const QString &alias, const QString &column)
{
    return alias + QLatin1Char('.') + data::quoteName(column);
}

qint32 keyOf(const QString &column, const QVariant &value)
{
    return qint32(qRound64(numberField(column, value).value_or(0)));
}
} // namespace

double markupBase(startup::AppContext &ctx, qint32 supplierCode, qint32 code)
{
    return Prod_Price(ctx, supplierCode, code, true, 0, false);
}

double salePrice(double base, std::optional<double> markup)
{
    if (!markup)
        return base;
    return base * (100.0 + *markup) / 100.0;
}

std::optional<double> markupForPrice(double price, double base)
{
    if (base == 0)
        return std::nullopt;
    return (price - base) / base * 100.0;
}

QList<QStringList> Show_Nac(startup::AppContext &ctx, qint32 code, double base)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    reg.requireQuery(
        QStringLiteral("SELECT %1, %2 AS %3 FROM %4 r INNER JOIN %5 pt ON %6 = %7 WHERE %8 = ? ORDER BY %9")
            .arg(qualified(QStringLiteral("r"), price::Nac), qualified(QStringLiteral("pt"), outlet::Name), kPointName,
                 data::quoteName(pricesTable(ctx)), data::quoteName(pointsOfSaleTable(ctx)),
                 qualified(QStringLiteral("pt"), outlet::ID), qualified(QStringLiteral("r"), price::ID_Real),
                 qualified(QStringLiteral("r"), price::KodProd), qualified(QStringLiteral("r"), price::ID)),
        {code});
    QList<QStringList> rows;
    reg.forEachRecord([&] {
        const auto markup = numberField(price::Nac, reg.BD_Field(price::Nac));
        rows.append({reg.BD_Field(kPointName).toString(), money(markup), money(salePrice(base, markup))});
    });
    return rows;
}

int pointsOfSaleCount(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    reg.requireQuery(
        QStringLiteral("SELECT COUNT(*) AS %1 FROM %2").arg(kCount, data::quoteName(pointsOfSaleTable(ctx))));
    return reg.BD_Field(kCount).toInt();
}

std::optional<qint32> pointByName(startup::AppContext &ctx, const QString &name)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    reg.requireQuery(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(data::quoteName(outlet::ID), data::quoteName(pointsOfSaleTable(ctx)), data::quoteName(outlet::Name)),
        {name});
    if (reg.BD_Count() < 1)
        return std::nullopt;
    return keyOf(outlet::ID, reg.BD_Field(outlet::ID));
}

std::optional<PointChoice> pointChoice(startup::AppContext &ctx, qint32 code, const QString &cellText)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    reg.requireQuery(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 NOT IN (SELECT %4 FROM %5 WHERE %6 = ? AND %4 IS "
                                    "NOT NULL)")
                         .arg(data::quoteName(outlet::ID), data::quoteName(outlet::Name),
                              data::quoteName(pointsOfSaleTable(ctx)), data::quoteName(price::ID_Real),
                              data::quoteName(pricesTable(ctx)), data::quoteName(price::KodProd)),
                     {code});
    if (reg.BD_Count() < 1)
        return std::nullopt;
    PointChoice choice;
    reg.forEachRecord([&] {
        choice.names << reg.BD_Field(outlet::Name).toString();
        choice.keys << keyOf(outlet::ID, reg.BD_Field(outlet::ID));
    });
    if (const auto own = pointByName(ctx, cellText)) {
        choice.names << cellText;
        choice.keys << *own;
        choice.selected = int(choice.names.size()) - 1;
        choice.rowPoint = *own;
    } else if (!cellText.isEmpty()) {
        choice.currentMissing = true;
    }
    return choice;
}

void Nac_Name_Rec(startup::AppContext &ctx, qint32 code, qint32 rowPoint, std::optional<double> markup,
                  qint32 pickedPoint)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    bool existing = false;
    // A row without a point of sale is a new rule; looking for ID_Real = 0 could find a price row.
    if (rowPoint != 0) {
        reg.requireQuery(selectAllSql(pricesTable(ctx)) +
                             QStringLiteral(" WHERE %1 = ? AND %2 = ?")
                                 .arg(data::quoteName(price::ID_Real), data::quoteName(price::KodProd)),
                         {rowPoint, code});
        existing = reg.BD_Count() > 0;
    } else {
        openTableForAdding(ctx, kCalcConnection, pricesTable(ctx));
    }
    if (existing)
        reg.BD_Edit();
    else
        reg.BD_AddNew();
    reg.BD_SetField(price::KodProd, code);
    if (markup)
        reg.BD_SetField(price::Nac, *markup);
    else
        reg.BD_SetField(price::ID_Real, pickedPoint);
    reg.BD_SetField(price::Date, ctx.today());
    reg.BD_Update();
}

bool Nac_Del(startup::AppContext &ctx, qint32 code, const QString &pointName)
{
    const auto point = pointByName(ctx, pointName);
    if (!point)
        return false;
    data::ConnectionRegistry &reg = ctx.registry;
    reg.BD_Select(kCalcConnection);
    reg.BD_Execute(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
            .arg(data::quoteName(pricesTable(ctx)), data::quoteName(price::ID_Real), data::quoteName(price::KodProd)),
        {*point, code});
    return true;
}

} // namespace products
