#pragma once
// The markup rules grid of the product window (sgrNac) and its popup (cPNac): the markup of the product
// shown at each point of sale, entered as a markup or as a sale price over the delivery selected.
#include <QList>
#include <QObject>
#include <functional>

class QComboBox;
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

class MarkupRulesWindow : public QObject {
    Q_OBJECT
public:
    // `selectedSupplier` names the delivery of the price list the prices are figured on.
    MarkupRulesWindow(startup::AppContext &ctx, ProductGridHost &host, platform::EditableGrid *grid,
                      QLineEdit *numberEditor, QComboBox *pointEditor, std::function<qint32()> selectedSupplier,
                      QWidget *parent);

    // Creates the popup (a child of the window).
    void Load_Menu_Nac();
    platform::PopupMenu *popup() const { return m_popup; }

    // Adds the columns (Form_SGR) in the order the user left them.
    void addColumns();
    void Show_Nac();
    void clear();
    void Nac_Add();
    void Nac_Del(bool ask);

private:
    void editRequested(int row, int column);
    void editEnded(int row, int column, const QString &text);
    void openPopup(const QPoint &globalPos);
    void popupClicked(int item);

    startup::AppContext &m_ctx;
    ProductGridHost &m_host;
    QWidget *m_window;
    platform::EditableGrid *m_grid;
    QLineEdit *m_numberEditor;
    QComboBox *m_pointEditor;
    std::function<qint32()> m_selectedSupplier;
    platform::PopupMenu *m_popup = nullptr;
    // While a point of sale is being picked: the keys of the listed points, and the row's own one.
    QList<qint32> m_pointKeys;
    qint32 m_editedPoint = 0;
};

} // namespace products
