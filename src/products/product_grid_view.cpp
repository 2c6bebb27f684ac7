/*
 * Shows a grid model with one current cell, starts editing through startEdit and keeps columns
 * wide enough for their texts. Changes of width or order made by this code run with m_settingUp
 * set, which keeps the header's signals from being reported as the user's doing. Once a model is
 * set, its resets, new rows and changed data each lead to fitColumns. Keys and right clicks are
 * handled first and then passed on as signals.
 */
#include "products/product_grid_view.h"

#include "platform/twips.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

namespace products {

ProductGridView::ProductGridView(QWidget *parent) : QTableView(parent)
{
    // Editing starts only as this view starts it (startEdit), never on a plain click or key.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false); // Tab leaves the grid, as in every other control of a window
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    // The header sends this signal for setColumnWidth as well as for dragging. Without the flag, a
    // width set by code would be reported as the user's choice.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (!m_settingUp && !horizontalHeader()->isSectionHidden(logical))
            emit columnWidthChanged(logical, platform::pixelsToTwipsX(newSize, this));
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_settingUp)
            emit columnOrderChanged();
    });
}

void ProductGridView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    // Connected after the base class has made its own connections. Slots run in the order they
    // were connected, so the view has taken in the change before the columns are measured.
    connect(model, &QAbstractItemModel::modelReset, this, &ProductGridView::fitColumns);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ProductGridView::fitColumns);
    connect(model, &QAbstractItemModel::dataChanged, this, &ProductGridView::fitColumns);
}

void ProductGridView::setColumnWidthTwips(int column, int twips)
{
    QHeaderView *h = horizontalHeader();
    const QString heading = model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    // The least width is the heading's text, the header margin on both sides and two average
    // characters. With a heading of 70 pixels, a margin of 4 and characters of 6 that is 90, so a
    // width of 1200 twips, 80 pixels at 96 dpi, becomes 90.
    const int least = h->fontMetrics().horizontalAdvance(heading) +
                      2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) +
                      2 * h->fontMetrics().averageCharWidth();
    // A plain flag, not a counter: a nested call that cleared it would end the outer set-up early,
    // so code running under it must not call another method that sets it.
    m_settingUp = true;
    setColumnWidth(column, std::max(platform::twipsToPixelsX(twips, this), least));
    m_settingUp = false;
}

void ProductGridView::fitColumns()
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2 * fontMetrics().averageCharWidth();
    m_settingUp = true;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        int needed = 0;
        // Measures the text of each row in the visible columns on each model signal, so the cost
        // grows with the table, even for a change of one cell.
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString text = m->index(r, c).data().toString();
            if (!text.isEmpty())
                needed = std::max(needed, fontMetrics().horizontalAdvance(text) + margin);
        }
        // Columns are only ever widened here. One the user has made too narrow for its texts grows
        // again at the next change of data, and no signal reports it.
        if (needed > columnWidth(c))
            setColumnWidth(c, needed);
    }
    m_settingUp = false;
}

int ProductGridView::selectedRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

int ProductGridView::selectedColumn() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : -1;
}

void ProductGridView::selectCell(int row, int column)
{
    // A cell outside the model is ignored without a word, so callers may pass a computed row such
    // as rowCount() - 1, which is -1 for an empty model.
    if (!model() || row < 0 || row >= model()->rowCount() || column < 0 || column >= model()->columnCount())
        return;
    // Moves the current cell and the selection together; selectedRow and selectedColumn read the
    // current cell, not the selection.
    selectionModel()->setCurrentIndex(model()->index(row, column), QItemSelectionModel::ClearAndSelect);
}

void ProductGridView::editCell(int row, int column)
{
    if (model())
        startEdit(model()->index(row, column));
}

int ProductGridView::displayOrder(int column) const
{
    // The header counts places from 0 and the stored order from 1, so the leftmost column gives 1.
    return horizontalHeader()->visualIndex(column) + 1;
}

void ProductGridView::setDisplayOrder(int column, int order)
{
    m_settingUp = true;
    // Both arguments are places, not column numbers: order 3 means place 2. A move shifts the
    // columns in between, so a whole order is restored reliably by setting the places from 1
    // upwards.
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(column), order - 1);
    m_settingUp = false;
}

void ProductGridView::startEdit(const QModelIndex &index)
{
    // An editor already open is left alone, so a repeated key or double click does not disturb
    // what is being typed.
    if (!index.isValid() || state() == QAbstractItemView::EditingState)
        return;
    // Made current first, so that selectedRow() and selectedColumn() name the cell being edited.
    selectCell(index.row(), index.column());
    // Whether the cell may be edited is the model's (its flags) and the delegate's (it lends no editor).
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void ProductGridView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        startEdit(currentIndex());
        // Accepted even when no editor opens, so the key does not travel on to the parent widget,
        // where Enter could press a dialog's default button.
        event->accept();
        break;
    case Qt::Key_Menu:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Insert:
        // Kept from the base class and the parent; what these keys do is left to whoever listens
        // to keyPressed.
        event->accept();
        break;
    default:
        QTableView::keyPressEvent(event);
        break;
    }
    // Sent last, for handled and unhandled keys alike. A listener may change the model, so nothing
    // here uses it afterwards.
    emit keyPressed(event->key());
}

void ProductGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click beside the cells, or with another button, goes to the base class.
    if (event->button() == Qt::LeftButton && index.isValid()) {
        startEdit(index);
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void ProductGridView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class finishes the release before the signal goes out, since a listener may open a
    // popup that takes over the mouse.
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonReleased(event->globalPosition().toPoint());
}

void ProductGridView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // A cell that is already current is kept, so coming back to the grid does not lose the user's
    // place.
    if (m_selectFirstOnFocus && model() && model()->rowCount() > 0 && !currentIndex().isValid())
        selectCell(0, 0);
}

} // namespace products
