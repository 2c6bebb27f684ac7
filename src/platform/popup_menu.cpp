/*
 * Keeps a numbered list of items in step with a tree of QMenus: m_items[n - 1] is the record of
 * item n and points to the QAction the user sees. addItem asks menuFor where to add, and menuFor
 * turns a plain item into a submenu the first time something hangs under it. Clicks and highlights
 * come back from the actions as the signals clicked and helpTextShown. Numbers hold until clear,
 * after which counting starts at 1 again.
 */
#include "platform/popup_menu.h"

#include "platform/popup_look.h"

#include <QAction>
#include <QMenu>
#include <stdexcept>

namespace platform {

PopupMenu::PopupMenu(QWidget *owner) : QObject(owner), m_owner(owner), m_root(std::make_unique<QMenu>(owner))
{
    m_root->setObjectName(QStringLiteral("popup"));
}

PopupMenu::~PopupMenu() = default;

const PopupMenu::Item &PopupMenu::item(int number) const
{
    if (number < 1 || number > count())
        throw std::out_of_range("popup item number out of range");
    return m_items[size_t(number - 1)];
}

PopupMenu::Item &PopupMenu::item(int number)
{
    return const_cast<Item &>(static_cast<const PopupMenu *>(this)->item(number));
}

QMenu *PopupMenu::menuFor(int parent)
{
    if (parent == 0)
        return m_root.get();
    Item &p = item(parent);
    // Only the first child converts its parent. The recursion upwards adds nothing to m_items, so
    // the reference p stays valid throughout.
    if (!p.subMenu) {
        // The parent item becomes the title of a submenu; its action stays the one that item number names.
        QMenu *owner = menuFor(p.parent);
        p.subMenu = new QMenu(p.text, owner);
        QAction *old = p.action;
        QAction *subAction = p.subMenu->menuAction();
        subAction->setStatusTip(p.help);
        subAction->setEnabled(old->isEnabled());
        // Only hovered is connected, so the title of a submenu shows its help text but reports no
        // click.
        connect(subAction, &QAction::hovered, this, [this, help = p.help] { emit helpTextShown(help); });
        // The old action marks the place in the menu, so it is removed only after the new one is
        // in.
        owner->insertAction(old, subAction);
        owner->removeAction(old);
        old->deleteLater();
        p.action = subAction;
    }
    return p.subMenu;
}

int PopupMenu::addItem(const QString &text, const QString &helpText, int parent, bool enabled, const QString &key)
{
    QMenu *menu = menuFor(parent);
    Item it;
    it.text = text;
    it.help = helpText;
    it.key = key;
    it.parent = parent;
    // Taken before push_back, so it is the new item's index plus one; the lambda for clicks
    // carries it by value.
    const int number = count() + 1;
    if (text == QLatin1String("-")) {
        it.action = menu->addSeparator();
    } else {
        it.action = menu->addAction(text);
        it.action->setStatusTip(helpText);
        it.action->setEnabled(enabled);
        connect(it.action, &QAction::triggered, this, [this, number] { emit clicked(number); });
        connect(it.action, &QAction::hovered, this, [this, helpText] { emit helpTextShown(helpText); });
    }
    if (!key.isEmpty())
        it.action->setObjectName(key);
    m_items.push_back(it);
    return number;
}

void PopupMenu::clear()
{
    // QMenu::clear does not delete submenus. The top-level ones are deleted here; deeper ones are
    // their children and go with them.
    m_root->clear();
    for (Item &it : m_items)
        if (it.subMenu && it.parent == 0)
            it.subMenu->deleteLater();
    m_items.clear();
}

QString PopupMenu::text(int number) const
{
    return item(number).text;
}
QString PopupMenu::helpText(int number) const
{
    return item(number).help;
}
QString PopupMenu::key(int number) const
{
    return item(number).key;
}
bool PopupMenu::isSeparator(int number) const
{
    return item(number).text == QLatin1String("-");
}
QAction *PopupMenu::action(int number) const
{
    return item(number).action;
}

int PopupMenu::numberOfKey(const QString &key) const
{
    // Of several items with the same key the first is found; an empty key matches nothing, though
    // items without a key store one.
    for (int i = 0; i < count(); ++i)
        if (!key.isEmpty() && m_items[size_t(i)].key == key)
            return i + 1;
    return 0;
}

bool PopupMenu::isEnabled(int number) const
{
    return item(number).action->isEnabled();
}

void PopupMenu::setEnabled(int number, bool enabled)
{
    item(number).action->setEnabled(enabled);
}

void PopupMenu::setOfficeXpStyle(bool on)
{
    m_officeXp = on;
    applyLook();
}

void PopupMenu::setGradientHighlight(bool on)
{
    m_gradient = on;
    applyLook();
}

void PopupMenu::applyLook()
{
    // setPopupLook replaces the whole style sheet, so both switches are passed each time.
    setPopupLook(m_root.get(), m_officeXp, m_gradient);
}

void PopupMenu::popup(const QPoint &globalPos)
{
    m_root->popup(globalPos);
}

void PopupMenu::trigger(int number)
{
    const Item &it = item(number);
    if (isSeparator(number) || it.subMenu || !it.action->isEnabled())
        return;
    it.action->trigger();
}

} // namespace platform
