/*
 * Keeps the rows of an editable dish table in memory. setDishes() replaces all rows inside a model
 * reset, data() and headerData() feed the view, and setData() writes the typed portions back into
 * the row. Whoever needs the figures reads them through rows() afterwards.
 */
#include "costing/requirement_dishes_model.h"

namespace costing {

int RequirementDishesModel::rowCount(const QModelIndex &parent) const
{
    // Qt asks for the children of cells too; a valid parent has none, which keeps the table flat.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RequirementDishesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RequirementDishesModel::data(const QModelIndex &index, int role) const
{
    // checkIndex() confirms the model, row and column, so the unchecked m_rows[] below stays
    // within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RequirementRow &row = m_rows[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case DishColumn:
            return row.dish.name;
        case OutputColumn:
            return row.dish.output;
        case PortionsColumn:
            return row.portions;
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == PortionsColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RequirementDishesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers for the vertical header, numbering the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DishColumn:
        return QStringLiteral("Блюдо");
    case OutputColumn:
        return QStringLiteral("Выход");
    case PortionsColumn:
        return QStringLiteral("Порций");
    default:
        return {};
    }
}

Qt::ItemFlags RequirementDishesModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (index.column() == PortionsColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RequirementDishesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() != PortionsColumn ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Any text is stored, even "abc" or an empty one; no number is parsed here.
    m_rows[size_t(index.row())].portions = value.toString();
    // Both roles are named because data() returns the same string for display and for editing.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void RequirementDishesModel::setDishes(const std::vector<MenuDish> &dishes)
{
    // The rows may change only between the begin and end calls; the reset makes attached views
    // drop their old indexes.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(dishes.size());
    for (const MenuDish &dish : dishes)
        m_rows.push_back({dish, QString::number(kDefaultPortions)});
    endResetModel();
}

} // namespace costing
