#pragma once
// The processing variants grid of the product window (sgrMeh) and its popup (cPMeh): the standard
// processing and its variants of the product shown, or a seasonal product's retention per month.
#include "products/processing_variants.h"

#include <QObject>

class QLineEdit;
class QPoint;
class QWidget;

namespace platform {
class EditableGrid;
class PopupMenu;
} // namespace platform

namespace startup {
class AppContext;
}

namespace products {

class ProductGridHost;

class ProcessingVariantsWindow : public QObject {
    Q_OBJECT
public:
    ProcessingVariantsWindow(startup::AppContext &ctx, ProductGridHost &host, platform::EditableGrid *grid,
                             QLineEdit *editor, QWidget *parent);

    // Creates the popup (a child of the window).
    void Load_Menu_Meh();
    platform::PopupMenu *popup() const { return m_popup; }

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
    void editRequested(int row, int column);
    void editEnded(int row, int column, const QString &text);
    void openPopup(const QPoint &globalPos);
    void popupClicked(int item);

    startup::AppContext &m_ctx;
    ProductGridHost &m_host;
    QWidget *m_window;
    platform::EditableGrid *m_grid;
    QLineEdit *m_editor;
    platform::PopupMenu *m_popup = nullptr;
    ProcessingVariants m_variants;
    ProcessingView m_shown;
    RetentionMode m_retentionMode = RetentionMode::Percent;
};

} // namespace products
