#pragma once
// SuppliersWindow "Поставщики": the suppliers table in a grid over SuppliersModel; a supplier's name and
// comment are entered in place, its popup adds and deletes suppliers.
#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;

namespace platform {
class EntryDelegate;
}

namespace startup {
class AppContext;
}

namespace products {

class ProductGridView;
class SuppliersModel;

class SuppliersWindow : public QWidget {
    Q_OBJECT
public:
    explicit SuppliersWindow(startup::AppContext &ctx, QWidget *parent = nullptr);

    ProductGridView *grid() const { return m_grid; }
    SuppliersModel *model() const { return m_model; }
    // The popup (cPPostav); null when it could not be built (the window then closes).
    QMenu *popup() const { return m_popup; }
    // "&Добавить" and "&Удалить", the latter enabled only while the user sees a row selected.
    QAction *addSupplierAction() const { return m_add; }
    QAction *deleteSupplierAction() const { return m_delete; }

    // Opens the popup at a global position.
    void openPopup(const QPoint &globalPos);

protected:
    QSize sizeHint() const override;

private:
    void setUpGrid();
    bool buildPopup();
    void load();
    void addSupplier();
    void deleteSupplier();
    void updateActions();
    void closeWindow();
    void guard(const std::function<void()> &action);

    startup::AppContext &m_ctx;
    ProductGridView *m_grid;
    QLineEdit *m_editor;
    SuppliersModel *m_model;
    platform::EntryDelegate *m_delegate;
    QMenu *m_popup = nullptr;
    QAction *m_add;
    QAction *m_delete;
};

} // namespace products
