#pragma once
// Price rows as typed values, for the commands that make them (a posted delivery note): read a product's
// rows, add one, rewrite one, delete one. Each call selects connection 1 and leaves it current; callers
// that must be atomic run them inside their own write transaction.
#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace startup {
class AppContext;
}

namespace products {

struct PriceRecord {
    qint64 id = 0;                  // ID; 0 for a row not stored yet
    qint32 product = 0;             // KodProd
    qint32 supplier = 0;            // ID_Sel, above 0
    std::optional<double> quantity; // Kol
    std::optional<double> price;    // Price per unit of EdI
    std::optional<double> markup;   // Nac
    QDate date;                     // Date; invalid when empty or not a date
    QString dateText;               // Date as stored
    std::optional<qint32> unit;     // EdI
};

// The product's price rows (ID_Sel > 0), in stored order, whatever their supplier or unit.
QList<PriceRecord> priceRowsOf(startup::AppContext &ctx, qint32 product);
// Adds a price row and returns its ID.
qint64 insertPriceRow(startup::AppContext &ctx, const PriceRecord &row);
// Rewrites the supplier, quantity, price, date and unit of the row with that ID; its markup (the
// economist's) stays as it is. False when there is no such row.
bool updatePriceRow(startup::AppContext &ctx, const PriceRecord &row);
// Deletes the row with that ID (nothing when there is none).
void deletePriceRow(startup::AppContext &ctx, qint64 id);

// A stored date: ISO (yyyy-MM-dd, with a time or not) or dd.MM.yyyy; invalid otherwise.
QDate storedDate(const QVariant &value);

} // namespace products
