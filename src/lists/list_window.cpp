#include "lists/list_window.h"

#include "platform/dialogs.h"
#include "platform/twips.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace lists {

namespace {
// Positions in twips.
constexpr int kMargin = 150; // left edge of the buttons and the list
constexpr int kButtonTop = 60;
constexpr int kButtonSize = 375;
constexpr int kGap = 60;
constexpr int kListTop = kButtonTop + kButtonSize + kGap;
constexpr int kWidthAllowance = 300;  // the list is the window's width minus this
constexpr int kHeightAllowance = 500; // and its height minus its top minus this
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
    m_add->setAccessibleName(QStringLiteral("Добавить"));
    m_del->setAccessibleName(QStringLiteral("Удалить"));

    const int size = platform::twipsToPixelsX(kButtonSize, this);
    m_add->setGeometry(platform::twipsToPixelsX(kMargin, this), platform::twipsToPixelsY(kButtonTop, this), size,
                       platform::twipsToPixelsY(kButtonSize, this));
    m_del->setGeometry(platform::twipsToPixelsX(kMargin + kButtonSize + kGap, this),
                       platform::twipsToPixelsY(kButtonTop, this), size, platform::twipsToPixelsY(kButtonSize, this));
    m_list->move(platform::twipsToPixelsX(kMargin, this), platform::twipsToPixelsY(kListTop, this));
    setTabOrder(m_list, m_add);
    setTabOrder(m_add, m_del);

    m_list->installEventFilter(this);
    connect(m_add, &QPushButton::clicked, this, [this] { run(&ListWindow::addItem); });
    connect(m_del, &QPushButton::clicked, this, [this] { run(&ListWindow::deleteItem); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { run(&ListWindow::renameItem); });

    resize(platform::twipsToPixelsX(kInitialWidth, this), platform::twipsToPixelsY(kInitialHeight, this));
    layoutList();
}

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

int ListWindow::selectedRow() const
{
    const auto items = m_list->selectedItems();
    return items.isEmpty() ? -1 : m_list->row(items.first());
}

void ListWindow::run(void (ListWindow::*action)())
{
    startup::guarded(m_ctx.dialogs, [&] { (this->*action)(); });
}

void ListWindow::layoutList()
{
    // Measured on the window's inner area, so that the list never runs under the frame of the child window.
    const int width = this->width() - platform::twipsToPixelsX(kWidthAllowance, this);
    const int height = this->height() - m_list->y() - platform::twipsToPixelsY(kHeightAllowance, this);
    // A window made too small keeps the list's last size.
    if (width > 0)
        m_list->resize(width, m_list->height());
    if (height > 0)
        m_list->resize(m_list->width(), height);
}

void ListWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutList();
}

bool ListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_Insert:
                run(&ListWindow::addItem);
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
