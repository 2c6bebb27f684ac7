/*
 * Reads and writes delivery notes, their lines and the supplier list through the connection
 * registry. Writes run in a write transaction, and those to an existing note throw before commit
 * when the note is gone or posted. Rows are noted when read; changing a header or a line first
 * compares the stored row with what was noted, so that another copy's change is not overwritten
 * unseen. After its own write a function notes the row again. A note has no posted flag in its
 * header: it counts as posted when the posted column of any of its lines is filled.
 */
#include "deliveries/delivery_notes.h"

#include "data/connection_registry.h"
#include "deliveries/delivery_error.h"
#include "deliveries/delivery_tables.h"
#include "products/price_rows.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace deliveries {

namespace {
using products::kCalcConnection;
using products::kProdConnection;

QString q(const QString &name)
{
    return data::quoteName(name);
}

int calc()
{
    return kCalcConnection.toInt();
}

// The header columns compared before a write. Values are noted by position, so noting and checking
// must use this same list in the same order.
const QStringList &headerColumns()
{
    static const QStringList columns{note::Number, note::Date, note::Supplier};
    return columns;
}

const QStringList &lineColumns()
{
    // Posted is listed although setLineFields does not write it: a line posted elsewhere since it
    // was read then no longer matches.
    static const QStringList columns{line::Product, line::Quantity, line::Unit,  line::Price,
                                     line::Sum,     line::Vat,      line::Posted};
    return columns;
}

QVariantList currentValues(data::ConnectionRegistry &reg, const QStringList &columns)
{
    QVariantList values;
    for (const QString &c : columns)
        values << reg.field(c);
    return values;
}

// Reads a row again after this copy wrote it: that is what its next write compares with.
void noteRow(startup::AppContext &ctx, const QString &table, qint64 id, const QStringList &columns)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.requireQuery(products::selectAllSql(table) + QStringLiteral(" WHERE ") + q(QStringLiteral("ID")) +
                         QStringLiteral(" = ?"),
                     {id});
    // A row that is gone is not noted. The query above replaces the registry's current record, so
    // callers take what they need from theirs, such as a new id, before calling this.
    if (reg.recordCount() > 0)
        reg.noteRowRead(table, id, currentValues(reg, columns));
}

std::optional<double> optionalNumber(const QString &column, const QVariant &v)
{
    return products::numberField(column, v);
}

QVariant orNull(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// Inside the write transaction: the note must still be there and a draft.
void requireDraft(startup::AppContext &ctx, qint64 noteId)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.requireQuery(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(q(note::Number), q(notesTable(ctx)), q(note::ID)),
        {noteId});
    if (reg.recordCount() < 1)
        throw DeliveryError(notFoundText(noteId));
    // Taken now because the next query replaces the current record. A note without lines has a
    // posted count of 0 and so passes as a draft.
    const QString number = reg.field(note::Number).toString();
    const QString posted = QStringLiteral("norvena_posted");
    reg.requireQuery(QStringLiteral("SELECT COUNT(*) AS %1 FROM %2 WHERE %3 = ? AND %4 IS NOT NULL")
                         .arg(posted, q(linesTable(ctx)), q(line::Note), q(line::Posted)),
                     {noteId});
    if (reg.field(posted).toInt() > 0)
        throw DeliveryError(postedNoteText(number));
}

// Fills the record opened by addNew or edit; the caller must follow with update. The note, order
// and posted columns are left out, so editing a line neither moves nor posts it. A missing
// product, unit or VAT is stored as NULL, not as 0.
void setLineFields(data::ConnectionRegistry &reg, const NoteLine &l)
{
    reg.setField(line::Product, l.product > 0 ? QVariant(l.product) : QVariant());
    reg.setField(line::Quantity, l.quantity);
    reg.setField(line::Unit, l.unit ? QVariant(*l.unit) : QVariant());
    reg.setField(line::Price, l.price);
    reg.setField(line::Sum, l.sum);
    reg.setField(line::Vat, orNull(l.vat));
}

QString lineById(const startup::AppContext &ctx)
{
    return products::selectAllSql(linesTable(ctx)) + QStringLiteral(" WHERE ") + q(line::ID) + QStringLiteral(" = ?");
}
} // namespace

QString notFoundText(qint64 id)
{
    Q_UNUSED(id);
    return QStringLiteral("Накладная не найдена: её удалили на другом рабочем месте. Обновите список накладных.");
}

QString postedNoteText(const QString &number)
{
    return QStringLiteral("Накладная № %1 проведена. Изменить или удалить её можно после отмены проведения.")
        .arg(number);
}

// Rounded after adding because decimal fractions are not exact in binary: 0.1 + 0.2 gives
// 0.30000000000000004 and comes out as 0.3. A note without lines gives 0.
double Note::sum() const
{
    double total = 0;
    for (const NoteLine &l : lines)
        total += l.sum;
    return std::round(total * 100) / 100;
}

// Rounds to two decimals, halves away from zero: 1.5 * 2.25 = 3.375, times 100 is 337.5, which
// rounds to 338 and gives 3.38.
double lineSum(double quantity, double price)
{
    return std::round(quantity * price * 100) / 100;
}

// Keeps four decimals, two more than a sum, to lose less when the price is multiplied back: a sum
// of 10 for 3 gives 3.3333, and lineSum(3, 3.3333) rounds 9.9999 to 10 again. A zero quantity
// gives 0 instead of a division by zero.
double linePrice(double quantity, double sum)
{
    if (quantity == 0)
        return 0;
    return std::round(sum / quantity * 10000) / 10000;
}

// Takes the tax out of a sum that already contains it: 120 at a rate of 20 gives 120 * 20 / 120 =
// 20, and 100 gives 16.67. At -100 or below the divisor would be zero or negative, so the result
// is 0.
double vatIncluded(double sum, double rate)
{
    if (rate <= -100)
        return 0;
    return std::round(sum * rate / (100 + rate) * 100) / 100;
}

QList<Unit> units(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(products::selectAllSql(products::unitsTable(ctx)));
    QList<Unit> out;
    reg.forEachRecord([&] {
        Unit u;
        u.id = reg.field(products::unit::ID).toInt();
        u.name = reg.field(products::unit::Pref).toString();
        // A coefficient that is missing, zero, negative or infinite is not taken over and koef
        // keeps its initial value. The unit itself is still listed.
        const std::optional<double> k = products::numberField(products::unit::Koef, reg.field(products::unit::Koef));
        if (k && *k > 0 && std::isfinite(*k))
            u.koef = k;
        out.append(u);
    });
    return out;
}

Note readNote(startup::AppContext &ctx, qint64 id)
{
    requireTable(ctx, linesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(products::selectAllSql(notesTable(ctx)) + QStringLiteral(" WHERE ") + q(note::ID) +
                         QStringLiteral(" = ?"),
                     {id});
    if (reg.recordCount() < 1)
        throw DeliveryError(notFoundText(id));
    Note n;
    n.id = id;
    n.number = reg.field(note::Number).toString();
    n.date = products::storedDate(reg.field(note::Date));
    n.supplier = reg.field(note::Supplier).toInt();
    // The header values must be taken and noted before the line query, which replaces the current
    // record.
    reg.noteRowRead(notesTable(ctx), id, currentValues(reg, headerColumns()));
    reg.requireQuery(
        products::selectAllSql(linesTable(ctx)) +
            QStringLiteral(" WHERE %1 = ? ORDER BY %2, %3").arg(q(line::Note), q(line::Order), q(line::ID)),
        {id});
    reg.forEachRecord([&] {
        NoteLine l;
        l.id = reg.field(line::ID).toLongLong();
        l.product = reg.field(line::Product).toInt();
        l.quantity = optionalNumber(line::Quantity, reg.field(line::Quantity)).value_or(0);
        const QVariant unit = reg.field(line::Unit);
        if (!unit.isNull())
            l.unit = unit.toInt();
        l.price = optionalNumber(line::Price, reg.field(line::Price)).value_or(0);
        l.sum = optionalNumber(line::Sum, reg.field(line::Sum)).value_or(0);
        l.vat = optionalNumber(line::Vat, reg.field(line::Vat));
        // One posted line makes the whole note posted, the same test that requireDraft makes in
        // SQL.
        if (!reg.field(line::Posted).isNull())
            n.posted = true;
        reg.noteRowRead(linesTable(ctx), l.id, currentValues(reg, lineColumns()));
        n.lines.append(l);
    });
    return n;
}

// Stores a draft even when its header is incomplete: an invalid date and a supplier of 0 or less
// go in as NULL, and the number is taken as given.
qint64 createNote(startup::AppContext &ctx, qint32 supplier, const QString &number, const QDate &date)
{
    requireTable(ctx, linesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, calc(), data::Transaction::Kind::Write);
    products::openTableForAdding(ctx, kCalcConnection, notesTable(ctx));
    reg.addNew();
    reg.setField(note::Number, number);
    reg.setField(note::Date, date.isValid() ? QVariant(date) : QVariant());
    reg.setField(note::Supplier, supplier > 0 ? QVariant(supplier) : QVariant());
    reg.update();
    reg.moveLast();
    const qint64 id = reg.field(note::ID).toLongLong();
    noteRow(ctx, notesTable(ctx), id, headerColumns());
    transaction.commit();
    return id;
}

// Needs a note this copy has read or created, because the stored row is checked against the values
// noted then. Check, write and new noting share one transaction, and commit is reached only if
// nothing threw.
void writeHeader(startup::AppContext &ctx, const Note &n)
{
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, calc(), data::Transaction::Kind::Write);
    reg.select(kCalcConnection);
    reg.requireRowAsRead(notesTable(ctx), note::ID, n.id, headerColumns());
    requireDraft(ctx, n.id);
    reg.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
                       .arg(q(notesTable(ctx)), q(note::Number), q(note::Date), q(note::Supplier), q(note::ID)),
                   {n.number, n.date.isValid() ? QVariant(n.date) : QVariant(),
                    n.supplier > 0 ? QVariant(n.supplier) : QVariant(), n.id});
    noteRow(ctx, notesTable(ctx), n.id, headerColumns());
    transaction.commit();
}

qint64 addLine(startup::AppContext &ctx, qint64 noteId, const NoteLine &l)
{
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, calc(), data::Transaction::Kind::Write);
    reg.select(kCalcConnection);
    requireDraft(ctx, noteId);
    const QString last = QStringLiteral("norvena_last");
    reg.requireQuery(QStringLiteral("SELECT MAX(%1) AS %2 FROM %3 WHERE %4 = ?")
                         .arg(q(line::Order), last, q(linesTable(ctx)), q(line::Note)),
                     {noteId});
    const int order = reg.field(last).toInt() + 1;
    products::openTableForAdding(ctx, kCalcConnection, linesTable(ctx));
    reg.addNew();
    reg.setField(line::Note, noteId);
    reg.setField(line::Order, order);
    setLineFields(reg, l);
    reg.update();
    reg.moveLast();
    const qint64 id = reg.field(line::ID).toLongLong();
    noteRow(ctx, linesTable(ctx), id, lineColumns());
    transaction.commit();
    return id;
}

void writeLine(startup::AppContext &ctx, qint64 noteId, const NoteLine &l)
{
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, calc(), data::Transaction::Kind::Write);
    reg.select(kCalcConnection);
    reg.requireRowAsRead(linesTable(ctx), line::ID, l.id, lineColumns());
    requireDraft(ctx, noteId);
    // requireDraft left its count query as the current record, so the line is selected again
    // before edit opens the current record.
    reg.requireQuery(lineById(ctx), {l.id});
    if (reg.recordCount() < 1)
        throw DeliveryError(data::rowDeletedText());
    reg.edit();
    setLineFields(reg, l);
    reg.update();
    noteRow(ctx, linesTable(ctx), l.id, lineColumns());
    transaction.commit();
}

void removeLine(startup::AppContext &ctx, qint64 noteId, qint64 lineId)
{
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, calc(), data::Transaction::Kind::Write);
    reg.select(kCalcConnection);
    reg.requireRowAsRead(linesTable(ctx), line::ID, lineId, lineColumns());
    requireDraft(ctx, noteId);
    reg.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(linesTable(ctx)), q(line::ID)), {lineId});
    reg.forgetRowRead(linesTable(ctx), lineId);
    transaction.commit();
}

// Does not compare the header with what was read: another copy's edits do not stop the deletion,
// but a missing or posted note does. Lines go before the header, so at no step does a line point
// at a deleted note.
void deleteDraft(startup::AppContext &ctx, qint64 noteId)
{
    requireTable(ctx, linesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, calc(), data::Transaction::Kind::Write);
    reg.select(kCalcConnection);
    requireDraft(ctx, noteId);
    reg.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(linesTable(ctx)), q(line::Note)), {noteId});
    reg.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(notesTable(ctx)), q(note::ID)), {noteId});
    reg.forgetRowRead(notesTable(ctx), noteId);
    transaction.commit();
}

namespace {
// The notes of the filter in that order, a page of them when limit > 0.
QList<NoteSummary> readNotes(startup::AppContext &ctx, const NoteFilter &filter, bool newestFirst, int offset,
                             int limit)
{
    requireTable(ctx, linesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    const QString sum = QStringLiteral("norvena_sum"), posted = QStringLiteral("norvena_posted"),
                  name = QStringLiteral("norvena_supplier"), id = QStringLiteral("norvena_id");
    // The first arg call fills %1 to %9 and the second %10 to %16, so the arguments must stay in
    // number order. Subqueries for the sum and count and the LEFT JOIN keep notes that have no
    // lines or no supplier. WHERE 1 = 1 lets each condition below simply add its AND.
    QString sql = QStringLiteral("SELECT n.%1 AS %2, n.%3, n.%4, n.%5, s.%6 AS %7, "
                                 "(SELECT SUM(l.%8) FROM %9 l WHERE l.%10 = n.%1) AS %11, "
                                 "(SELECT COUNT(*) FROM %9 l WHERE l.%10 = n.%1 AND l.%12 IS NOT NULL) AS %13 "
                                 "FROM %14 n LEFT JOIN %15 s ON s.%16 = n.%5 WHERE 1 = 1")
                      .arg(q(note::ID), id, q(note::Number), q(note::Date), q(note::Supplier),
                           q(products::supplier::Name), name, q(line::Sum), q(linesTable(ctx)))
                      .arg(q(line::Note), sum, q(line::Posted), posted, q(notesTable(ctx)),
                           q(products::suppliersTable(ctx)), q(products::supplier::ID));
    QVariantList params;
    // Both bounds are inclusive, and an invalid date leaves that side open. A note without a date
    // fails either comparison, so it is listed only when no bound is set.
    if (filter.from.isValid()) {
        sql += QStringLiteral(" AND n.%1 >= ?").arg(q(note::Date));
        params << filter.from;
    }
    if (filter.to.isValid()) {
        sql += QStringLiteral(" AND n.%1 <= ?").arg(q(note::Date));
        params << filter.to;
    }
    if (filter.supplier) {
        sql += QStringLiteral(" AND n.%1 = ?").arg(q(note::Supplier));
        params << *filter.supplier;
    }
    // The index on the date and number gives the order, so that a page reads only its own notes.
    sql += newestFirst ? QStringLiteral(" ORDER BY n.%1 DESC, n.%2 DESC, n.%3 DESC")
                             .arg(q(note::Date), q(note::Number), q(note::ID))
                       : QStringLiteral(" ORDER BY n.%1, n.%2, n.%3").arg(q(note::Date), q(note::Number), q(note::ID));
    // The id at the end of the order decides between equal dates and numbers, so pages cut from
    // the same data do not overlap. A negative offset counts as 0.
    if (limit > 0) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        params << limit << std::max(offset, 0);
    }
    reg.requireQuery(sql, params);
    QList<NoteSummary> out;
    reg.forEachRecord([&] {
        NoteSummary s;
        s.id = reg.field(id).toLongLong();
        s.date = products::storedDate(reg.field(note::Date));
        s.number = reg.field(note::Number).toString();
        s.supplier = reg.field(note::Supplier).toInt();
        s.supplierName = reg.field(name).toString();
        s.sum = std::round(reg.field(sum).toDouble() * 100) / 100;
        s.posted = reg.field(posted).toInt() > 0;
        out.append(s);
    });
    return out;
}
} // namespace

QList<NoteSummary> listNotes(startup::AppContext &ctx, const NoteFilter &filter)
{
    return readNotes(ctx, filter, false, 0, 0);
}

QList<NoteSummary> listNotesPage(startup::AppContext &ctx, const NoteFilter &filter, int offset, int limit)
{
    // readNotes takes a limit of 0 as no limit, so a page size of 0 or less is raised to 1 instead
    // of returning the whole list. Offset 40 with limit 20 gives the 41st to 60th note, newest
    // first.
    return readNotes(ctx, filter, true, offset, std::max(limit, 1));
}

QHash<qint32, QString> productNames(startup::AppContext &ctx, const QList<qint32> &codes)
{
    QHash<qint32, QString> out;
    data::ConnectionRegistry &reg = ctx.registry;
    // Asking in portions bounds the number of parameters in one query: 1200 codes make three
    // queries of 500, 500 and 200, and an empty list makes none. A code without a product is
    // simply absent from the result.
    constexpr int kChunk = 500;
    for (int from = 0; from < codes.size(); from += kChunk) {
        const QList<qint32> chunk = codes.mid(from, kChunk);
        QStringList marks;
        QVariantList params;
        for (qint32 c : chunk) {
            marks << QStringLiteral("?");
            params << c;
        }
        reg.select(kProdConnection);
        reg.requireQuery(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %1 IN (%5)")
                             .arg(q(products::prod::Kod), q(products::prod::Name), q(products::prod::FullName),
                                  q(products::productsTable(ctx)), marks.join(QLatin1Char(','))),
                         params);
        reg.forEachRecord([&] {
            const QString full = reg.field(products::prod::FullName).toString();
            out.insert(reg.field(products::prod::Kod).toInt(),
                       full.isEmpty() ? reg.field(products::prod::Name).toString() : full);
        });
    }
    return out;
}

QHash<qint32, QString> supplierNames(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    reg.requireQuery(products::selectAllSql(products::suppliersTable(ctx)));
    QHash<qint32, QString> out;
    reg.forEachRecord([&] {
        out.insert(reg.field(products::supplier::ID).toInt(), reg.field(products::supplier::Name).toString());
    });
    return out;
}

qint32 addSupplier(startup::AppContext &ctx, const QString &name)
{
    // A blank name is refused before a transaction is opened. The name is trimmed when stored, so
    // callers may pass it as typed.
    if (name.trimmed().isEmpty())
        throw DeliveryError(QStringLiteral("Не указано название поставщика"));
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, calc(), data::Transaction::Kind::Write);
    products::openTableForAdding(ctx, kCalcConnection, products::suppliersTable(ctx));
    reg.addNew();
    reg.setField(products::supplier::Name, name.trimmed());
    reg.update();
    reg.moveLast();
    const qint32 id = reg.field(products::supplier::ID).toInt();
    transaction.commit();
    return id;
}

} // namespace deliveries
