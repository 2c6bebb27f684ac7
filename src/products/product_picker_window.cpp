/*
 * Shows the product names in a popup and moves the shared product cursor to the one the user
 * settles on, then calls m_show. Keys reach listKey through the event filter before the list sees
 * them, and typed text moves the highlight by way of searchAgain. Choosing, Escape and hiding the
 * window each end the picker, and m_done lets only the first of them move the cursor. Entry i of
 * the list is cursor position i + 1.
 */
#include "products/product_picker_window.h"

#include "platform/twips.h"
#include "products/product_card.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace products {

namespace {
// Every entry is one line of text: the view measures the first one for all. (A list view of uniform
// entries measures its last, which would read the names from the far end of the product base.)
class FirstEntrySize : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index.row() > 0 ? index.siblingAtRow(0) : index);
    }
};
} // namespace

ProductPickerWindow::ProductPickerWindow(startup::AppContext &ctx, ProductCursor &cursor, ShowProduct show,
                                         QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_ctx(ctx), m_cursor(cursor), m_show(std::move(show)),
      m_list(new QListView(this)), m_searchLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("cboProd"));
    // Closing deletes the window, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Список продуктов"));
    m_list->setObjectName(QStringLiteral("cboProd"));
    m_list->setToolTip(QStringLiteral("Список продуктов, имеющихся в системе"));
    m_list->setAccessibleName(QStringLiteral("Список продуктов, имеющихся в системе"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true); // the view asks for the names it shows only
    m_list->setItemDelegate(new FirstEntrySize(m_list));
    // The view lays out its entries a batch at a time while the window is already shown, so that opening
    // costs the same over any number of products (see setCurrentEntry).
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(512);
    m_searchLabel->setObjectName(QStringLiteral("lblBuff"));
    m_searchLabel->setAccessibleName(QStringLiteral("Текст поиска"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_searchLabel);
    resize(platform::twipsToPixelsX(4200, this), platform::twipsToPixelsY(3600, this));

    m_list->installEventFilter(this);
    connect(m_list, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { startup::guarded(m_ctx.dialogs, [&] { choose(index.row()); }); });
    // If the model cannot be built, m_model stays null; entryCount then gives 0, and
    // setCurrentEntry and searchAgain allow for it.
    startup::guarded(m_ctx.dialogs, [this] { load(); });
    m_list->setFocus();
}

void ProductPickerWindow::load()
{
    QAbstractItemModel *old = m_list->model();
    m_model = new ProductNamesModel(m_ctx, m_list);
    m_list->setModel(m_model);
    // setModel does not delete the model it replaces, so that is done here.
    if (old && old != m_model)
        old->deleteLater();
    m_search.clear();
}

int ProductPickerWindow::entryCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

int ProductPickerWindow::currentEntry() const
{
    const QModelIndex i = m_list->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ProductPickerWindow::setCurrentEntry(int entry)
{
    if (!m_model || entry < 0 || entry >= m_model->rowCount())
        return;
    // An entry the batches have not reached yet could not be scrolled to: the rest is laid out at once.
    if (m_list->layoutMode() == QListView::Batched) {
        // The mode stays SinglePass afterwards, so the full layout is forced only on the first
        // call.
        m_list->setLayoutMode(QListView::SinglePass);
        m_list->doItemsLayout();
    }
    m_list->setCurrentIndex(m_model->index(entry, 0));
    m_list->scrollTo(m_list->currentIndex());
}

void ProductPickerWindow::finish()
{
    // The flag must be set before close(): closing hides the window, and hideEvent calls leave,
    // which would otherwise move the cursor again.
    m_done = true;
    close();
}

void ProductPickerWindow::choose(int entry)
{
    // With nothing highlighted the entry is -1, and the window simply stays open.
    if (m_done || entry < 0 || entry >= entryCount())
        return;
    // Set before m_show, so that leave does nothing should the popup be hidden while the product
    // is being shown.
    m_done = true;
    m_cursor.goTo(entry + 1);
    m_show();
    finish();
}

void ProductPickerWindow::leave()
{
    if (m_done)
        return;
    m_done = true;
    // Leaving shows the highlighted product, or the first one when none is highlighted. The guard
    // is needed here because hideEvent calls leave directly, outside the guard of the key
    // handling.
    startup::guarded(m_ctx.dialogs, [this] {
        const int entry = currentEntry();
        if (entry >= 0 && entry < entryCount())
            m_cursor.goTo(entry + 1);
        else
            m_cursor.moveFirst();
        m_show();
    });
}

void ProductPickerWindow::searchAgain()
{
    // Each change of the text searches again from the first entry. Without a match the highlight
    // stays put while the label still shows the text; an emptied text matches entry 0, so the
    // highlight returns to the top.
    const int entry = m_model ? m_model->names().find(m_search.text(), 0) : -1;
    if (entry >= 0)
        setCurrentEntry(entry);
    m_searchLabel->setText(m_search.text());
}

bool ProductPickerWindow::listKey(QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Escape:
        // Escape works in two steps: the first press clears a search text, and a press without one
        // goes to the first product and closes.
        if (m_search.isEmpty()) {
            m_done = true;
            m_cursor.moveFirst();
            m_show();
            finish();
            return true;
        }
        m_search.clear();
        searchAgain();
        return true;
    case Qt::Key_Backspace:
        if (m_search.backspace())
            searchAgain();
        // The key counts as handled even when there was no text to shorten, so the list never
        // receives it.
        return true;
    case Qt::Key_Delete:
        if (!m_search.isEmpty()) {
            m_search.clear();
            searchAgain();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(currentEntry());
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // Without a search text the arrows are left to the list's own handling.
        if (m_search.isEmpty() || entryCount() == 0)
            return false;
        const int step = key->key() == Qt::Key_Down ? 1 : -1;
        // Moving one entry first keeps the search from finding the current entry again. The clamp
        // holds the ends: on entry 9 of 10, Down gives 10, cut back to 9.
        const int moved = std::clamp(currentEntry() + step, 0, entryCount() - 1);
        const int found = m_model->names().find(m_search.text(), moved, step);
        // With no further match in that direction the highlight still moves by the one step.
        setCurrentEntry(found >= 0 ? found : moved);
        return true;
    }
    default:
        break;
    }
    const QString typed = key->text();
    // A space is printable too and extends the search. Keys without text, such as Page Down, fall
    // through to the list.
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        m_search.append(typed.at(0));
        searchAgain();
        return true;
    }
    return false;
}

bool ProductPickerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        if (event->type() == QEvent::KeyPress) {
            // Stays false when listKey does not finish, and the list then gets the key itself.
            bool handled = false;
            startup::guarded(m_ctx.dialogs, [&] { handled = listKey(static_cast<QKeyEvent *>(event)); });
            return handled;
        }
        if (event->type() == QEvent::FocusIn) {
            // Each time the list gains the focus a new search begins; the highlight is not
            // touched.
            m_search.clear();
            m_searchLabel->clear();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProductPickerWindow::hideEvent(QHideEvent *event)
{
    // A click outside closes the popup, and so does losing the focus: both count as leaving the list.
    leave();
    QWidget::hideEvent(event);
}

} // namespace products
