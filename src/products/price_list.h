#pragma once
// The price list of the product window: the price rows of a product (its deliveries) as stored, and the
// write of one field of one of them (a price, a markup or a unit) when the user corrects it.
#include "startup/problem.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

namespace startup {
class AppContext;
}

namespace products {

// Columns of the price list, from 0.
namespace priceColumn {
constexpr int Supplier = 0, Quantity = 1, Price = 2, Markup = 3, Date = 4, SupplierId = 5, RowId = 6, Unit = 7,
              Count = 8;
}

// A number with two decimals in the user's format ("0.00"), empty for none.
QString money(std::optional<double> value);
// A number as stored, in the user's format.
QString plainNumber(std::optional<double> value);
// A stored delivery date as the list shows it: in the user's short date format with a four-digit year
// (dd.MM.yyyy in Russian, and so where the locale has no language of its own). The date is read as
// storedDate reads it (price_rows.h); any other text shows as it is stored.
QString shownDate(const QString &stored);
// What a numeric entry holds: an empty text is 0; nullopt when the text is not a number.
std::optional<double> cellNumber(const QString &text);
// The box for an entry that is not a number: what (e.g. "Цена") + " \"" + text + "\" не является числом".
QString notANumberText(const QString &what, const QString &text);

// What a typed price or markup may be: a purchase price or a price-list markup not below 0, a sale
// price above 0, a markup for a point of sale above -100 (a negative one is a discount).
enum class EntryKind { Price, Markup, SalePrice, SignedMarkup };
// The message for a typed value that cannot be stored (what is "Цена" or "Наценка"), nullopt when it can:
//   not a number:  notANumberText + "\n" + hint;
//   1e12 or more:  what + " \"" + text + "\" слишком велика";
//   below 0:       what + " \"" + text + "\" не может быть меньше нуля";
//   a sale price of 0 or less: what + " \"" + text + "\" должна быть больше нуля";
//   -100 or less:  what + " \"" + text + "\" должна быть больше -100".
std::optional<QString> entryError(const QString &what, const QString &text, EntryKind kind, const QString &hint);

// A price row as stored, with the names of its supplier and unit.
struct PriceRow {
    QVariant id;                    // ID
    qint32 supplier = 0;            // ID_Sel
    QString supplierName;           // the supplier's l1
    std::optional<double> quantity; // Kol
    std::optional<double> price;    // Price
    std::optional<double> markup;   // Nac, nullopt when null
    QString date;                   // Date as stored
    QVariant unit;                  // EdI, the unit's ID
    QString unitName;               // the unit's Pref
};

// The product's price rows whose supplier and unit exist, in no particular order. Each is noted as read:
// a write compares the row with it.
QList<PriceRow> readPriceRows(startup::AppContext &ctx, qint32 code);

// A unit of the units table, as the unit picker offers it.
struct UnitEntry {
    QVariant id;  // ID
    QString name; // Pref
};
// The units in table order.
QList<UnitEntry> readUnits(startup::AppContext &ctx);

// The fields of a price row the list lets the user correct.
enum class PriceField { Price, Markup, Unit };
// Writes one field of a price row and nothing else of it: the price or the markup (a number), or the
// unit (a unit's ID). In one write transaction the row is locked and compared with how it was read, so a
// change another copy made since, or the row deleted meanwhile, throws EngineError kRowChanged and writes
// nothing; afterwards the row as written is what the next write compares with. A unit that is no longer in
// the units table writes nothing and comes back as the problem to show: the error report "Ошибка поиска
// ключа системы коэффициентов" naming the design's procedure (frmProdNew, Rec_Postav). True when written.
struct FieldWrite {
    std::optional<startup::Problem> problem; // what kept the field from being written
    explicit operator bool() const { return !problem; }
};
FieldWrite writePriceField(startup::AppContext &ctx, const QVariant &rowId, PriceField field, const QVariant &value);

} // namespace products
