#pragma once
// Menu storage: the composed menu written to the menu table (one row per product line, under its date,
// point of sale and variant name) and read back into the menu model with the masses, costs and markups it
// was stored with. No widgets here; the menu window supplies the date, the point of sale and the list.
#include "startup/problem.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace startup {
class AppContext;
}
namespace model {
class MenuModel;
}

namespace menu {

// The menu window's caption; it titles the boxes of menu storage too, and names the window's settings section.
inline const QString kMenuTitle = QStringLiteral("Меню");

// The only form in which menu dates are written and compared: dd.mm.yyyy.
QString menuDateText(const QDate &date);
// A date text of the menu table read back; none when it is not a date.
std::optional<QDate> menuDateFromText(const QString &text);

enum class StoreResult {
    Stored, // the variant's rows were written (replacing a stored menu when the user agreed)
    Kept,   // a stored menu exists and the user kept it (or nobody was asked): nothing written
};

// The question storing asks before it replaces a stored menu; the caller shows it and answers (true: replace).
struct ReplaceQuestion {
    QString text;
    QString title;
};
using AskReplace = std::function<bool(const ReplaceQuestion &)>;

// storeVariant: stores the variant (its number) of the context's menu for dateText and pointOfSale.
// A stored menu of the same date, point of sale and variant name is replaced only when `ask` agrees (no `ask`:
// it is kept); the question is asked while nothing is locked, and the replacement runs in one transaction
// that looks again first (a menu stored meanwhile by another workstation is asked about), so a failure leaves
// the stored menu as it was. A dish that cannot be stored (an output or product code that is not a number)
// throws MenuError before anything is asked or written; a menu table that cannot be written at all (a
// read-only file or folder, a server refusing the write) throws MenuWriteError naming the file or
// server, also before anything is asked.
StoreResult storeVariant(startup::AppContext &ctx, const QString &dateText, qint32 pointOfSale, int variant,
                         const AskReplace &ask = {});

// What «Сохранить» is told about the menu it stores.
struct StoreRequest {
    // Called once, when the first variant with dishes is stored: the ID of the point of sale.
    std::function<qint32()> pointOfSale;
    AskReplace askReplace;
    // A variant the user left as it was stored or loaded (no: every variant counts as changed): with dishes
    // it is not written again, without dishes it is not named among the empty ones.
    std::function<bool(int variant)> untouched;
};

struct StoredMenu {
    int stored = 0;             // variants written
    int dishes = 0;             // the dishes of the variants written
    int untouched = 0;          // variants with dishes left alone, the same as stored
    QList<int> written;         // the numbers of the variants written
    QStringList empty;          // the variants without dishes that were named
    startup::Problems problems; // what could not be stored, then the one note on the empty variants
};

// storeMenu: every variant with dishes is stored (but for the untouched ones); the variants without dishes are
// named in one note "В меню: <name>, <name>\nнет рецептур". A variant that cannot be stored is a problem and
// the next one goes on, unless the menu table cannot be written at all: then that is one problem and nothing
// more is tried.
StoredMenu storeMenu(startup::AppContext &ctx, const QDate &date, const StoreRequest &request);

// What a variant would store, as one value: two variants with equal prints store the same rows.
QByteArray variantPrint(const model::MenuModel &menuModel, int variant);

// storedMenuDates: the Date texts of the distinct (Date, ID_Real) pairs of the menu table, sorted by the
// text (so by day of the month first), one entry per point of sale that has a menu of that date.
QStringList storedMenuDates(startup::AppContext &ctx);

// storedVariantNames: the variant names stored for the date text and point of sale: the configured variants in
// their own order, then any other name in the order it was first stored; one empty name when there are none.
QStringList storedVariantNames(startup::AppContext &ctx, const QString &dateText, qint32 pointOfSale);

// readStoredVariant: appends the stored menu of variantName to ration `variant` of target (0: the
// variant found by name, letter case ignored). Dishes come grouped by dish base in the order the bases
// were first stored; each dish (base, name, code, output, markup) gets its own Composition slot with its
// stored product lines. A stored value that is not a number throws MenuError.
// A line holding a figure that is not finite ("inf" or NaN, left by an overflow when it was stored) loads
// with 0 in its place, kDamagedMark before its product names, and a line in `damaged` naming the dish.
void readStoredVariant(startup::AppContext &ctx, model::MenuModel &target, const QString &dateText, qint32 pointOfSale,
                       const QString &variantName, int variant = 0, QStringList *damaged = nullptr);

// What marks a loaded line whose stored figure was not finite.
extern const QString kDamagedMark;

// What loading a stored menu gives: its date (none when nothing is stored for it, or the text is not a date)
// and what the user must be told (a date text that is not a date, lines whose figures are not finite).
struct LoadedMenu {
    std::optional<QDate> date;
    startup::Problems problems;
    bool has_value() const { return date.has_value(); }
    explicit operator bool() const { return date.has_value(); }
    const QDate &operator*() const { return *date; }
};

// «Загрузить меню» without its controls: replaces the context's menu by the stored menu of dateText for
// pointOfSale. Nothing stored, or a date text that is not a date: the menu stays as it was. The menu also
// stays as it was when reading fails part way. storedMenuNames receives the names that were loaded. The
// variants of the new menu are `shownVariants` (the window's list of configured variants, each shown even
// when nothing is stored under it) followed by the stored names not among them. Lines with figures that are
// not finite are loaded marked and named in one problem.
LoadedMenu loadStoredMenu(startup::AppContext &ctx, const QString &dateText, qint32 pointOfSale,
                          QStringList &storedMenuNames, const QStringList &shownVariants = {});

} // namespace menu
