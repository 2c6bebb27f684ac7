#pragma once
// The dishes of a dish base as the recipe window reads and writes them. A dish is the rows of its base's
// table as the design lays them out: a header row (l1 the name, l2 the output, l3 the dish code, l13 "0",
// l15 "bld") and one product row per line in recipe order (l1 the dish's name, l13 the line's number,
// l14 the product code, l15 "pro" + the number, l17 and l18 the gross and net mass for the output, l20
// and l21 the product's short and full name). Own bases are written; any base is read. No widgets here.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace startup {
class AppContext;
}

namespace recipes {

// One product line as the editor holds it: the product chosen and the masses as typed.
struct LineDraft {
    qint32 productCode = 0; // 0: no product chosen
    QString shortName;
    QString fullName;
    QString gross;
    QString net;
    bool operator==(const LineDraft &) const = default;
};

// A dish as the editor holds it, every entry as typed.
struct DishDraft {
    QString name;
    QString code;
    QString output;
    QList<LineDraft> lines;
    bool operator==(const DishDraft &) const = default;
};

// One line of a dish of the dish list.
struct DishSummary {
    QString name;   // l1
    QString output; // l2
    QString code;   // l3
};

// The dishes of a base (its rows whose l15 contains "bld"), sorted by name as the recipe tree sorts them.
QList<DishSummary> listDishes(startup::AppContext &ctx, const QString &table);

// A dish of any base for the editor: its header's output and code, its lines in recipe order with the
// masses in the user's number format. nullopt when the base has no such dish. The rows of a dish of an
// own base are noted as read, so that storing it later tells when another workstation changed it since.
std::optional<DishDraft> readDish(startup::AppContext &ctx, const QString &table, const QString &name);

// The output as it is stored: each of its numbers (separated by "/" or "\") with its blanks dropped,
// joined by "/". Throws RecipeError when a part is not a number or the output is not above 0.
QString checkedOutput(const QString &typed);

// Writes the draft into an own base, in place of the dish named `original` (empty: a new dish), in one
// transaction. Everything is checked first and any fault is refused with RecipeError, nothing written:
// an empty name or one the base holds already (letter case ignored), an output that is not a number, a
// dish without lines, a line without a product or with a product the product base does not hold, a
// mass that is empty, not a number or negative, a gross mass of 0, a net mass above the gross mass.
// The product names are written as the product base holds them. When another workstation changed or
// deleted the dish since this one read it, data::EngineError kRowChanged is thrown and nothing written.
// The dish's card texts follow a new name.
void storeDish(startup::AppContext &ctx, const QString &table, const QString &original, const DishDraft &draft);

// Deletes a dish of an own base with its card texts (the same check against another workstation's change).
void deleteDish(startup::AppContext &ctx, const QString &table, const QString &name);

// Copies a dish of any base, its lines, masses and card texts, into an own base under newName. The source
// is only read. Masses and codes that are not numbers, a missing output and a name the target holds are
// refused with RecipeError.
void copyDish(startup::AppContext &ctx, const QString &fromTable, const QString &dishName, const QString &toTable,
              const QString &newName);

// A name for a copy that the target base does not hold yet: the name itself, else with " (2)", " (3)" ...
QString freeDishName(startup::AppContext &ctx, const QString &table, const QString &name);

} // namespace recipes
