#pragma once
// The model of the suppliers grid (sgrPostav): the suppliers table in its stored order, one row per
// supplier. The name and the comment are entered in place; an entry writes that one field (Suppliers::store)
// and nothing else of the supplier.
#include "products/product_grid.h"
#include "products/suppliers.h"

#include <QAbstractTableModel>
#include <QList>

namespace products {

// Columns of the suppliers grid, from 0.
namespace supplierColumn {
constexpr int Name = 0, Comment = 1, Id = 2, Count = 3;
}

class SuppliersModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SuppliersModel(startup::AppContext &ctx, QObject *parent = nullptr);

    // The columns (key, heading, default width in twips, visible); the widths are the window's settings.
    static const QList<GridColumn> &columns();

    // Reads the suppliers table.
    void load();
    // Adds a supplier with no values and shows it as the last row, whose number is returned.
    int add();
    // Deletes the supplier of that row and takes the row away; a supplier another window deleted already
    // goes from the grid all the same.
    void remove(int row);
    const Supplier *supplier(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Name and comment: the text entered, stored without the blanks around it. A supplier another copy
    // changed or deleted meanwhile is said and the suppliers are read again.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // What an edit met that the user must be told (the window shows it).
    void problemsMet(const startup::Problems &problems);

private:
    startup::AppContext &m_ctx;
    Suppliers m_suppliers;
    QList<Supplier> m_rows;
};

} // namespace products
