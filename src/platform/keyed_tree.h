#pragma once
// A tree control with keyed nodes over QTreeWidget: every node has a unique
// text key, a text and an image number; nodes are found by key and by their
// position in the order they were added; selection, expand state and the events
// a window routes (selection change, expand, collapse, double click, keys,
// mouse buttons, focus) are reported by signals or hooks.
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QTreeWidget>
#include <functional>
#include <stdexcept>
#include <vector>

namespace platform {

// Adding a node whose key is empty or already present.
class TreeKeyError : public std::runtime_error {
public:
    explicit TreeKeyError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

class KeyedTree;

// A handle on one node; a null handle stands for "no node". Handles stay valid
// until the node is removed or the tree is cleared.
class TreeNode {
public:
    TreeNode() = default;
    explicit TreeNode(QTreeWidgetItem *item) : m_item(item) {}

    bool isNull() const { return m_item == nullptr; }
    explicit operator bool() const { return m_item != nullptr; }
    bool operator==(const TreeNode &o) const { return m_item == o.m_item; }
    bool operator!=(const TreeNode &o) const { return m_item != o.m_item; }

    QString key() const;
    QString text() const;
    void setText(const QString &text) const;
    // The image number; -1 for none.
    int image() const;

    TreeNode parent() const;
    int childCount() const;
    bool hasChildren() const { return childCount() > 0; }
    // Children from 0.
    TreeNode child(int index) const;
    TreeNode firstChild() const { return child(0); }
    // Position among its siblings from 0 (top-level nodes are siblings of each
    // other).
    int siblingIndex() const;
    int siblingCount() const;
    TreeNode sibling(int index) const;
    TreeNode nextSibling() const { return sibling(siblingIndex() + 1); }
    TreeNode previousSibling() const { return sibling(siblingIndex() - 1); }

    bool isExpanded() const;
    void setExpanded(bool expanded) const;

    QTreeWidgetItem *item() const { return m_item; }

private:
    QTreeWidgetItem *m_item = nullptr;
};

class KeyedTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit KeyedTree(QWidget *parent = nullptr);

    // The pictures behind the image numbers; nodes show none until a provider is
    // given. Giving one updates the nodes already present.
    using ImageProvider = std::function<QIcon(int)>;
    void setImageList(ImageProvider provider);
    bool hasImageList() const { return bool(m_images); }

    // Adds a node at the end of the top level, or at the end of the parent's
    // children. Throws TreeKeyError for an empty or duplicate key.
    TreeNode add(const QString &key, const QString &text, int image = -1);
    TreeNode add(TreeNode parent, const QString &key, const QString &text, int image = -1);
    // Adds many nodes at the end of the parent's children (top level for a null parent) in one step;
    // none is added when a key is empty or already present.
    struct NewNode {
        QString key;
        QString text;
        int image = -1;
    };
    QList<TreeNode> addChildren(TreeNode parent, const QList<NewNode> &nodes);
    // Removes the node with its descendants.
    void remove(TreeNode node);
    // Removes every node.
    void clearNodes();

    // Lookup by key (exact), null when absent.
    TreeNode node(const QString &key) const;
    // 1-based position of the node with that key in the order nodes were added;
    // -1 when absent.
    int GetIndexByKey(const QString &key) const;
    // Node at a 1-based position of that order; null outside 1 .. nodeCount().
    TreeNode nodeAt(int position) const;
    int nodeCount() const { return int(m_order.size()); }
    // The first top-level node, or null.
    TreeNode firstNode() const;

    TreeNode selectedNode() const;
    // Makes the node the selected (current) node; nodeSelected is emitted when it
    // changes. It does not expand collapsed ancestors. A null node clears the
    // selection.
    void setSelectedNode(TreeNode node);

    // Called before the tree handles a key press; return true to consume the key.
    using KeyHook = std::function<bool(QKeyEvent *)>;
    void setKeyDownHook(KeyHook hook) { m_keyDown = std::move(hook); }

signals:
    void nodeSelected(platform::TreeNode node);
    void nodeExpanded(platform::TreeNode node);
    void nodeCollapsed(platform::TreeNode node);
    void nodeDoubleClicked(platform::TreeNode node);
    // A key released in the tree whose press the tree received too.
    void keyUp(int key);
    void mouseDown(Qt::MouseButton button, QPoint pos);
    void mouseUp(Qt::MouseButton button, QPoint pos);
    void focusEntered();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:
    // Scrolls to the node only when it is visible already: selecting a node never
    // expands its parents.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    TreeNode addItem(QTreeWidgetItem *parent, const QString &key, const QString &text, int image);
    QTreeWidgetItem *newItem(const QString &key, const QString &text, int image) const;
    void checkKey(const QString &key) const;
    void applyImage(QTreeWidgetItem *item) const;
    void forget(QTreeWidgetItem *item);

    ImageProvider m_images;
    KeyHook m_keyDown;
    QSet<int> m_pressedKeys;
    Qt::MouseButtons m_pressedButtons;
    QHash<QString, QTreeWidgetItem *> m_byKey;
    std::vector<QTreeWidgetItem *> m_order;   // order of adding
    QHash<QTreeWidgetItem *, int> m_position; // 0-based index into m_order
};

} // namespace platform

Q_DECLARE_METATYPE(platform::TreeNode)
