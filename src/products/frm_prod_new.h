#pragma once
// frmProdNew "Продукты": the product card (navigation, names, seasonal flag, add, store, delete) above
// the price list, the markup rules and the processing variants of the product shown. The work is in
// product_card, price_list, markup_rules and processing_variants; this class owns the controls.
#include "platform/settings_keys.h"
#include "products/cbo_prod.h"
#include "products/processing_variants.h"
#include "products/product_card.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class EditableGrid;
class PopupMenu;
} // namespace platform

namespace startup {
class AppContext;
}

namespace products {

class cboProd;

inline const QString kProductsCaption = QStringLiteral("Продукты");

class frmProdNew : public QWidget {
    Q_OBJECT
public:
    explicit frmProdNew(startup::AppContext &ctx, QWidget *parent = nullptr);
    ~frmProdNew() override;

    // Called by the product picker after it has moved the cursor as well.
    void Show_Act_Prod();
    void Button();
    void setGridsEnabled(bool enabled);

    // The code of the product shown (lblCodeActProd); 0 when none.
    qint32 currentCode() const { return m_code; }
    bool newProductMode() const;
    ProductCursor &cursor() { return m_cursor; }

    platform::PopupMenu *formPopup() const { return m_popupForm; }
    platform::PopupMenu *markupPopup() const { return m_markupPopup; }
    platform::PopupMenu *processingPopup() const { return m_processingPopup; }
    cboProd *picker() const { return m_picker; }

    // The user's commands, as the buttons and popup items run them.
    void cmdFirst_Click();
    void cmdBack_Click();
    void cmdForw_Click();
    void cmdEnd_Click();
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdUpdate_Click();
    void cmdSpis_Click();
    void Nac_Add();
    void Nac_Del(bool ask);
    void Meh_Obr_Add();
    void Del_Meh_Obr();
    void Def_Meh_Obr();

    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_SGR();
    void Load_Menu_Form();
    void Load_Menu_Nac();
    void Load_Menu_Meh();
    void Form_Resize();
    void applyPopupLook(platform::PopupMenu *popup);
    void guard(const std::function<void()> &action);
    // The product shown is the cursor's current record again; false (reported) when it is gone.
    bool holdProduct();
    void clearGrids();
    void namesEdited();
    void seasonalClicked();
    void navigate(void (ProductCursor::*move)());

    void Show_Price();
    void Show_Nac();
    void Show_Meh();
    qint32 selectedSupplier() const;
    void priceEditRequest(int row, int column);
    void priceEditEnded(int row, int column, const QString &text);
    void nacEditRequest(int row, int column);
    void nacEditEnded(int row, int column, const QString &text);
    void mehEditRequest(int row, int column);
    void mehEditEnded(int row, int column, const QString &text);
    void formPopupClicked(int item);
    void nacPopupClicked(int item);
    void mehPopupClicked(int item);
    void openNacPopup(const QPoint &globalPos);
    void openMehPopup(const QPoint &globalPos);
    void badEntry(const QString &text, platform::EditableGrid *grid, QLineEdit *editor, int row, int column,
                  const QString &allowed, const QString &title);

    int setting(platform::settings::Place place, int defaultValue) const;
    void storeWidth(const platform::settings::Key &widths, int column, int width);

    startup::AppContext &m_ctx;
    ProductCursor m_cursor;
    ProcessingVariants m_processing;
    RetentionMode m_retentionMode = RetentionMode::Percent;

    QPushButton *cmdSpis = nullptr;
    QPushButton *cmdFirst = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdForw = nullptr;
    QPushButton *cmdEnd = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QLabel *lblFN = nullptr;
    QLineEdit *txtFN = nullptr;
    QLabel *lblSN = nullptr;
    QLineEdit *txtSN = nullptr;
    QCheckBox *chkSez = nullptr;
    QLabel *lblPrice = nullptr;
    platform::EditableGrid *sgrPrice = nullptr;
    QLabel *lblNac = nullptr;
    platform::EditableGrid *sgrNac = nullptr;
    QLabel *lblMeh = nullptr;
    platform::EditableGrid *sgrMeh = nullptr;
    QLabel *lblCodeActProd = nullptr;
    QLineEdit *txtEditPrice = nullptr;
    QComboBox *cboEDI = nullptr;
    QLineEdit *txtEdit = nullptr;
    QComboBox *cboEdit = nullptr;
    QLineEdit *txtEdit2 = nullptr;

    platform::PopupMenu *m_popupForm = nullptr;
    platform::PopupMenu *m_markupPopup = nullptr;
    platform::PopupMenu *m_processingPopup = nullptr;
    QPointer<cboProd> m_picker;

    qint32 m_code = 0;
    bool m_fillingPrice = false;
    ProcessingView m_meh;
    // While a point of sale is being picked: the keys of the listed points, and the row's own one.
    QList<qint32> m_pointKeys;
    qint32 m_editPoint = 0;
};

} // namespace products
