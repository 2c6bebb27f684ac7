#pragma once
// An editable grid over QTableWidget: keyed columns with headers, widths and visibility; rows of texts;
// in-place editing through an ask-before-edit hook that places one of the window's own editors (a line
// edit or a combo box) over the cell. Enter ends an edit, Esc cancels it, and so does leaving the editor.
// Column widths and column order changed by the user are reported by signals.
#include <QPointer>
#include <QTableWidget>
#include <functional>

class QComboBox;
class QLineEdit;

namespace platform {

// The `allowed` of a number editor (see EditableGrid::showEditor).
inline const QString kNumberEntry = QStringLiteral("-0123456789,.");

class EditableGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit EditableGrid(QWidget *parent = nullptr);

    // Columns are numbered from 0 here; settings keys and display orders count from 1. Widths are in
    // twips (the design's unit, 15 to a pixel at 96 dpi); a column is made at least as wide as its
    // heading, and widened to the widest text of the rows added.
    int addColumn(const QString &key, const QString &header, int width, bool visible = true);
    void setColumnHeader(int column, const QString &header);
    QString columnKey(int column) const;
    int columnOfKey(const QString &key) const; // -1 when no column has the key
    // Position of the column as the user sees it, counted from 1 (what the column order keys store).
    int displayOrder(int column) const;
    void setDisplayOrder(int column, int order);

    // Removes every row (the columns stay) and cancels an edit in progress.
    void clearRows();
    int addRow(const QStringList &texts);
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);

    // Row of the current cell, -1 when none.
    int selectedRow() const;
    int selectedColumn() const;
    void selectCell(int row, int column);

    // Asked before an edit starts (double click, F2, Enter); a hook that allows it places an editor
    // with showEditor(). Without a hook nothing is edited.
    using EditRequest = std::function<void(int row, int column)>;
    void setEditRequest(EditRequest request) { m_editRequest = std::move(request); }
    // Asks the hook to edit a cell, as the user's keys and clicks do.
    void requestEdit(int row, int column);

    // Places the editor over the cell, gives it the cell's text (a line edit: all of it selected) and the
    // focus. A non-empty `allowed` restricts a line edit to those characters and control characters;
    // kNumberEntry takes digits, commas and points, and a minus ("-" or "−") only as the entry's first
    // character; the window checks the number when the edit ends, so a sign is never dropped.
    void showEditor(QLineEdit *editor, int row, int column, const QString &text, const QString &allowed = {});
    // Places a combo box over the cell; Enter ends the edit only while an entry is selected.
    void showEditor(QComboBox *editor, int row, int column);
    bool isEditing() const { return m_editor != nullptr; }
    int editRow() const { return m_editRow; }
    int editColumn() const { return m_editColumn; }
    // Ends the edit as Enter does (nothing when no entry of a combo box is selected).
    void endEdit();
    void cancelEdit();

    // Selects the first cell when the grid gets the focus with rows but no selection (on by default).
    void setSelectFirstOnFocus(bool on) { m_selectFirstOnFocus = on; }

signals:
    // The editor has been hidden; text is the line edit's text or the combo box's selected entry.
    void editEnded(int row, int column, const QString &text);
    void editCancelled(int row, int column);
    // Only what the user does is reported, not the set-up; the width in twips.
    void columnWidthChanged(int column, int width);
    void columnOrderChanged();
    // Right button released over the rows, at a global position.
    void rightButtonReleased(const QPoint &globalPos);
    // A key pressed while the grid (not an editor) has the focus, after the grid's own handling.
    void keyPressed(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void fitColumn(int column, const QString &text);
    void placeEditor(QWidget *editor, int row, int column);
    void finishEdit(bool take);

    QStringList m_keys;
    EditRequest m_editRequest;
    QPointer<QWidget> m_editor;
    QString m_allowed;
    int m_editRow = -1;
    int m_editColumn = -1;
    bool m_settingUp = false;
    bool m_finishing = false;
    bool m_selectFirstOnFocus = true;
};

// The text a line edit would hold after the typed characters replace its selection at the cursor
// (for filters that look at the whole entry, such as a number being typed).
QString textAfterTyping(const QLineEdit *edit, const QString &typed);

} // namespace platform
