#pragma once
// The model under the re-costing table: one row per dish of the menu (variant, dish, output, its sale price
// in the menu and at today's prices, the difference and the difference in per cent, the products without a
// price now) and the menu's total row, in bold. A dish with products that have no price now is marked with
// a background. Read only: the figures change only by re-costing the menu again.
#include "costing/menu_recost.h"

#include <QAbstractTableModel>

namespace costing {

class RecostTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        VariantColumn,
        DishColumn,
        OutputColumn,
        OldPriceColumn,
        NewPriceColumn,
        DifferenceColumn,
        PercentColumn,
        MarkColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setRecost(const MenuRecost &recost);
    const MenuRecost &recost() const { return m_recost; }
    // The row of the menu's total, after the dishes.
    int totalRow() const { return int(m_recost.dishes.size()); }

    // The background of a dish with products that have no price now.
    static QColor markedBackground();

private:
    QString text(int row, int column) const;

    MenuRecost m_recost;
};

// "+1,14": a difference as the table shows it, with its sign when it is above 0.
QString signedFixed2(double value);

} // namespace costing
