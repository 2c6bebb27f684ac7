/*
 * Keeps the recipe tree as linked nodes and presents them through Qt's item model interface.
 * reload builds the root and the bases, and load adds dishes or products below a node, called
 * directly or by a view through canFetchMore and fetchMore. Each index carries a bare pointer to
 * its node, so nodes have to stay at their address until a model reset replaces the whole tree. An
 * unseen top node stands for the invalid index, which makes the root an ordinary top-level row.
 */
#include "menu/recipe_tree_model.h"

#include "products/product_grid.h"
#include "startup/app_context.h"

#include <vector>

namespace menu {

// A node owns its children through unique_ptr, so a growing vector moves the pointers and not the
// nodes; the parent links and the pointers held in indexes stay good.
struct RecipeTreeModel::Node {
    RecipeNode kind = RecipeNode::Root;
    QString text;
    QString name;      // BD_Name of a base, the name of a dish, the full name of a product
    QString output;    // a dish's output as its dish row gives it
    // Counted from 1, as baseAt expects; it stays 0 for the other kinds.
    int number = 0;    // a base's position in the catalogue
    bool read = false; // children were read (and found none, when there are none)
    Node *parent = nullptr;
    // Stays right without upkeep because children are only appended, never removed or reordered.
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;

    // Tells no view about the new row: the caller must be between beginInsertRows and
    // endInsertRows or inside a model reset.
    Node *add(RecipeNode k, QString t, QString n)
    {
        auto child = std::make_unique<Node>();
        child->kind = k;
        child->text = std::move(t);
        child->name = std::move(n);
        child->parent = this;
        child->row = int(children.size());
        children.push_back(std::move(child));
        return children.back().get();
    }
    // The nearest base going upwards, the node itself included; nullptr for the root, which is
    // above the bases.
    const Node *base() const
    {
        const Node *n = this;
        while (n && n->kind != RecipeNode::Base)
            n = n->parent;
        return n;
    }
};

namespace {

int imageOf(RecipeNode kind)
{
    switch (kind) {
    case RecipeNode::Root:
        return kImageRoot;
    case RecipeNode::Base:
        return kImageBase;
    case RecipeNode::Dish:
        return kImageDish;
    case RecipeNode::Product:
        return kImageProduct;
    }
    return -1;
}

// The root is left out because reload gives it its children; products have none.
bool readsChildren(RecipeNode kind)
{
    return kind == RecipeNode::Base || kind == RecipeNode::Dish;
}

} // namespace

RecipeTreeModel::RecipeTreeModel(startup::AppContext &ctx, QObject *parent)
    : QAbstractItemModel(parent), m_ctx(ctx), m_top(std::make_unique<Node>())
{
}

// Defaulted here and not in the header because unique_ptr needs the complete Node to delete it.
RecipeTreeModel::~RecipeTreeModel() = default;

void RecipeTreeModel::setImageProvider(ImageProvider images)
{
    m_images = std::move(images);
}

void RecipeTreeModel::reload()
{
    // Read before the reset begins, so an exception from the reading leaves the old tree whole. A
    // failed query comes back as an empty list and leaves the root alone in the tree.
    const QList<DishBase> bases = readCatalogue(m_ctx);
    beginResetModel();
    m_top = std::make_unique<Node>();
    Node *root = m_top->add(RecipeNode::Root, kRootText, kRootText);
    root->read = true;
    int b = 0;
    for (const DishBase &base : bases) {
        Node *n = root->add(RecipeNode::Base, base.name, base.name);
        n->number = ++b;
    }
    endResetModel();
}

void RecipeTreeModel::load(const QModelIndex &index)
{
    Node *n = node(index);
    // Makes a repeated call harmless once there are children. The read flag is not tested, so a
    // direct call reads a node again that had no rows, while canFetchMore keeps a view from doing
    // so.
    if (!n || !readsChildren(n->kind) || !n->children.empty())
        return;
    // Marked first: a failure leaves the node without children, read again the next time.
    n->read = true;
    if (n->kind == RecipeNode::Base) {
        const QList<DishRow> dishes = baseDishes(m_ctx, n->number);
        if (dishes.isEmpty())
            return;
        // The range is inclusive: 3 dishes are announced as 0 to 2. An empty list would give 0 to
        // -1, which is why it returns earlier. All reading is done by now, so a reading error
        // cannot leave the insertion open.
        beginInsertRows(index, 0, int(dishes.size()) - 1);
        n->children.reserve(size_t(dishes.size()));
        for (const DishRow &d : dishes) {
            Node *dish = n->add(RecipeNode::Dish, dishNodeText(d.name, d.output), d.name);
            dish->output = d.output;
        }
        endInsertRows();
        return;
    }
    const Node *base = n->base();
    if (!base)
        return;
    // Products are looked up by names, the base's and the dish's, not by the position used for
    // dishes.
    const QList<ProductRow> products = dishProducts(m_ctx, base->name, n->name);
    if (products.isEmpty())
        return;
    beginInsertRows(index, 0, int(products.size()) - 1);
    for (const ProductRow &p : products)
        n->add(RecipeNode::Product, productNodeText(p.fullName, p.netMass), p.fullName);
    endInsertRows();
}

QModelIndex RecipeTreeModel::rootIndex() const
{
    return m_top->children.empty() ? QModelIndex() : createIndex(0, 0, m_top->children.front().get());
}

// Goes through the role and needs no model instance. An invalid index gives 0, which is Root, so
// callers have to check validity first.
RecipeNode RecipeTreeModel::kind(const QModelIndex &index)
{
    return RecipeNode(index.data(KindRole).toInt());
}

RecipeTreeModel::Node *RecipeTreeModel::node(const QModelIndex &index) const
{
    // The internal pointer is a Node only in this model's own indexes; one from another model must
    // not be cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node *>(index.internalPointer());
}

QModelIndex RecipeTreeModel::indexOf(const Node *n) const
{
    // The top node is never given out as an index: the parent of the root is the invalid index.
    if (!n || n == m_top.get())
        return QModelIndex();
    return createIndex(n->row, 0, const_cast<Node *>(n));
}

QModelIndex RecipeTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *p = parent.isValid() ? node(parent) : m_top.get();
    if (!p || column != 0 || row < 0 || row >= int(p->children.size()))
        return QModelIndex();
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex RecipeTreeModel::parent(const QModelIndex &child) const
{
    const Node *n = node(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

int RecipeTreeModel::rowCount(const QModelIndex &parent) const
{
    const Node *p = parent.isValid() ? node(parent) : m_top.get();
    // Counts only what has been read; asking for it starts no reading.
    return p ? int(p->children.size()) : 0;
}

int RecipeTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant RecipeTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return n->text;
    case Qt::DecorationRole:
        return m_images ? QVariant(m_images(imageOf(n->kind))) : QVariant();
    case KindRole:
        return int(n->kind);
    case ImageRole:
        return imageOf(n->kind);
    case NameRole:
        return n->name;
    case BaseNameRole: {
        const Node *base = n->base();
        return base ? base->name : QString();
    }
    case OutputRole:
        return n->output;
    default:
        return {};
    }
}

bool RecipeTreeModel::hasChildren(const QModelIndex &parent) const
{
    const Node *p = parent.isValid() ? node(parent) : m_top.get();
    if (!p)
        return false;
    // A base or dish not read yet claims children so that the view offers to open it; if the
    // reading finds none, the claim is dropped.
    return !p->children.empty() || (readsChildren(p->kind) && !p->read);
}

bool RecipeTreeModel::canFetchMore(const QModelIndex &parent) const
{
    const Node *p = node(parent);
    // The read flag keeps the view from asking again and again for a node that turned out empty or
    // failed.
    return p && readsChildren(p->kind) && p->children.empty() && !p->read;
}

void RecipeTreeModel::fetchMore(const QModelIndex &parent)
{
    if (const startup::Problems problems = products::editStep([&] { load(parent); }); !problems.isEmpty())
        emit problemsMet(problems);
}

} // namespace menu
