#pragma once
// The tables of the delivery notes and the stock: their names (from the start-up values) and columns.
#include <QString>

namespace startup {
class AppContext;
}

namespace deliveries {

// Columns of the notes table (tbNakl): one row per delivery note.
namespace note {
inline const QString ID = QStringLiteral("ID");
inline const QString Number = QStringLiteral("Nom"); // the supplier's note number
inline const QString Date = QStringLiteral("Date");  // delivery date
inline const QString Supplier = QStringLiteral("ID_Sel");
} // namespace note

// Columns of the note lines table.
namespace line {
inline const QString ID = QStringLiteral("ID");
inline const QString Note = QStringLiteral("ID_Nakl");
inline const QString Order = QStringLiteral("NPP");
inline const QString Product = QStringLiteral("KodProd");
inline const QString Quantity = QStringLiteral("Kol"); // in the line's unit
inline const QString Unit = QStringLiteral("EdI");
inline const QString Price = QStringLiteral("Price"); // per unit
inline const QString Sum = QStringLiteral("Summa");
inline const QString Vat = QStringLiteral("NDS");           // rate in percent, may be null
inline const QString Posted = QStringLiteral("PostNo");     // order of posting; null in a draft
inline const QString PriceRow = QStringLiteral("ID_Price"); // the price row the line made its own
inline const QString Replaced = QStringLiteral("Prev");     // the price rows it replaced
} // namespace line

// Columns of the stock movements table.
namespace movement {
inline const QString ID = QStringLiteral("ID");
inline const QString Product = QStringLiteral("KodProd");
inline const QString Date = QStringLiteral("Date");
inline const QString Quantity = QStringLiteral("Kol"); // in the product's base unit; issues below 0
inline const QString Value = QStringLiteral("Summa");
inline const QString Kind = QStringLiteral("Kind");
inline const QString Note = QStringLiteral("ID_Nakl");
inline const QString Line = QStringLiteral("ID_Line");
} // namespace movement

// Kinds of stock movement.
enum class MoveKind { Receipt = 1, Issue = 2, CountDifference = 3 };

QString notesTable(const startup::AppContext &ctx);
QString linesTable(const startup::AppContext &ctx);
QString movesTable(const startup::AppContext &ctx);

// A table the command needs that the base does not have (a file that could not be written when the
// program started): throws DeliveryError naming it.
void requireTable(startup::AppContext &ctx, const QString &table);

} // namespace deliveries
