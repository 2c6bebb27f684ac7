/*
 * Provides the common window of the simple lists: a list with "+" and "-" buttons above it.
 * Clicks, double clicks and key releases are all led through run(), which calls the addItem,
 * deleteItem or renameItem of the derived class under startup::guarded. Derived classes fill the
 * list themselves and use selectedRow() and rowToDelete() to learn which row an action is for.
 */
#include "lists/list_window.h"

#include "platform/dialogs.h"
#include "platform/twips.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace lists {

namespace {
// Positions in twips.
constexpr int kMargin = 150; // left and right of the buttons and the list, and under the list
constexpr int kTop = 60;
constexpr int kButtonSize = 375;
constexpr int kGap = 60;
constexpr int kInitialWidth = 4200;
constexpr int kInitialHeight = 4800;
} // namespace

ListWindow::ListWindow(startup::AppContext &ctx, const QString &caption, const QString &listName, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_list(new QListWidget(this)), m_add(new QPushButton(QStringLiteral("+"), this)),
      m_del(new QPushButton(QStringLiteral("-"), this))
{
    setWindowTitle(caption);
    setAccessibleName(caption);
    m_list->setObjectName(listName);
    m_list->setAccessibleName(caption);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_add->setObjectName(QStringLiteral("cAdd"));
    m_del->setObjectName(QStringLiteral("cDel"));
    m_add->setAccessibleName(m_add->text());
    m_del->setAccessibleName(m_del->text());
    m_add->setAccessibleDescription(QStringLiteral("Добавить"));
    m_del->setAccessibleDescription(QStringLiteral("Удалить"));
    m_add->setToolTip(QStringLiteral("Добавить"));
    m_del->setToolTip(QStringLiteral("Удалить"));

    // "+" and "-" in a row above the list; the list takes the rest of the window.
    const QSize button(platform::twipsToPixelsX(kButtonSize, this), platform::twipsToPixelsY(kButtonSize, this));
    m_add->setMinimumSize(button);
    m_del->setMinimumSize(button);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(platform::twipsToPixelsX(kGap, this));
    buttons->addWidget(m_add);
    buttons->addWidget(m_del);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(platform::twipsToPixelsX(kMargin, this), platform::twipsToPixelsY(kTop, this),
                               platform::twipsToPixelsX(kMargin, this), platform::twipsToPixelsY(kMargin, this));
    layout->setSpacing(platform::twipsToPixelsY(kGap, this));
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);
    // Tab goes from the list to "+" and then to "-", although the buttons stand above the list.
    setTabOrder(m_list, m_add);
    setTabOrder(m_add, m_del);

    // Key events go to the focused list, not to this window, so they have to be caught on their
    // way there.
    m_list->installEventFilter(this);
    connect(m_add, &QPushButton::clicked, this, [this] { run(&ListWindow::addItem); });
    connect(m_del, &QPushButton::clicked, this, [this] { run(&ListWindow::deleteItem); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { run(&ListWindow::renameItem); });
}

QSize ListWindow::sizeHint() const
{
    // Grows past the starting size when the layout needs more room, as with large fonts.
    return QSize(platform::twipsToPixelsX(kInitialWidth, this), platform::twipsToPixelsY(kInitialHeight, this))
        .expandedTo(layout()->minimumSize());
}

// Asks for confirmation and returns the row, or -1 when nothing is selected or the answer is not
// Yes. It deletes nothing itself.
int ListWindow::rowToDelete()
{
    const int row = selectedRow();
    if (row < 0)
        return -1;
    const QString text = m_list->item(row)->text();
    if (m_ctx.dialogs.message(QStringLiteral("Удалить - '") + text + QStringLiteral("' ?"), platform::kAppTitle,
                              platform::Icon::Question, platform::Buttons::YesNo) != platform::Button::Yes)
        return -1;
    return row;
}

// Goes by the selection and not by the current row, which can exist without being selected. Single
// selection means the first item is the one.
int ListWindow::selectedRow() const
{
    const auto items = m_list->selectedItems();
    return items.isEmpty() ? -1 : m_list->row(items.first());
}

void ListWindow::run(void (ListWindow::*action)())
{
    // A pointer to a virtual method still dispatches to the override, so &ListWindow::addItem runs
    // the derived class's version.
    startup::guarded(m_ctx.dialogs, [&] { (this->*action)(); });
}

bool ListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key held down sends repeated releases; ignoring those makes one press open one dialog.
        if (!key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_Insert:
                run(&ListWindow::addItem);
                // True stops the event here, so the list does not handle the key as well.
                return true;
            case Qt::Key_Delete:
            case Qt::Key_Backspace:
                run(&ListWindow::deleteItem);
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lists
