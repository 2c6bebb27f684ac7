#pragma once
// The model of the markup rules grid (sgrNac): the rules of the product shown, one per point of sale,
// with the sale price each gives over the delivery selected in the price list. An edit stores the rule's
// point of sale or its markup (typed as a markup or as a sale price) through storeMarkupRule, then the
// rules are read again.
#include "products/markup_rules.h"
#include "products/product_grid.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>

namespace products {

class MarkupRulesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `selectedSupplier` names the delivery of the price list the sale prices are figured on; nullopt
    // when the price list has none selected (no rules are shown then).
    MarkupRulesModel(startup::AppContext &ctx, ProductGridHost &host,
                     std::function<std::optional<qint32>()> selectedSupplier, QObject *parent = nullptr);

    static const QList<GridColumn> &columns();

    // Reads the rules of the product shown and the base of their sale prices.
    void load();
    void clear();
    // Appends a row without a point of sale; nothing is stored until one is picked for it.
    int addRow();
    // Takes away the rows added that have no point of sale picked.
    void dropNewRows();
    const MarkupRule *rule(int row) const;
    // The base the shown sale prices are figured on.
    double base() const { return m_base; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Point of sale: the key of the point picked; markup: a number or a typed text (an empty one is 0);
    // sale price: a number or a typed text, stored as the markup that gives it over the base.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // What an edit met that the user must be told (the window shows it).
    void problemsMet(const startup::Problems &problems);

private:
    startup::AppContext &m_ctx;
    ProductGridHost &m_host;
    std::function<std::optional<qint32>()> m_selectedSupplier;
    QList<MarkupRule> m_rules;
    double m_base = 0;
};

} // namespace products
