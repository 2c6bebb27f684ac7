#pragma once
// The price list of the product window: one row of texts per price row of the product (a delivery),
// written back whole from those texts when the user corrects a price, a markup or a unit.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace startup {
class AppContext;
}

namespace products {

// Columns of the price list, from 0.
namespace pricecol {
constexpr int Supplier = 0, Kol = 1, Price = 2, Nac = 3, Date = 4, IdSel = 5, Id = 6, Unit = 7, Count = 8;
}

// A number as the grids show it: two decimals in the user's format ("0.00"), empty for none.
QString money(std::optional<double> value);
// A number as stored, in the user's format.
QString plainNumber(std::optional<double> value);
// What a numeric cell holds: an empty text is 0; nullopt when the text is not a number.
std::optional<double> cellNumber(const QString &text);
// A typed number as the cell then shows it: the text as typed, its one decimal comma or point written as the
// user's format writes it ("45.5" reads "45,5" in Russian, "45,5" reads "45.5" in English).
QString typedNumberShown(const QString &text);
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

// The product's price rows whose supplier and unit exist, as the grid's eight texts. No ordering.
QList<QStringList> Show_Price(startup::AppContext &ctx, qint32 code);
// The units' designations in table order (the unit picker's entries).
QStringList unitDesignations(startup::AppContext &ctx);

// Writes the grid row back to its price row: Kol, Price, Nac, Date and the unit found by designation.
// A missing unit or price row is reported through Err_Report; false then, and nothing is written.
bool Rec_Postav(startup::AppContext &ctx, const QStringList &row);

} // namespace products
