#pragma once
// Delivery notes as typed values: a header (supplier, the supplier's note number, delivery date) and its
// lines. A draft is written the moment it is typed, field by field; a posted note is read only until its
// posting is cancelled. Writes check that the row is as this copy read it (another workstation may have
// changed it meanwhile) and refuse with «Запись изменена на другом рабочем месте. Обновите данные.».
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace startup {
class AppContext;
}

namespace deliveries {

struct Unit {
    qint32 id = 0;
    QString name;               // Pref
    std::optional<double> koef; // Koef; nullopt when null or not above 0 (no usable coefficient)
};
// Every unit in table order.
QList<Unit> units(startup::AppContext &ctx);

struct NoteLine {
    qint64 id = 0; // 0 until stored
    qint32 product = 0;
    double quantity = 0;        // in the line's unit
    std::optional<qint32> unit; // EdI
    double price = 0;           // per unit
    double sum = 0;             // quantity * price, as typed or worked out
    std::optional<double> vat;  // VAT rate in percent
    bool operator==(const NoteLine &) const = default;
};

struct Note {
    qint64 id = 0; // 0 until stored
    qint32 supplier = 0;
    QString number;
    QDate date;
    bool posted = false;
    QList<NoteLine> lines;
    double sum() const;
};

// The note with that ID with its lines in their order; DeliveryError «Накладная не найдена …» when gone.
Note readNote(startup::AppContext &ctx, qint64 id);
// Stores a new draft header and returns its ID.
qint64 createNote(startup::AppContext &ctx, qint32 supplier, const QString &number, const QDate &date);
// Rewrites a draft's header (supplier, number, date).
void writeHeader(startup::AppContext &ctx, const Note &note);
// Adds a line at the end of a draft and returns its ID.
qint64 addLine(startup::AppContext &ctx, qint64 note, const NoteLine &line);
// Rewrites a stored line of a draft.
void writeLine(startup::AppContext &ctx, qint64 note, const NoteLine &line);
void removeLine(startup::AppContext &ctx, qint64 note, qint64 line);
// Deletes a draft with its lines; a posted note is refused (its posting is cancelled first).
void deleteDraft(startup::AppContext &ctx, qint64 note);

// A line's sum from quantity and price, and a price from quantity and sum (0 for no quantity), to the kopeck
// and to four decimals.
double lineSum(double quantity, double price);
double linePrice(double quantity, double sum);
// The VAT a sum holds at that rate: sum * rate / (100 + rate), to the kopeck.
double vatIncluded(double sum, double rate);

struct NoteSummary {
    qint64 id = 0;
    QDate date;
    QString number;
    qint32 supplier = 0;
    QString supplierName;
    double sum = 0;
    bool posted = false;
};
struct NoteFilter {
    QDate from, to;                 // both ends included; invalid: open
    std::optional<qint32> supplier; // nullopt: every supplier
};
// The notes of a period and supplier, by date and number.
QList<NoteSummary> listNotes(startup::AppContext &ctx, const NoteFilter &filter);
// A page of them newest first (by date, number and ID, descending): at most `limit` notes after the first
// `offset`.
QList<NoteSummary> listNotesPage(startup::AppContext &ctx, const NoteFilter &filter, int offset, int limit);

// Full names (the short one when it has none) of products by code; a code without a product is missing.
QHash<qint32, QString> productNames(startup::AppContext &ctx, const QList<qint32> &codes);
// Supplier names by ID.
QHash<qint32, QString> supplierNames(startup::AppContext &ctx);
// Adds a supplier with that name and returns its ID; an empty name is refused.
qint32 addSupplier(startup::AppContext &ctx, const QString &name);

// Texts of the refusals.
QString notFoundText(qint64 id);
QString postedNoteText(const QString &number);

} // namespace deliveries
