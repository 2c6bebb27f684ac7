#pragma once
// The markup rules grid of the product window (sgrNac) and its popup (cPNac): the markup of the product
// shown at each point of sale, entered as a markup or as a sale price over the delivery selected.
#include "products/product_grid_window.h"

#include <QList>
#include <functional>

class QComboBox;

namespace products {

class MarkupRulesWindow : public GridController {
    Q_OBJECT
public:
    // `selectedSupplier` names the delivery of the price list the prices are figured on.
    MarkupRulesWindow(startup::AppContext &ctx, ProductGridHost &host, platform::EditableGrid *grid,
                      QLineEdit *numberEditor, QComboBox *pointEditor, std::function<qint32()> selectedSupplier,
                      QWidget *parent);

    // Creates the popup (a child of the window).
    void Load_Menu_Nac();

    // Adds the columns (Form_SGR) in the order the user left them.
    void addColumns();
    void Show_Nac();
    void clear();
    void Nac_Add();
    void Nac_Del(bool ask);

private:
    void editRequested(int row, int column) override;
    void editEnded(int row, int column, const QString &text) override;
    void openPopup(const QPoint &globalPos) override;
    void popupClicked(int item) override;
    void deleteKeyPressed() override { Nac_Del(false); }

    QLineEdit *m_numberEditor;
    QComboBox *m_pointEditor;
    std::function<qint32()> m_selectedSupplier;
    // While a point of sale is being picked: the keys of the listed points, and the row's own one.
    QList<qint32> m_pointKeys;
    qint32 m_editedPoint = 0;
};

} // namespace products
