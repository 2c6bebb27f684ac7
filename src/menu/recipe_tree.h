#pragma once
// What the recipe tree shows, read through the registry: the dish-base catalogue, the dishes of a base and
// the products of a dish, with the texts of their nodes and the type-ahead search over sibling texts.
// No widgets here; menu/recipe_tree_model puts the rows into an item model.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace startup {
class AppContext;
}

namespace menu {

// Connection of the dish-base catalogue and the dish-base tables.
inline const QString kBlConnection = QStringLiteral("3");

// Image numbers of the node kinds of both trees.
constexpr int kImageRoot = 27;
constexpr int kImageBase = 22;
constexpr int kImageDish = 23;
constexpr int kImageProduct = 24;
constexpr int kImageVariant = 24;
constexpr int kImageGroup = 28;

inline const QString kRootText = QStringLiteral("Основная база НВ");
// Separates a dish's name from its output in a dish node's text.
inline const QString kDishMarker = QStringLiteral("     [");

// The kinds of node of the recipe tree.
enum class RecipeNode { Root, Base, Dish, Product };

// Texts of the recipe tree's nodes: name + five blanks + "[" + output + "]".
QString dishNodeText(const QString &name, const QString &out);
// Net mass with three decimals in the user's number format; a text that is not a mass is shown as it is.
QString productNodeText(const QString &fullName, const QString &netMass);

// A mass of a dish base: a decimal whose separator is a point or a comma. nullopt when empty or not a number.
std::optional<double> massValue(const QString &text);

// One row of the dish-base catalogue.
struct DishBase {
    QString name;  // BD_Name
    QString table; // BD_Table
};

// One dish of a base as the tree lists it.
struct DishRow {
    QString name;   // l1
    QString output; // l2 of the dish row, as the tree shows it
};

// One product of a dish as the tree lists it.
struct ProductRow {
    QString fullName; // l21
    QString netMass;  // l18, as stored
};

// Makes a dish base quick to read before it is read: its indexes where the file can be written, else its
// rows copied once into memory (data::prepareDishBase).
void openDishBase(startup::AppContext &ctx, const QString &table);

// The whole catalogue in stored order (connection 3).
QList<DishBase> readCatalogue(startup::AppContext &ctx);
// The catalogue row at 1-based position base (the catalogue is read again); nullopt outside the catalogue.
// A row without a table name throws MenuError.
std::optional<DishBase> baseAt(startup::AppContext &ctx, int base);
// BD_Table of the first catalogue row whose BD_Name equals name; nullopt when there is none. A row without
// a table name throws MenuError.
std::optional<QString> baseTableByName(startup::AppContext &ctx, const QString &name);

// The dishes of the base at catalogue position `base`, sorted by name as a Russian reader expects.
// Empty when the base is not in the catalogue or has no dish rows.
QList<DishRow> baseDishes(startup::AppContext &ctx, int base);
// The product rows of the dish dishName of the base named baseName, in recipe order. Empty when no
// catalogue row has that name or the dish has no product rows.
QList<ProductRow> dishProducts(startup::AppContext &ctx, const QString &baseName, const QString &dishName);

// --- Type-ahead search ---

// Applies one typed character: backspace (8) drops the last character, escape (27) empties, any
// other character is appended.
void typeAhead(QString &searchText, QChar typed);

// Where to search from the selected node.
struct SearchScope {
    bool inChildren = false; // search the selected node's children; otherwise its siblings
    int start = 0;           // 0-based position in that list
};
SearchScope searchScope(RecipeNode selected, bool hasChildren, bool expanded, int ownIndex);

// First position from start whose text contains the search text, ignoring case; -1 when none.
int findForward(const QStringList &texts, int start, const QString &searchText);
// Nearest position above (step -1) or below (step 1) from, whose text contains the search text; -1 when none.
int findNearest(const QStringList &texts, int from, int step, const QString &searchText);

// How a node's text holds what was typed, ignoring case: a word of its name (the text before kDishMarker)
// begins with it, or it stands anywhere in the text.
enum class TypedMatch { None, WordStart, Inside };
TypedMatch typedMatch(const QString &text, const QString &searchText);
// Where the type-ahead goes in a list of node texts for the match wanted: the first position from start
// (included) to the end and then on from the top whose text matches so; -1 when none does.
int findTyped(const QStringList &texts, int start, const QString &searchText, TypedMatch wanted);

} // namespace menu
