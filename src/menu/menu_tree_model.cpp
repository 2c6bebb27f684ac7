/*
 * Keeps the menu tree as nodes built from the menu model and serves them to Qt views.
 * showVariants() and rebuild() throw the whole node tree away inside a model reset and build it
 * again, so each index or node pointer taken earlier is void afterwards. An index carries the
 * address of its node, and index(), parent() and data() read that node back through node(). A
 * Place outlives a rebuild: place() takes it from an index and find() turns it into an index of
 * the current tree.
 */
#include "menu/menu_tree_model.h"

#include "menu/recipe_tree.h"
#include "model/menu_model.h"

#include <QLocale>

namespace menu {

// Digits and the decimal sign follow the default locale, without group separators. With a Russian
// locale, "Борщ", 1234.5 and "250" give "Борщ [1234,50] [250]".
QString menuDishText(const QString &name, double salePrice, const QString &out)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return name + QStringLiteral(" [") + locale.toString(salePrice, 'f', 2) + QStringLiteral("] [") + out +
           QLatin1Char(']');
}

// A node is owned by its parent's children, a top-level one by m_variants. The row must equal the
// node's position there, since parent() and find() build indexes from it without searching.
struct MenuTreeModel::Node {
    Place place;
    QString text;
    int image = -1;
    Node *parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;

    // The vector holds pointers, so the returned address stays valid while more siblings are
    // added; m_newest and the indexes rely on that.
    Node *add(Place p, QString t, int img)
    {
        auto child = std::make_unique<Node>();
        child->place = p;
        child->text = std::move(t);
        child->image = img;
        child->parent = this;
        child->row = int(children.size());
        children.push_back(std::move(child));
        return children.back().get();
    }
};

MenuTreeModel::MenuTreeModel(const model::MenuModel &menu, QObject *parent) : QAbstractItemModel(parent), m_menu(menu)
{
}

MenuTreeModel::~MenuTreeModel() = default;

void MenuTreeModel::setImageProvider(ImageProvider images)
{
    m_images = std::move(images);
    if (!m_variants.empty())
        emit dataChanged(index(0, 0), index(int(m_variants.size()) - 1, 0), {Qt::DecorationRole});
}

void MenuTreeModel::showVariants()
{
    beginResetModel();
    m_variants.clear();
    // The node it pointed to has just been destroyed with the variants.
    m_newest = nullptr;
    for (int v = 1; v <= m_menu.variantCount(); ++v) {
        auto n = std::make_unique<Node>();
        n->place = {Kind::Variant, v, 0};
        n->text = m_menu.variantName(v);
        n->row = v - 1;
        m_variants.push_back(std::move(n));
    }
    endResetModel();
}

void MenuTreeModel::rebuild()
{
    beginResetModel();
    m_variants.clear();
    m_newest = nullptr;
    for (int v = 1; v <= m_menu.variantCount(); ++v) {
        auto variant = std::make_unique<Node>();
        variant->place = {Kind::Variant, v, 0};
        variant->text = m_menu.variantName(v);
        variant->image = kImageVariant;
        variant->row = v - 1;
        for (const model::DishEntry &dish : m_menu.variant(v).dishes) {
            // The base of a dish is read from its first line. Dishes without lines have an empty
            // base name and share one group with an empty text.
            const QList<model::DishLine> &lines = m_menu.lines(dish.id);
            const QString baseName = lines.isEmpty() ? QString() : lines.first().baseName;
            Node *group = nullptr;
            for (const auto &g : variant->children)
                if (g->text == baseName) {
                    group = g.get();
                    break;
                }
            // The number is taken before the node is added: with two groups present the new one
            // gets number 3 and row 2.
            if (!group)
                group = variant->add({Kind::Group, v, int(variant->children.size()) + 1}, baseName, kImageGroup);
            Node *d = group->add({Kind::Dish, v, dish.id}, menuDishText(dish.name, m_menu.salePrice(dish), dish.output),
                                 kImageDish);
            // Identifiers close up after a removal, so the dish whose identifier equals the number
            // of dishes is the one added last.
            if (dish.id == m_menu.dishCount())
                m_newest = d;
        }
        m_variants.push_back(std::move(variant));
    }
    endResetModel();
}

MenuTreeModel::Place MenuTreeModel::place(const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    return {Kind(index.data(KindRole).toInt()), index.data(VariantRole).toInt(), index.data(NumberRole).toInt()};
}

QModelIndex MenuTreeModel::find(const Place &p) const
{
    // A default Place has variant 0 and ends here as an invalid index.
    if (p.variant < 1 || p.variant > int(m_variants.size()))
        return QModelIndex();
    const Node *variant = m_variants[size_t(p.variant - 1)].get();
    if (p.kind == Kind::Variant)
        return createIndex(variant->row, 0, const_cast<Node *>(variant));
    for (const auto &g : variant->children) {
        if (p.kind == Kind::Group && g->place == p)
            return createIndex(g->row, 0, g.get());
        if (p.kind == Kind::Dish)
            for (const auto &d : g->children)
                if (d->place == p)
                    return createIndex(d->row, 0, d.get());
    }
    return QModelIndex();
}

QModelIndex MenuTreeModel::newestDish() const
{
    return m_newest ? createIndex(m_newest->row, 0, m_newest) : QModelIndex();
}

MenuTreeModel::Node *MenuTreeModel::node(const QModelIndex &index) const
{
    // The internal pointer of another model's index is no Node, so such an index must be turned
    // away before the cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node *>(index.internalPointer());
}

QModelIndex MenuTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < int(m_variants.size()) ? createIndex(row, 0, m_variants[size_t(row)].get()) : QModelIndex();
    const Node *p = node(parent);
    if (!p || row >= int(p->children.size()))
        return QModelIndex();
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex MenuTreeModel::parent(const QModelIndex &child) const
{
    const Node *n = node(child);
    // Variant nodes have no parent node; to the view they stand under the invalid root index.
    if (!n || !n->parent)
        return QModelIndex();
    return createIndex(n->parent->row, 0, n->parent);
}

int MenuTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_variants.size());
    const Node *p = node(parent);
    return p ? int(p->children.size()) : 0;
}

int MenuTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant MenuTreeModel::data(const QModelIndex &index, int role) const
{
    const Node *n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return n->text;
    case Qt::DecorationRole:
        return m_images && n->image >= 0 ? QVariant(m_images(n->image)) : QVariant();
    case KindRole:
        return int(n->place.kind);
    case ImageRole:
        return n->image;
    case VariantRole:
        return n->place.variant;
    case NumberRole:
        return n->place.number;
    default:
        return {};
    }
}

size_t qHash(const MenuTreeModel::Place &place, size_t seed)
{
    return qHashMulti(seed, int(place.kind), place.variant, place.number);
}

} // namespace menu
