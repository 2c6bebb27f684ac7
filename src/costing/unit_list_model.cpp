/*
 * Serves a flat list of units to a view: setUnits() swaps the whole list inside a model reset, and
 * rowOf() leads from an ID back to its row by a linear search in which the first match wins.
 */
#include "costing/unit_list_model.h"

namespace costing {

int UnitListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_units.size());
}

QVariant UnitListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UnitItem &unit = m_units.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return unit.pref;
    case IdRole:
        return unit.id;
    default:
        return {};
    }
}

bool UnitListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // The whole block must exist: with 5 units, row 3 and count 2 pass, while count 3 is refused.
    if (parent.isValid() || row < 0 || count < 0 || row + count > m_units.size())
        return false;
    // beginRemoveRows() takes an inclusive last row, so a count of 0 would name a last row before
    // the first.
    if (count == 0)
        return true;
    beginRemoveRows(parent, row, row + count - 1);
    m_units.remove(row, count);
    endRemoveRows();
    return true;
}

void UnitListModel::setUnits(const QList<UnitItem> &units)
{
    beginResetModel();
    m_units = units;
    endResetModel();
}

QStringList UnitListModel::designations() const
{
    QStringList names;
    names.reserve(m_units.size());
    for (const UnitItem &unit : m_units)
        names << unit.pref;
    return names;
}

int UnitListModel::rowOf(int id) const
{
    for (int i = 0; i < m_units.size(); ++i)
        if (m_units.at(i).id == id)
            return i;
    return -1;
}

} // namespace costing
