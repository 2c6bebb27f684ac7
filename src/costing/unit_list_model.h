#pragma once
// The model under the settings window's unit list: the units table's rows in their stored order, each
// shown by its designation, its ID in UnitListModel::IdRole. The list is filled by the window (setUnits);
// choosing a unit is checked against the table again (CostingSettings::chooseUnit), never trusted from
// what the list shows.
#include "costing/costing_settings.h"

#include <QAbstractListModel>
#include <QList>

namespace costing {

class UnitListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Rows taken out by the view (a combo box emptied by clear()); nothing is written anywhere.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void setUnits(const QList<UnitItem> &units);
    const QList<UnitItem> &units() const { return m_units; }
    // The designations in list order, as the user sees them.
    QStringList designations() const;
    // The row of the unit with that ID, -1 when the list holds none.
    int rowOf(int id) const;

private:
    QList<UnitItem> m_units;
};

} // namespace costing
