/*
 * Checks, posts and cancels delivery notes. makePlan reads a note with its names, units and price
 * rows and collects errors and questions; checkPosting returns just those, while postNote builds
 * the plan anew and then, line by line, moves the price with takePrice, marks the line and adds a
 * receipt. A posted line stores its post number, the price row it took and, as JSON, the rows it
 * replaced. cancelPosting works back through these marks and hands the old rows to the next line
 * that took the price or to the price table. Both writers begin the transaction, take the key and
 * only then read.
 */
#include "deliveries/posting.h"

#include "data/connection_registry.h"
#include "deliveries/delivery_error.h"
#include "deliveries/delivery_notes.h"
#include "deliveries/delivery_tables.h"
#include "platform/settings_keys.h"
#include "products/price_list.h"
#include "products/price_rows.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>
#include <cmath>

namespace deliveries {

namespace {
using products::kCalcConnection;

// Posting and cancelling share this one key, so neither can slip in between the other's reads and
// writes.
const QString kPostingKey = QStringLiteral("delivery posting");

QString q(const QString &name)
{
    return data::quoteName(name);
}

int calc()
{
    return kCalcConnection.toInt();
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A null that still has the integer type, used to bind SQL NULL to the number columns of a line.
QVariant nullInt()
{
    return QVariant(QMetaType::fromType<qlonglong>());
}

QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// The price rows a line replaced, kept with it as text.
QString keptRows(const QList<products::PriceRecord> &rows)
{
    // A value the row lacks is left out of its object, so rowsKept can tell "no price" from a
    // price of 0. A product without price rows gives "[]". The product code is not stored, because
    // the line already has it.
    QJsonArray list;
    for (const products::PriceRecord &r : rows) {
        QJsonObject o;
        o[QStringLiteral("id")] = double(r.id);
        o[QStringLiteral("supplier")] = r.supplier;
        if (r.quantity)
            o[QStringLiteral("quantity")] = *r.quantity;
        if (r.price)
            o[QStringLiteral("price")] = *r.price;
        if (r.markup)
            o[QStringLiteral("markup")] = *r.markup;
        // A date that could not be read is kept as its original text, so giving the row back does
        // not lose it.
        o[QStringLiteral("date")] = r.date.isValid() ? r.date.toString(Qt::ISODate) : r.dateText;
        if (r.unit)
            o[QStringLiteral("unit")] = *r.unit;
        list.append(o);
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QList<products::PriceRecord> rowsKept(const QString &text, qint32 product)
{
    QList<products::PriceRecord> rows;
    // Empty or unreadable text parses to an empty array and so gives no rows, which cancelPosting
    // treats as "there was no price before".
    for (const QJsonValue &v : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        products::PriceRecord r;
        r.id = qint64(o.value(QStringLiteral("id")).toDouble());
        r.product = product;
        r.supplier = o.value(QStringLiteral("supplier")).toInt();
        // A missing key is not a number and gives nullopt, the counterpart of the keys keptRows
        // leaves out.
        const auto number = [&](const char *key) -> std::optional<double> {
            const QJsonValue x = o.value(QLatin1String(key));
            return x.isDouble() ? std::optional<double>(x.toDouble()) : std::nullopt;
        };
        r.quantity = number("quantity");
        r.price = number("price");
        r.markup = number("markup");
        r.dateText = o.value(QStringLiteral("date")).toString();
        // Text that is not an ISO date leaves r.date invalid, while r.dateText still holds what
        // was stored.
        r.date = QDate::fromString(r.dateText, Qt::ISODate);
        if (o.contains(QStringLiteral("unit")))
            r.unit = o.value(QStringLiteral("unit")).toInt();
        rows.append(r);
    }
    return rows;
}

// What one reading of the base gives for a note. postNote goes on using it after the check, and
// takePrice updates `prices` as it goes, so a product's second line sees what its first line left.
struct Plan {
    Note note;
    QHash<qint32, QString> names;
    QHash<qint32, Unit> units;
    // The price rows of the note's products, as posting the lines one by one changes them.
    QHash<qint32, QList<products::PriceRecord>> prices;
    PostCheck check;
};

// Null, blank and non-numeric values all become nullopt; a stored 0 stays 0.
std::optional<qint32> optionalInt(const QVariant &v)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 n = v.toInt(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

// The price rows (ID_Sel > 0) of the products, in stored order, with a few queries for the whole note.
QHash<qint32, QList<products::PriceRecord>> priceRowsOfProducts(startup::AppContext &ctx, const QList<qint32> &codes)
{
    using namespace products;
    QHash<qint32, QList<PriceRecord>> out;
    data::ConnectionRegistry &reg = ctx.registry;
    // Keeps the number of bound parameters in one statement bounded: 1200 codes are read in three
    // queries of 500, 500 and 200.
    constexpr int kChunk = 500;
    for (int from = 0; from < codes.size(); from += kChunk) {
        QStringList marks;
        QVariantList params;
        for (qint32 c : codes.mid(from, kChunk)) {
            marks << QStringLiteral("?");
            params << c;
        }
        reg.select(kCalcConnection);
        // The first arg call fills %1 to %9 and the second fills %10 with the question marks, one
        // for each code in params.
        reg.requireQuery(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 WHERE %2 IN (%10) AND %3 > 0 "
                                        "ORDER BY %2, %1")
                             .arg(q(price::ID), q(price::KodProd), q(price::ID_Sel), q(price::Kol), q(price::Price),
                                  q(price::Nac), q(price::Date), q(price::EdI), q(pricesTable(ctx)))
                             .arg(marks.join(QLatin1Char(','))),
                         params);
        reg.forEachRecord([&] {
            PriceRecord r;
            r.id = reg.field(price::ID).toLongLong();
            r.product = reg.field(price::KodProd).toInt();
            r.supplier = reg.field(price::ID_Sel).toInt();
            r.quantity = numberField(price::Kol, reg.field(price::Kol));
            r.price = numberField(price::Price, reg.field(price::Price));
            r.markup = numberField(price::Nac, reg.field(price::Nac));
            const QVariant date = reg.field(price::Date);
            r.date = storedDate(date);
            // The text is kept beside the date because keptRows falls back on it when the date is
            // not valid.
            r.dateText = date.toString();
            r.unit = optionalInt(reg.field(price::EdI));
            out[r.product].append(r);
        });
    }
    return out;
}

QString lineName(const Plan &p, int i)
{
    const NoteLine &l = p.note.lines[i];
    const QString name = p.names.value(l.product);
    return name.isEmpty() ? QStringLiteral("Строка %1: ").arg(i + 1)
                          : QStringLiteral("Строка %1 («%2»): ").arg(i + 1).arg(name);
}

// Describes one price row for the question about replacing several. A supplier missing from the
// list is shown by its number, a row without a price as 0, and an unknown unit or date is left
// out.
QString rowDescription(const products::PriceRecord &r, const QHash<qint32, QString> &suppliers,
                       const QHash<qint32, Unit> &units)
{
    QString s = suppliers.value(r.supplier);
    if (s.isEmpty())
        s = QStringLiteral("поставщик %1").arg(r.supplier);
    s += QStringLiteral(", ") + products::money(r.price.value_or(0));
    if (r.unit && units.contains(*r.unit))
        s += QStringLiteral(" за ") + units.value(*r.unit).name;
    if (r.date.isValid())
        s += QStringLiteral(" от ") + dateText(r.date);
    return s;
}

// Works in two stages: errors are gathered for the whole note, so the user sees them together, and
// questions are worked out only when there are none. A note already posted returns at once, as the
// other checks would tell nothing useful about it.
Plan makePlan(startup::AppContext &ctx, qint64 id)
{
    Plan p;
    p.note = readNote(ctx, id);
    const Note &n = p.note;
    QStringList &errors = p.check.errors;
    if (n.posted) {
        errors << QStringLiteral("Накладная № %1 уже проведена").arg(n.number);
        return p;
    }
    const QHash<qint32, QString> suppliers = supplierNames(ctx);
    if (n.supplier <= 0)
        errors << QStringLiteral("Не указан поставщик");
    else if (!suppliers.contains(n.supplier))
        errors << QStringLiteral("Поставщика накладной нет в списке поставщиков: его удалили");
    if (n.number.trimmed().isEmpty())
        errors << QStringLiteral("Не указан номер накладной");
    if (!n.date.isValid())
        errors << QStringLiteral("Не указана дата накладной");
    if (n.lines.isEmpty())
        errors << QStringLiteral("В накладной нет ни одной строки");
    for (const Unit &u : units(ctx))
        p.units.insert(u.id, u);
    QList<qint32> codes;
    // Lines without a product are skipped here and reported in the loop below.
    for (const NoteLine &l : n.lines)
        if (l.product > 0)
            codes << l.product;
    p.names = productNames(ctx, codes);
    p.prices = priceRowsOfProducts(ctx, codes);
    for (int i = 0; i < n.lines.size(); ++i) {
        const NoteLine &l = n.lines[i];
        const QString at = lineName(p, i);
        if (l.product <= 0) {
            errors << at + QStringLiteral("не выбран продукт");
            continue;
        }
        if (!p.names.contains(l.product))
            errors << at + QStringLiteral("продукта с кодом %1 нет в базе продуктов: его удалили").arg(l.product);
        // Written as !(x > 0) so that NaN is refused too, since every comparison with NaN is
        // false; isfinite then refuses infinity.
        if (!(l.quantity > 0) || !std::isfinite(l.quantity))
            errors << at + QStringLiteral("количество должно быть больше нуля");
        if (!(l.price > 0) || !std::isfinite(l.price))
            errors << at + QStringLiteral("цена должна быть больше нуля");
        // postNote dereferences the line's unit and that unit's coefficient without testing them,
        // and relies on these two checks having refused the note otherwise.
        if (!l.unit || !p.units.contains(*l.unit))
            errors << at + QStringLiteral("единица измерения не указана или её нет в справочнике единиц");
        else if (!p.units.value(*l.unit).koef)
            errors << at + QStringLiteral("у единицы измерения «%1» нет коэффициента").arg(p.units.value(*l.unit).name);
        // A line without a rate passes, and so does 0; 100 itself is refused.
        if (l.vat && (*l.vat < 0 || *l.vat >= 100))
            errors << at + QStringLiteral("ставка НДС должна быть от 0 до 100");
    }
    if (!errors.isEmpty())
        return p;
    const int days = ctx.settings.integer(platform::settings::Nakl_lFutureDays);
    const QDate today = ctx.today();
    // With 3 days allowed and today the 10th, a note dated the 13th passes silently and one dated
    // the 14th asks. A negative setting counts as 0.
    if (n.date > today.addDays(std::max(days, 0)))
        p.check.questions << QStringLiteral("Дата накладной %1 позже сегодняшней (%2). Провести накладную?")
                                 .arg(dateText(n.date), dateText(today));
    // A product on several lines is asked about once, because its first line already merges the
    // rows.
    QSet<qint32> asked;
    for (const NoteLine &l : n.lines) {
        if (asked.contains(l.product))
            continue;
        asked.insert(l.product);
        const QList<products::PriceRecord> rows = p.prices.value(l.product);
        // A single row needs no question: takePrice rewrites it in place or leaves it alone.
        if (rows.size() < 2)
            continue;
        QStringList described;
        for (const products::PriceRecord &r : rows)
            described << rowDescription(r, suppliers, p.units);
        p.check.questions << QStringLiteral("У продукта «%1» несколько строк цен: %2. Заменить их одной строкой "
                                            "цены из этой накладной?")
                                 .arg(p.names.value(l.product), described.join(QStringLiteral("; ")));
    }
    return p;
}

// Rewrites the delivery's figures of a price row (supplier, quantity, price, date, unit), never its markup.
void rewritePriceRow(startup::AppContext &ctx, const products::PriceRecord &row)
{
    using namespace products;
    ctx.registry.select(kCalcConnection);
    // A value the row lacks is written as NULL. The markup is not among the columns set, so the
    // stored one stays as it is.
    ctx.registry.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = ?, %6 = ? WHERE %7 = ?")
                             .arg(q(pricesTable(ctx)), q(price::ID_Sel), q(price::Kol), q(price::Price), q(price::Date),
                                  q(price::EdI), q(price::ID)),
                         {row.supplier, row.quantity ? QVariant(*row.quantity) : QVariant(),
                          row.price ? QVariant(*row.price) : QVariant(), row.date,
                          row.unit ? QVariant(*row.unit) : QVariant(), row.id});
}

// Makes the product's price row this delivery's when no later delivery holds it; the row's ID, or 0 when
// the price stays as it is. `rows` are the product's price rows, left as the line leaves them.
qint64 takePrice(startup::AppContext &ctx, const NoteLine &l, qint32 supplier, const QDate &date,
                 QList<products::PriceRecord> &rows, QString *replaced)
{
    // Only a strictly later date holds the price: a row of the 11th stops a note of the 10th,
    // while a row of the 10th is overwritten, so of two deliveries on one day the one posted last
    // wins. A row without a valid date gives way to any delivery. The dates of several rows are
    // not compared.
    if (rows.size() == 1 && rows[0].date.isValid() && rows[0].date > date)
        return 0; // a later delivery's price
    *replaced = keptRows(rows);
    products::PriceRecord row;
    row.product = l.product;
    row.supplier = supplier;
    row.quantity = l.quantity;
    row.price = l.price;
    row.date = date;
    row.unit = l.unit;
    row.markup = 0.0;
    if (rows.size() == 1) {
        // The row keeps its ID. cancelPosting compares this ID with the kept one to see that the
        // row was rewritten rather than made new.
        row.id = rows[0].id;
        row.markup = rows[0].markup;
        row.dateText = date.toString(Qt::ISODate);
        rewritePriceRow(ctx, row);
        rows[0] = row;
        return row.id;
    }
    // Several rows: they become one; their markup is kept when they all had the same.
    bool same = !rows.isEmpty();
    for (const products::PriceRecord &r : rows)
        same = same && r.markup == rows[0].markup;
    if (same)
        row.markup = rows[0].markup.value_or(0);
    for (const products::PriceRecord &r : rows)
        products::retirePriceRow(ctx, r.id);
    row.id = products::insertPriceRow(ctx, row);
    row.dateText = date.toString(Qt::ISODate);
    // The caller's list now holds just the new row, so another line of this note with the same
    // product rewrites that row and does not insert a second one.
    rows = {row};
    return row.id;
}

// The test of atomic posting stops a posting here, its transaction begun and a line written, and kills the
// program: NORVENA_POSTING_PAUSE names a file that is made and then waited on while it exists.
void pauseWhenAsked()
{
    const QString mark = qEnvironmentVariable("NORVENA_POSTING_PAUSE");
    if (mark.isEmpty())
        return;
    QFile file(mark);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.close();
    // Removing the file lets the posting go on; until then the transaction stays open.
    while (QFile::exists(mark))
        QThread::msleep(10);
}

// MAX over a table with no posted line is NULL, which reads as 0, so numbering starts at 1. The
// number is unique only while the caller holds the posting key, since two copies could otherwise
// read the same maximum.
qint64 nextPostNumber(startup::AppContext &ctx)
{
    data::ConnectionRegistry &reg = ctx.registry;
    const QString last = QStringLiteral("norvena_last");
    reg.select(kCalcConnection);
    reg.requireQuery(QStringLiteral("SELECT MAX(%1) AS %2 FROM %3").arg(q(line::Posted), last, q(linesTable(ctx))));
    return reg.field(last).toLongLong() + 1;
}

// Writes a line's three marks together. A post number with a null price row means "posted, but the
// price stayed with a later delivery", which cancelPosting searches for; a null post number means
// the line is not posted. priceRow 0 clears the kept rows as well.
void markLine(startup::AppContext &ctx, qint64 lineId, const QVariant &postNo, qint64 priceRow, const QString &replaced)
{
    ctx.registry.select(kCalcConnection);
    ctx.registry.execute(
        QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
            .arg(q(linesTable(ctx)), q(line::Posted), q(line::PriceRow), q(line::Replaced), q(line::ID)),
        {postNo, priceRow > 0 ? QVariant(priceRow) : nullInt(), priceRow > 0 ? QVariant(replaced) : nullText(),
         lineId});
}
} // namespace

// Rounds to six decimals: 500 at a coefficient of 1000 gives 0.5, and 10 at 3 gives 3.333333.
double baseQuantity(double quantity, double koef)
{
    return std::round(quantity / koef * 1e6) / 1e6;
}

// Builds the same plan as postNote but holds no lock, so the answer can be out of date by the time
// the user confirms. postNote therefore does not take it over.
PostCheck checkPosting(startup::AppContext &ctx, qint64 note)
{
    return makePlan(ctx, note).check;
}

void postNote(startup::AppContext &ctx, qint64 noteId, bool confirmed)
{
    requireTable(ctx, movesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, calc(), data::Transaction::Kind::Write);
    // The key comes before makePlan on purpose. If the price rows were read first, another
    // workstation could post in between, and this posting would compare dates with, and keep for
    // cancelling, rows that are no longer there.
    reg.lockKey(calc(), kPostingKey);
    Plan p = makePlan(ctx, noteId);
    // Both refusals come before the first write.
    if (!p.check.errors.isEmpty())
        throw DeliveryError(p.check.errors.join(QLatin1Char('\n')));
    if (!confirmed && !p.check.questions.isEmpty())
        throw DeliveryError(p.check.questions.join(QLatin1Char('\n')));
    // Read once and counted up in the loop: if the last number is 41, three lines get 42, 43 and
    // 44 in the order of the note.
    qint64 postNo = nextPostNumber(ctx);
    // One statement for every receipt: prepared once by the connection.
    const QString receipt = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, ?, ?, ?, ?, ?, ?)")
                                .arg(q(movesTable(ctx)), q(movement::Product), q(movement::Date), q(movement::Quantity),
                                     q(movement::Value), q(movement::Kind), q(movement::Note), q(movement::Line));
    for (const NoteLine &l : p.note.lines) {
        QString replaced;
        // The list is passed by reference, and operator[] makes an empty one for a product without
        // prices, so takePrice can leave its result there for the next line of that product.
        const qint64 row = takePrice(ctx, l, p.note.supplier, p.note.date, p.prices[l.product], &replaced);
        markLine(ctx, l.id, postNo++, row, replaced);
        reg.select(kCalcConnection);
        // The receipt is written even when takePrice returned 0: the goods count in stock whoever
        // holds the price.
        reg.execute(receipt, {l.product, p.note.date, baseQuantity(l.quantity, *p.units.value(*l.unit).koef), l.sum,
                              int(MoveKind::Receipt), noteId, l.id});
        if (&l == &p.note.lines.first())
            pauseWhenAsked();
    }
    transaction.commit();
    // The lines as posted are what this copy has read now.
    readNote(ctx, noteId);
}

QStringList cancelPosting(startup::AppContext &ctx, qint64 noteId)
{
    requireTable(ctx, movesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, calc(), data::Transaction::Kind::Write);
    reg.lockKey(calc(), kPostingKey);
    const Note n = readNote(ctx, noteId);
    if (!n.posted)
        throw DeliveryError(QStringLiteral("Накладная № %1 не проведена").arg(n.number));
    QList<qint32> codes;
    for (const NoteLine &l : n.lines)
        codes << l.product;
    const QHash<qint32, QString> names = productNames(ctx, codes);
    QStringList told;
    const QString noteNumber = QStringLiteral("norvena_nom"), noteDate = QStringLiteral("norvena_date");
    // Goes backwards because a product may stand on two lines, the second having replaced the
    // first one's figures. Undoing the second restores those figures, and undoing the first
    // restores what was there before the note. Going forwards, the first line would find the
    // second as a later holder of the price.
    for (int i = n.lines.size() - 1; i >= 0; --i) {
        const NoteLine &l = n.lines[i];
        reg.select(kCalcConnection);
        // The marks are read from the stored line and copied out before the queries below, which
        // read their own fields through the same connection.
        reg.requireQuery(products::selectAllSql(linesTable(ctx)) + QStringLiteral(" WHERE %1 = ?").arg(q(line::ID)),
                         {l.id});
        if (reg.recordCount() < 1)
            continue;
        const qint64 postNo = reg.field(line::Posted).toLongLong();
        const QVariant priceRow = reg.field(line::PriceRow);
        const QString replaced = reg.field(line::Replaced).toString();
        // A null here means the line never took the price, so there is nothing to give back and
        // only its marks are cleared.
        if (!priceRow.isNull()) {
            // The next delivery of the product that took the price from this one keeps it, and gives back
            // what this one replaced when it is cancelled in its turn.
            reg.requireQuery(
                QStringLiteral("SELECT l.%1, n.%2 AS %3, n.%4 AS %5 FROM %6 l INNER JOIN %7 n ON n.%8 = l.%9 "
                               "WHERE l.%10 = ? AND l.%11 IS NOT NULL AND l.%12 > ? ORDER BY l.%12")
                    .arg(q(line::ID), q(note::Number), noteNumber, q(note::Date), noteDate, q(linesTable(ctx)),
                         q(notesTable(ctx)), q(note::ID), q(line::Note))
                    .arg(q(line::Product), q(line::PriceRow), q(line::Posted)),
                {l.product, postNo});
            // The first record is the direct successor, the lowest post number above this one. If
            // 12, 15 and 20 each took the price, cancelling 12 gives its kept rows to 15; 20 needs
            // no change, as it keeps the row of 15. The price table is not touched.
            if (reg.recordCount() > 0) {
                const qint64 later = reg.field(line::ID).toLongLong();
                told << QStringLiteral("Цена продукта «%1» осталась от более поздней поставки: накладная № %2 от %3")
                            .arg(names.value(l.product), reg.field(noteNumber).toString(),
                                 dateText(products::storedDate(reg.field(noteDate))));
                reg.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                .arg(q(linesTable(ctx)), q(line::Replaced), q(line::ID)),
                            {replaced, later});
            } else {
                const QList<products::PriceRecord> before = rowsKept(replaced, l.product);
                // One kept row with the same ID means it was rewritten in place and can be written
                // back. The ID matters: if 10 and 11 were merged into row 30 by a delivery since
                // cancelled, the line that rewrote 30 now keeps 10 and 11, so 30 has to go and
                // those two return.
                if (before.size() == 1 && before[0].id == priceRow.toLongLong()) {
                    products::updatePriceRow(ctx, before[0]);
                } else {
                    // The row this delivery made leaves the prices; the rows it replaced come back.
                    products::retirePriceRow(ctx, priceRow.toLongLong());
                    // A row that cannot be reinstated by its ID is inserted anew from the kept
                    // figures. With no kept rows the loop does nothing and the product is left
                    // without this price.
                    for (const products::PriceRecord &r : before)
                        if (!products::reinstatePriceRow(ctx, r.id, r.supplier))
                            products::insertPriceRow(ctx, r);
                }
                // A delivery posted meanwhile that was later than the price given back takes it now.
                const QList<products::PriceRecord> now = products::priceRowsOf(ctx, l.product);
                // Looks for lines of other notes that are posted but hold no price row, the latest
                // delivery first and, within a day, the last posted. Example: the price is of the
                // 1st, this note of the 20th took it, and a note of the 10th was posted after that
                // without taking it. Cancelling this note brings back the price of the 1st, and
                // the note of the 10th should now have it.
                reg.requireQuery(
                    QStringLiteral("SELECT l.*, n.%1 AS %2, n.%3 AS %4 FROM %5 l INNER JOIN %6 n ON n.%7 = l.%8 "
                                   "WHERE l.%9 = ? AND l.%10 IS NOT NULL AND l.%11 IS NULL AND l.%8 <> ? "
                                   "ORDER BY n.%3 DESC, l.%10 DESC")
                        .arg(q(note::Supplier), QStringLiteral("norvena_supplier"), q(note::Date), noteDate,
                             q(linesTable(ctx)), q(notesTable(ctx)), q(note::ID), q(line::Note), q(line::Product))
                        .arg(q(line::Posted), q(line::PriceRow)),
                    {l.product, noteId});
                // When several rows came back they stay as they are: takePrice would merge them
                // into one, and here nobody has been asked about that.
                if (reg.recordCount() > 0 && now.size() <= 1) {
                    const QDate date = products::storedDate(reg.field(noteDate));
                    // The reverse of the test at the top of takePrice, so the call below does take
                    // the price and returns a row.
                    if (now.isEmpty() || !now[0].date.isValid() || now[0].date <= date) {
                        // Only the fields takePrice reads, and the ID for markLine, are filled in.
                        NoteLine waiting;
                        waiting.id = reg.field(line::ID).toLongLong();
                        waiting.product = l.product;
                        waiting.quantity = reg.field(line::Quantity).toDouble();
                        waiting.price = reg.field(line::Price).toDouble();
                        waiting.unit = reg.field(line::Unit).toInt();
                        const qint32 supplier = reg.field(QStringLiteral("norvena_supplier")).toInt();
                        QString kept;
                        QList<products::PriceRecord> rows = products::priceRowsOf(ctx, l.product);
                        const qint64 row = takePrice(ctx, waiting, supplier, date, rows, &kept);
                        // The line gets a new, highest post number because it takes the price only
                        // now. The search for a successor above depends on post numbers following
                        // the order in which lines took the price.
                        markLine(ctx, waiting.id, nextPostNumber(ctx), row, kept);
                    }
                }
            }
        }
        // Done for each line before moving to the one above it, so that a line already undone is
        // not found as a successor. Lines that held no price are cleared here too.
        markLine(ctx, l.id, nullInt(), 0, QString());
    }
    reg.select(kCalcConnection);
    // One statement removes the receipts of the whole note; movements of other kinds that name the
    // note stay.
    reg.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                    .arg(q(movesTable(ctx)), q(movement::Note), q(movement::Kind)),
                {noteId, int(MoveKind::Receipt)});
    transaction.commit();
    readNote(ctx, noteId);
    return told;
}

} // namespace deliveries
