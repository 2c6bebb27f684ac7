#pragma once
// The markup rules grid of the product window (sgrNac) and its popup (cPNac): the markup of the product
// shown at each point of sale, entered as a markup or as a sale price over the delivery selected
// (MarkupRulesModel).
#include "products/product_grid_window.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace products {

class MarkupRulesModel;

class MarkupRulesWindow : public GridController {
    Q_OBJECT
public:
    // `selectedSupplier` names the delivery of the price list the prices are figured on.
    MarkupRulesWindow(startup::AppContext &ctx, ProductGridHost &host, ProductGridView *view, QLineEdit *numberEditor,
                      QComboBox *pointEditor, std::function<std::optional<qint32>()> selectedSupplier, QWidget *parent);

    // Creates the popup (a child of the window).
    void buildPopup();

    // Sets the columns' widths (setUpGrids) and the order the user left them in.
    void addColumns();
    void showRules();
    void clear();
    void addRule();
    void deleteRule(bool ask);
    MarkupRulesModel *model() const { return m_model; }

private:
    void openPopup(const QPoint &globalPos) override;
    // "&Удалить" needs a rule selected.
    void updateActions();
    void deleteKeyPressed() override { deleteRule(false); }
    bool fillPoints(const QModelIndex &index, QComboBox *list);

    MarkupRulesModel *m_model;
    QAction *m_addAction = nullptr;
    QAction *m_deleteAction = nullptr;
    // The cell selected before the rules are read again, selected again afterwards.
    int m_keptRow = -1;
    int m_keptColumn = -1;
};

} // namespace products
