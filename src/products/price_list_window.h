#pragma once
// The price list grid of the product window (sgrPrice): the deliveries of the product shown, their price,
// markup and unit corrected in place, one field at a time (PriceListModel).
#include <QObject>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace platform {
class EntryDelegate;
}

namespace startup {
class AppContext;
}

namespace products {

class PriceListModel;
class ProductGridHost;
class ProductGridView;

class PriceListWindow : public QObject {
    Q_OBJECT
public:
    // `selectionMoved` runs after the user moves to another delivery, after the list is read and after a
    // stored edit, so the markup rules follow the delivery selected.
    PriceListWindow(startup::AppContext &ctx, ProductGridHost &host, ProductGridView *view, QLineEdit *numberEditor,
                    QComboBox *unitEditor, std::function<void()> selectionMoved, QObject *parent);

    // Sets the columns' widths (setUpGrids).
    void addColumns();
    // Fills the grid for the product shown and selects its first delivery.
    void showPrices();
    void clear();
    // The supplier of the delivery selected; nullopt when none is.
    std::optional<qint32> selectedSupplier() const;
    PriceListModel *model() const { return m_model; }

private:
    startup::AppContext &m_ctx;
    ProductGridView *m_view;
    PriceListModel *m_model;
    platform::EntryDelegate *m_delegate;
    std::function<void()> m_selectionMoved;
    // While the grid is filled, the moving selection is not the user's.
    bool m_filling = false;
};

} // namespace products
