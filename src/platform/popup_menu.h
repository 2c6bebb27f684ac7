#pragma once
// A popup menu with numbered items: items (and separators, written "-") are numbered from 1 in the
// order they are added, may hang under another item, carry a help text shown while the item is
// highlighted, an enabled state and an optional key. A click reports the item's number.
#include <QObject>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace platform {

// The style sheet of a popup menu in the two looks a window keeps in its settings: the Office XP style and
// the gradient highlight; empty for neither.
QString popupLookStyleSheet(bool officeXp, bool gradientHighlight);

class PopupMenu : public QObject {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *owner);
    ~PopupMenu() override;

    // Adds an item under `parent` (0: top level) and returns its number. A text of "-" is a separator.
    int addItem(const QString &text, const QString &helpText = {}, int parent = 0, bool enabled = true,
                const QString &key = {});
    void clear();

    int count() const { return int(m_items.size()); }
    QString text(int number) const;
    QString helpText(int number) const;
    QString key(int number) const;
    int numberOfKey(const QString &key) const; // 0 when no item has the key
    bool isEnabled(int number) const;
    void setEnabled(int number, bool enabled);
    bool isSeparator(int number) const;

    // The two look switches the windows keep in their settings.
    void setOfficeXpStyle(bool on);
    void setGradientHighlight(bool on);
    bool officeXpStyle() const { return m_officeXp; }
    bool gradientHighlight() const { return m_gradient; }

    // Opens the menu at a global position (does not block).
    void popup(const QPoint &globalPos);
    // Runs an item as a click would (keyboard and tests); nothing for a disabled item or a separator.
    void trigger(int number);

    QMenu *menu() const { return m_root.get(); }
    QAction *action(int number) const;

signals:
    void clicked(int itemNumber);
    void helpTextShown(const QString &text); // also sent as a status tip to the owner's window

private:
    struct Item {
        QString text, help, key;
        int parent = 0;
        QAction *action = nullptr;
        QMenu *subMenu = nullptr; // set once another item hangs under it
    };
    const Item &item(int number) const;
    Item &item(int number);
    QMenu *menuFor(int parent);
    void applyLook();

    QWidget *m_owner;
    std::unique_ptr<QMenu> m_root;
    std::vector<Item> m_items;
    bool m_officeXp = false;
    bool m_gradient = false;
};

} // namespace platform
