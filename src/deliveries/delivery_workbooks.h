#pragma once
// The workbooks of the deliveries: a note (nakl.xltx), the register of notes of a period (reestr.xltx) and
// the stock on hand at a date (ostatki.xltx) and the count sheet (inventar.xltx), each a title, three header lines and
// a table from row 7.
#include "deliveries/delivery_notes.h"
#include "deliveries/stock.h"
#include "deliveries/stock_documents.h"

#include "costing/workbook_helpers.h"

#include <QString>

namespace platform::xlsx {
class Workbook;
}

namespace deliveries {

namespace layout {
constexpr int kHeaderValueColumn = 2; // B2 .. B4
constexpr int kFirstHeaderRow = 2;
constexpr int kHeadingRow = 6; // the table's headings; its rows follow
} // namespace layout

// A note with the names it is shown with.
struct PrintedNote {
    Note note;
    QString supplier;
    QHash<qint32, QString> products;
    QHash<qint32, QString> units;
};
PrintedNote printedNote(startup::AppContext &ctx, qint64 id);

void writeNoteWorkbook(platform::xlsx::Workbook &wb, const PrintedNote &note);
void writeRegisterWorkbook(platform::xlsx::Workbook &wb, const NoteFilter &filter, const QString &supplier,
                           const QList<NoteSummary> &notes, const QDate &made);
void writeStockWorkbook(platform::xlsx::Workbook &wb, const StockReport &stock, const QDate &made);
void writeCountWorkbook(platform::xlsx::Workbook &wb, const CountSheet &sheet, const QDate &made);

// Each written through the spreadsheet stand-in: the file written, or none with the problems to show.
costing::WrittenWorkbook previewNote(startup::AppContext &ctx, qint64 id);
costing::WrittenWorkbook previewRegister(startup::AppContext &ctx, const NoteFilter &filter, const QString &supplier);
costing::WrittenWorkbook previewStock(startup::AppContext &ctx, const StockReport &stock);
costing::WrittenWorkbook previewCountSheet(startup::AppContext &ctx, const CountSheet &sheet);

} // namespace deliveries
