#pragma once
// The model of the processing grid (sgrMeh): the standard processing or the named variants of the
// product shown, or a seasonal product's twelve months, each with its retention as the display mode
// shows it. An edit stores that one name or retention.
#include "products/processing_variants.h"
#include "products/product_grid.h"

#include <QAbstractTableModel>
#include <QList>

namespace products {

class ProcessingVariantsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ProcessingVariantsModel(startup::AppContext &ctx, ProductGridHost &host, QObject *parent = nullptr);

    // The columns; the retention's heading as the display mode of `headerMode` names it.
    static QList<GridColumn> columns(RetentionMode headerMode);
    // The mode the heading names, chosen when the window opens.
    void setHeaderMode(RetentionMode mode);

    // Reads the rows of connection 2's current record (the product shown) and the display mode.
    void load();
    void clear();
    const ProcessingView &shown() const { return m_view; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Names are edited for named variants only (not for a seasonal product's months nor for
    // "(стандартн.)"), retentions for every row.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Name: the text (trimmed); retention: a number or a typed text as the display mode reads it. The
    // rows are read again after a retention is stored.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // What an edit met that the user must be told (the window shows it).
    void problemsMet(const startup::Problems &problems);
    // The retention of that row has been stored and the rows read again.
    void retentionStored(int row);

private:
    startup::AppContext &m_ctx;
    ProductGridHost &m_host;
    ProcessingVariants m_variants;
    ProcessingView m_view;
    RetentionMode m_mode = RetentionMode::Percent;
    RetentionMode m_headerMode = RetentionMode::Percent;
};

} // namespace products
