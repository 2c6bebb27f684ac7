#pragma once
// Price rows as typed values, for the commands that make them (a posted delivery note): read a product's
// rows, add one, rewrite one, retire one and bring it back. Nothing here writes a markup of an existing row or
// deletes a row, so a role that may not change markups may run them. Each call selects connection 1 and leaves it
// current; callers that must be atomic run them inside their own write transaction.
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
// Takes a price row out of the product's prices without deleting it: its supplier key turns negative, so
// that no lookup, list or rule counts it (a price row has ID_Sel > 0), and its markup stays with it.
void retirePriceRow(startup::AppContext &ctx, qint64 id);
// Makes a retired row a price row of that supplier again; false when it is not there (deleted meanwhile).
bool reinstatePriceRow(startup::AppContext &ctx, qint64 id, qint32 supplier);

// A stored date: ISO (yyyy-MM-dd, with a time or not) or dd.MM.yyyy; invalid otherwise.
QDate storedDate(const QVariant &value);

} // namespace products
