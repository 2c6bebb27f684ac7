#pragma once
// A count sheet as a table model: code, product, unit, book quantity, the quantity counted (typed) and the
// difference; a difference below 0 (a shortage) shows in red.
#include "deliveries/stock_documents.h"

#include <QAbstractTableModel>
#include <functional>

namespace deliveries {

class CountSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Code, Name, UnitName, Book, Counted, Difference, ColumnCount };
    explicit CountSheetModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setSheet(const CountSheet &sheet);
    const CountSheet &sheet() const { return m_sheet; }
    // A typed quantity that cannot be a count is refused through this (the window's box).
    std::function<void(const QString &)> refuse;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Counted takes the typed text; an empty one leaves the product uncounted.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    CountSheet m_sheet;
};

} // namespace deliveries
