/*
 * Builds a window around a list view with an add and a delete button, and runs adding, deleting
 * and renaming against a NameListModel. Buttons, keys and double clicks only trigger actions;
 * makeAction runs each action's body inside startup::guarded, so an exception from the model ends
 * up there. The bodies ask the user through the context's dialogs, then call the model, which
 * changes its rows and signals the view. Selection, reset and row-removal signals lead to
 * updateActions, which keeps deleting and renaming disabled while no row is selected.
 */
#include "lists/list_window.h"

#include "lists/name_list_model.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>

namespace lists {

namespace {
// Positions in twips.
constexpr int kMargin = 150; // left and right of the buttons and the list, and under the list
constexpr int kTop = 60;
// A twip is 1/1440 inch, so at 96 DPI 375 twips come to 25 pixels and a gap of 60 to 4.
constexpr int kButtonSize = 375;
constexpr int kGap = 60;
constexpr int kInitialWidth = 4200;
constexpr int kInitialHeight = 4800;

// A button that triggers the action and is enabled with it.
void bind(QPushButton *button, QAction *action)
{
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::enabledChanged, button, &QPushButton::setEnabled);
    // enabledChanged reports later changes only, so the button takes the action's present state
    // here.
    button->setEnabled(action->isEnabled());
}
} // namespace

ListWindow::ListWindow(startup::AppContext &ctx, const ListWindowTexts &texts, NameListModel *model, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_texts(texts), m_model(model), m_list(new QListView(this)),
      m_add(new QPushButton(QStringLiteral("+"), this)), m_del(new QPushButton(QStringLiteral("-"), this)),
      m_addEntry(makeAction(QStringLiteral("Добавить"), &ListWindow::addEntry)),
      m_deleteEntry(makeAction(QStringLiteral("Удалить"), &ListWindow::deleteEntry)),
      m_renameEntry(makeAction(QStringLiteral("Переименовать"), &ListWindow::renameEntry))
{
    // The window owns the model from here on and deletes it along with its other children.
    m_model->setParent(this);
    setWindowTitle(texts.caption);
    setAccessibleName(texts.caption);
    m_list->setObjectName(texts.listName);
    m_list->setAccessibleName(texts.caption);
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Names are changed through the rename box only.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    setTabOrder(m_list, m_add);
    setTabOrder(m_add, m_del);

    bind(m_add, m_addEntry);
    bind(m_del, m_deleteEntry);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::doubleClicked, m_renameEntry, &QAction::trigger);
    // setModel creates the selection model, so this connection has to come after it.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListWindow::updateActions);
    // A reset drops the selection without emitting selectionChanged; without this the actions
    // could stay enabled on an emptied list.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListWindow::updateActions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ListWindow::updateActions);

    startup::guarded(ctx.dialogs, [this] { m_model->load(); });
    select(m_model->rowCount() > 0 ? 0 : -1);
    // On an empty list select(-1) changes no selection and no signal arrives, so the new actions,
    // enabled by default, are disabled here.
    updateActions();
}

// Runs while the constructor is still initialising members, so it uses only the QWidget base; the
// lambda reads m_ctx and the widgets later, when the action is triggered.
QAction *ListWindow::makeAction(const QString &text, void (ListWindow::*body)())
{
    auto *action = new QAction(text, this);
    addAction(action);
    connect(action, &QAction::triggered, this,
            [this, body] { startup::guarded(m_ctx.dialogs, [&] { (this->*body)(); }); });
    return action;
}

QSize ListWindow::sizeHint() const
{
    // The initial size gives way to the layout's minimum when the contents need more room.
    return QSize(platform::twipsToPixelsX(kInitialWidth, this), platform::twipsToPixelsY(kInitialHeight, this))
        .expandedTo(layout()->minimumSize());
}

int ListWindow::selectedRow() const
{
    // Goes by the selection and not the current index, because a view can have a current row that
    // is not selected.
    const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListWindow::select(int row)
{
    if (row < 0) {
        // clearSelection leaves the current index in place, so that is reset as well.
        m_list->clearSelection();
        m_list->setCurrentIndex(QModelIndex());
    } else {
        // In single selection mode making a row current also selects it, which in turn runs
        // updateActions.
        m_list->setCurrentIndex(m_model->index(row));
    }
}

void ListWindow::updateActions()
{
    const bool selected = selectedRow() >= 0;
    m_deleteEntry->setEnabled(selected);
    m_renameEntry->setEnabled(selected);
}

void ListWindow::renameEntry()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const auto answer =
        m_ctx.dialogs.input(QStringLiteral("Введите новое название:"), m_texts.renameTitle, m_model->shownName(row));
    // No answer and an empty one both end here, before anything is written.
    if (!answer || answer->isEmpty())
        return;
    // setData defaults to the edit role, which the model passes on to its rename().
    m_model->setData(m_model->index(row), *answer);
}

void ListWindow::deleteEntry()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    if (m_ctx.dialogs.message(QStringLiteral("Удалить - '") + m_model->shownName(row) + QStringLiteral("' ?"),
                              platform::kAppTitle, platform::Icon::Question,
                              platform::Buttons::YesNo) != platform::Button::Yes)
        return;
    // If this throws, the selection is not cleared. After a successful removal it is, so another
    // Delete does nothing until a row is picked.
    m_model->remove(row);
    select(-1);
}

void ListWindow::addEntry()
{
    if (!mayAdd())
        return;
    const auto answer =
        m_ctx.dialogs.input(QStringLiteral("Введите наименование:"), m_texts.addTitle, m_texts.addDefault);
    if (!answer || answer->isEmpty())
        return;
    select(m_model->append(*answer));
}

bool ListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A held key sends repeated releases marked as auto-repeat; skipping them makes one press
        // one action.
        if (!key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_Insert:
                m_addEntry->trigger();
                return true;
            case Qt::Key_Delete:
            case Qt::Key_Backspace:
                // trigger() has no effect on a disabled action, so without a selection the key is
                // consumed and nothing is asked.
                m_deleteEntry->trigger();
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lists
