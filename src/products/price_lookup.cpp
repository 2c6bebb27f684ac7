/*
 * Works out the price of a product from its price row, raising it by the row's own markup, the
 * markup of a point of sale and the global markup, and multiplying by the unit's coefficient on
 * request. priceQuote does this for one product; its queries share one connection, so it takes the
 * fields it needs before the next query runs. purchaseUnits finds the units of many products in
 * two batched passes, first the price rows and then the units they name. Both accept a product
 * only when exactly one price row matches, as several would leave the choice open.
 */
#include "products/price_lookup.h"

#include "data/connection_registry.h"
#include "products/product_tables.h"
#include "startup/app_context.h"
#include "startup/helpers.h"

#include <QSet>
#include <cmath>

namespace products {

namespace {
// 200 with a markup of 15 gives 115 * 200 / 100 = 230; with -10, a discount, it gives 180.
double applyMarkup(double value, double percent)
{
    return (100.0 + percent) * value / 100.0;
}
} // namespace

double unitCoefficient(startup::AppContext &ctx, qint32 unitId)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(unit::Koef, data::quoteName(unitsTable(ctx)), unit::ID),
        {unitId});
    // A coefficient of 1 leaves the price as it is. It stands in when the unit is not found, when
    // its ID occurs more than once and when the coefficient is null.
    if (reg.recordCount() != 1)
        return 1;
    return numberField(unit::Koef, reg.field(unit::Koef)).value_or(1.0);
}

PriceQuote priceQuote(startup::AppContext &ctx, qint32 supplierCode, qint32 productCode, bool withOwnMarkup,
                      qint32 pointOfSale, bool perUnit)
{
    // Read first: a setting that is not a number then fails every lookup alike, whatever the rows hold.
    const double globalMarkup = startup::globalMarkup(ctx.settings);

    // Product code 0 is looked up as 1, in the point of sale's query as well; purchaseUnits does
    // the same, and the two must agree.
    const qint32 productKey = productCode == 0 ? 1 : productCode;
    data::ConnectionRegistry &reg = ctx.registry;
    const QString table = data::quoteName(pricesTable(ctx));

    reg.select(kCalcConnection);
    // Without a supplier only rows with ID_Sel above 0 are taken. The same table is also read by
    // ID_Real, further down, for the markup of a point of sale.
    if (supplierCode != 0)
        reg.requireQuery(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = ?")
                             .arg(price::Price, price::Nac, price::EdI, table, price::ID_Sel, price::KodProd),
                         {supplierCode, productKey});
    else
        reg.requireQuery(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 > 0")
                             .arg(price::Price, price::Nac, price::EdI, table, price::KodProd, price::ID_Sel),
                         {productKey});
    PriceQuote quote;
    // No row, or more than one, leaves the quote unpriced. As priced is set only after this test,
    // a caller can tell a stored price of 0 from a missing one.
    if (reg.recordCount() != 1)
        return quote;
    quote.priced = true;

    double value = numberField(price::Price, reg.field(price::Price)).value_or(0.0);
    const auto ownMarkup = numberField(price::Nac, reg.field(price::Nac));
    const auto unitField = numberField(price::EdI, reg.field(price::EdI));
    if (withOwnMarkup && ownMarkup)
        value = applyMarkup(value, *ownMarkup);

    double coefficient = 1;
    if (unitField) {
        quote.unit = qint32(qRound64(*unitField));
        coefficient = unitCoefficient(ctx, *quote.unit);
    }

    if (pointOfSale != 0) {
        reg.select(kCalcConnection);
        reg.requireQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                             .arg(price::Nac, table, price::ID_Real, price::KodProd),
                         {pointOfSale, productKey});
        // The point's markup applies on top of the row's own one, not in place of it. With no
        // single row, or a null markup, the value stays as it was.
        if (reg.recordCount() == 1) {
            if (const auto pointMarkup = numberField(price::Nac, reg.field(price::Nac)))
                value = applyMarkup(value, *pointMarkup);
        }
    }

    // A price of 200 with an own markup of 10 is 220, a point markup of 5 makes it 231, a
    // coefficient of 2 gives 462 per unit, and a global markup of 20 gives 120 * 462 / 100 =
    // 554.4.
    quote.value = (globalMarkup + 100.0) * (perUnit ? coefficient * value : value) / 100.0;
    return quote;
}

double productPrice(startup::AppContext &ctx, qint32 supplierCode, qint32 productCode, bool withOwnMarkup,
                    qint32 pointOfSale, bool perUnit)
{
    // Whether the product was priced at all is lost here; a caller that needs to know must use
    // priceQuote.
    return priceQuote(ctx, supplierCode, productCode, withOwnMarkup, pointOfSale, perUnit).value;
}

PurchaseUnit purchaseUnit(startup::AppContext &ctx, qint32 productCode)
{
    // Works for code 0 too, since the result is keyed by the code asked for and not by the 1 it is
    // looked up as.
    return purchaseUnits(ctx, {productCode}).value(productCode);
}

namespace {

// Bound values per query, well inside the engine's limit.
constexpr int kChunk = 500;

QString marks(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m.append(QStringLiteral("?"));
    return m.join(QLatin1Char(','));
}

// Runs the query `sqlFor(marks)` gives over the keys, kChunk bound values at a time, and calls `onRecord`
// for every record of every chunk.
template <typename SqlFor, typename OnRecord>
void forEachRecordOfKeys(data::ConnectionRegistry &reg, const QList<qint32> &keys, SqlFor sqlFor, OnRecord onRecord)
{
    // 1200 keys run as 500, 500 and 200. An empty list runs no query, so the SQL never contains an
    // empty IN ().
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const QList<qint32> chunk = keys.mid(from, kChunk);
        QVariantList params;
        for (qint32 key : chunk)
            params.append(key);
        reg.select(kCalcConnection);
        reg.requireQuery(sqlFor(marks(chunk.size())), params);
        reg.forEachRecord(onRecord);
    }
}

} // namespace

QHash<qint32, PurchaseUnit> purchaseUnits(startup::AppContext &ctx, const QList<qint32> &codes)
{
    data::ConnectionRegistry &reg = ctx.registry;
    const QString prices = data::quoteName(pricesTable(ctx));
    const QString units = data::quoteName(unitsTable(ctx));

    // The price rows of the products: a product counts its rows, the unit of a single row is kept.
    struct Rows {
        int count = 0;
        std::optional<qint32> unit;
    };
    QHash<qint32, Rows> rows;
    QList<qint32> asked;
    QSet<qint32> seen; // a list's contains() made 100 000 codes take seconds
    // Every key goes in once: a key repeated in two chunks would have its rows counted twice and
    // the product would lose its unit.
    for (qint32 code : codes) {
        const qint32 key = code == 0 ? 1 : code;
        if (!seen.contains(key)) {
            seen.insert(key);
            asked.append(key);
        }
    }
    const auto priceRowsSql = [&](const QString &keyMarks) {
        return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4) AND %5 > 0")
            .arg(price::KodProd, price::EdI, prices, keyMarks, price::ID_Sel);
    };
    forEachRecordOfKeys(reg, asked, priceRowsSql, [&] {
        const auto key = numberField(price::KodProd, reg.field(price::KodProd));
        if (!key)
            return;
        Rows &r = rows[qint32(qRound64(*key))];
        // Counted before the unit is looked at, so a row without a unit still makes a second row
        // ambiguous.
        ++r.count;
        const auto unitField = numberField(price::EdI, reg.field(price::EdI));
        // Each further row overwrites the unit, which does no harm because it is used only when
        // the count is 1.
        r.unit = unitField ? std::optional<qint32>(qint32(qRound64(*unitField))) : std::nullopt;
    });

    // The units those rows name: a unit counts only when exactly one row of the units table has its ID.
    QList<qint32> unitIds;
    // Products with several rows drop out here. The IDs are kept distinct for the same reason as
    // the product keys: a repeat across chunks would count one unit twice.
    for (const Rows &r : std::as_const(rows))
        if (r.count == 1 && r.unit && !unitIds.contains(*r.unit))
            unitIds.append(*r.unit);
    struct Unit {
        int count = 0;
        PurchaseUnit unit;
    };
    QHash<qint32, Unit> found;
    const auto unitsSql = [&](const QString &keyMarks) {
        return QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 IN (%5)")
            .arg(unit::ID, unit::Pref, unit::Koef, units, keyMarks);
    };
    forEachRecordOfKeys(reg, unitIds, unitsSql, [&] {
        const auto id = numberField(unit::ID, reg.field(unit::ID));
        if (!id)
            return;
        Unit &u = found[qint32(qRound64(*id))];
        ++u.count;
        // Stays empty unless the name is not blank and the coefficient is finite and above 0. The
        // row has been counted all the same, so an unusable duplicate still rules the unit out.
        u.unit = PurchaseUnit();
        const auto coefficient = numberField(unit::Koef, reg.field(unit::Koef));
        const QVariant pref = reg.field(unit::Pref);
        const QString name = pref.isNull() ? QString() : pref.toString().trimmed();
        if (coefficient && std::isfinite(*coefficient) && *coefficient > 0 && !name.isEmpty())
            u.unit = {name, *coefficient};
    });

    // Every code asked for gets an entry, with an empty unit where none was found. Codes 0 and 1
    // get separate entries from the same rows.
    QHash<qint32, PurchaseUnit> result;
    for (qint32 code : codes) {
        const Rows r = rows.value(code == 0 ? 1 : code);
        PurchaseUnit unit;
        if (r.count == 1 && r.unit) {
            const auto u = found.constFind(*r.unit);
            if (u != found.constEnd() && u->count == 1)
                unit = u->unit;
        }
        result.insert(code, unit);
    }
    return result;
}

} // namespace products
