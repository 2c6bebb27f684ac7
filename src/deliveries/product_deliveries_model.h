#pragma once
// The deliveries of the product shown, as a table model: date, supplier, note number, quantity, unit, price.
#include "deliveries/product_deliveries.h"

#include <QAbstractTableModel>

namespace deliveries {

class ProductDeliveriesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Supplier, Number, Quantity, Unit, Price, ColumnCount };

    explicit ProductDeliveriesModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setDeliveries(const QList<ProductDelivery> &deliveries);
    const QList<ProductDelivery> &deliveries() const { return m_deliveries; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ProductDelivery> m_deliveries;
};

} // namespace deliveries
