#pragma once
// The deliveries of one product, as its window lists them: the posted lines of the notes with their date,
// supplier, number, quantity and price, and the purchase price over time for the chart beside them.
#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace startup {
class AppContext;
}

namespace deliveries {

struct ProductDelivery {
    QDate date;
    QString supplier; // the supplier's name; empty when the supplier is gone
    QString number;   // the supplier's note number
    double quantity = 0;
    QString unit;                      // the line's unit
    std::optional<double> coefficient; // of that unit; nullopt when it has none above 0
    double price = 0;                  // per that unit
};
// The product's posted delivery lines, oldest first (by delivery date, then in the order of posting).
QList<ProductDelivery> productDeliveries(startup::AppContext &ctx, qint32 product);

struct PricePoint {
    QDate date;
    double price = 0;
    bool operator==(const PricePoint &) const = default;
};
struct PriceHistory {
    QString unit; // the unit the prices are for: the latest delivery's
    QList<PricePoint> points;
};
// The purchase price of each delivery in the unit of the latest one (prices in other units converted by
// the units' coefficients, to four decimals); a delivery in another unit that has no coefficient, or
// whose unit the latest one lacks a coefficient for, is left out rather than drawn at a wrong height.
PriceHistory priceHistory(const QList<ProductDelivery> &deliveries);

} // namespace deliveries
