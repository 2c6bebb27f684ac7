#pragma once
// SuppliersWindow "Поставщики": the suppliers table in a grid; its popup menu adds and deletes suppliers.
#include "products/suppliers.h"

#include <QWidget>
#include <functional>

namespace platform {
class EditableGrid;
class PopupMenu;
} // namespace platform

namespace startup {
class AppContext;
}

namespace products {

class SuppliersWindow : public QWidget {
    Q_OBJECT
public:
    explicit SuppliersWindow(startup::AppContext &ctx, QWidget *parent = nullptr);

    // Grid columns, counted from 0.
    static constexpr int colName = 0, colComm = 1, colID = 2;
    // Popup items.
    static constexpr int kAddItem = 1, kDeleteItem = 2;

    platform::EditableGrid *sgrPostav;
    platform::PopupMenu *cPPostav = nullptr; // null when it could not be built (the window then closes)

    // Opens the popup at a global position, "&Удалить" enabled only while a row is selected.
    void openPopup(const QPoint &globalPos);
    // Runs a popup item as its click does.
    void runPopupItem(int item);

protected:
    QSize sizeHint() const override;

private:
    void setUpGrid();
    bool buildPopup();
    void load();
    void addSupplier();
    void deleteSupplier();
    void closeWindow();
    void guard(const std::function<void()> &action);

    startup::AppContext &m_ctx;
    Suppliers m_suppliers;
};

} // namespace products
