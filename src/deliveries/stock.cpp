/*
 * Works out the stock at a date from the movements alone. One grouped query gives per product the
 * net quantity and, over receipts only, the quantity and value received. Names and units are then
 * looked up for all the codes together, each row is converted from the base unit to the unit
 * shown, and the rows are sorted by name at the end.
 */
#include "deliveries/stock.h"

#include "data/connection_registry.h"
#include "deliveries/delivery_notes.h"
#include "deliveries/delivery_tables.h"
#include "products/price_lookup.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

#include <QCollator>
#include <algorithm>
#include <cmath>
#include <vector>

namespace deliveries {

StockReport stockOnDate(startup::AppContext &ctx, const QDate &date)
{
    requireTable(ctx, movesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(products::kCalcConnection);
    const QString q = QStringLiteral("norvena_q"), rq = QStringLiteral("norvena_rq"), rv = QStringLiteral("norvena_rv");
    const QString quantity = data::quoteName(movement::Quantity);
    const QString receipt = QStringLiteral("%1 = %2").arg(data::quoteName(movement::Kind)).arg(int(MoveKind::Receipt));
    // Issues lower the net quantity, but only receipts enter the two CASE sums, so neither an
    // issue nor a count difference shifts the average price.
    reg.requireQuery(QStringLiteral("SELECT %1, SUM(%2) AS %3, SUM(CASE WHEN %4 THEN %2 ELSE 0 END) AS %5, "
                                    "SUM(CASE WHEN %4 THEN %6 ELSE 0 END) AS %7 FROM %8 WHERE %9 <= ? GROUP BY %1")
                         .arg(data::quoteName(movement::Product), quantity, q, receipt, rq,
                              data::quoteName(movement::Value), rv, data::quoteName(movesTable(ctx)),
                              data::quoteName(movement::Date)),
                     {date});
    struct Sums {
        qint32 code;
        double quantity, received, value;
    };
    QList<Sums> sums;
    reg.forEachRecord([&] {
        sums.append({reg.field(movement::Product).toInt(), reg.field(q).toDouble(), reg.field(rq).toDouble(),
                     reg.field(rv).toDouble()});
    });
    QList<qint32> codes;
    for (const Sums &s : sums)
        codes << s.code;
    const QHash<qint32, QString> names = productNames(ctx, codes);
    const QHash<qint32, products::PurchaseUnit> units = products::purchaseUnits(ctx, codes);
    StockReport report;
    report.date = date;
    for (const Sums &s : sums) {
        StockRow row;
        row.code = s.code;
        row.name =
            names.contains(s.code) ? names.value(s.code) : QStringLiteral("[нет продукта с кодом %1]").arg(s.code);
        const products::PurchaseUnit unit = units.value(s.code);
        row.unit = unit.name;
        // The coefficient is units shown per base unit: 2500 g at 0.001 is 2.5 kg. Had 5000 g been
        // received for 400, perBase is 0.08, the average price 0.08 / 0.001 = 80 per kg and the
        // value 2500 * 0.08 = 200.
        row.quantity = std::round(s.quantity * unit.coefficient * 1e6) / 1e6;
        // Without a receipt there is no average: averagePrice stays empty and the value 0, so the
        // row adds nothing to the total.
        if (s.received > 0) {
            const double perBase = s.value / s.received;
            row.averagePrice = std::round(perBase / unit.coefficient * 10000) / 10000;
            row.value = std::round(s.quantity * perBase * 100) / 100;
        }
        report.total += row.value;
        report.rows.append(row);
    }
    // By name as the user's language sorts it: each name's collation key is made once, not at every
    // comparison (100 000 products).
    const QCollator collator;
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(size_t(report.rows.size()));
    for (qsizetype i = 0; i < report.rows.size(); ++i)
        keys.emplace_back(collator.sortKey(report.rows[i].name), i);
    // Products of the same name are ordered by code. The comparison reads report.rows, so the rows
    // are moved out only after the sort.
    std::sort(keys.begin(), keys.end(), [&report](const auto &a, const auto &b) {
        const int c = a.first.compare(b.first);
        return c != 0 ? c < 0 : report.rows[a.second].code < report.rows[b.second].code;
    });
    QList<StockRow> sorted;
    sorted.reserve(report.rows.size());
    for (const auto &k : keys)
        sorted.append(std::move(report.rows[k.second]));
    report.rows = std::move(sorted);
    report.total = std::round(report.total * 100) / 100;
    return report;
}

} // namespace deliveries
