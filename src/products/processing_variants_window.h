#pragma once
// The processing variants grid of the product window (sgrMeh) and its popup (cPMeh): the standard
// processing and its variants of the product shown, or a seasonal product's retention per month.
#include "products/processing_variants.h"
#include "products/product_grid_window.h"

namespace products {

class ProcessingVariantsWindow : public GridController {
    Q_OBJECT
public:
    ProcessingVariantsWindow(startup::AppContext &ctx, ProductGridHost &host, platform::EditableGrid *grid,
                             QLineEdit *editor, QWidget *parent);

    // Creates the popup (a child of the window).
    void Load_Menu_Meh();

    // Reads how retentions are shown (Calc\boolProcUseInBase) again.
    void readRetentionMode();
    RetentionMode shownRetentionMode() const { return m_retentionMode; }

    // Adds the columns (Form_SGR), the retention's header as readRetentionMode found it.
    void addColumns();
    void Show_Meh();
    void clear();
    void Meh_Obr_Add();
    void Del_Meh_Obr();
    void Def_Meh_Obr();

private:
    void editRequested(int row, int column) override;
    void editEnded(int row, int column, const QString &text) override;
    void openPopup(const QPoint &globalPos) override;
    void popupClicked(int item) override;
    void deleteKeyPressed() override { Del_Meh_Obr(); }

    QLineEdit *m_editor;
    ProcessingVariants m_variants;
    ProcessingView m_shown;
    RetentionMode m_retentionMode = RetentionMode::Percent;
};

} // namespace products
