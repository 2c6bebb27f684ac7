#pragma once
// The processing variants grid of the product window (sgrMeh) and its popup (cPMeh): the standard
// processing and its variants of the product shown, or a seasonal product's retention per month
// (ProcessingVariantsModel).
#include "products/processing_variants.h"
#include "products/product_grid_window.h"

class QLineEdit;

namespace products {

class ProcessingVariantsModel;

class ProcessingVariantsWindow : public GridController {
    Q_OBJECT
public:
    ProcessingVariantsWindow(startup::AppContext &ctx, ProductGridHost &host, ProductGridView *view, QLineEdit *editor,
                             QWidget *parent);

    // Creates the popup (a child of the window).
    void buildPopup();

    // Reads how retentions are shown (Calc\boolProcUseInBase) again: the retention's heading names it.
    void readRetentionMode();
    RetentionMode shownRetentionMode() const { return m_retentionMode; }

    // Sets the columns' widths (setUpGrids).
    void addColumns();
    void showVariants();
    void clear();
    void addVariant();
    void deleteVariant();
    void makeStandard();
    ProcessingVariantsModel *model() const { return m_model; }

private:
    void openPopup(const QPoint &globalPos) override;
    // "&Удалить" and "&По-умолчанию" need named variants.
    void updateActions();
    void deleteKeyPressed() override { deleteVariant(); }

    ProcessingVariantsModel *m_model;
    QAction *m_deleteAction = nullptr;
    QAction *m_standardAction = nullptr;
    ProcessingVariants m_variants;
    RetentionMode m_retentionMode = RetentionMode::Percent;
};

} // namespace products
