#include "startup/main_window.h"

#include "data/connection_registry.h"
#include "platform/calendar_language.h"
#include "platform/desktop_open.h"
#include "platform/dialogs.h"
#include "platform/layout_mnemonics.h"
#include "platform/twips.h"
#include "startup/action_guard.h"
#include "startup/app_context.h"
#include "startup/child_window.h"
#include "startup/image_list.h"
#include "startup/program_icon.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace startup {

namespace {

// The application as a screen reader sees it: its windows, and also an open popup menu that no menu bar
// leads to (the menu tree's popup, the grids' popups). Qt leaves popups out of the application's
// children, so such a menu could not be reached the way the main menu's menus are.
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(popups().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleApplication::childCount();
        if (index < own)
            return QAccessibleApplication::child(index);
        const QList<QMenu *> open = popups();
        return index - own < open.size() ? QAccessible::queryAccessibleInterface(open.at(index - own)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int own = QAccessibleApplication::indexOfChild(child);
        if (own >= 0 || !child)
            return own;
        const int at = popups().indexOf(qobject_cast<QMenu *>(child->object()));
        return at < 0 ? -1 : QAccessibleApplication::childCount() + at;
    }

    // Visible popup menus that are not the menus of a menu bar or the sub-menus of another menu.
    static QList<QMenu *> popups()
    {
        QList<QMenu *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(w);
            if (!menu || !menu->isVisible())
                continue;
            bool attached = false;
            for (QObject *o : menu->menuAction()->associatedObjects())
                if (qobject_cast<QMenu *>(o) || qobject_cast<QMenuBar *>(o))
                    attached = true;
            if (!attached)
                found << menu;
        }
        return found;
    }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (object == qApp && className == QLatin1String("QApplication"))
        return new ApplicationAccessible;
    return nullptr;
}

struct MenuItem {
    const char *menu;
    const char *text;
    const char *name;   // object name of the action
    const char *window; // window it shows; nullptr for none
    QKeySequence shortcut;
    bool visible;
};

QString captionOf(const QString &window)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("frmProdNew"), QStringLiteral("Продукты")},
        {QStringLiteral("frmPostavshiki"), QStringLiteral("Поставщики")},
        {QStringLiteral("frmMenu"), QStringLiteral("Меню")},
        {QStringLiteral("frmFeat"), QStringLiteral("Настройки")},
        {QStringLiteral("frmRenameMenu"), QStringLiteral("Варианты меню")},
        {QStringLiteral("fReal"), QStringLiteral("Точки реализации")},
    };
    return captions.value(window, window);
}

// Whether an item view takes the key itself: F2 edits the current item where the model lets it be edited
// (Qt's views start the edit on it, and so do the program's grids, which open their own editors whatever
// their edit triggers); an edit already open keeps the key too.
bool itemViewTakes(const QAbstractItemView *view, const QKeyEvent *key)
{
    if (key->key() != Qt::Key_F2 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // An editor of the view has the focus: its edit is open.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != view && view->isAncestorOf(focus))
        return true;
    const QModelIndex current = view->currentIndex();
    return current.isValid() && current.flags().testFlag(Qt::ItemIsEditable);
}

// An action or shortcut of the widget itself (not of the main window) that the key sequence starts.
QObject *ownShortcutOf(QWidget *widget, const QKeySequence &sequence)
{
    for (QAction *a : widget->actions())
        if (a->isEnabled() && a->shortcuts().contains(sequence))
            return a;
    for (QShortcut *s : widget->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly))
        if (s->isEnabled() && s->keys().contains(sequence))
            return s;
    return nullptr;
}

// Мозаикой: the windows side by side in rows as wide as the area, each at least as large as its content needs.
// Qt's own tiling makes every tile as large as the largest window's minimum, in a square grid that may be
// several screens wide (11 windows at 1024 x 768: four columns of 861 pixels); here a row takes the windows
// that fit beside each other, shares out the width left, and the rows share out the height left. What does not
// fit goes below and is reached by scrolling down, never sideways.
struct TileRow {
    QList<QMdiSubWindow *> windows;
    int width = 0;  // the sum of their minimum widths
    int height = 0; // the largest minimum height
};

QSize leastSize(const QMdiSubWindow *sub)
{
    return sub->minimumSizeHint().expandedTo(sub->minimumSize());
}

// The windows in rows no wider than `width` (a window wider than that alone in its row).
QList<TileRow> tileRows(const QList<QMdiSubWindow *> &windows, int width)
{
    QList<TileRow> rows;
    for (QMdiSubWindow *sub : windows) {
        const QSize least = leastSize(sub);
        if (rows.isEmpty() || rows.last().width + least.width() > width)
            rows.append(TileRow());
        TileRow &row = rows.last();
        row.windows << sub;
        row.width += least.width();
        row.height = std::max(row.height, least.height());
    }
    return rows;
}

// The share of `spare` that falls to the part ending at `partsSoFar` of `whole`, shares given so far in
// `given`, so that the shares add up to `spare` however it rounds.
int shareOut(int spare, qint64 partsSoFar, qint64 whole, int &given)
{
    const int upToHere = whole > 0 ? int(spare * partsSoFar / whole) : 0;
    const int share = upToHere - given;
    given = upToHere;
    return share;
}

void tileWithinWidth(QMdiArea *mdi)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : mdi->subWindowList())
        if (!sub->isMinimized() && sub->isVisible())
            windows << sub;
    if (windows.isEmpty())
        return;
    for (QMdiSubWindow *sub : std::as_const(windows))
        if (sub->isMaximized())
            sub->showNormal();
    QSize room = mdi->viewport()->size();
    QList<TileRow> rows = tileRows(windows, room.width());
    int heights = 0;
    for (const TileRow &row : std::as_const(rows))
        heights += row.height;
    // Rows taller than the area bring the vertical scroll bar, which takes its width from the rows.
    if (QScrollBar *bar = mdi->verticalScrollBar(); heights > room.height() && !bar->isVisible()) {
        room.rwidth() -= bar->sizeHint().width();
        rows = tileRows(windows, room.width());
        heights = 0;
        for (const TileRow &row : std::as_const(rows))
            heights += row.height;
    }
    const int spareHeight = std::max(0, room.height() - heights);
    int y = 0, heightGiven = 0, heightsSoFar = 0;
    for (const TileRow &row : std::as_const(rows)) {
        heightsSoFar += row.height;
        const int height = row.height + shareOut(spareHeight, heightsSoFar, heights, heightGiven);
        const int spareWidth = std::max(0, room.width() - row.width);
        int x = 0, widthGiven = 0, widthsSoFar = 0;
        for (QMdiSubWindow *sub : row.windows) {
            const int least = leastSize(sub).width();
            widthsSoFar += least;
            const int width = least + shareOut(spareWidth, widthsSoFar, row.width, widthGiven);
            sub->setGeometry(x, y, width, height);
            x += width;
        }
        y += height;
    }
}

} // namespace

void installPopupAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

MainWindow::MainWindow(AppContext &ctx, QWidget *parent) : QMainWindow(parent), m_ctx(ctx), m_mdi(new QMdiArea(this))
{
    installPopupAccessibility();
    platform::installLayoutMnemonics();
    platform::installRussianCalendars();
    setObjectName(QStringLiteral("mdiMain"));
    setWindowTitle(QStringLiteral("Калькуляция"));
    setWindowIcon(programIcon());
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(palette().brush(QPalette::Dark)); // the application-workspace colour
    // Windows that do not fit (Мозаикой of every window on a small screen) are reached by scrolling; without
    // scroll bars the area would grow the main window beyond the screen to give each tile its minimum size.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    const MenuItem items[] = {
        {"&Базы", "&Продукты", "mnuProd", "frmProdNew", QKeySequence(Qt::Key_F2), true},
        {"&Базы", "&Клиенты", "mnuClient", nullptr, {}, false},
        {"&Базы", "&Накладные", "mnuNakl", nullptr, {}, false},
        {"&Базы", "Постав&щики", "mnuPostav", "frmPostavshiki", QKeySequence(Qt::Key_F3), true},
        {"&Действия", "&Поставка", "mnuPostavka", nullptr, {}, false},
        {"&Действия", "&Меню", "mnuMenu", "frmMenu", QKeySequence(Qt::Key_F5), true},
        {"&Настройки", "&Настройки", "mnuFeat", "frmFeat", QKeySequence(Qt::Key_F6), true},
        {"&Настройки", "&Варианты меню", "mnuRenameMenu", "frmRenameMenu", {}, true},
        {"&Настройки", "&Точки реализации", "mnuReal", "fReal", {}, true},
        {"С&правка", "&Руководство", "mnuGuide", nullptr, QKeySequence(Qt::Key_F1), true},
        {"С&правка", "&О программе", "mnuAbout", nullptr, {}, true},
    };
    QHash<QString, QMenu *> menus;
    for (const MenuItem &item : items) {
        const QString menuText = QString::fromUtf8(item.menu);
        QMenu *menu = menus.value(menuText);
        if (!menu) {
            menu = menuBar()->addMenu(menuText);
            menus.insert(menuText, menu);
        }
        QAction *action = menu->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QString::fromUtf8(item.name));
        action->setShortcut(item.shortcut);
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setVisible(item.visible);
        action->setEnabled(item.visible);
        m_actions.insert(action->objectName(), action);
        if (item.window) {
            const QString window = QString::fromUtf8(item.window);
            // A window that fails to load (a damaged table) shows why and stays closed; nothing reaches
            // the event loop.
            connect(action, &QAction::triggered, this,
                    [this, window] { guarded(m_ctx.dialogs, [&] { showWindow(window); }); });
        } else if (action->objectName() == QLatin1String("mnuGuide")) {
            connect(action, &QAction::triggered, this, [this] {
                if (m_guide)
                    guarded(m_ctx.dialogs, [&] { m_guide(activeWindowName()); });
            });
        } else if (item.visible) {
            connect(action, &QAction::triggered, this, &MainWindow::showAbout);
        }
    }

    // Базы ends with the way out of the program.
    if (QMenu *bases = menus.value(QStringLiteral("&Базы"))) {
        bases->addSeparator();
        QAction *exit = bases->addAction(QStringLiteral("В&ыход"));
        exit->setObjectName(QStringLiteral("mnuExit"));
        exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        exit->setShortcutContext(Qt::ApplicationShortcut);
        exit->setMenuRole(QAction::QuitRole);
        m_actions.insert(exit->objectName(), exit);
        connect(exit, &QAction::triggered, this, &QWidget::close);
    }
    // Окна stands before Справка, as in any multiple-document program.
    m_windowMenu = new QMenu(QStringLiteral("&Окна"), this);
    m_windowMenu->setObjectName(QStringLiteral("mnuWindows"));
    if (QMenu *help = menus.value(QStringLiteral("С&правка")))
        menuBar()->insertMenu(help->menuAction(), m_windowMenu);
    else
        menuBar()->addMenu(m_windowMenu);
    buildWindowMenu(m_windowMenu);
    // The window commands are enabled while there are windows to act on.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        updateTitle();
        fillWindowList();
    });

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    m_statusText = new QLabel(statusBar());
    m_statusText->setObjectName(QStringLiteral("lblStatus"));
    m_statusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_openFolder = new QToolButton(statusBar());
    m_openFolder->setObjectName(QStringLiteral("cmdOpenFolder"));
    m_openFolder->setText(QStringLiteral("Открыть папку"));
    m_openFolder->setToolTip(QStringLiteral("Открыть папку с записанным файлом"));
    m_openFolder->setAccessibleName(m_openFolder->text());
    m_openFolder->setAccessibleDescription(m_openFolder->toolTip());
    m_openFolder->setAutoRaise(true);
    m_openFolder->hide();
    connect(m_openFolder, &QToolButton::clicked, this, &MainWindow::openStatusFolder);
    m_folderLabel = new QLabel(statusBar());
    m_folderLabel->setObjectName(QStringLiteral("lblDataFolder"));
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Where the bases are: the server when they are on one (its name never with a password), else the folder.
    const QString folder = QDir::toNativeSeparators(m_ctx.paths.dataFolder);
    if (!m_ctx.paths.server.isEmpty()) {
        m_folderLabel->setText(QStringLiteral("Сервер: ") + data::serverDisplayName(m_ctx.paths.server));
        m_folderLabel->setToolTip(QStringLiteral("Базы на сервере PostgreSQL; шаблоны книг в папке ") + folder);
    } else if (!folder.isEmpty()) {
        m_folderLabel->setText(QStringLiteral("Данные: ") + folder);
        m_folderLabel->setToolTip(QStringLiteral("Открытая папка данных"));
    }
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addWidget(m_openFolder);
    statusBar()->addPermanentWidget(m_folderLabel);
    // The strip is 255 twips high, or as high as its texts and the button need where that is more: a
    // fixed height cut the folder's text at its bottom edge.
    statusBar()->setMinimumHeight(
        std::max(platform::twipsToPixelsY(255, this), statusBar()->minimumSizeHint().height()));
    m_ctx.showStatus = [this](const QString &text, const QString &path) { showStatus(text, path); };
    // Some X keyboard maps give the function keys a Ctrl+Alt level, and Qt then matches no shortcut for
    // Ctrl+F4; the key press itself still arrives and is taken here.
    qApp->installEventFilter(this);
}

bool MainWindow::isMainShortcut(const QKeySequence &sequence) const
{
    for (QAction *a : m_actions)
        if (a->shortcuts().contains(sequence))
            return true;
    return false;
}

QWidget *MainWindow::workingWindowOf(QWidget *widget) const
{
    for (QWidget *w = widget; w && w != this; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()); sub && sub->mdiArea() == m_mdi)
            return w;
    return nullptr;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The main menu's keys act only where the working window with the focus does not use the key itself:
    // an item view keeps F2 (the key that edits its item), as Qt's views expect.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *view = qobject_cast<QAbstractItemView *>(watched);
        if (view && workingWindowOf(view) && itemViewTakes(view, key) &&
            isMainShortcut(QKeySequence(key->keyCombination()))) {
            key->accept();
            return true;
        }
    }
    // A working window's own action or shortcut on a key of the main menu makes the key ambiguous; the
    // working window's one is the one meant.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        const QKeySequence sequence = static_cast<QShortcutEvent *>(event)->key();
        QWidget *focus = QApplication::focusWidget();
        if (QWidget *working = workingWindowOf(focus); working && isMainShortcut(sequence)) {
            // The nearest owner first: the focused widget and its parents, then the rest of the window.
            QList<QWidget *> owners;
            for (QWidget *w = focus; w; w = w == working ? nullptr : w->parentWidget())
                owners << w;
            owners << working->findChildren<QWidget *>();
            for (QWidget *w : std::as_const(owners)) {
                QObject *own = ownShortcutOf(w, sequence);
                if (auto *action = qobject_cast<QAction *>(own)) {
                    action->trigger();
                    return true;
                }
                if (auto *shortcut = qobject_cast<QShortcut *>(own)) {
                    emit shortcut->activated();
                    return true;
                }
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_F4 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && widget &&
            widget->window() == this && !key->isAutoRepeat()) {
            m_mdi->closeActiveSubWindow();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::buildWindowMenu(QMenu *menu)
{
    auto add = [this, menu](const char *text, const char *name, const QKeySequence &key, auto slot) {
        QAction *a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        connect(a, &QAction::triggered, this, slot);
        m_actions.insert(a->objectName(), a);
        return a;
    };
    add("&Каскадом", "mnuCascade", {}, [this] { m_mdi->cascadeSubWindows(); });
    add("&Мозаикой", "mnuTile", {}, [this] { tileWithinWidth(m_mdi); });
    add("&Закрыть", "mnuCloseWindow", QKeySequence(Qt::CTRL | Qt::Key_F4), [this] { m_mdi->closeActiveSubWindow(); });
    add("Закрыть &все", "mnuCloseAll", {}, [this] { m_mdi->closeAllSubWindows(); });
    menu->addSeparator();
    add("&Следующее окно", "mnuNextWindow", QKeySequence(Qt::CTRL | Qt::Key_Tab),
        [this] { m_mdi->activateNextSubWindow(); });
    QAction *previous = add("&Предыдущее окно", "mnuPreviousWindow", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                            [this] { m_mdi->activatePreviousSubWindow(); });
    // Shift+Tab arrives as Backtab on some keyboards.
    previous->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::fillWindowList);
    fillWindowList();
}

void MainWindow::fillWindowList()
{
    for (QAction *a : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    const bool any = !subs.isEmpty();
    for (const char *name :
         {"mnuCascade", "mnuTile", "mnuCloseWindow", "mnuCloseAll", "mnuNextWindow", "mnuPreviousWindow"})
        if (QAction *a = m_actions.value(QString::fromLatin1(name)))
            a->setEnabled(any);
    if (!any)
        return;
    m_windowListActions << m_windowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        ++n;
        const QString caption = sub->windowTitle();
        const QString text =
            n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(caption) : QStringLiteral("%1 %2").arg(n).arg(caption);
        QAction *a = m_windowMenu->addAction(text);
        a->setObjectName(QStringLiteral("mnuWindow%1").arg(n));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->currentSubWindow());
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (!sub)
                return;
            if (sub->isMinimized())
                sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
        });
        m_windowListActions << a;
    }
}

QString MainWindow::expectedTitle() const
{
    const QString base = QStringLiteral("Калькуляция");
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    if (!sub || !sub->widget() || sub->windowTitle().isEmpty())
        return base;
    return base + QStringLiteral(" - [") + sub->windowTitle() + QLatin1Char(']');
}

void MainWindow::updateTitle()
{
    const QString title = expectedTitle();
    if (windowTitle() == title)
        return;
    m_settingTitle = true;
    setWindowTitle(title);
    m_settingTitle = false;
}

void MainWindow::changeEvent(QEvent *event)
{
    // A maximised child window writes its own "frame - [child]" caption into the main window; the caption
    // is put right again once that is done, so the child's caption shows once.
    if (event->type() == QEvent::WindowTitleChange && !m_settingTitle && windowTitle() != expectedTitle())
        QTimer::singleShot(0, this, [this] { updateTitle(); });
    QMainWindow::changeEvent(event);
}

void MainWindow::showStatus(const QString &text, const QString &path)
{
    statusBar()->clearMessage();
    // A message of several lines (a list of files) shows its first; the whole is its tooltip.
    m_statusText->setText(text.section(QLatin1Char('\n'), 0, 0));
    m_statusText->setToolTip(text);
    m_statusPath = path;
    m_openFolder->setVisible(!path.isEmpty());
}

void MainWindow::openStatusFolder()
{
    if (m_statusPath.isEmpty())
        return;
    const QFileInfo info(m_statusPath);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    m_lastOpenedFolder = folder;
    if (qEnvironmentVariableIntValue("NORVENA_NO_OPEN") == 1)
        return;
    const platform::DesktopOpening opening = platform::openOnDesktop(folder);
    if (opening.result != platform::DesktopOpening::Result::Opened)
        m_ctx.dialogs.message(QStringLiteral("Папку %1 открыть не удалось.\n").arg(QDir::toNativeSeparators(folder)) +
                                  opening.reason,
                              platform::kAppTitle, platform::Icon::Critical, platform::Buttons::Ok);
}

void MainWindow::showFirstTime()
{
    QScreen *s = QGuiApplication::screenAt(QCursor::pos());
    if (!s)
        s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        setGeometry(s->availableGeometry());
    showMaximized();
    // Without a window manager nobody else gives the new window the keyboard.
    activateWindow();
    raise();
}

MainWindow::~MainWindow()
{
    // The area still tells of activated children while QWidget's destructor deletes them; this window's
    // members are gone by then.
    disconnect(m_mdi, nullptr, this, nullptr);
    m_ctx.showStatus = [](const QString &, const QString &) {};
    // The child windows go with the area after this object's own members: nothing of theirs may reach
    // the menus and captions of a main window being destroyed.
    qApp->removeEventFilter(this);
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        disconnect(sub, nullptr, this, nullptr);
}

void MainWindow::registerWindow(const QString &name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

QStringList MainWindow::registeredWindows() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

QString MainWindow::activeWindowName() const
{
    if (QWidget *active = QApplication::activeWindow(); active && active != this && !active->objectName().isEmpty())
        return active->objectName();
    if (QMdiSubWindow *sub = m_mdi->activeSubWindow(); sub && sub->widget())
        return sub->widget()->objectName();
    return {};
}

QMdiSubWindow *MainWindow::loadedWindow(const QString &name) const
{
    return m_windows.value(name).data();
}

QAction *MainWindow::menuAction(const QString &name) const
{
    return m_actions.value(name);
}

QMdiSubWindow *MainWindow::showWindow(const QString &name)
{
    // A window opened from a window of its own (a key pressed in the guide) comes up in front, with the keys.
    if (isVisible() && !isActiveWindow())
        activateWindow();
    if (QMdiSubWindow *sub = loadedWindow(name)) {
        if (sub->isMinimized())
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
        sub->raise();
        updateTitle();
        return sub;
    }
    QWidget *widget = nullptr;
    if (auto it = m_factories.constFind(name); it != m_factories.constEnd())
        widget = (*it)(m_ctx, *this);
    if (!widget) {
        widget = new QWidget;
        widget->setWindowTitle(captionOf(name));
        widget->resize(480, 320);
    }
    widget->setObjectName(name);
    if (widget->windowTitle().isEmpty())
        widget->setWindowTitle(captionOf(name));
    QMdiSubWindow *sub = m_mdi->addSubWindow(widget);
    sub->setObjectName(name + QStringLiteral("Window"));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A child window without an icon of its own would show Qt's logo in its title bar.
    sub->setWindowIcon(widget->testAttribute(Qt::WA_SetWindowIcon) ? widget->windowIcon() : windowIcon());
    m_windows.insert(name, sub);
    // The normal placement is set before the child is shown: a child that opens maximised because the
    // active one is (or because it was closed so) has a real size to return to when it is restored.
    nameButtons(widget);
    // Ctrl+F4 is the Окна menu's; the child's own system-menu copy would make the key ambiguous.
    if (QMenu *system = sub->systemMenu())
        for (QAction *a : system->actions())
            if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                a->setShortcuts({});
    auto *placement = new ChildPlacement(m_ctx.settings, m_mdi, sub, widget->windowTitle(), placementKind(widget));
    connect(sub, &QWidget::windowTitleChanged, this, [this] { updateTitle(); });
    widget->show();
    sub->show();
    placement->shown();
    m_mdi->setActiveSubWindow(sub);
    updateTitle();
    return sub;
}

QIcon MainWindow::image(int number)
{
    return imageListPicture(number);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The child windows go first; one that refuses (an unsaved menu the user keeps) keeps the program and
    // every window still open. The menu window, the one that may ask, is asked before the others close.
    QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    if (QMdiSubWindow *menu = loadedWindow(QStringLiteral("frmMenu")); menu && subs.removeOne(menu))
        subs.prepend(menu);
    for (QMdiSubWindow *sub : subs) {
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // The about box is a window of its own; it goes with the frame.
    if (m_about)
        m_about->close();
    QMainWindow::closeEvent(event);
}

void MainWindow::showAbout()
{
    if (m_about) {
        m_about->raise();
        m_about->activateWindow();
        return;
    }
    auto *box = new QDialog(this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box->setObjectName(QStringLiteral("frmAbout"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("О программе"));
    auto *layout = new QVBoxLayout(box);
    auto *title = new QLabel(QStringLiteral("Калькуляция"), box);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    title->setFont(f);
    auto *version = new QLabel(QStringLiteral("Версия %1.%2.%3")
                                   .arg(PROJECT_VERSION_MAJOR)
                                   .arg(PROJECT_VERSION_MINOR)
                                   .arg(PROJECT_VERSION_PATCH),
                               box);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto *build = new QLabel(QStringLiteral("Сборка ") + QString::number(m_ctx.paths.build), box);
    build->setObjectName(QStringLiteral("lblBuild"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setText(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(build);
    layout->addWidget(buttons);
    box->setModal(false);
    box->adjustSize();
    box->setFixedSize(box->sizeHint().expandedTo(QSize(280, 0)));
    if (QScreen *s = screen())
        box->move(s->availableGeometry().center() - box->rect().center());
    nameButtons(box);
    m_about = box;
    box->show();
}

} // namespace startup
