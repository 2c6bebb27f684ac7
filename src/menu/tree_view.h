#pragma once
// The view both trees of the menu window use: one column as wide as its widest text, one node selected at
// a time, selecting a node never opens its parents. It reports what the window routes: a key released whose
// press reached the tree (the Enter that closed a box over the tree is not the tree's), a right button
// released over it, the focus arriving; a hook sees every key press first.
#include <QSet>
#include <QTreeView>
#include <functional>

namespace menu {

class TreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // The node of the selection (the current node); invalid when none is selected.
    QModelIndex selectedIndex() const { return currentIndex(); }
    // Makes the node the selected one; an invalid index clears the selection. Its parents stay as they are.
    void select(const QModelIndex &index);

    // Called before the tree handles a key press; true consumes the key.
    using KeyHook = std::function<bool(QKeyEvent *)>;
    void setKeyDownHook(KeyHook hook) { m_keyDown = std::move(hook); }

    // Scrolls to the node only when it is visible already: selecting a node never expands its parents.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    void keyUp(int key);
    // The right button released over the tree; the position is in the tree's own coordinates.
    void rightButtonUp(QPoint position);
    void focusEntered();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Widens the column to the widest text in sight and shown before, never narrower than the viewport.
    void fitColumn();

    KeyHook m_keyDown;
    QSet<int> m_pressedKeys;
    Qt::MouseButtons m_pressedButtons;
    int m_widest = 0; // the widest text measured since the model was last reset
    bool m_fitting = false;
};

} // namespace menu
