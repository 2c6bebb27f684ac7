/*
 * Fills the printable workbooks of the deliveries cell by cell. Each preview function takes or
 * reads its data and passes costing::writeCommandWorkbook a template name, the texts that go with
 * it and a callback, which runs the matching write function on the workbook. The write functions
 * read nothing from the base: they put down just the data passed in. The callbacks hold that data
 * by reference, so they have to run before writeCommandWorkbook returns. Rows are counted from the
 * layout constants, so a template must keep its headings where these say.
 */
#include "deliveries/delivery_workbooks.h"

#include "costing/workbook_helpers.h"
#include "platform/xlsx/workbook.h"
#include "startup/app_context.h"

namespace deliveries {

namespace xlsx = platform::xlsx;
using namespace layout;

namespace {
QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Puts the values one under another from B2, in list order: three values fill B2, B3 and B4. A
// fifth would land on the row of the table's headings.
void header(xlsx::Workbook &wb, const QStringList &values)
{
    for (int i = 0; i < values.size(); ++i)
        wb.setText(kFirstHeaderRow + i, kHeaderValueColumn, values[i]);
}

// The rules of a table of `rows` rows and `columns` columns, and «Итого» under it with the total.
void finish(xlsx::Workbook &wb, int rows, int columns, int captionColumn, int sumColumn, double total)
{
    // With no rows the range would end above its own first row (7 to 6), so the borders are left
    // out. The total is still written, then in row 7.
    if (rows > 0) {
        const xlsx::Range table{kHeadingRow + 1, 1, kHeadingRow + rows, columns};
        wb.borderOutline(table);
        wb.borderInside(table);
    }
    // The first row after the table: 3 rows take 7 to 9 and the total goes to row 10.
    const int row = kHeadingRow + rows + 1;
    wb.setText(row, captionColumn, QStringLiteral("Итого"));
    wb.setBold(row, captionColumn);
    wb.setNumber(row, sumColumn, total);
    wb.setBold(row, sumColumn);
}
} // namespace

PrintedNote printedNote(startup::AppContext &ctx, qint64 id)
{
    PrintedNote p;
    p.note = readNote(ctx, id);
    p.supplier = supplierNames(ctx).value(p.note.supplier);
    QList<qint32> codes;
    // A product that stands on two lines puts its code in the list twice.
    for (const NoteLine &l : p.note.lines)
        codes << l.product;
    p.products = productNames(ctx, codes);
    // The whole units table is taken, so any unit a line refers to can be looked up without
    // another read.
    for (const Unit &u : units(ctx))
        p.units.insert(u.id, u.name);
    return p;
}

void writeNoteWorkbook(xlsx::Workbook &wb, const PrintedNote &p)
{
    const Note &n = p.note;
    wb.setText(1, 1, QStringLiteral("ПРИХОДНАЯ НАКЛАДНАЯ № ") + n.number);
    header(wb, {p.supplier, n.number, dateText(n.date)});
    // Stands on the headings and moves down before each line is written. After the loop it is the
    // last written row, so row + 1 is the row where finish() puts the total.
    int row = kHeadingRow;
    double vat = 0;
    for (int i = 0; i < n.lines.size(); ++i) {
        const NoteLine &l = n.lines[i];
        ++row;
        wb.setNumber(row, 1, i + 1);
        // A code without a name gives an empty string here, so the cell stays without text while
        // the numbers of the line are still written.
        wb.setText(row, 2, p.products.value(l.product));
        wb.setText(row, 3, l.unit ? p.units.value(*l.unit) : QString());
        wb.setNumber(row, 4, l.quantity);
        wb.setNumber(row, 5, l.price);
        wb.setNumber(row, 6, l.sum);
        // A line without a rate leaves both VAT cells untouched. A rate of 0 is a rate and is
        // written.
        if (l.vat) {
            wb.setNumber(row, 7, *l.vat);
            wb.setNumber(row, 8, vatIncluded(l.sum, *l.vat));
            vat += vatIncluded(l.sum, *l.vat);
        }
    }
    finish(wb, int(n.lines.size()), 8, 2, 6, n.sum());
    // The VAT total is not part of finish(), which knows one sum column only. It joins the same
    // row, rounded to two decimals after adding, and is left out when it comes to 0.
    if (vat != 0) {
        wb.setNumber(row + 1, 8, std::round(vat * 100) / 100);
        wb.setBold(row + 1, 8);
    }
}

// The supplier text and the filter's dates serve only the header here. The notes are written as
// given, so the caller must have selected them with the same filter.
void writeRegisterWorkbook(xlsx::Workbook &wb, const NoteFilter &filter, const QString &supplier,
                           const QList<NoteSummary> &notes, const QDate &made)
{
    // Either end of the period may be open: both give "с 01.03.2026 по 31.03.2026", the end alone
    // gives "по 31.03.2026", and neither gives "все даты".
    QString period;
    if (filter.from.isValid())
        period += QStringLiteral("с ") + dateText(filter.from);
    if (filter.to.isValid())
        period += (period.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("по ") + dateText(filter.to);
    header(wb, {period.isEmpty() ? QStringLiteral("все даты") : period,
                supplier.isEmpty() ? QStringLiteral("все поставщики") : supplier, dateText(made)});
    int row = kHeadingRow;
    double total = 0;
    for (const NoteSummary &s : notes) {
        ++row;
        wb.setText(row, 1, dateText(s.date));
        wb.setText(row, 2, s.number);
        wb.setText(row, 3, s.supplierName);
        wb.setNumber(row, 4, s.sum);
        wb.setText(row, 5, s.posted ? QStringLiteral("проведена") : QStringLiteral("черновик"));
        total += s.sum;
    }
    // Adding doubles leaves binary noise (0.1 + 0.2 is 0.30000000000000004), so the total is
    // rounded to two decimals once, after the last note.
    finish(wb, int(notes.size()), 5, 3, 4, std::round(total * 100) / 100);
}

void writeStockWorkbook(xlsx::Workbook &wb, const StockReport &stock, const QDate &made)
{
    // The second header value is the number of products listed, not a quantity.
    header(wb, {dateText(stock.date), QString::number(stock.rows.size()), dateText(made)});
    int row = kHeadingRow;
    for (const StockRow &r : stock.rows) {
        ++row;
        wb.setNumber(row, 1, r.code);
        wb.setText(row, 2, r.name);
        wb.setText(row, 3, r.unit);
        wb.setNumber(row, 4, r.quantity);
        // What is short shows in red, as in the window.
        wb.setNumberFormat(row, 4, QStringLiteral("0.000;[Red]-0.000"));
        // Without an average price the cell stays empty, which keeps it apart from a price of 0.
        if (r.averagePrice)
            wb.setNumber(row, 5, *r.averagePrice);
        wb.setNumber(row, 6, r.value);
        wb.setNumberFormat(row, 6, QStringLiteral("0.00;[Red]-0.00"));
    }
    // The total comes from the report and is not added up again here, so it matches the report
    // even where the row values are rounded.
    finish(wb, int(stock.rows.size()), 6, 2, 6, stock.total);
}

void writeCountWorkbook(xlsx::Workbook &wb, const CountSheet &sheet, const QDate &made)
{
    // Only lines with a count are numbered, so the header can read "12 из 40".
    int counted = 0;
    for (const CountLine &l : sheet.lines)
        counted += l.counted ? 1 : 0;
    header(wb, {dateText(sheet.date), QStringLiteral("%1 из %2").arg(counted).arg(sheet.lines.size()), dateText(made)});
    int row = kHeadingRow;
    for (const CountLine &l : sheet.lines) {
        ++row;
        wb.setNumber(row, 1, l.book.code);
        wb.setText(row, 2, l.book.name);
        wb.setText(row, 3, l.book.unit);
        wb.setNumber(row, 4, l.book.quantity);
        // A product not counted yet leaves its count and difference empty. A count of 0 is a real
        // count and is printed with its difference.
        if (l.counted) {
            wb.setNumber(row, 5, *l.counted);
            // Six decimals are kept to drop the noise of subtraction: 0.3 - 0.1 gives
            // 0.19999999999999998 and is written as 0.2.
            wb.setNumber(row, 6, std::round(l.difference() * 1e6) / 1e6);
            wb.setNumberFormat(row, 6, QStringLiteral("0.000;[Red]-0.000"));
        }
    }
    // This sheet has no total row, so it draws its borders itself instead of calling finish(),
    // with the same guard against an empty table.
    if (!sheet.lines.isEmpty()) {
        const xlsx::Range table{kHeadingRow + 1, 1, kHeadingRow + int(sheet.lines.size()), 6};
        wb.borderOutline(table);
        wb.borderInside(table);
    }
}

// The note is read from the base by its ID, so the workbook shows what is stored.
costing::WrittenWorkbook previewNote(startup::AppContext &ctx, qint64 id)
{
    const PrintedNote p = printedNote(ctx, id);
    return costing::writeCommandWorkbook(ctx, QStringLiteral("nakl"), QStringLiteral("Нет шаблона накладной: "),
                                         QStringLiteral("frmPostavka"), QStringLiteral("Preview_Nakl"),
                                         QStringLiteral("Накладная ") + p.note.number + QLatin1Char(' ') +
                                             dateText(p.note.date),
                                         [&](xlsx::Workbook &wb) { writeNoteWorkbook(wb, p); });
}

costing::WrittenWorkbook previewRegister(startup::AppContext &ctx, const NoteFilter &filter, const QString &supplier)
{
    // Read before the workbook is begun; the callback only writes the list out.
    const QList<NoteSummary> notes = listNotes(ctx, filter);
    return costing::writeCommandWorkbook(
        ctx, QStringLiteral("reestr"), QStringLiteral("Нет шаблона реестра накладных: "), QStringLiteral("frmNakl"),
        QStringLiteral("Preview_Reestr"), QStringLiteral("Реестр накладных ") + dateText(ctx.today()),
        [&](xlsx::Workbook &wb) { writeRegisterWorkbook(wb, filter, supplier, notes, ctx.today()); });
}

// Prints the report it is given without working out the stock again, so the workbook agrees with
// what the caller holds.
costing::WrittenWorkbook previewStock(startup::AppContext &ctx, const StockReport &stock)
{
    return costing::writeCommandWorkbook(ctx, QStringLiteral("ostatki"), QStringLiteral("Нет шаблона остатков: "),
                                         QStringLiteral("frmOstatki"), QStringLiteral("Preview_Ostatki"),
                                         QStringLiteral("Остатки ") + dateText(stock.date),
                                         [&](xlsx::Workbook &wb) { writeStockWorkbook(wb, stock, ctx.today()); });
}

// Prints the sheet as the caller holds it, including counts that have not been posted.
costing::WrittenWorkbook previewCountSheet(startup::AppContext &ctx, const CountSheet &sheet)
{
    return costing::writeCommandWorkbook(
        ctx, QStringLiteral("inventar"), QStringLiteral("Нет шаблона инвентаризации: "), QStringLiteral("frmInvent"),
        QStringLiteral("Preview_Invent"), QStringLiteral("Инвентаризация ") + dateText(sheet.date),
        [&](xlsx::Workbook &wb) { writeCountWorkbook(wb, sheet, ctx.today()); });
}

} // namespace deliveries
