#pragma once
// The recipe tree's logic: the node-key scheme both trees share, the dish-base catalogue and the dish
// bases read through the registry, node texts and the type-ahead search. No widgets here; the menu
// window puts the items into its tree.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class Dialogs;
}
namespace startup {
class AppContext;
}

namespace menu {

// Connection of the dish-base catalogue and the dish-base tables.
inline const QString kBlConnection = QStringLiteral("3");

// Key prefixes of the node kinds.
inline const QString kPrefixRoot = QStringLiteral("mbl");
inline const QString kPrefixBase = QStringLiteral("bbl");
inline const QString kPrefixDish = QStringLiteral("blu");
inline const QString kPrefixProduct = QStringLiteral("pro");
inline const QString kPrefixVariant = QStringLiteral("mmn");
inline const QString kPrefixGroup = QStringLiteral("smn");

// Image numbers of the node kinds.
constexpr int kImageRoot = 27;
constexpr int kImageBase = 22;
constexpr int kImageDish = 23;
constexpr int kImageProduct = 24;
constexpr int kImageVariant = 24;
constexpr int kImageGroup = 28;

inline const QString kRootText = QStringLiteral("Основная база НВ");
// Separates a dish's name from its output in a dish node's text.
inline const QString kDishMarker = QStringLiteral("     [");

// Kind tests on a node key: the first three characters are the prefix.
bool isMBase(const QString &key);
bool isBB(const QString &key);
bool isBl(const QString &key);
bool isPro(const QString &key);
bool isMMenu(const QString &key);
bool isSMenu(const QString &key);

// Keys of the recipe tree. A number that needs more than four digits is reported by Key_Pad4 and
// leaves its group empty.
QString rootKey(platform::Dialogs &dialogs);
QString baseKey(platform::Dialogs &dialogs, int base);
QString dishKey(platform::Dialogs &dialogs, int base, int dish);
QString productKey(platform::Dialogs &dialogs, int base, int dish, int product);

// Texts of the recipe tree's nodes.
QString dishNodeText(const QString &name, const QString &out);
// Net mass with three decimals in the user's number format; a text that is not a mass is shown as it is.
QString productNodeText(const QString &fullName, const QString &netMass);
// The dish name of a dish node's text: the part before the marker, or the whole text.
QString dishNameOfText(const QString &nodeText);
// The output shown in a node's text: after its first "[" and before the next "]"; empty when absent.
QString outputOfText(const QString &nodeText);

// A mass of a dish base: a decimal whose separator is a point or a comma. nullopt when empty or not a number.
std::optional<double> massValue(const QString &text);

// One node to add: key, text, image number.
struct TreeItem {
    QString key;
    QString text;
    int image = -1;
};

// One row of the dish-base catalogue.
struct DishBase {
    QString name;  // BD_Name
    QString table; // BD_Table
};

// The largest number a four-digit group of a node key holds.
constexpr int kMaxNodeNumber = 9999;

// Makes a dish base quick to read before it is read: its indexes where the file can be written, else its
// rows copied once into memory (data::prepareDishBase).
void openDishBase(startup::AppContext &ctx, const QString &table);

// The whole catalogue in stored order (connection 3).
QList<DishBase> readCatalogue(startup::AppContext &ctx);
// BD_Table of the catalogue row at 1-based position base; nullopt outside the catalogue.
std::optional<QString> baseTableAt(startup::AppContext &ctx, int base);
// BD_Table of the first catalogue row whose BD_Name equals name; nullopt when there is none.
std::optional<QString> baseTableByName(startup::AppContext &ctx, const QString &name);

// The root and one item per catalogue row, as the tree is built when the window opens.
TreeItem rootItem(platform::Dialogs &dialogs);
QList<TreeItem> baseItems(startup::AppContext &ctx);
// The dishes of the base whose node key is given, sorted by name and numbered after sorting.
QList<TreeItem> dishItems(startup::AppContext &ctx, const QString &baseNodeKey);
// The products of a dish node (its key and text) under a base node (its key and text), in recipe
// order. Empty when the base is not in the catalogue or the dish has no product rows.
QList<TreeItem> productItems(startup::AppContext &ctx, const QString &baseNodeKey, const QString &baseText,
                             const QString &dishNodeKey, const QString &dishText);

// --- Type-ahead search ---

// Applies one typed character: backspace (8) drops the last character, escape (27) empties, any
// other character is appended.
void typeAhead(QString &searchText, QChar typed);

// Where to search from the selected node.
struct SearchScope {
    bool inChildren = false; // search the selected node's children; otherwise its siblings
    int start = 0;           // 0-based position in that list
};
SearchScope searchScope(const QString &selectedKey, bool hasChildren, bool expanded, int ownIndex);

// First position from start whose text contains the search text, ignoring case; -1 when none.
int findForward(const QStringList &texts, int start, const QString &searchText);
// Nearest position above (step -1) or below (step 1) from, whose text contains the search text; -1 when none.
int findNearest(const QStringList &texts, int from, int step, const QString &searchText);

} // namespace menu
