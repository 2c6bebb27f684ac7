#pragma once
// The points of sale as a list model: a row per row of the table in stored order, its ID in IdRole.
#include "lists/name_list_model.h"
#include "lists/points_of_sale.h"

namespace lists {

class PointsOfSaleModel : public NameListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the row's `ID` (null when the table gives none)
    };

    explicit PointsOfSaleModel(startup::AppContext &ctx, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const PointOfSale &point(int row) const { return m_rows.at(row); }

    void load() override;
    void rename(int row, const QString &name) override;
    void remove(int row) override;
    int append(const QString &name) override;

protected:
    int count() const override { return int(m_rows.size()); }

private:
    PointsOfSale m_points;
    QList<PointOfSale> m_rows;
};

} // namespace lists
