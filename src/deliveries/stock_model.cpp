/*
 * Shows a StockReport as a table: setReport() takes a whole report within a model reset, and
 * data() answers for the row asked for, by role first and then by column.
 */
#include "deliveries/stock_model.h"

#include "deliveries/note_lines_model.h"

#include <QBrush>
#include <QColor>

namespace deliveries {

void StockModel::setReport(const StockReport &report)
{
    beginResetModel();
    m_report = report;
    endResetModel();
}

int StockModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_report.rows.size());
}

int StockModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StockModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // Read by section number, so the order has to follow the Column enum.
    static const char *const names[] = {"Код", "Продукт", "Ед.изм.", "Количество", "Средняя цена", "Сумма"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

QVariant StockModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_report.rows.size())
        return {};
    const StockRow &r = m_report.rows[index.row()];
    // The column is not looked at, so the whole row of a product in shortage turns red, not just
    // its quantity.
    if (role == Qt::ForegroundRole)
        return r.quantity < 0 ? QVariant(QBrush(QColor(Qt::red))) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == Name || index.column() == UnitName ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                    : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Code:
        return r.code;
    case Name:
        return r.name;
    case UnitName:
        return r.unit;
    case Quantity:
        return quantityText(r.quantity);
    case AveragePrice:
        // No receipt leaves the cell blank, which tells a missing price from a price of 0.
        return r.averagePrice ? priceText(*r.averagePrice) : QString();
    case Value:
        return moneyText(r.value);
    }
    return {};
}

} // namespace deliveries
