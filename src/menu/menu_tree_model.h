#pragma once
// The menu tree as an item model over the menu being composed: one top-level node per variant, under it one
// group per dish base its dishes come from (in the order the base first occurs among them) and under each
// group its dishes in the variant's order, each with its sale price and output. The tree is never edited node
// by node: every change of the menu is followed by rebuild(). Each node carries its variant and its group
// number or dish identifier in roles. No widgets here.
#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <functional>
#include <memory>
#include <vector>

namespace model {
class MenuModel;
}

namespace menu {

// Dish name + " [" + sale price with two decimals + "]" + " [" + output + "]".
QString menuDishText(const QString &name, double salePrice, const QString &out);

class MenuTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { Variant, Group, Dish };
    enum Role {
        KindRole = Qt::UserRole + 1, // Kind as an int
        ImageRole,                   // the node's image number; -1 for none
        VariantRole,                 // the variant the node stands under, from 1
        NumberRole,                  // a group's number within its variant, a dish's identifier; 0 for a variant
    };

    // Where a node stands: its kind, its variant, and its group number or dish identifier. A node that takes
    // another's place after a dish is removed (groups and identifiers close up) has that node's place.
    struct Place {
        Kind kind = Kind::Variant;
        int variant = 0;
        int number = 0;
        bool operator==(const Place &o) const = default;
    };

    explicit MenuTreeModel(const model::MenuModel &menu, QObject *parent = nullptr);
    ~MenuTreeModel() override;

    // The pictures behind the image numbers; none without it.
    using ImageProvider = std::function<QIcon(int)>;
    void setImageProvider(ImageProvider images);

    // The variant nodes alone and without pictures, as the window shows them when it opens.
    void showVariants();
    // Every node anew from the menu.
    void rebuild();

    static Place place(const QModelIndex &index);
    QModelIndex find(const Place &place) const;
    // The node of the dish added last (its identifier is the number of dishes); invalid when there is none.
    QModelIndex newestDish() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Node;
    Node *node(const QModelIndex &index) const;

    const model::MenuModel &m_menu;
    ImageProvider m_images;
    std::vector<std::unique_ptr<Node>> m_variants;
    Node *m_newest = nullptr;
};

size_t qHash(const MenuTreeModel::Place &place, size_t seed = 0);

// The last expand or collapse the user made on each node of the menu tree, by the node's place; a node never
// opened or closed by the user is closed.
class ExpandMemory {
public:
    void record(const MenuTreeModel::Place &place, bool expanded) { m_expanded.insert(place, expanded); }
    bool isExpanded(const MenuTreeModel::Place &place) const { return m_expanded.value(place, false); }
    void clear() { m_expanded.clear(); }

private:
    QHash<MenuTreeModel::Place, bool> m_expanded;
};

} // namespace menu
