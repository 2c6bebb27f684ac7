#pragma once
// Stock on hand at a date, worked out from the stock movements: per product the quantity (kept in the
// product's base unit, shown in the unit of its price row), the average purchase price weighted over its
// receipts up to that date and the value of what is there.
#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace startup {
class AppContext;
}

namespace deliveries {

struct StockRow {
    qint32 code = 0;
    QString name;
    QString unit;                       // of the product's price row (г without one)
    double quantity = 0;                // in that unit; below 0 when more was issued than received
    std::optional<double> averagePrice; // per that unit; none without a receipt
    double value = 0;                   // quantity * average price
};

struct StockReport {
    QDate date;
    QList<StockRow> rows; // every product with a movement up to the date, by name
    double total = 0;
};

// Movements dated up to and including `date`.
StockReport stockOnDate(startup::AppContext &ctx, const QDate &date);

} // namespace deliveries
