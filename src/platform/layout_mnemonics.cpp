#include "platform/layout_mnemonics.h"

#include "platform/keyboard_layout.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>

namespace platform {

namespace {

bool reachable(const QWidget *w, const QWidget *top)
{
    return w && w->isEnabled() && w->isVisibleTo(top);
}

// The control of `scope` whose access key is `key`, and what it does when the key is pressed, as Qt's own
// access keys do: a button is pressed, a label gives the focus to its buddy, a tab is shown, a menu-bar
// title opens its menu. False when none has the key.
bool actOnAccessKey(QWidget *scope, const QKeySequence &key, bool act)
{
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>()) {
        if (!reachable(button, scope) || button->shortcut() != key)
            continue;
        if (act) {
            if (button->focusPolicy() != Qt::NoFocus)
                button->setFocus(Qt::ShortcutFocusReason);
            button->animateClick();
        }
        return true;
    }
    for (QLabel *label : scope->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (!reachable(label, scope) || !reachable(buddy, scope) || QKeySequence::mnemonic(label->text()) != key)
            continue;
        if (act) {
            buddy->setFocus(Qt::ShortcutFocusReason);
            if (auto *button = qobject_cast<QAbstractButton *>(buddy))
                button->animateClick();
        }
        return true;
    }
    for (QTabBar *tabs : scope->findChildren<QTabBar *>()) {
        if (!reachable(tabs, scope))
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || QKeySequence::mnemonic(tabs->tabText(i)) != key)
                continue;
            if (act)
                tabs->setCurrentIndex(i);
            return true;
        }
    }
    QList<QMenuBar *> bars = scope->findChildren<QMenuBar *>();
    if (auto *bar = qobject_cast<QMenuBar *>(scope))
        bars.prepend(bar);
    for (QMenuBar *bar : std::as_const(bars)) {
        if (bar != scope && !reachable(bar, scope))
            continue;
        for (QAction *title : bar->actions()) {
            if (!title->isVisible() || !title->isEnabled() || !title->menu() ||
                QKeySequence::mnemonic(title->text()) != key)
                continue;
            if (act)
                bar->setActiveAction(title);
            return true;
        }
    }
    return false;
}

// Where an access key of the window is looked for, in turn: in a multiple-document window the active child
// and then the menu bar, as the program's main window gives its child the turn; elsewhere the window.
QList<QWidget *> accessKeyScopes(QWidget *window)
{
    auto *main = qobject_cast<QMainWindow *>(window);
    auto *mdi = main ? qobject_cast<QMdiArea *>(main->centralWidget()) : nullptr;
    if (!mdi)
        return {window};
    QList<QWidget *> scopes;
    if (QMdiSubWindow *active = mdi->activeSubWindow(); active && active->widget())
        scopes << active->widget();
    if (QWidget *bar = main->menuWidget())
        scopes << bar;
    return scopes;
}

// The Qt key of the access letter of a text ("&Нет" → Н), or 0.
int accessLetter(const QString &text)
{
    const QKeySequence key = QKeySequence::mnemonic(text);
    return key.isEmpty() ? 0 : int(key[0].key());
}

// An open menu or a menu bar walked with the keyboard picks an item by the letter typed alone.
bool menuItemByLetter(QWidget *menu, const QKeyEvent &key, int russian)
{
    bool latinTaken = false, russianTaken = false;
    for (QAction *a : menu->actions()) {
        if (!a->isVisible() || !a->isEnabled())
            continue;
        const int letter = accessLetter(a->text());
        latinTaken = latinTaken || letter == key.key();
        russianTaken = russianTaken || letter == russian;
    }
    if (latinTaken || !russianTaken)
        return false;
    QKeyEvent asRussian(QEvent::KeyPress, russian, key.modifiers(), QString(QChar(char16_t(russian)).toLower()));
    QCoreApplication::sendEvent(menu, &asRussian);
    return true;
}

// A message box takes a button's letter alone as well.
bool messageBoxButtonByLetter(QMessageBox *box, const QKeyEvent &key, int russian)
{
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *b : buttons)
        if (!b->shortcut().isEmpty() && int(b->shortcut()[0].key()) == key.key())
            return false;
    for (QAbstractButton *b : buttons) {
        if (!b->shortcut().isEmpty() && int(b->shortcut()[0].key()) == russian && reachable(b, box)) {
            b->animateClick();
            return true;
        }
    }
    return false;
}

class LayoutMnemonics : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const int russian = russianLetterOf(*key);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!russian || !widget || key->isAutoRepeat())
            return false;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        if (qobject_cast<QMenu *>(widget) || qobject_cast<QMenuBar *>(widget))
            return menuItemByLetter(widget, *key, russian);
        if (modifiers == Qt::NoModifier) {
            auto *box = qobject_cast<QMessageBox *>(widget->window());
            return box && messageBoxButtonByLetter(box, *key, russian);
        }
        if (modifiers != Qt::AltModifier)
            return false;
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            window = widget->window();
        const QList<QWidget *> scopes = accessKeyScopes(window);
        const QKeySequence latinKey(Qt::ALT | Qt::Key(key->key()));
        const QKeySequence russianKey(Qt::ALT | Qt::Key(russian));
        for (QWidget *scope : scopes)
            if (actOnAccessKey(scope, latinKey, false))
                return false;
        for (QWidget *scope : scopes)
            if (actOnAccessKey(scope, russianKey, true))
                return true;
        return false;
    }
};

} // namespace

int russianLetterOf(const QKeyEvent &event)
{
    if (!russianLetterOnLatinKey(event.key()))
        return 0;
    const QString platform = QGuiApplication::platformName();
    if ((platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) &&
        event.nativeScanCode() != 0)
        if (const int letter = russianLetterOnScanCode(event.nativeScanCode()))
            return letter;
    return russianLetterOnLatinKey(event.key());
}

void installLayoutMnemonics()
{
    // The filter is known by its name: the class has no meta-object of its own to be found by.
    const QString name = QStringLiteral("layoutMnemonics");
    if (!qApp || qApp->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new LayoutMnemonics(qApp);
    filter->setObjectName(name);
    qApp->installEventFilter(filter);
}

} // namespace platform
