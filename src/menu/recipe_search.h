#pragma once
// The type-ahead search of the menu window's recipe tree: what is typed on the tree selects the next node
// with a word that begins with it, else the next whose text contains it: among the selected node's
// siblings (or its children when it is open) from the selection on and round from the top, then among the
// dishes of every open dish base. Up and Down go to the nearest sibling above or below that contains it,
// Backspace and Escape edit the text. The text shows after "Поиск:", with a hint when nothing matches.
#include <QString>

class QKeyEvent;
class QLabel;

class QModelIndex;

namespace menu {

class TreeView;

class RecipeSearch {
public:
    // The tree searched; the label that shows the text, the caption before it and the hint after it.
    RecipeSearch(TreeView *tree, QLabel *text, QLabel *caption, QLabel *hint);

    const QString &text() const { return m_text; }
    void clear();
    // A key pressed on the tree: whether the search took it (Left and Right end the search and are left
    // to the tree).
    bool keyDown(QKeyEvent *event);

private:
    void type(QChar typed);
    void showHint(const QString &hint);

    TreeView *m_tree;
    QLabel *m_textLabel;
    QLabel *m_caption;
    QLabel *m_hint;
    QString m_text;
};

} // namespace menu
