#pragma once
// The menu tree's logic: the nodes a rebuild makes from the menu model, the memory of what the user
// expanded, the variant a dish goes to, the removal of a dish and the variant lookup by name.
// No widgets here; the menu window puts the items into its tree.
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace platform {
class Dialogs;
}
namespace model {
class MenuModel;
}

namespace menu {

QString variantKey(platform::Dialogs &dialogs, int variant);
QString groupKey(platform::Dialogs &dialogs, int variant, int group);
QString menuDishKey(platform::Dialogs &dialogs, int variant, int dish);

// Dish name + " [" + sale price with two decimals + "]" + " [" + output + "]".
QString menuDishText(const QString &name, double salePrice, const QString &out);

// One node of the rebuilt tree; an empty parentKey is a top-level node.
struct MenuTreeItem {
    QString key;
    QString parentKey;
    QString text;
    int image = -1;
};

struct MenuTreeItems {
    QList<MenuTreeItem> items; // in the order they are added
    QString newestDishKey;     // the dish whose identifier is the size of Composition; empty when none
};

// The nodes of the menu tree for the model: variants, their dish-base groups in order of first
// occurrence, and the dishes in ration order with their sale prices.
MenuTreeItems menuTreeItems(platform::Dialogs &dialogs, const model::MenuModel &menuModel);

// The variant nodes as the tree is set up when the window opens: no image.
QList<MenuTreeItem> variantItems(platform::Dialogs &dialogs, const QStringList &menuNames);

// The last expand or collapse the user made on each node, by key (compared exactly).
class ExpandState {
public:
    ExpandState() { reset(); }
    // One empty pair, as when the window opens.
    void reset();
    void record(const QString &key, bool expanded);
    bool ShowExpandByKey(const QString &key) const;
    const std::vector<std::pair<QString, QString>> &pairs() const { return m_pairs; }

private:
    std::vector<std::pair<QString, QString>> m_pairs; // key, "True" / "False"
};

// The variant under which a menu-tree node stands, from the keys of the node, its parent and its
// grandparent; 0 when the node is none of variant, group or dish.
int targetVariant(const QString &key, const QString &parentKey, const QString &grandparentKey);

} // namespace menu
