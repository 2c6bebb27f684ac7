#pragma once
// The nodes of the menu window's two trees as a test reads them: text, picture number, children, open
// state and where they stand on the screen. A node is found by its position among its siblings, or in the
// menu tree by its place (variant, group number, dish identifier).
#include "menu/menu_tree_model.h"
#include "menu/recipe_tree_model.h"
#include "menu/tree_view.h"

#include <QPersistentModelIndex>
#include <QStringList>
#include <QTest>

namespace testing {

static_assert(int(menu::MenuTreeModel::ImageRole) == int(menu::RecipeTreeModel::ImageRole));

class Node {
public:
    Node() = default;
    Node(menu::TreeView *view, const QModelIndex &index) : m_view(view), m_index(index) {}

    bool isNull() const { return !m_index.isValid(); }
    QModelIndex index() const { return m_index; }
    QString text() const { return m_index.data().toString(); }
    // The picture's number; -1 for none.
    int image() const { return isNull() ? -1 : m_index.data(menu::MenuTreeModel::ImageRole).toInt(); }
    int childCount() const { return isNull() ? 0 : m_index.model()->rowCount(m_index); }
    Node child(int row) const { return isNull() ? Node() : Node(m_view, m_index.model()->index(row, 0, m_index)); }
    Node parent() const { return isNull() ? Node() : Node(m_view, m_index.parent()); }
    QStringList childTexts() const
    {
        QStringList texts;
        for (int i = 0; i < childCount(); ++i)
            texts << child(i).text();
        return texts;
    }
    // The first child whose text begins with `prefix`.
    Node childStartingWith(const QString &prefix) const
    {
        for (int i = 0; i < childCount(); ++i)
            if (child(i).text().startsWith(prefix))
                return child(i);
        return Node();
    }
    bool isExpanded() const { return !isNull() && m_view->isExpanded(m_index); }
    void setExpanded(bool expanded) const { m_view->setExpanded(m_index, expanded); }
    // The node's row in the tree's viewport.
    QRect rect() const { return m_view->visualRect(m_index); }
    QPoint centre() const { return rect().center(); }

    bool operator==(const Node &o) const { return QModelIndex(m_index) == QModelIndex(o.m_index); }

private:
    menu::TreeView *m_view = nullptr;
    QPersistentModelIndex m_index;
};

inline char *toString(const Node &n)
{
    return QTest::toString(n.isNull() ? QStringLiteral("(no node)") : n.text());
}

// The selected node of a tree; a null node when none is selected.
inline Node selectedNode(menu::TreeView *tree)
{
    return Node(tree, tree->selectedIndex());
}
inline void select(menu::TreeView *tree, const Node &node)
{
    tree->select(node.index());
}
inline Node topNode(menu::TreeView *tree, int row = 0)
{
    return Node(tree, tree->model()->index(row, 0));
}
// Every node the tree holds now, at every depth.
inline int nodeCount(menu::TreeView *tree, const QModelIndex &parent = QModelIndex())
{
    const QAbstractItemModel *m = tree->model();
    int n = 0;
    for (int i = 0; i < m->rowCount(parent); ++i)
        n += 1 + nodeCount(tree, m->index(i, 0, parent));
    return n;
}

// Every node's text in the order shown, at every depth.
inline QStringList allTexts(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex())
{
    QStringList texts;
    for (int i = 0; i < model.rowCount(parent); ++i) {
        const QModelIndex n = model.index(i, 0, parent);
        texts << n.data().toString();
        texts += allTexts(model, n);
    }
    return texts;
}

// Nodes of the menu tree by their place.
inline Node variantNode(menu::TreeView *tree, int variant)
{
    const auto *m = static_cast<const menu::MenuTreeModel *>(tree->model());
    return Node(tree, m->find({menu::MenuTreeModel::Kind::Variant, variant, 0}));
}
inline Node groupNode(menu::TreeView *tree, int variant, int group)
{
    const auto *m = static_cast<const menu::MenuTreeModel *>(tree->model());
    return Node(tree, m->find({menu::MenuTreeModel::Kind::Group, variant, group}));
}
inline Node dishNode(menu::TreeView *tree, int variant, int dishId)
{
    const auto *m = static_cast<const menu::MenuTreeModel *>(tree->model());
    return Node(tree, m->find({menu::MenuTreeModel::Kind::Dish, variant, dishId}));
}

// The recipe tree's root and its base `base` (from 1).
inline Node recipeRoot(menu::TreeView *tree)
{
    return topNode(tree, 0);
}
inline Node baseNode(menu::TreeView *tree, int base)
{
    return recipeRoot(tree).child(base - 1);
}

} // namespace testing
