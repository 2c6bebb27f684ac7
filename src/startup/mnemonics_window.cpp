#include "startup/mnemonics_window.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QShortcutEvent>

namespace startup {

namespace {

bool reachable(const QWidget *w, const QWidget *top)
{
    return w && w->isEnabled() && w->isVisibleTo(top);
}

// Acts on the label or button of `child` whose access key is `key`, as that key would when it were the
// only one: a label gives the focus to its buddy, a button is pressed. False when `child` has none.
bool actInChild(QWidget *child, const QKeySequence &key)
{
    for (QLabel *label : child->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (!reachable(label, child) || !reachable(buddy, child) || QKeySequence::mnemonic(label->text()) != key)
            continue;
        buddy->setFocus(Qt::ShortcutFocusReason);
        if (auto *button = qobject_cast<QAbstractButton *>(buddy))
            button->animateClick();
        return true;
    }
    for (QAbstractButton *button : child->findChildren<QAbstractButton *>()) {
        if (!reachable(button, child) || QKeySequence::mnemonic(button->text()) != key)
            continue;
        button->setFocus(Qt::ShortcutFocusReason);
        button->animateClick();
        return true;
    }
    return false;
}

class ChildMnemonics : public QObject {
public:
    ChildMnemonics(QMdiArea *mdi, QObject *parent) : QObject(parent), m_mdi(mdi) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Two owners of one access key share its presses in turn; the menu bar's turn goes to the child.
        if (event->type() != QEvent::Shortcut || !m_mdi)
            return QObject::eventFilter(watched, event);
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        QMdiSubWindow *active = m_mdi->activeSubWindow();
        if (!shortcut->isAmbiguous() || !active || !active->widget())
            return QObject::eventFilter(watched, event);
        return actInChild(active->widget(), shortcut->key());
    }

private:
    QMdiArea *m_mdi;
};

} // namespace

void preferChildMnemonics(QMainWindow &mainWindow)
{
    auto *mdi = qobject_cast<QMdiArea *>(mainWindow.centralWidget());
    if (!mdi)
        mdi = mainWindow.findChild<QMdiArea *>();
    QMenuBar *bar = mainWindow.menuBar();
    bar->installEventFilter(new ChildMnemonics(mdi, bar));
    // The main menu stays within reach of the keyboard where the active window takes its letter.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), &mainWindow);
    f10->setObjectName(QStringLiteral("scMainMenu"));
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        for (QAction *a : bar->actions())
            if (a->isVisible() && a->isEnabled() && a->menu()) {
                bar->setActiveAction(a);
                return;
            }
    });
}

} // namespace startup
