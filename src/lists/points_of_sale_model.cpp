#include "lists/points_of_sale_model.h"

namespace lists {

PointsOfSaleModel::PointsOfSaleModel(startup::AppContext &ctx, QObject *parent) : NameListModel(parent), m_points(ctx)
{
}

QVariant PointsOfSaleModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PointOfSale &p = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return p.shownName();
    case Qt::EditRole:
        return p.name.toString();
    case IdRole:
        return p.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> PointsOfSaleModel::roleNames() const
{
    QHash<int, QByteArray> names = NameListModel::roleNames();
    names.insert(IdRole, "id");
    return names;
}

void PointsOfSaleModel::load()
{
    beginResetModel();
    m_rows.clear();
    try {
        m_rows = m_points.rows();
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void PointsOfSaleModel::rename(int row, const QString &name)
{
    m_points.rename(m_rows.at(row), name);
    m_rows[row].name = name;
    emit dataChanged(index(row), index(row));
}

void PointsOfSaleModel::remove(int row)
{
    m_points.remove(m_rows.at(row));
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    // The rows after it moved up one place in the table too.
    for (qsizetype i = row; i < m_rows.size(); ++i)
        if (m_rows[i].position > 0)
            --m_rows[i].position;
    endRemoveRows();
}

int PointsOfSaleModel::append(const QString &name)
{
    PointOfSale point = m_points.add(name);
    const int row = count();
    // A new row goes after the table's rows; when the list shows all of them, that is after its last (a
    // wrong guess only costs a look-up by ID).
    point.position = m_rows.isEmpty() ? 0 : m_rows.last().position + 1;
    beginInsertRows({}, row, row);
    m_rows.append(point);
    endInsertRows();
    return row;
}

} // namespace lists
