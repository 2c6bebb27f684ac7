/*
 * Gives a QTreeWidget unique string keys and stable numbering. m_byKey finds an item by its key,
 * m_order lists the items in the order they were added, and m_position maps an item back to its
 * index in that list; adding, removing and clearing must change all three together. TreeNode is a
 * light handle on an item that answers with neutral values when null. Input events are paired, so
 * that a release is reported only if its press also reached the tree.
 */
#include "platform/keyed_tree.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <algorithm>

namespace platform {

namespace {
// Key and image number live in the item's own data, so a handle can read them without access to
// the tree.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
} // namespace

// --- TreeNode ---

QString TreeNode::key() const
{
    return m_item ? m_item->data(0, kKeyRole).toString() : QString();
}

QString TreeNode::text() const
{
    return m_item ? m_item->text(0) : QString();
}

void TreeNode::setText(const QString &text) const
{
    if (m_item)
        m_item->setText(0, text);
}

int TreeNode::image() const
{
    return m_item ? m_item->data(0, kImageRole).toInt() : -1;
}

// A top-level node has no parent item, so the result is a null node, which ends a walk upward.
TreeNode TreeNode::parent() const
{
    return TreeNode(m_item ? m_item->parent() : nullptr);
}

int TreeNode::childCount() const
{
    return m_item ? m_item->childCount() : 0;
}

TreeNode TreeNode::child(int index) const
{
    if (!m_item || index < 0 || index >= m_item->childCount())
        return TreeNode();
    return TreeNode(m_item->child(index));
}

// Top-level items have no parent item to ask, so their index comes from the tree; an item in no
// tree gives -1.
int TreeNode::siblingIndex() const
{
    if (!m_item)
        return -1;
    if (QTreeWidgetItem *p = m_item->parent())
        return p->indexOfChild(m_item);
    QTreeWidget *tree = m_item->treeWidget();
    return tree ? tree->indexOfTopLevelItem(m_item) : -1;
}

int TreeNode::siblingCount() const
{
    if (!m_item)
        return 0;
    if (QTreeWidgetItem *p = m_item->parent())
        return p->childCount();
    QTreeWidget *tree = m_item->treeWidget();
    return tree ? tree->topLevelItemCount() : 0;
}

TreeNode TreeNode::sibling(int index) const
{
    // siblingCount() is 0 for an item that has neither parent nor tree, so this check also guards
    // the treeWidget() call below.
    if (!m_item || index < 0 || index >= siblingCount())
        return TreeNode();
    if (QTreeWidgetItem *p = m_item->parent())
        return TreeNode(p->child(index));
    return TreeNode(m_item->treeWidget()->topLevelItem(index));
}

bool TreeNode::isExpanded() const
{
    return m_item && m_item->isExpanded();
}

void TreeNode::setExpanded(bool expanded) const
{
    if (m_item)
        m_item->setExpanded(expanded);
}

// --- KeyedTree ---

KeyedTree::KeyedTree(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setExpandsOnDoubleClick(true);
    // The one column is as wide as its widest text: a long dish name is scrolled to, never cut.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { emit nodeSelected(TreeNode(current)); });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { emit nodeExpanded(TreeNode(item)); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { emit nodeCollapsed(TreeNode(item)); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { emit nodeDoubleClicked(TreeNode(item)); });
}

void KeyedTree::setImageList(ImageProvider provider)
{
    m_images = std::move(provider);
    // Nodes may be added before the images are known; those already present get their icons here.
    for (QTreeWidgetItem *item : m_order)
        applyImage(item);
}

void KeyedTree::applyImage(QTreeWidgetItem *item) const
{
    const int image = item->data(0, kImageRole).toInt();
    // A negative image number, or no provider, clears the icon.
    item->setIcon(0, (m_images && image >= 0) ? m_images(image) : QIcon());
}

TreeNode KeyedTree::add(const QString &key, const QString &text, int image)
{
    return addItem(nullptr, key, text, image);
}

TreeNode KeyedTree::add(TreeNode parent, const QString &key, const QString &text, int image)
{
    if (parent.isNull())
        return addItem(nullptr, key, text, image);
    return addItem(parent.item(), key, text, image);
}

// Throws for an empty or used key. Callers run it before creating an item, so a refused key leaves
// the tree and its indexes unchanged.
void KeyedTree::checkKey(const QString &key) const
{
    if (key.isEmpty())
        throw TreeKeyError(QStringLiteral("Пустой ключ узла дерева"));
    if (m_byKey.contains(key))
        throw TreeKeyError(QStringLiteral("Ключ узла дерева не уникален: ") + key);
}

QTreeWidgetItem *KeyedTree::newItem(const QString &key, const QString &text, int image) const
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kImageRole, image);
    applyImage(item);
    return item;
}

TreeNode KeyedTree::addItem(QTreeWidgetItem *parent, const QString &key, const QString &text, int image)
{
    checkKey(key);
    QTreeWidgetItem *item = newItem(key, text, image);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    m_byKey.insert(key, item);
    // The size before the append is the item's index: the first node gets 0, which GetIndexByKey()
    // reports as 1.
    m_position.insert(item, int(m_order.size()));
    m_order.push_back(item);
    return TreeNode(item);
}

// Adds all the nodes or none: every key is checked against the tree and against the rest of the
// batch before the first item is made.
QList<TreeNode> KeyedTree::addChildren(TreeNode parent, const QList<NewNode> &nodes)
{
    QSet<QString> batch;
    for (const NewNode &n : nodes) {
        checkKey(n.key);
        if (batch.contains(n.key))
            throw TreeKeyError(QStringLiteral("Ключ узла дерева не уникален: ") + n.key);
        // Keys of this batch are not in m_byKey yet, so checkKey() alone would miss a duplicate
        // within it.
        batch.insert(n.key);
    }
    QList<QTreeWidgetItem *> items;
    QList<TreeNode> added;
    items.reserve(nodes.size());
    added.reserve(nodes.size());
    m_order.reserve(m_order.size() + size_t(nodes.size()));
    for (const NewNode &n : nodes) {
        QTreeWidgetItem *item = newItem(n.key, n.text, n.image);
        items.append(item);
        added.append(TreeNode(item));
        m_byKey.insert(n.key, item);
        m_position.insert(item, int(m_order.size()));
        m_order.push_back(item);
    }
    // The items are attached in one call, so the view handles one insertion instead of one per
    // node.
    if (parent.isNull())
        addTopLevelItems(items);
    else
        parent.item()->addChildren(items);
    return added;
}

// Takes the item and its whole subtree out of both maps but deletes nothing. m_order still holds
// the pointers until remove() rebuilds it.
void KeyedTree::forget(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    m_byKey.remove(item->data(0, kKeyRole).toString());
    m_position.remove(item);
}

void KeyedTree::remove(TreeNode node)
{
    QTreeWidgetItem *item = node.item();
    // The item is looked up by address only, so a node this tree does not hold is ignored.
    if (!item || !m_position.contains(item))
        return;
    forget(item);
    std::vector<QTreeWidgetItem *> kept;
    kept.reserve(m_order.size());
    // Whatever is still in m_position survives. With A, B, C, D added in that order and C a child
    // of B, removing B keeps A and D; D's index drops from 3 to 1, so GetIndexByKey() gives 2
    // instead of 4.
    for (QTreeWidgetItem *it : m_order)
        if (m_position.contains(it))
            kept.push_back(it);
    m_order.swap(kept);
    for (int i = 0; i < int(m_order.size()); ++i)
        m_position[m_order[size_t(i)]] = i;
    // Deletion comes last because forget() reads keys and children from the item. It destroys the
    // subtree too, so handles to those nodes must not be used afterwards.
    delete item;
}

void KeyedTree::clearNodes()
{
    // The indexes are emptied before the items are destroyed, so they never point at deleted
    // items.
    m_byKey.clear();
    m_position.clear();
    m_order.clear();
    clear();
}

TreeNode KeyedTree::node(const QString &key) const
{
    return TreeNode(m_byKey.value(key, nullptr));
}

// Returns the 1-based position in adding order, or -1 for an unknown key. Removing an earlier node
// lowers it, so it should not be kept across removals.
int KeyedTree::GetIndexByKey(const QString &key) const
{
    QTreeWidgetItem *item = m_byKey.value(key, nullptr);
    if (!item)
        return -1;
    return m_position.value(item) + 1;
}

// The inverse of GetIndexByKey(): it counts in adding order, which can differ from the order on
// screen when children are added later to an earlier parent.
TreeNode KeyedTree::nodeAt(int position) const
{
    if (position < 1 || position > nodeCount())
        return TreeNode();
    return TreeNode(m_order[size_t(position - 1)]);
}

TreeNode KeyedTree::firstNode() const
{
    return TreeNode(topLevelItemCount() > 0 ? topLevelItem(0) : nullptr);
}

TreeNode KeyedTree::selectedNode() const
{
    return TreeNode(currentItem());
}

void KeyedTree::setSelectedNode(TreeNode node)
{
    // A null node leaves nothing current, which nodeSelected then reports as a null node if
    // something was current before.
    if (node.isNull()) {
        setCurrentItem(nullptr);
        return;
    }
    setCurrentItem(node.item());
    node.item()->setSelected(true);
}

void KeyedTree::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // QTreeView would expand collapsed ancestors to reach the index. Stopping here lets a node
    // inside a closed branch become current without opening that branch.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        if (!isExpanded(p))
            return;
    QTreeWidget::scrollTo(index, hint);
}

void KeyedTree::keyPressEvent(QKeyEvent *event)
{
    // Recorded before the hook runs, so a key the hook consumes still gives keyUp, unless the
    // focus leaves the tree in between.
    m_pressedKeys.insert(event->key());
    if (m_keyDown && m_keyDown(event)) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void KeyedTree::keyReleaseEvent(QKeyEvent *event)
{
    QTreeWidget::keyReleaseEvent(event);
    // Holding a key down produces repeated releases; only the final one counts, so keyUp comes
    // once.
    if (event->isAutoRepeat())
        return;
    // Only a key whose press reached the tree acts on its release: the Enter that closed a dialog or a
    // popup menu over the tree is not a command of the tree.
    if (!m_pressedKeys.remove(event->key()))
        return;
    emit keyUp(event->key());
}

void KeyedTree::mousePressEvent(QMouseEvent *event)
{
    m_pressedButtons |= event->button();
    QTreeWidget::mousePressEvent(event);
    emit mouseDown(event->button(), event->position().toPoint());
}

void KeyedTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // Buttons are tracked as separate flags, so with left and right both held each release is
    // matched to its own press.
    if (!(m_pressedButtons & event->button()))
        return;
    m_pressedButtons &= ~event->button();
    emit mouseUp(event->button(), event->position().toPoint());
}

void KeyedTree::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    emit focusEntered();
}

void KeyedTree::resizeEvent(QResizeEvent *event)
{
    QTreeWidget::resizeEvent(event);
    // The column is never narrower than the tree, so that a selected node is highlighted across it.
    header()->setMinimumSectionSize(std::max(0, viewport()->width()));
}

void KeyedTree::focusOutEvent(QFocusEvent *event)
{
    // A press whose release goes elsewhere (a dialog opened on the press) is forgotten.
    m_pressedKeys.clear();
    m_pressedButtons = Qt::NoButton;
    QTreeWidget::focusOutEvent(event);
}

} // namespace platform
