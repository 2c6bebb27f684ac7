/*
 * Writes and reads back the movements that take stock out for a menu or correct it after a count.
 * issueOf() turns a requirement into lines that postIssue() books as negative movements;
 * countSheet() lays out the book quantities, the counted ones are entered in the sheet, and
 * postCount() books the differences. Both postings follow the same path: transaction, lock, delete
 * what was posted for the same menu or date, add anew through addMove(), commit. Posting again
 * therefore replaces and does not add up.
 */
#include "deliveries/stock_documents.h"

#include "costing/product_requirement.h"
#include "data/connection_registry.h"
#include "deliveries/delivery_tables.h"
#include "products/price_lookup.h"
#include "products/product_tables.h"
#include "startup/app_context.h"

#include <cmath>

namespace deliveries {

namespace {
using products::kCalcConnection;

// Shared by postIssue() and postCount(), so the two lock against each other as well as against
// themselves.
const QString kPostingKey = QStringLiteral("delivery posting");

QString q(const QString &name)
{
    return data::quoteName(name);
}

// The caller gives quantity and value already signed, the quantity in the base unit; they are
// rounded here to six and two decimals. It belongs inside the caller's transaction, as it neither
// opens nor commits one.
void addMove(startup::AppContext &ctx, qint32 product, const QDate &date, double quantity, double value, MoveKind kind,
             const QVariant &document, const QVariant &part)
{
    data::ConnectionRegistry &reg = ctx.registry;
    products::openTableForAdding(ctx, kCalcConnection, movesTable(ctx));
    reg.addNew();
    reg.setField(movement::Product, product);
    reg.setField(movement::Date, date);
    reg.setField(movement::Quantity, std::round(quantity * 1e6) / 1e6);
    reg.setField(movement::Value, std::round(value * 100) / 100);
    reg.setField(movement::Kind, int(kind));
    reg.setField(movement::Note, document);
    reg.setField(movement::Line, part);
    reg.update();
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}
} // namespace

QList<IssueLine> issueOf(const costing::ProductRequirement &requirement)
{
    QList<IssueLine> out;
    for (const costing::RequirementProduct &p : requirement.products) {
        bool ok = false;
        const qint32 code = p.code.toInt(&ok);
        // Written as a negated test so that a NaN coefficient is skipped along with 0 and negative
        // ones, before the division.
        if (!ok || code <= 0 || !(p.coefficient > 0))
            continue;
        // From the purchase unit back to the base unit: 2.5 kg at 0.001 gives 2500 g.
        out.append({code, p.quantity / p.coefficient, p.sum});
    }
    return out;
}

QString replaceIssueQuestion(const QDate &date, const QString &pointOfSale, const QString &variant)
{
    return QStringLiteral("Меню на %1 для \"%2\" (%3) уже списано со склада. Заменить прежнее списание?")
        .arg(dateText(date), pointOfSale, variant);
}

bool hasIssue(startup::AppContext &ctx, const QDate &date, qint32 pointOfSale, int variant)
{
    requireTable(ctx, movesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    const QString n = QStringLiteral("norvena_n");
    reg.requireQuery(
        QStringLiteral("SELECT COUNT(*) AS %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? AND %6 = ?")
            .arg(n, q(movesTable(ctx)), q(movement::Kind), q(movement::Date), q(movement::Note), q(movement::Line)),
        {int(MoveKind::Issue), date, pointOfSale, variant});
    return reg.field(n).toInt() > 0;
}

void postIssue(startup::AppContext &ctx, const QDate &date, qint32 pointOfSale, int variant,
               const QList<IssueLine> &lines)
{
    requireTable(ctx, movesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, kCalcConnection.toInt(), data::Transaction::Kind::Write);
    reg.lockKey(kCalcConnection.toInt(), kPostingKey);
    reg.select(kCalcConnection);
    // Matches on the same four fields as hasIssue(). It runs even when lines is empty, which
    // leaves the menu with no issue at all.
    reg.execute(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ? AND %5 = ?")
            .arg(q(movesTable(ctx)), q(movement::Kind), q(movement::Date), q(movement::Note), q(movement::Line)),
        {int(MoveKind::Issue), date, pointOfSale, variant});
    // Lines are positive, movements out of stock negative: 2500 g worth 200 is booked as -2500 and
    // -200.
    for (const IssueLine &l : lines)
        if (l.quantity != 0)
            addMove(ctx, l.product, date, -l.quantity, -l.value, MoveKind::Issue, pointOfSale, variant);
    transaction.commit();
}

CountSheet countSheet(startup::AppContext &ctx, const QDate &date)
{
    const StockReport stock = stockOnDate(ctx, date);
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    const QString sum = QStringLiteral("norvena_sum");
    reg.requireQuery(QStringLiteral("SELECT %1, SUM(%2) AS %3 FROM %4 WHERE %5 = ? AND %6 = ? GROUP BY %1")
                         .arg(q(movement::Product), q(movement::Quantity), sum, q(movesTable(ctx)), q(movement::Kind),
                              q(movement::Date)),
                     {int(MoveKind::CountDifference), date});
    QHash<qint32, double> counted; // base quantities of an earlier count of the date
    reg.forEachRecord([&] { counted.insert(reg.field(movement::Product).toInt(), reg.field(sum).toDouble()); });
    QList<qint32> codes;
    for (const StockRow &r : stock.rows)
        codes << r.code;
    const QHash<qint32, products::PurchaseUnit> units = products::purchaseUnits(ctx, codes);
    CountSheet sheet;
    sheet.date = date;
    for (const StockRow &r : stock.rows) {
        CountLine line;
        line.book = r;
        line.coefficient = units.value(r.code).coefficient;
        // The stock already holds the earlier difference, so it is taken out again. With 9.5 kg in
        // stock after a difference of -500 g at 0.001, the book is 9.5 + 0.5 = 10 and counted is
        // 9.5; posting that unchanged gives -500 g once more.
        if (counted.contains(r.code)) {
            // The book before that count: the count itself is what the user types again.
            line.book.quantity = std::round((r.quantity - counted.value(r.code) * line.coefficient) * 1e6) / 1e6;
            line.counted = r.quantity;
            if (r.averagePrice)
                line.book.value = std::round(line.book.quantity * *r.averagePrice * 100) / 100;
        }
        sheet.lines.append(line);
    }
    return sheet;
}

bool hasCount(startup::AppContext &ctx, const QDate &date)
{
    requireTable(ctx, movesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    reg.select(kCalcConnection);
    const QString n = QStringLiteral("norvena_n");
    reg.requireQuery(QStringLiteral("SELECT COUNT(*) AS %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                         .arg(n, q(movesTable(ctx)), q(movement::Kind), q(movement::Date)),
                     {int(MoveKind::CountDifference), date});
    return reg.field(n).toInt() > 0;
}

int postCount(startup::AppContext &ctx, const CountSheet &sheet)
{
    requireTable(ctx, movesTable(ctx));
    data::ConnectionRegistry &reg = ctx.registry;
    data::Transaction transaction(reg, kCalcConnection.toInt(), data::Transaction::Kind::Write);
    reg.lockKey(kCalcConnection.toInt(), kPostingKey);
    reg.select(kCalcConnection);
    reg.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                       .arg(q(movesTable(ctx)), q(movement::Kind), q(movement::Date)),
                   {int(MoveKind::CountDifference), sheet.date});
    int differed = 0;
    for (const CountLine &l : sheet.lines) {
        const double difference = l.difference();
        // An uncounted line has difference 0 and falls out here, as do differences that are only
        // floating-point noise.
        if (std::abs(difference) < 1e-9 || !(l.coefficient > 0))
            continue;
        ++differed;
        // The difference is in the unit shown: -0.5 kg at 0.001 and 80 per kg is booked as -500 g
        // and -40. A count has no document, so the last two fields are passed empty; its kind and
        // date alone find it again.
        addMove(ctx, l.book.code, sheet.date, difference / l.coefficient, difference * l.book.averagePrice.value_or(0),
                MoveKind::CountDifference, QVariant(), QVariant());
    }
    transaction.commit();
    return differed;
}

} // namespace deliveries
