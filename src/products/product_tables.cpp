/*
 * Names the product tables and their columns, opens the tables on a registry connection and
 * interprets their raw field values. Both open functions change the registry's selected connection
 * and leave it selected, so later reads through the registry use that one. The rules on flags, ids
 * and retentions go through numberField, which keeps a missing value (nullopt) apart from an
 * unreadable one (BadValueError); their callers must be ready for that exception.
 */
#include "products/product_tables.h"

#include "data/connection_registry.h"
#include "startup/app_context.h"
#include "startup/settings_store.h"

namespace products {

namespace {
QString slotColumn(const char *stem, int slot)
{
    // The check comes before the name is built, so slot 0 or 13 never becomes a column name in a
    // query.
    if (slot < 1 || slot > kSlotCount)
        throw std::out_of_range("processing slot out of range");
    return QString::fromUtf8(stem) + QString::number(slot);
}
} // namespace

QString processingNameColumn(int slot)
{
    return slotColumn("Список", slot);
}
QString processingLossColumn(int slot)
{
    return slotColumn("Потери", slot);
}

QString productsTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tbProd;
}
QString pricesTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tbProdCalc;
}
QString unitsTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tbEDI;
}
QString suppliersTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tableClient;
}
QString pointsOfSaleTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tbReal;
}
QString invoicesTable(const startup::AppContext &ctx)
{
    return ctx.paths.tables.tbNakl;
}

QString selectAllSql(const QString &table)
{
    return QStringLiteral("SELECT * FROM ") + data::quoteName(table);
}

QString qualified(const QString &alias, const QString &column)
{
    // Only the column is quoted; the alias goes into the text as it is and has to be a plain
    // identifier.
    return alias + QLatin1Char('.') + data::quoteName(column);
}

void openWholeTable(startup::AppContext &ctx, const QString &connection, const QString &table)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(connection);
    // A missing table is reported before anything is touched.
    if (!reg.tableExists(table))
        throw data::EngineError(0, QStringLiteral("В базе нет таблицы \"%1\"").arg(table));
    reg.requireQuery(selectAllSql(table));
}

void openTableForAdding(startup::AppContext &ctx, const QString &connection, const QString &table)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(connection);
    if (!reg.tableExists(table))
        throw data::EngineError(0, QStringLiteral("В базе нет таблицы \"%1\"").arg(table));
    // The condition is false for every row, so the result has the columns but no records.
    reg.requireQuery(selectAllSql(table) + QStringLiteral(" WHERE 0 = 1"));
}

// toStdString stores the text as UTF-8 and message() reads it back the same way, so Cyrillic
// column names survive in what().
BadValueError::BadValueError(const QString &column, const QVariant &value)
    : std::runtime_error(
          QStringLiteral("Неверное значение в поле %1: \"%2\"").arg(column, value.toString()).toStdString())
{
}

std::optional<double> numberField(const QString &column, const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    // Text is handled apart because QVariant's own conversion reads only the C number format and
    // would refuse a decimal comma. Blank text counts as missing, not as an error.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return std::nullopt;
        if (auto v = startup::SettingsStore::toDouble(text))
            return *v;
        throw BadValueError(column, value);
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        throw BadValueError(column, value);
    return v;
}

ProcessingSlots readSlots(const FieldReader &field)
{
    ProcessingSlots processing;
    for (int i = 1; i <= kSlotCount; ++i) {
        // Slot i is kept at index i - 1, so slot 12 is the last element, 11.
        processing.names[size_t(i - 1)] = field(processingNameColumn(i));
        processing.losses[size_t(i - 1)] = field(processingLossColumn(i));
    }
    return processing;
}

bool slotInUse(const QVariant &name)
{
    // The text is not trimmed: a name made of spaces counts as in use.
    return !name.isNull() && !name.toString().isEmpty();
}

int slotsInUse(const ProcessingSlots &processing)
{
    int n = 0;
    // Counting stops at the first gap: names in slots 1, 2 and 4 give 2.
    while (n < kSlotCount && slotInUse(processing.names[size_t(n)]))
        ++n;
    return n;
}

bool standardProcessingOnly(const ProcessingSlots &processing)
{
    // Looks at all slots, past any gap: a name in slot 4 alone gives false here, although
    // slotsInUse returns 0.
    for (const QVariant &name : processing.names)
        if (slotInUse(name))
            return false;
    return true;
}

bool isSeasonal(const QVariant &seasonalFlag)
{
    const auto v = numberField(prod::Seasonal, seasonalFlag);
    return v && *v == 1;
}

std::optional<double> monthRetention(const FieldReader &field, int month)
{
    const QString column = processingLossColumn(month);
    // The month serves as the slot number, so a month outside 1 .. 12 throws std::out_of_range.
    const auto v = numberField(column, field(column));
    if (!v || *v == 0)
        return std::nullopt;
    return v;
}

bool isPriceRow(const QVariant &supplierId)
{
    const auto v = numberField(price::ID_Sel, supplierId);
    // A missing, zero or negative id is no supplier.
    return v && *v > 0;
}

bool isMarkupRule(const QVariant &pointId)
{
    const auto v = numberField(price::ID_Real, pointId);
    // Unlike isPriceRow this accepts negative ids: -1 is a markup rule. The two tests read
    // different columns, so neither rules out the other.
    return v && *v != 0;
}

} // namespace products
