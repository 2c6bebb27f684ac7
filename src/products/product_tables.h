#pragma once
// The product-base tables: their names (from the start-up values), their columns, and the rules of the
// processing slots. Every query on these tables builds its text from the names given here.
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace startup {
class AppContext;
}

namespace products {

// Connections as the registry selects them.
inline const QString kCalcConnection = QStringLiteral("1"); // prices, markups, units, suppliers, points of sale
inline const QString kProdConnection = QStringLiteral("2"); // products

// Columns of the products table (product file).
namespace prod {
inline const QString Kod = QStringLiteral("Код");
inline const QString Name = QStringLiteral("Имя");      // short name
inline const QString FullName = QStringLiteral("Имя2"); // full name, may be null
inline const QString Seasonal = QStringLiteral("l72");  // 1 = seasonal
inline const QString Out = QStringLiteral("Out");       // retention of the standard processing
} // namespace prod

// Columns of the prices-and-markup table: price rows (ID_Sel > 0) and markup rules (ID_Real set).
namespace price {
inline const QString ID = QStringLiteral("ID");
inline const QString KodProd = QStringLiteral("KodProd");
inline const QString ID_Sel = QStringLiteral("ID_Sel");
inline const QString ID_Real = QStringLiteral("ID_Real");
inline const QString Price = QStringLiteral("Price");
inline const QString Kol = QStringLiteral("Kol");
inline const QString Nac = QStringLiteral("Nac");
inline const QString Date = QStringLiteral("Date");
inline const QString EdI = QStringLiteral("EdI");
} // namespace price

// Columns of the units table.
namespace unit {
inline const QString ID = QStringLiteral("ID");
inline const QString Pref = QStringLiteral("Pref");
inline const QString Koef = QStringLiteral("Koef");
} // namespace unit

// Columns of the suppliers table.
namespace supplier {
inline const QString ID = QStringLiteral("ID");
inline const QString Name = QStringLiteral("l1");
inline const QString Comment = QStringLiteral("l2");
} // namespace supplier

// Columns of the points-of-sale table (outlets).
namespace outlet {
inline const QString ID = QStringLiteral("ID");
inline const QString Name = QStringLiteral("l1");
} // namespace outlet

// Processing slots of a product: 1 .. 12.
constexpr int kSlotCount = 12;
// "Список" + slot and "Потери" + slot, the number without leading zeros. Slots outside 1 .. 12 throw
// std::out_of_range.
QString processingNameColumn(int slot);
QString processingLossColumn(int slot);

// Table names as the settings give them.
QString productsTable(const startup::AppContext &ctx);
QString pricesTable(const startup::AppContext &ctx);
QString unitsTable(const startup::AppContext &ctx);
QString suppliersTable(const startup::AppContext &ctx);
QString pointsOfSaleTable(const startup::AppContext &ctx);
QString invoicesTable(const startup::AppContext &ctx);

// "SELECT * FROM " + the quoted table name: the whole table in its stored order.
QString selectAllSql(const QString &table);
// A column of a table named by its alias in a join: alias + "." + the quoted column.
QString qualified(const QString &alias, const QString &column);

// Selects the connection and opens the whole table on it. A table missing from the file throws
// data::EngineError naming it. Should the open fail all the same, the connection is left on a result
// without the table's columns, so that no later read or write can reach the rows of another table.
void openWholeTable(startup::AppContext &ctx, const QString &connection, const QString &table);
// The same for adding a row: the table's columns and none of its rows (a new row goes after them; the
// table's rows need not be counted for that).
void openTableForAdding(startup::AppContext &ctx, const QString &connection, const QString &table);

// A stored value that should be a number but is a text that does not read as one.
class BadValueError : public std::runtime_error {
public:
    BadValueError(const QString &column, const QVariant &value);
    QString message() const { return QString::fromStdString(what()); }
};

// A numeric field: nullopt when null or an empty text; a number stored as text reads in the user's or the
// C number format; any other text throws BadValueError naming the column.
std::optional<double> numberField(const QString &column, const QVariant &value);

// Reads a field of the current record by column name (the registry's field, or a test's map).
using FieldReader = std::function<QVariant(const QString &column)>;

// The twelve processing slots of one product record.
struct ProcessingSlots {
    std::array<QVariant, kSlotCount> names;  // Список1 .. Список12
    std::array<QVariant, kSlotCount> losses; // Потери1 .. Потери12
};
ProcessingSlots readSlots(const FieldReader &field);

// A slot is in use when its Список text is neither null nor empty.
bool slotInUse(const QVariant &name);
// The number of slots in use, counted from slot 1 up to the first slot not in use (they run contiguously).
int slotsInUse(const ProcessingSlots &processing);
// No slot in use: only the standard processing, whose retention is Out.
bool standardProcessingOnly(const ProcessingSlots &processing);
// l72 = 1; 0 and null are not seasonal.
bool isSeasonal(const QVariant &seasonalFlag);
// A seasonal product's retention for calendar month 1 .. 12 (Потери + month); nullopt when null or 0.
std::optional<double> monthRetention(const FieldReader &field, int month);

// A row of the prices table is a price row when ID_Sel > 0, a markup rule when ID_Real names a point of sale.
bool isPriceRow(const QVariant &supplierId);
bool isMarkupRule(const QVariant &pointId);

} // namespace products
