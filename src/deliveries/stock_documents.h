#pragma once
// The stock movements that are not receipts of a note: the issue of a day's menu from stock (kind 2) and
// the differences of a count (kind 3). An issue is known by its menu date, point of sale and menu variant
// (0: the whole menu), kept in the movement's Date, ID_Nakl and ID_Line; a count by its date.
#include "deliveries/stock.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace costing {
struct ProductRequirement;
}
namespace startup {
class AppContext;
}

namespace deliveries {

// One product of an issue: its code and the quantity in its base unit (above 0: what leaves the store).
struct IssueLine {
    qint32 product = 0;
    double quantity = 0;
    double value = 0;
};
// The products of a requirement as an issue: its quantities (in each product's purchase unit) in the base
// unit. A code that is not a product's is skipped.
QList<IssueLine> issueOf(const costing::ProductRequirement &requirement);

// Whether that menu has been issued already.
bool hasIssue(startup::AppContext &ctx, const QDate &date, qint32 pointOfSale, int variant);
// Issues the lines in one transaction, replacing an earlier issue of the same menu (the caller asks first).
void postIssue(startup::AppContext &ctx, const QDate &date, qint32 pointOfSale, int variant,
               const QList<IssueLine> &lines);
// The question asked before replacing an issue.
QString replaceIssueQuestion(const QDate &date, const QString &pointOfSale, const QString &variant);

// A count sheet: every product with stock movements up to the date, its book quantity (without the
// differences of an earlier count of that date) in the unit of its price row and the quantity counted.
struct CountLine {
    StockRow book;
    double coefficient = 1; // of the unit shown: base quantity = quantity / coefficient
    std::optional<double> counted;
    double difference() const { return counted ? *counted - book.quantity : 0; }
};
struct CountSheet {
    QDate date;
    QList<CountLine> lines;
};
CountSheet countSheet(startup::AppContext &ctx, const QDate &date);
bool hasCount(startup::AppContext &ctx, const QDate &date);
// Posts the differences of the lines counted as movements of the date, replacing those of an earlier count
// of that date; returns how many products differed.
int postCount(startup::AppContext &ctx, const CountSheet &sheet);

} // namespace deliveries
