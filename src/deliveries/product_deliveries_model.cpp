/*
 * Serves a list of deliveries to a table view: setDeliveries() swaps the whole list inside a model
 * reset, and the view then asks back through the row count, the headers and data(), which turns
 * the fields of a delivery into display values.
 */
#include "deliveries/product_deliveries_model.h"

#include "deliveries/note_lines_model.h"

#include "products/price_list.h"

namespace deliveries {

void ProductDeliveriesModel::setDeliveries(const QList<ProductDelivery> &deliveries)
{
    beginResetModel();
    m_deliveries = deliveries;
    endResetModel();
}

int ProductDeliveriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_deliveries.size());
}

int ProductDeliveriesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProductDeliveriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // Indexed by section, so the names must stand in the order of the Column enum, one for each
    // value before ColumnCount.
    static const char *const names[] = {"Дата", "Поставщик", "Номер", "Количество", "Ед.изм.", "Цена за 1 ед."};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

QVariant ProductDeliveriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_deliveries.size())
        return {};
    const ProductDelivery &d = m_deliveries[index.row()];
    // Quantities and prices are aligned right so that their digits line up; for the other columns
    // this role ends in the empty value below.
    if (role == Qt::TextAlignmentRole && (index.column() == Quantity || index.column() == Price))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Date:
        return products::shownDate(d.date.toString(Qt::ISODate));
    case Supplier:
        return d.supplier;
    case Number:
        return d.number;
    case Quantity:
        return quantityText(d.quantity);
    case Unit:
        return d.unit;
    case Price:
        return priceText(d.price);
    }
    return {};
}

} // namespace deliveries
