#pragma once
// The model under the requirement's dish table: one row per dish of the chosen variant, its name, output
// and the number of portions the user types. The portions are kept as typed and read only when the
// requirement is written, so that a wrong entry is said then and points to its cell.
#include "costing/product_requirement.h"

#include <QAbstractTableModel>
#include <vector>

namespace costing {

struct RequirementRow {
    MenuDish dish;
    QString portions; // as typed
};

class RequirementDishesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DishColumn, OutputColumn, PortionsColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Only the portions are edited; the edit role sets that row's entry and nothing else.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The dishes listed anew, each with kDefaultPortions.
    void setDishes(const std::vector<MenuDish> &dishes);
    const std::vector<RequirementRow> &rows() const { return m_rows; }

private:
    std::vector<RequirementRow> m_rows;
};

} // namespace costing
