/*
 * Moves price rows between the table and PriceRecord values through the current record of
 * kCalcConnection. priceRowsOf copies each record of a query into a value; insertPriceRow and
 * updatePriceRow go the other way through the shared setFields, called between addNew or edit and
 * update. The sign of ID_Sel tells live rows from retired ones: retirePriceRow makes it negative
 * and reinstatePriceRow makes it positive again.
 */
#include "products/price_rows.h"

#include "data/connection_registry.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

namespace products {

namespace {
// Null, blank and non-numeric values all give nullopt, so an unreadable unit looks the same as an
// empty one.
std::optional<qint32> optionalInt(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 n = v.toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

QVariant orNull(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// A stored text that is not a date goes back as it was read, so rewriting such a row does not lose
// it; only an empty text becomes null.
QVariant dateValue(const PriceRecord &row)
{
    if (row.date.isValid())
        return row.date;
    return row.dateText.isEmpty() ? QVariant() : QVariant(row.dateText);
}

// Needs a record opened by addNew or edit. Without withMarkup the Nac column is not touched, so
// updatePriceRow keeps the stored markup even when row.markup differs.
void setFields(data::ConnectionRegistry &reg, const PriceRecord &row, bool withMarkup)
{
    reg.setField(price::ID_Sel, row.supplier);
    reg.setField(price::Kol, orNull(row.quantity));
    reg.setField(price::Price, orNull(row.price));
    if (withMarkup)
        reg.setField(price::Nac, orNull(row.markup));
    reg.setField(price::Date, dateValue(row));
    reg.setField(price::EdI, row.unit ? QVariant(*row.unit) : QVariant());
}

QString rowById(const startup::AppContext &ctx)
{
    return selectAllSql(pricesTable(ctx)) + QStringLiteral(" WHERE ") + data::quoteName(price::ID) +
           QStringLiteral(" = ?");
}
} // namespace

QDate storedDate(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Ten characters cover either date format and drop a time: "2024-03-05 10:30" gives 5 March
    // 2024. "05.03.2024" fails as ISO and is read by the second format.
    const QString text = value.toString().trimmed();
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy"));
    return d;
}

QList<PriceRecord> priceRowsOf(startup::AppContext &ctx, qint32 product)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(selectAllSql(pricesTable(ctx)) +
                         QStringLiteral(" WHERE %1 = ? AND %2 > 0")
                             .arg(data::quoteName(price::KodProd), data::quoteName(price::ID_Sel)),
                     {product});
    QList<PriceRecord> rows;
    reg.forEachRecord([&] {
        PriceRecord r;
        r.id = reg.field(price::ID).toLongLong();
        r.product = product;
        r.supplier = reg.field(price::ID_Sel).toInt();
        r.quantity = numberField(price::Kol, reg.field(price::Kol));
        r.price = numberField(price::Price, reg.field(price::Price));
        r.markup = numberField(price::Nac, reg.field(price::Nac));
        const QVariant date = reg.field(price::Date);
        r.date = storedDate(date);
        r.dateText = date.toString();
        r.unit = optionalInt(reg.field(price::EdI));
        rows.append(r);
    });
    return rows;
}

qint64 insertPriceRow(startup::AppContext &ctx, const PriceRecord &row)
{
    data::ConnectionRegistry &reg = ctx.registry;
    openTableForAdding(ctx, kCalcConnection, pricesTable(ctx));
    reg.addNew();
    reg.setField(price::KodProd, row.product);
    setFields(reg, row, true);
    reg.update();
    // The ID is taken from the last record, so this relies on the added row being last in the
    // cursor.
    reg.moveLast();
    return reg.field(price::ID).toLongLong();
}

bool updatePriceRow(startup::AppContext &ctx, const PriceRecord &row)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(rowById(ctx), {row.id});
    if (reg.recordCount() < 1)
        return false;
    reg.edit();
    setFields(reg, row, false);
    reg.update();
    return true;
}

void retirePriceRow(startup::AppContext &ctx, qint64 id)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    // The condition on the sign makes a second call harmless: 7 becomes -7, and -7 is not turned
    // back into 7.
    reg.execute(
        QStringLiteral("UPDATE %1 SET %2 = -%2 WHERE %3 = ? AND %2 > 0")
            .arg(data::quoteName(pricesTable(ctx)), data::quoteName(price::ID_Sel), data::quoteName(price::ID)),
        {id});
}

bool reinstatePriceRow(startup::AppContext &ctx, qint64 id, qint32 supplier)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(rowById(ctx), {id});
    // A row retired from supplier 7 holds -7. A row that is live, or was retired from another
    // supplier, fails this test and stays unchanged.
    if (reg.recordCount() < 1 || reg.field(price::ID_Sel).toInt() != -supplier)
        return false;
    reg.edit();
    reg.setField(price::ID_Sel, supplier);
    reg.update();
    return true;
}

} // namespace products
