#pragma once
// The stock on hand as a table model: code, product, unit, quantity, average price, value; what is short
// (below 0) shows in red.
#include "deliveries/stock.h"

#include <QAbstractTableModel>

namespace deliveries {

class StockModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Code, Name, UnitName, Quantity, AveragePrice, Value, ColumnCount };
    explicit StockModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setReport(const StockReport &report);
    const StockReport &report() const { return m_report; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    StockReport m_report;
};

} // namespace deliveries
