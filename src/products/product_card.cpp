/*
 * Moves a cursor through the products table and writes its current record. The registry acts on
 * the connection selected last, so the product connection is selected before fields are read or
 * the cursor moves. Moves end in remember(), which notes code, position and count; hold() compares
 * these with the live cursor to notice that something else moved it, and then searches the product
 * again. Changes to an existing record run inside writeShownProduct, which compares the row with
 * the values noted earlier. addProduct has no earlier row to compare and runs its own transaction.
 */
#include "products/product_card.h"

#include "data/connection_registry.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

#include <QStringList>
#include <algorithm>

namespace products {

namespace {
// A value without a number counts as 0, which addProduct relies on for an empty table. Others are
// rounded, not cut, so 6.9999999 gives 7.
qint32 codeOf(const QVariant &value)
{
    return qint32(qRound64(numberField(prod::Kod, value).value_or(0)));
}

// An empty table has no last record; that is not an error here.
void moveLastIfAny(data::ConnectionRegistry &reg)
{
    try {
        reg.moveLast();
    } catch (const data::EngineError &e) {
        if (e.number() != data::kNoCurrentRecord)
            throw;
    }
}
// What the product window writes to a product row: compared with the row as the card read it.
const QStringList &shownColumns()
{
    static const QStringList columns = [] {
        QStringList c{prod::Name, prod::FullName, prod::Seasonal, prod::Out};
        // Slots count from 1 up to and including kSlotCount, each giving a name and a loss column.
        for (int slot = 1; slot <= kSlotCount; ++slot)
            c << processingNameColumn(slot) << processingLossColumn(slot);
        return c;
    }();
    return columns;
}

// Lists the values in the order of shownColumns(). They carry no column names, so a value belongs
// to its column by place alone, and both lists have to keep the same order.
QVariantList shownValues(data::ConnectionRegistry &reg)
{
    QVariantList values;
    values.reserve(shownColumns().size());
    for (const QString &c : shownColumns())
        values << reg.field(c);
    return values;
}
} // namespace

void noteProductShown(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kProdConnection);
    QVariant code;
    try {
        code = reg.field(prod::Kod);
    } catch (const data::EngineError &e) {
        // With no current record there is nothing to note. Other errors go on to the caller.
        if (e.number() == data::kNoCurrentRecord)
            return;
        throw;
    }
    reg.noteRowRead(productsTable(ctx), code, shownValues(reg));
}

void writeShownProduct(startup::AppContext &ctx, const std::function<void()> &write, bool deletes)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kProdConnection);
    // Read before the write, because after a delete the current record can no longer give the code
    // that forgetRowRead needs.
    const QVariant code = reg.field(prod::Kod);
    const QString table = productsTable(ctx);
    data::Transaction transaction(reg, kProdConnection.toInt(), data::Transaction::Kind::Write);
    reg.select(kProdConnection);
    // Compared inside the write transaction, so that no other copy can change the row between the
    // comparison and write(). A mismatch throws here, before write() has run.
    reg.requireRowAsRead(table, prod::Kod, code, shownColumns());
    write();
    // write() is the caller's code and may have selected another connection, so the product
    // connection is selected again before the row is read back.
    reg.select(kProdConnection);
    if (deletes)
        reg.forgetRowRead(table, code);
    else
        reg.noteRowRead(table, code, shownValues(reg));
    transaction.commit();
}

void ProductCursor::select()
{
    m_ctx.registry.select(kProdConnection);
}

void ProductCursor::remember()
{
    const auto record = current();
    const CursorPlace p = place();
    m_code = record ? record->code : 0;
    m_position = p.position;
    m_count = p.count;
}

void ProductCursor::open()
{
    openWholeTable(m_ctx, kProdConnection, productsTable(m_ctx));
    data::ConnectionRegistry &reg = m_ctx.registry;
    // Going to the last record first lets the registry see the whole table: its count follows the
    // last position seen, and remember() would otherwise note too small a count.
    moveLastIfAny(reg);
    reg.moveFirst();
    remember();
}

std::optional<ProductRecord> ProductCursor::current()
{
    select();
    data::ConnectionRegistry &reg = m_ctx.registry;
    ProductRecord record;
    try {
        // The code is read first as a probe: a missing current record shows itself here and
        // becomes nullopt, so the fields below are read only when there is a record.
        record.code = codeOf(reg.field(prod::Kod));
    } catch (const data::EngineError &e) {
        if (e.number() == data::kNoCurrentRecord)
            return std::nullopt;
        throw;
    }
    record.fullName = reg.field(prod::FullName).toString();
    record.shortName = reg.field(prod::Name).toString();
    record.seasonal = isSeasonal(reg.field(prod::Seasonal));
    return record;
}

CursorPlace ProductCursor::place()
{
    select();
    data::ConnectionRegistry &reg = m_ctx.registry;
    CursorPlace p;
    // The position first: the registry's count follows the last position it has seen.
    const int position = reg.position();
    // Leaves position and count at 0. For that place both atFirst() and atLast() are true, so
    // movePrevious and moveNext do nothing without a record.
    if (position <= 0)
        return p;
    p.position = position;
    p.count = reg.recordCount();
    return p;
}

void ProductCursor::moveFirst()
{
    select();
    m_ctx.registry.moveFirst();
    remember();
}

void ProductCursor::movePrevious()
{
    // place() has also selected the product connection, so the move below needs no select() of its
    // own.
    if (place().atFirst())
        return;
    m_ctx.registry.movePrevious();
    remember();
}

void ProductCursor::moveNext()
{
    if (place().atLast())
        return;
    m_ctx.registry.moveNext();
    remember();
}

void ProductCursor::moveLast()
{
    select();
    moveLastIfAny(m_ctx.registry);
    remember();
}

void ProductCursor::goTo(int position)
{
    select();
    m_ctx.registry.goTo(position, 1);
    remember();
}

bool ProductCursor::hold(qint32 code)
{
    // Another window may have queried the product file since (the delivery note's product list): a result
    // without the card's columns is not this cursor's, and the product is found again.
    std::optional<ProductRecord> record;
    try {
        record = current();
    } catch (const data::EngineError &) {
        return find(code);
    }
    if (record && record->code == code) {
        // The right code alone is not enough: a narrower result may stand on the same product, say
        // at 1 of 3 instead of 40 of 200, and moving on from there would skip products. Position
        // and count have to match too.
        const CursorPlace p = place();
        if (p.position == m_position && p.count == m_count)
            return true;
    }
    return find(code);
}

bool ProductCursor::find(qint32 code)
{
    // Opening the whole table again makes the position count among all products, whatever result
    // the connection held before.
    openWholeTable(m_ctx, kProdConnection, productsTable(m_ctx));
    m_ctx.registry.findFirst(data::quoteName(prod::Kod) + QStringLiteral(" = ?"), {code});
    // Noted even when the search misses, so m_code and m_position may then describe another record
    // or none. Callers that need the old values copy them first.
    remember();
    // Success is judged by the code of the record the cursor now stands on, which also covers a
    // search that ends without a record.
    const auto record = current();
    return record && record->code == code;
}

namespace {
// An empty name becomes null. current() reads null back as empty text, so the card shows the same
// for both.
QVariant fullNameValue(const QString &fullName)
{
    return fullName.isEmpty() ? QVariant() : QVariant(fullName);
}
} // namespace

void ProductCursor::storeNames(const QString &shortName, const QString &fullName)
{
    select();
    data::ConnectionRegistry &reg = m_ctx.registry;
    writeShownProduct(m_ctx, [&] {
        reg.edit();
        reg.setField(prod::Name, shortName);
        reg.setField(prod::FullName, fullNameValue(fullName));
        reg.update();
    });
}

qint32 ProductCursor::addProduct(const QString &shortName, const QString &fullName)
{
    select();
    data::ConnectionRegistry &reg = m_ctx.registry;
    // The largest code is read and the new one taken in one write transaction, under one key on a server:
    // two workstations adding products at once never give two of them the same code.
    data::Transaction transaction(reg, kProdConnection.toInt(), data::Transaction::Kind::Write);
    reg.lockKey(kProdConnection.toInt(), QStringLiteral("new product code"));
    const QString maxField = QStringLiteral("norvena_max_kod");
    reg.requireQuery(QStringLiteral("SELECT MAX(%1) AS %2 FROM %3")
                         .arg(data::quoteName(prod::Kod), maxField, data::quoteName(productsTable(m_ctx))));
    // An empty table has no largest code: its first product gets code 1.
    const qint32 code = codeOf(reg.field(maxField)) + 1;

    // The MAX query has replaced the products table as this connection's result, so the table is
    // opened again before a record is added to it.
    openWholeTable(m_ctx, kProdConnection, productsTable(m_ctx));
    reg.addNew();
    reg.setField(prod::Kod, code);
    reg.setField(prod::Out, 100);
    reg.setField(prod::Name, shortName);
    reg.setField(prod::FullName, fullNameValue(fullName));
    reg.update();
    transaction.commit();
    // Reopens the table after the commit and stands on the new product, so the position and count
    // noted include it.
    find(code);
    return code;
}

void ProductCursor::deleteCurrent()
{
    // Taken before the delete, since the choice of the next record depends on where the deleted
    // one stood.
    const CursorPlace before = place();
    if (before.position <= 0)
        return;
    data::ConnectionRegistry &reg = m_ctx.registry;
    writeShownProduct(
        m_ctx, [&reg] { reg.deleteRecord(); }, true);
    // Deleting product 4 of 9 goes to 3, and deleting 1 of 9 goes to 1, where the former second
    // product now stands. With a count of 1 no product is left to go to.
    if (before.count > 1)
        goTo(before.position == 1 ? 1 : before.position - 1);
    else
        remember();
}

void ProductCursor::setSeasonal(bool seasonal)
{
    select();
    data::ConnectionRegistry &reg = m_ctx.registry;
    writeShownProduct(m_ctx, [&] {
        reg.edit();
        reg.setField(prod::Seasonal, seasonal ? 1 : 0);
        reg.update();
    });
}

void ProductCursor::reread()
{
    // Copied because find() ends in remember(), which overwrites m_position even when the product
    // is gone.
    const int position = m_position;
    if (find(m_code))
        return;
    openWholeTable(m_ctx, kProdConnection, productsTable(m_ctx));
    const int count = m_ctx.registry.recordCount();
    // The old place is kept within the table: position 9 becomes 8 when only 8 products are left,
    // and 0 becomes 1.
    if (count > 0)
        goTo(std::clamp(position, 1, count));
    else
        remember();
}

} // namespace products
