/*
 * Runs cell editing on top of QTableWidget with Qt's own editing switched off. A key or double
 * click goes to requestEdit(), which calls the hook; the hook answers by calling showEditor(), and
 * eventFilter() then watches the editor until finishEdit() hides it and emits one result signal.
 * m_editor, m_editRow and m_editColumn describe the one open edit and are set and cleared
 * together. m_settingUp is raised around changes made by the program, so that header signals
 * report only the user's.
 */
#include "platform/editable_grid.h"

#include "platform/numbers.h"
#include "platform/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

namespace platform {

EditableGrid::EditableGrid(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false); // Tab leaves the grid, as in every other control of a window
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(false);
    // This stops dragging by the user only; setDisplayOrder() can still move sections.
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        // Only the report is held back during set-up or for a hidden column; an open editor
        // follows its cell in either case.
        if (!m_settingUp && !horizontalHeader()->isSectionHidden(logical))
            emit columnWidthChanged(logical, pixelsToTwipsX(newSize, this));
        if (m_editor && logical == m_editColumn)
            placeEditor(m_editor, m_editRow, m_editColumn);
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_settingUp)
            emit columnOrderChanged();
        if (m_editor)
            placeEditor(m_editor, m_editRow, m_editColumn);
    });
}

int EditableGrid::addColumn(const QString &key, const QString &header, int width, bool visible)
{
    m_settingUp = true;
    const int column = columnCount();
    setColumnCount(column + 1);
    m_keys.append(key);
    setHorizontalHeaderItem(column, new QTableWidgetItem(header));
    // The width is in twips; a column is never narrower than its heading.
    QHeaderView *h = horizontalHeader();
    // For example, a heading 60 pixels wide with a margin of 4 and an average character of 7 needs
    // 60 + 8 + 14 = 82 pixels. A requested 900 twips is 60 pixels at 96 dpi, so the column gets
    // 82.
    const int least = h->fontMetrics().horizontalAdvance(header) +
                      2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) +
                      2 * h->fontMetrics().averageCharWidth();
    setColumnWidth(column, std::max(twipsToPixelsX(width, this), least));
    setColumnHidden(column, !visible);
    m_settingUp = false;
    return column;
}

// Widens the column if the text needs it and never narrows it, so the width after filling depends
// on the widest text seen, even if that text is later replaced.
void EditableGrid::fitColumn(int column, const QString &text)
{
    if (isColumnHidden(column) || text.isEmpty())
        return;
    const int needed = fontMetrics().horizontalAdvance(text) + 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                       2 * fontMetrics().averageCharWidth();
    if (needed <= columnWidth(column))
        return;
    // The earlier value is put back rather than false, so a caller that is itself in set-up stays
    // silent.
    const bool was = m_settingUp;
    m_settingUp = true;
    setColumnWidth(column, needed);
    m_settingUp = was;
}

void EditableGrid::setColumnHeader(int column, const QString &header)
{
    if (QTableWidgetItem *item = horizontalHeaderItem(column))
        item->setText(header);
}

QString EditableGrid::columnKey(int column) const
{
    return m_keys.value(column);
}

int EditableGrid::columnOfKey(const QString &key) const
{
    return int(m_keys.indexOf(key));
}

int EditableGrid::displayOrder(int column) const
{
    return horizontalHeader()->visualIndex(column) + 1;
}

// The order counts from 1 while visual indexes count from 0, so order 1 moves the column to index
// 0. Each move shifts the columns in between; to place several, go from the lowest order upward,
// which leaves those already placed where they are.
void EditableGrid::setDisplayOrder(int column, int order)
{
    m_settingUp = true;
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(column), order - 1);
    m_settingUp = false;
}

void EditableGrid::clearRows()
{
    // The edit is cancelled while its row still exists, so that editCancelled names a cell the
    // receiver can still read.
    if (m_editor)
        finishEdit(false);
    clearContents();
    setRowCount(0);
}

int EditableGrid::addRow(const QStringList &texts)
{
    const int row = rowCount();
    setRowCount(row + 1);
    // A list shorter than the column count leaves the remaining cells empty; surplus texts are
    // ignored.
    for (int c = 0; c < columnCount(); ++c)
        setText(row, c, texts.value(c));
    return row;
}

QString EditableGrid::text(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void EditableGrid::setText(int row, int column, const QString &text)
{
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        // The editable flag is left out because editing goes through the hook alone.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, it);
    }
    it->setText(text);
    fitColumn(column, text);
}

int EditableGrid::selectedRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

int EditableGrid::selectedColumn() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : -1;
}

void EditableGrid::selectCell(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect);
}

void EditableGrid::requestEdit(int row, int column)
{
    // An open edit is left alone rather than replaced. The range checks also cover the -1 that
    // selectedRow() and selectedColumn() give when no cell is current.
    if (m_editor || !m_editRequest || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    selectCell(row, column);
    m_editRequest(row, column);
}

void EditableGrid::placeEditor(QWidget *editor, int row, int column)
{
    // Cell rectangles are in viewport coordinates, so the editor must be a child of the viewport
    // for the geometry to fit.
    if (editor->parentWidget() != viewport())
        editor->setParent(viewport());
    editor->setGeometry(visualRect(model()->index(row, column)));
}

void EditableGrid::showEditor(QLineEdit *editor, int row, int column, const QString &text, const QString &allowed)
{
    // The previous edit is cancelled before the fields below are overwritten, so its signal still
    // carries its own cell.
    if (m_editor)
        finishEdit(false);
    // Scrolling comes before placing, since the cell's rectangle depends on the scroll position.
    scrollTo(model()->index(row, column));
    m_editRow = row;
    m_editColumn = column;
    m_allowed = allowed;
    placeEditor(editor, row, column);
    editor->setText(text);
    editor->removeEventFilter(this);
    editor->installEventFilter(this);
    m_editor = editor;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
}

// Unlike the line edit version, this one leaves the contents alone: the caller fills the combo box
// and picks its entry.
void EditableGrid::showEditor(QComboBox *editor, int row, int column)
{
    if (m_editor)
        finishEdit(false);
    scrollTo(model()->index(row, column));
    m_editRow = row;
    m_editColumn = column;
    m_allowed.clear();
    placeEditor(editor, row, column);
    editor->removeEventFilter(this);
    editor->installEventFilter(this);
    m_editor = editor;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void EditableGrid::endEdit()
{
    // With no entry selected the edit stays open, so editEnded is not sent for a missing choice.
    if (auto *combo = qobject_cast<QComboBox *>(m_editor.data()); combo && combo->currentIndex() < 0)
        return;
    finishEdit(true);
}

void EditableGrid::cancelEdit()
{
    finishEdit(false);
}

// Closes the edit and reports it, as taken or as cancelled. The text is read first, then the state
// is cleared, then the editor is hidden, and the signal comes last, so a receiver may open another
// edit straight away.
void EditableGrid::finishEdit(bool take)
{
    if (!m_editor || m_finishing)
        return;
    m_finishing = true;
    QWidget *editor = m_editor;
    QString text;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    const int row = m_editRow;
    const int column = m_editColumn;
    // Hiding a focused editor raises a focus-out event. With m_editor already null, eventFilter()
    // no longer recognises the editor and cannot cancel the edit a second time.
    m_editor = nullptr;
    m_editRow = m_editColumn = -1;
    const bool hadFocus = editor->hasFocus();
    editor->hide();
    // The grid takes the focus only from the editor; if the user has already gone to another
    // control, it stays there.
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    m_finishing = false;
    if (take)
        emit editEnded(row, column, text);
    else
        emit editCancelled(row, column);
}

bool EditableGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor.data())
        return QTableWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The key is swallowed even when endEdit() refuses, so Enter does not travel on to the
            // window.
            endEdit();
            return true;
        case Qt::Key_Escape:
            cancelEdit();
            return true;
        default:
            break;
        }
        if (!m_allowed.isEmpty() && qobject_cast<QLineEdit *>(m_editor.data())) {
            const QString typed = key->text();
            // Control characters (backspace and the like) pass; any other character must be admitted.
            if (!typed.isEmpty() && typed.at(0).unicode() > 26) {
                if (m_allowed == kNumberEntry) {
                    // A minus only where it is a sign; a second comma gets in and is refused on Enter.
                    const auto *line = static_cast<QLineEdit *>(m_editor.data());
                    const QChar c = typed.at(0);
                    const bool sign = c == u'-' || c == QChar(0x2212);
                    // The typographic minus is not in kNumberEntry, so it is admitted separately
                    // here and then held to the same sign rules.
                    if (!m_allowed.contains(c) && c != QChar(0x2212))
                        return true;
                    // The entry is judged as it would look afterwards. In "12" a minus typed at
                    // the start gives "-12" and passes; typed after the 1 it gives "1-2" and is
                    // swallowed.
                    if (sign && !textAfterTyping(line, typed).startsWith(c))
                        return true;
                    // In "-5" a second minus at the start gives "--5", which begins with the sign
                    // but repeats it, so it is swallowed.
                    if (sign && textAfterTyping(line, typed).mid(1).contains(c))
                        return true;
                } else if (!m_allowed.contains(typed.at(0))) {
                    return true;
                }
            }
        }
        break;
    }
    case QEvent::FocusOut: {
        // Leaving the editor drops the entry; a combo box's own list taking the focus is not leaving.
        auto *focus = static_cast<QFocusEvent *>(event);
        if (focus->reason() != Qt::PopupFocusReason)
            cancelEdit();
        break;
    }
    default:
        break;
    }
    return QTableWidget::eventFilter(watched, event);
}

void EditableGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        requestEdit(selectedRow(), selectedColumn());
        event->accept();
        break;
    // These keys do nothing in the grid itself; accepting them keeps them from the parent, and
    // receivers act on keyPressed instead.
    case Qt::Key_Menu:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Insert:
        event->accept();
        break;
    default:
        QTableWidget::keyPressEvent(event);
        break;
    }
    // Sent for every key, including an Enter or F2 that has just opened an editor, so isEditing()
    // may already be true here.
    emit keyPressed(event->key());
}

void EditableGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        requestEdit(index.row(), index.column());
        event->accept();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

void EditableGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    // Sent after the base class has handled the release, and also when no cell lies under the
    // pointer.
    if (event->button() == Qt::RightButton)
        emit rightButtonReleased(event->globalPosition().toPoint());
}

void EditableGrid::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    // A cell that is still current from before is kept when the focus returns.
    if (m_selectFirstOnFocus && rowCount() > 0 && !currentIndex().isValid())
        selectCell(0, 0);
}

QString textAfterTyping(const QLineEdit *edit, const QString &typed)
{
    // With "1234", "23" selected and "9" typed, the result is "194"; without a selection the text
    // goes in at the cursor. The edit itself is not changed.
    QString text = edit->text();
    if (edit->hasSelectedText()) {
        const int start = edit->selectionStart();
        return text.replace(start, int(edit->selectedText().size()), typed);
    }
    return text.insert(edit->cursorPosition(), typed);
}

} // namespace platform
