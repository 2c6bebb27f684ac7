#pragma once
// The model of the price list grid (sgrPrice): the price rows of the product shown, each cell one stored
// field. An edit writes that one field (writePriceField) and nothing else of the row.
#include "products/price_list.h"
#include "products/product_grid.h"

#include <QAbstractTableModel>
#include <QList>

namespace products {

class PriceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PriceListModel(startup::AppContext &ctx, ProductGridHost &host, QObject *parent = nullptr);

    // The columns as the grid shows them (setUpGrids): key, heading, default width, visible.
    static const QList<GridColumn> &columns();

    // Reads the rows of the product shown; none when no product is shown.
    void load();
    void clear();
    const PriceRow *row(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Price and markup: a number or a typed text (an empty one is 0); unit: a unit's ID. The product shown
    // must still stand; a row another copy changed meanwhile is read again with the others, and that, a unit
    // gone from the units table or an error that ended the write goes to problemsMet.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A field of that row has been written.
    void rowWritten(int row);
    // What an edit met that the user must be told (the window shows it).
    void problemsMet(const startup::Problems &problems);

private:
    struct Shown {
        PriceRow row;
        // Set once the user has entered the price or the markup: the cell shows the number entered.
        bool priceEntered = false;
        bool markupEntered = false;
    };

    startup::AppContext &m_ctx;
    ProductGridHost &m_host;
    QList<Shown> m_rows;
};

} // namespace products
