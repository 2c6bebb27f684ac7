#pragma once
// "Переоценка по текущим ценам": every dish of the menu with its sale price in the menu, at today's prices, the
// difference and the difference in per cent, and the menu's total; dishes whose products have no price now
// are marked. «Применить» takes the new costs into the model, «Excel» writes the table, «Закрыть» closes.
// The figures come from costing/menu_recost.
#include "costing/menu_recost.h"

#include <QDate>
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace startup {
class AppContext;
}

namespace costing {

class RecostDialog : public QDialog {
    Q_OBJECT
public:
    // Prices the context's menu again for the point of sale pointOfSaleId; throws what recostMenu throws.
    RecostDialog(startup::AppContext &ctx, qint32 pointOfSaleId, const QDate &menuDate, const QString &pointOfSale,
                 QWidget *parent = nullptr);

    enum Column {
        colVariant = 0,
        colDish,
        colOutput,
        colOldPrice,
        colNewPrice,
        colDifference,
        colPercent,
        colMark,
        columnCount
    };

    QTableWidget *grid() const { return grdRecost; }
    QPushButton *applyButton() const { return cmdApply; }
    QPushButton *excelButton() const { return cmdExcel; }
    QPushButton *closeButton() const { return cmdClose; }
    const MenuRecost &recost() const { return m_recost; }
    // Whether «Применить» took the new costs over.
    bool applied() const { return m_applied; }
    // The workbooks «Excel» wrote.
    const QStringList &writtenFiles() const { return m_written; }

    void Apply();
    void Excel();

    static QString title() { return QStringLiteral("Переоценка по текущим ценам"); }

private:
    void fillGrid();

    startup::AppContext &m_ctx;
    QDate m_date;
    QString m_pointOfSale;
    MenuRecost m_recost;
    QTableWidget *grdRecost = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdExcel = nullptr;
    QPushButton *cmdClose = nullptr;
    bool m_applied = false;
    QStringList m_written;
};

// The popup and main-menu command: the dialog, shown modally, unless the menu has no dish ("В меню нет блюд").
// Returns whether the new prices were taken over.
bool showRecostDialog(startup::AppContext &ctx, QWidget *parent, qint32 pointOfSaleId, const QDate &menuDate,
                      const QString &pointOfSale);

} // namespace costing
