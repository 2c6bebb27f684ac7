#pragma once
// A kitchen's own dish bases: dish-base tables in the dish-base file that the program writes, listed in
// the catalogue like any collection (so the recipe tree, adding a dish and every document read them as
// they read a collection) and marked as own in the side table Own_Bases of the same file. Every other
// base is a collection and stays read only. No widgets here.
#include <QList>
#include <QString>

namespace startup {
class AppContext;
}

namespace recipes {

// Side tables of the dish-base file (data/schema/bl.sql); a file made before them gets them when they
// are first written.
inline const QString kOwnBasesTable = QStringLiteral("Own_Bases");
inline const QString kDishTextsTable = QStringLiteral("Dish_Texts");

// The name of every table the program makes for an own base: this prefix and a number.
inline const QString kOwnTablePrefix = QStringLiteral("bl_own_");

// One row of the catalogue.
struct BaseEntry {
    QString name;  // BD_Name
    QString table; // BD_Table
    bool own = false;
};

// The catalogue in stored order (the order and the names of the recipe tree), own bases marked.
QList<BaseEntry> listBases(startup::AppContext &ctx);
bool isOwnBase(startup::AppContext &ctx, const QString &table);
// The catalogue's name of the base whose table this is; the table's name when the catalogue has none.
QString baseName(startup::AppContext &ctx, const QString &table);
// Throws RecipeError unless the base is an own one: collections are not written.
void requireOwnBase(startup::AppContext &ctx, const QString &table);

// Makes an own base: a new dish-base table with the design's columns and the indexes of the others, its
// catalogue row (at the end) and its mark. The name is taken with its blanks simplified; an empty one,
// or one that the catalogue holds already (letter case ignored), is refused with RecipeError and
// nothing is written.
BaseEntry createBase(startup::AppContext &ctx, const QString &name);
// Gives an own base another name, under the same rules.
void renameBase(startup::AppContext &ctx, const QString &table, const QString &newName);
// The number of dishes of a base (its rows whose l15 contains "bld").
int dishCount(startup::AppContext &ctx, const QString &table);
// Deletes an own base with its dishes, its catalogue row, its mark and its dishes' card texts. The
// window asks first when dishCount is not 0.
void deleteBase(startup::AppContext &ctx, const QString &table);

// A base or dish name as it is stored: blanks at the ends dropped, runs of blanks inside made one (so a
// name never holds the marker that ends a dish's name in the recipe tree).
QString storedName(const QString &typed);

// Creates a side table of the dish-base file (with its indexes) from the file's schema when the file has
// none; on connection 3.
void ensureSideTable(startup::AppContext &ctx, const QString &table);

} // namespace recipes
