#pragma once
// The price, markup and unit lookups (modules Продукты and Един_Измерения). Both leave connection 1
// current with the result of their last query; a caller holding a cursor there opens it again.
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace startup {
class AppContext;
}

namespace products {

// The sale price of a product for one unit of the recipe's mass: purchase price -> own markup (withOwnMarkup) ->
// point-of-sale markup (pointOfSale)
// -> unit coefficient (perUnit) -> global markup. 0 when the product has not exactly one matching price row
// (supplierCode 0: any supplier).
// Throws SettingTypeError when the global markup setting is not a number, BadValueError for a stored
// value that is not a number, data::EngineError for engine failures.
double productPrice(startup::AppContext &ctx, qint32 supplierCode, qint32 productCode, bool withOwnMarkup,
                    qint32 pointOfSale, bool perUnit);

// productPrice with what the figure rests on: whether the product has its single price row (a product without
// one is priced 0, which the re-costing marks instead of taking as a price) and the unit of that row.
struct PriceQuote {
    double value = 0;           // what productPrice returns
    bool priced = false;        // exactly one matching price row
    std::optional<qint32> unit; // EdI of the price row, when it names one
};
PriceQuote priceQuote(startup::AppContext &ctx, qint32 supplierCode, qint32 productCode, bool withOwnMarkup,
                      qint32 pointOfSale, bool perUnit);

// The unit a product is bought in: the unit of its single price row. A product without one, or whose row
// names a unit missing from the units table (or one without a usable coefficient), counts in grams with
// coefficient 1, as the price lookup does.
struct PurchaseUnit {
    QString name = QStringLiteral("г");
    double coefficient = 1; // quantity in the unit = gross mass * coefficient
};
PurchaseUnit purchaseUnit(startup::AppContext &ctx, qint32 productCode);
// The same for many products with a few queries; every code asked for has its entry.
QHash<qint32, PurchaseUnit> purchaseUnits(startup::AppContext &ctx, const QList<qint32> &codes);

// Koef of the unit with that ID; 1 when not exactly one unit has it or its Koef is null.
double unitCoefficient(startup::AppContext &ctx, qint32 unitId);

} // namespace products
