#pragma once
// The recipe tree as an item model: the root "Основная база НВ", one row per dish base of the catalogue, the
// dishes of a base (read the first time the base is opened or selected, sorted by name) and the products of a
// dish (read the first time the dish is opened or selected, in recipe order). Every node carries what it
// stands for in roles (its kind, the dish's name and shown output, the base's name); nothing is read back from
// a node's text. A base or dish whose rows are none is read again the next time. No widgets here.
#include "menu/recipe_tree.h"
#include "startup/problem.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <functional>
#include <memory>

namespace startup {
class AppContext;
}

namespace menu {

class RecipeTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // RecipeNode as an int
        ImageRole,                   // the node's image number
        NameRole,                    // a base's BD_Name, a dish's name, a product's full name
        BaseNameRole,                // the BD_Name of the base the node belongs to (the base's own for a base)
        OutputRole,                  // a dish's output as its dish row gives it
    };

    explicit RecipeTreeModel(startup::AppContext &ctx, QObject *parent = nullptr);
    ~RecipeTreeModel() override;

    // The pictures behind the image numbers, given before the rows are read; none without it.
    using ImageProvider = std::function<QIcon(int)>;
    void setImageProvider(ImageProvider images);

    // The root and one row per catalogue row, nothing under the bases yet.
    void reload();
    // Reads the children of a base or a dish that has none yet. Engine and catalogue errors go to the caller,
    // the node keeping no children.
    void load(const QModelIndex &index);

    QModelIndex rootIndex() const;
    static RecipeNode kind(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    // Opening a node the view shows reads its children; a failure ends only that and is handed to the window
    // (problemsMet), since the view that asks has no one to hand an exception to.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void problemsMet(const startup::Problems &problems);

private:
    struct Node;
    Node *node(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *n) const;

    startup::AppContext &m_ctx;
    ImageProvider m_images;
    std::unique_ptr<Node> m_top; // holds the root as its only child
};

} // namespace menu
