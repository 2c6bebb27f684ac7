#pragma once
// ProductWindow "Продукты": the product card (navigation, names, seasonal flag, add, store, delete) above
// the price list, the markup rules and the processing variants of the product shown. The work is in
// product_card, price_list, markup_rules and processing_variants; this class owns the controls and the
// card, each grid is a view over its model (price_list_model, markup_rules_model,
// processing_variants_model) with a controller for its editors, popup and keys (price_list_window,
// markup_rules_window, processing_variants_window).
#include "platform/settings_keys.h"
#include "products/product_card.h"
#include "products/product_grid.h"
#include "products/product_picker_window.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace startup {
class AppContext;
}

namespace products {

class ProductPickerWindow;
class MarkupRulesWindow;
class PriceListWindow;
class ProcessingVariantsWindow;
class ProductGridView;

class ProductWindow : public QWidget, public ProductGridHost {
    Q_OBJECT
public:
    explicit ProductWindow(startup::AppContext &ctx, QWidget *parent = nullptr);
    ~ProductWindow() override;

    // Called by the product picker after it has moved the cursor as well.
    void showCurrentProduct();
    void updateCommands();
    void setGridsEnabled(bool enabled);

    // The code of the product shown (lblCodeActProd); 0 when none.
    qint32 currentCode() const override { return m_code; }
    bool newProductMode() const;
    ProductCursor &cursor() { return m_cursor; }

    // The window's popup (its commands as the buttons run them) and the popups of the markup rules and the
    // processing variants.
    QMenu *formPopup() const { return m_popupForm; }
    QMenu *markupPopup() const;
    QMenu *processingPopup() const;
    ProductPickerWindow *picker() const { return m_picker; }

    // The user's commands, as the buttons and popup items run them.
    void goFirst();
    void goBack();
    void goForward();
    void goLast();
    void startNewProduct();
    void deleteProduct();
    void storeProduct();
    void openPicker();
    void addMarkupRule();
    void deleteMarkupRule(bool ask);
    void addProcessingVariant();
    void deleteProcessingVariant();
    void makeVariantStandard();

    QSize sizeHint() const override;

    // A section of another library below the grids (the product's deliveries); productShown tells it which
    // product is shown.
    void addSection(QWidget *section);

signals:
    // The product shown changed: its code, 0 for none (an empty base, or "+").
    void productShown(qint32 code);

protected:
    // Names edited and not stored are asked about first.
    void closeEvent(QCloseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void load();
    void setUpGrids();
    void buildPopup();
    void buildLayout();
    void guard(const std::function<void()> &action);
    bool holdProduct() override;
    void showProductAgain() override;
    void clearGrids();
    void namesEdited();
    void seasonalClicked();
    void navigate(void (ProductCursor::*move)());
    // Returns to the product shown before "+".
    void cancelNewProduct();
    // Stores the names (a new product, or those of the product shown); false when nothing was stored.
    bool storeNames();
    // Whether the name boxes hold what is not stored: a name typed for a new product, or names of the
    // product shown changed (blanks around them aside).
    bool namesUnsaved() const;
    // Before the names shown are left: "Сохранить изменения?" when they are unsaved; false when the user
    // keeps them (Отмена) or storing them failed.
    bool mayLeaveNames();

    // A command of the card: run through the action guard from its button, its popup item and its key.
    QAction *command(const QString &caption, QPushButton *button, void (ProductWindow::*run)());

    startup::AppContext &m_ctx;
    ProductCursor m_cursor;

    QPushButton *m_listButton = nullptr;
    QPushButton *m_firstButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_forwardButton = nullptr;
    QPushButton *m_lastButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_storeButton = nullptr;
    QLabel *m_fullNameLabel = nullptr;
    QLineEdit *m_fullName = nullptr;
    QLabel *m_shortNameLabel = nullptr;
    QLineEdit *m_shortName = nullptr;
    QCheckBox *m_seasonal = nullptr;
    QLabel *m_pricesLabel = nullptr;
    ProductGridView *m_prices = nullptr;
    QLabel *m_rulesLabel = nullptr;
    ProductGridView *m_rules = nullptr;
    QLabel *m_processingLabel = nullptr;
    ProductGridView *m_processing = nullptr;
    QLabel *m_codeLabel = nullptr;
    QLineEdit *m_priceEditor = nullptr;
    QComboBox *m_unitEditor = nullptr;
    QLineEdit *m_ruleEditor = nullptr;
    QComboBox *m_pointEditor = nullptr;
    QLineEdit *m_processingEditor = nullptr;

    QAction *m_listAction = nullptr;
    QAction *m_firstAction = nullptr;
    QAction *m_backAction = nullptr;
    QAction *m_forwardAction = nullptr;
    QAction *m_lastAction = nullptr;
    QAction *m_addAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_storeAction = nullptr;
    QAction *m_cancelAction = nullptr; // Esc: leaves a new product
    QMenu *m_popupForm = nullptr;
    QPointer<ProductPickerWindow> m_picker;
    PriceListWindow *m_priceList = nullptr;
    MarkupRulesWindow *m_markupRules = nullptr;
    ProcessingVariantsWindow *m_processingVariants = nullptr;

    qint32 m_code = 0;
    // The names of the product shown as stored.
    QString m_shownFullName;
    QString m_shownShortName;
};

} // namespace products
