#pragma once
// The price list grid of the product window (sgrPrice): the deliveries of the product shown, the price,
// markup and unit edited in place and stored through Rec_Postav.
#include <QObject>
#include <functional>

class QComboBox;
class QLineEdit;

namespace platform {
class EditableGrid;
}

namespace startup {
class AppContext;
}

namespace products {

class ProductGridHost;

class PriceListWindow : public QObject {
    Q_OBJECT
public:
    // `selectionMoved` runs after the user moves to another delivery or a stored edit, so the markup
    // rules follow the delivery selected.
    PriceListWindow(startup::AppContext &ctx, ProductGridHost &host, platform::EditableGrid *grid,
                    QLineEdit *numberEditor, QComboBox *unitEditor, std::function<void()> selectionMoved,
                    QObject *parent);

    // Adds the columns (Form_SGR).
    void addColumns();
    // Fills the grid for the product shown and selects its first delivery.
    void Show_Price();
    void clear();
    // The supplier of the delivery selected; 0 when none.
    qint32 selectedSupplier() const;

private:
    void editRequested(int row, int column);
    void editEnded(int row, int column, const QString &text);

    startup::AppContext &m_ctx;
    ProductGridHost &m_host;
    platform::EditableGrid *m_grid;
    QLineEdit *m_numberEditor;
    QComboBox *m_unitEditor;
    std::function<void()> m_selectionMoved;
    // While the grid is filled, the moving selection is not the user's.
    bool m_filling = false;
};

} // namespace products
