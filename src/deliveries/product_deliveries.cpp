/*
 * Reads the posted lines of one product and turns them into a price curve. productDeliveries joins
 * each line with its note, supplier and unit and returns the lines in date order; priceHistory
 * works on that list alone, without the database, and relies on the order to find the latest
 * delivery, whose unit sets the scale.
 */
#include "deliveries/product_deliveries.h"

#include "data/connection_registry.h"
#include "deliveries/delivery_tables.h"
#include "products/price_rows.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

#include <cmath>

namespace deliveries {

namespace {
QString q(const QString &name)
{
    return data::quoteName(name);
}
} // namespace

QList<ProductDelivery> productDeliveries(startup::AppContext &ctx, qint32 product)
{
    requireTable(ctx, linesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kCalcConnection);
    const QString date = QStringLiteral("norvena_date"), number = QStringLiteral("norvena_number"),
                  supplier = QStringLiteral("norvena_supplier"), unit = QStringLiteral("norvena_unit"),
                  koef = QStringLiteral("norvena_koef");
    // Suppliers and units are joined with LEFT JOIN, so a line whose supplier or unit was deleted
    // still appears, with an empty name or no coefficient. The arg calls fill the lowest free
    // numbers in turn: %1 to %9, %10 to %18, %19 to %25.
    const QString sql =
        QStringLiteral("SELECT n.%1 AS %2, n.%3 AS %4, s.%5 AS %6, l.%7, l.%8, u.%9 AS %10, u.%11 AS %12 "
                       "FROM %13 l JOIN %14 n ON n.%15 = l.%16 LEFT JOIN %17 s ON s.%18 = n.%19 "
                       "LEFT JOIN %20 u ON u.%21 = l.%22 WHERE l.%23 = ? AND l.%24 IS NOT NULL "
                       "ORDER BY n.%1, l.%24, l.%25")
            .arg(q(note::Date), date, q(note::Number), number, q(products::supplier::Name), supplier, q(line::Quantity),
                 q(line::Price), q(products::unit::Pref))
            .arg(unit, q(products::unit::Koef), koef, q(linesTable(ctx)), q(notesTable(ctx)), q(note::ID),
                 q(line::Note), q(products::suppliersTable(ctx)), q(products::supplier::ID))
            .arg(q(note::Supplier), q(products::unitsTable(ctx)), q(products::unit::ID), q(line::Unit),
                 q(line::Product), q(line::Posted), q(line::ID));
    reg.requireQuery(sql, {product});
    QList<ProductDelivery> out;
    reg.forEachRecord([&] {
        ProductDelivery d;
        d.date = products::storedDate(reg.field(date));
        d.number = reg.field(number).toString();
        d.supplier = reg.field(supplier).toString();
        d.quantity = reg.field(line::Quantity).toDouble();
        d.unit = reg.field(unit).toString();
        const std::optional<double> k = products::numberField(products::unit::Koef, reg.field(koef));
        // priceHistory multiplies and divides by this value, so only a finite number above 0 is
        // let through.
        if (k && *k > 0 && std::isfinite(*k))
            d.coefficient = k;
        d.price = reg.field(line::Price).toDouble();
        out.append(d);
    });
    return out;
}

PriceHistory priceHistory(const QList<ProductDelivery> &deliveries)
{
    PriceHistory out;
    if (deliveries.isEmpty())
        return out;
    // The latest delivery: the last by date (the list is in date order).
    const ProductDelivery &latest = deliveries.last();
    out.unit = latest.unit;
    for (const ProductDelivery &d : deliveries) {
        // 0.25 per gram at coefficient 1000, with the latest delivery in kilograms at coefficient
        // 1, becomes 0.25 * 1000 / 1 = 250 per kilogram.
        if (d.coefficient && latest.coefficient) {
            // A price per unit times its coefficient is the price per base unit.
            const double price = d.price * *d.coefficient / *latest.coefficient;
            out.points.append({d.date, std::round(price * 1e4) / 1e4});
        } else if (d.unit == latest.unit) {
            out.points.append({d.date, d.price});
        }
    }
    return out;
}

} // namespace deliveries
