#pragma once
// The view of a product window grid: a QTableView over one of the grid models, one cell selected at a
// time. Double click, F2 and Enter start editing the current cell (its delegate lends the editor);
// column widths are set in twips, never narrower than the heading, and widened to the widest text the
// model shows. What the user does to the columns, the right button and the keys the windows handle
// (Delete, Backspace, the context-menu key) are reported by signals.
#include <QTableView>

namespace products {

class ProductGridView : public QTableView {
    Q_OBJECT
public:
    explicit ProductGridView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // Sets a column's width in twips (the design's unit, 15 to a pixel at 96 dpi), at least its heading's.
    void setColumnWidthTwips(int column, int twips);

    // Row and column of the current cell, -1 when none.
    int selectedRow() const;
    int selectedColumn() const;
    // Makes the cell current and selected; nothing for a cell that is not there.
    void selectCell(int row, int column);
    // Selects the cell and starts editing it, as a double click on it does.
    void editCell(int row, int column);
    // Position of the column as the user sees it, counted from 1 (what the column order keys store).
    int displayOrder(int column) const;
    void setDisplayOrder(int column, int order);

    // Selects the first cell when the view gets the focus with rows but no current cell (on by default).
    void setSelectFirstOnFocus(bool on) { m_selectFirstOnFocus = on; }

signals:
    // Only what the user does is reported, not the set-up; the width in twips.
    void columnWidthChanged(int column, int width);
    void columnOrderChanged();
    // Right button released over the rows, at a global position.
    void rightButtonReleased(const QPoint &globalPos);
    // A key pressed while the view (not an editor) has the focus, after the view's own handling.
    void keyPressed(int key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void startEdit(const QModelIndex &index);
    void fitColumns();

    bool m_settingUp = false;
    bool m_selectFirstOnFocus = true;
};

} // namespace products
