#pragma once
// The models the recipe window shows: the dish bases, the dishes of one base, the lines of the dish being
// edited and the products a line may take. They read through the recipes' core and hold typed rows; no
// widgets here.
#include "recipes/dish_recipe.h"
#include "recipes/own_bases.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

namespace startup {
class AppContext;
}

namespace recipes {

// The catalogue's bases in the recipe tree's order: «База» and «Вид» («своя» or «сборник»).
class BasesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, KindColumn, ColumnCount };
    static constexpr int OwnRole = Qt::UserRole + 1;   // bool
    static constexpr int TableRole = Qt::UserRole + 2; // BD_Table

    explicit BasesModel(startup::AppContext &ctx, QObject *parent = nullptr);
    // Reads the catalogue again.
    void load();
    const BaseEntry &base(int row) const { return m_rows[size_t(row)]; }
    // The row of the base whose table this is; -1 when none.
    int rowOfTable(const QString &table) const;
    bool hasOwnBase() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    startup::AppContext &m_ctx;
    std::vector<BaseEntry> m_rows;
};

// The dishes of one base, sorted as the recipe tree sorts them: «Блюдо», «Выход», «Код».
class DishListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, OutputColumn, CodeColumn, ColumnCount };

    explicit DishListModel(startup::AppContext &ctx, QObject *parent = nullptr);
    // Reads the dishes of the base (empty table: no base).
    void load(const QString &table);
    const QString &table() const { return m_table; }
    const DishSummary &dish(int row) const { return m_rows[size_t(row)]; }
    // The row of the dish of that name; -1 when none.
    int rowOfName(const QString &name) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    startup::AppContext &m_ctx;
    QString m_table;
    std::vector<DishSummary> m_rows;
};

// A product a line may take.
struct ProductChoice {
    qint32 code = 0;
    QString shortName;
    QString fullName; // Имя2; the short name when it has none
};

// Every product of the product base by its full name, in stored order, read when first asked for.
class ProductChoicesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int CodeRole = Qt::UserRole + 1;

    explicit ProductChoicesModel(startup::AppContext &ctx, QObject *parent = nullptr);
    // Reads the products again (the next time they are asked for).
    void reset();
    const ProductChoice &choice(int row) const;
    // The row of the product of that code; -1 when none.
    int rowOfCode(qint32 code) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void read() const;
    startup::AppContext &m_ctx;
    mutable bool m_read = false;
    mutable std::vector<ProductChoice> m_rows;
};

// The lines of the dish being edited, in recipe order: «№», «Продукт», «Код», «Брутто», «Нетто». The
// masses are edited in place and must be numbers not below 0 (a comma or a point); an entry that is not
// is refused with a message to the refusal handler and the cell keeps its value. The whole dish is
// checked when it is stored.
class DishLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NumberColumn, ProductColumn, CodeColumn, GrossColumn, NetColumn, ColumnCount };

    explicit DishLinesModel(QObject *parent = nullptr);
    void setLines(const QList<LineDraft> &lines);
    const QList<LineDraft> &lines() const { return m_lines; }
    // Whether the cells may be edited (an own base's dish).
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    void setRefusalHandler(std::function<void(const QString &)> handler) { m_refused = std::move(handler); }

    // A new line without a product after row (at the end for -1); its row.
    int insertLine(int after);
    void removeLine(int row);
    // Moves a line one place up (-1) or down (+1); its new row, or row when it cannot move.
    int moveLine(int row, int step);
    void setProduct(int row, const ProductChoice &product);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Any change of the lines by the user.
    void linesEdited();

private:
    void refuse(const QString &message);
    QList<LineDraft> m_lines;
    bool m_editable = false;
    std::function<void(const QString &)> m_refused;
};

// A typed mass as the lines keep it: the number in the user's format (an empty text stays empty), or the
// text as typed with the fault ("масса брутто «…» не является числом.") when it is not a number or is
// negative. `what` is "брутто" or "нетто".
struct MassEntry {
    QString text;
    QString error;
};
MassEntry massEntry(const QString &typed, const QString &what);

} // namespace recipes
