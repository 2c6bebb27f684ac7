#pragma once
// Posting a delivery note («Провести») and cancelling it («Отменить проведение»). Posting makes each line's
// product's price row this delivery's (supplier, quantity, price per unit, unit, delivery date; the row's own
// markup is kept, a new row gets 0) unless the product's price comes from a later delivery already, and
// records a receipt in the stock movements in the product's base unit. Cancelling removes the receipts and
// gives each product back the price rows it had before, unless a later delivery has taken the price since.
// Both run in one write transaction under one key, so two workstations posting at once count both
// receipts and keep the later delivery's price.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace startup {
class AppContext;
}

namespace deliveries {

struct PostCheck {
    QStringList errors;    // nothing can be posted while there is one
    QStringList questions; // to be answered yes before posting: a date in the future, price rows replaced
};
// What posting the note needs, read as the base is now.
PostCheck checkPosting(startup::AppContext &ctx, qint64 note);
// Posts the note: checks everything again inside the transaction and throws DeliveryError (every refusal,
// one a line) when there is an error, or a question while `confirmed` is false; nothing is written then.
void postNote(startup::AppContext &ctx, qint64 note, bool confirmed);
// Cancels the posting of a posted note; returns what the user is told (a price kept from a later
// delivery). Throws DeliveryError for a note that is not posted.
QStringList cancelPosting(startup::AppContext &ctx, qint64 note);

// The quantity of a line in the product's base unit: quantity / Koef of the line's unit.
double baseQuantity(double quantity, double koef);

} // namespace deliveries
