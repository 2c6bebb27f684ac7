#pragma once
// "Переоценка по текущим ценам": every dish of the menu with its sale price in the menu, at today's prices, the
// difference and the difference in per cent, and the menu's total; dishes whose products have no price now
// are marked. «Применить» takes the new costs into the model, «Excel» writes the table, «Закрыть» closes.
// The figures come from costing/menu_recost.
#include "costing/menu_recost.h"

#include <QDate>
#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class QTableView;

namespace startup {
class AppContext;
}

namespace costing {

class RecostTableModel;

class RecostDialog : public QDialog {
    Q_OBJECT
public:
    // Prices the context's menu again for the point of sale pointOfSaleId; throws what recostMenu throws.
    RecostDialog(startup::AppContext &ctx, qint32 pointOfSaleId, const QDate &menuDate, const QString &pointOfSale,
                 QWidget *parent = nullptr);

    // The table grdRecost and its model (RecostTableModel::Column).
    QTableView *grid() const { return m_grid; }
    RecostTableModel *table() const { return m_table; }
    QPushButton *applyButton() const { return m_applyButton; }
    QPushButton *excelButton() const { return m_excelButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    // lblRecipeChanged: the dishes whose recipe changed since they were added; hidden when none did.
    QLabel *recipeNote() const { return m_recipeNote; }
    // The commands behind the buttons.
    QAction *applyAction() const { return m_apply; }
    QAction *excelAction() const { return m_excel; }
    const MenuRecost &recost() const;
    // Whether «Применить» took the new costs over.
    bool applied() const { return m_applied; }
    // The workbooks «Excel» wrote.
    const QStringList &writtenFiles() const { return m_written; }

    // «Применить»: the new costs into the menu, once.
    void applyPrices();
    // «Excel»: the table written into a workbook.
    void writeWorkbook();

    static QString title() { return QStringLiteral("Переоценка по текущим ценам"); }

private:
    QAction *makeAction(const QString &name, void (RecostDialog::*body)());
    // The one place that enables the commands (and so their buttons).
    void updateActions();

    startup::AppContext &m_ctx;
    QDate m_date;
    QString m_pointOfSale;
    RecostTableModel *m_table = nullptr;
    QTableView *m_grid = nullptr;
    QAction *m_apply = nullptr;
    QAction *m_excel = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_excelButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_recipeNote = nullptr;
    bool m_applied = false;
    QStringList m_written;
};

// The popup and main-menu command: the dialog, shown modally, unless the menu has no dish ("В меню нет блюд").
// Returns whether the new prices were taken over.
bool showRecostDialog(startup::AppContext &ctx, QWidget *parent, qint32 pointOfSaleId, const QDate &menuDate,
                      const QString &pointOfSale);

} // namespace costing
