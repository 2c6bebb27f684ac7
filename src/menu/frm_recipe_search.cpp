/*
 * Turns key presses on a tree into a search text and moves the tree's selection to a matching
 * node. keyDown sorts the keys and hands edits and printable characters to type, which updates the
 * text first and then searches from the selected node. Both work on the same stored text, and
 * clear empties it together with its labels.
 */
#include "menu/frm_recipe_search.h"

#include "menu/recipe_tree.h"
#include "platform/keyed_tree.h"

#include <QKeyEvent>
#include <QLabel>

namespace menu {

RecipeSearch::RecipeSearch(platform::KeyedTree *tree, QLabel *text, QLabel *caption, QLabel *hint)
    : m_tree(tree), m_textLabel(text), m_caption(caption), m_hint(hint)
{
    showHint(QString());
}

void RecipeSearch::clear()
{
    m_text.clear();
    m_textLabel->clear();
    showHint(QString());
}

bool RecipeSearch::keyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        clear();
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const platform::TreeNode s = m_tree->selectedNode();
        // With no search text the arrows keep their ordinary meaning, so the key is reported as
        // not taken.
        if (m_text.isEmpty() || s.isNull())
            return false;
        QStringList texts;
        for (int i = 0; i < s.siblingCount(); ++i)
            texts << s.sibling(i).text();
        const int found = findNearest(texts, s.siblingIndex(), event->key() == Qt::Key_Up ? -1 : 1, m_text);
        if (found < 0)
            return false;
        m_tree->setSelectedNode(s.sibling(found));
        return true;
    }
    case Qt::Key_Backspace:
        type(QChar(8));
        return true;
    case Qt::Key_Escape:
        type(QChar(27));
        return true;
    default:
        break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Enter gives a control character and function keys give no text, so both are refused here.
    const QString typed = event->text();
    if (typed.size() != 1 || !typed[0].isPrint())
        return false;
    type(typed[0]);
    return true;
}

void RecipeSearch::type(QChar typed)
{
    typeAhead(m_text, typed);
    m_textLabel->setText(m_text);
    // Must follow the change of m_text, because showHint decides from it whether the caption is
    // visible.
    showHint(QString());
    const platform::TreeNode s = m_tree->selectedNode();
    if (s.isNull())
        return;
    const SearchScope scope = searchScope(s.key(), s.hasChildren(), s.isExpanded(), s.siblingIndex());
    QList<platform::TreeNode> nodes;
    if (scope.inChildren)
        for (int i = 0; i < s.childCount(); ++i)
            nodes << s.child(i);
    else
        for (int i = 0; i < s.siblingCount(); ++i)
            nodes << s.sibling(i);
    // Built in the order of nodes, so the index found in texts also picks the node.
    QStringList texts;
    for (const platform::TreeNode &n : nodes)
        texts << n.text();
    const int found = findForward(texts, scope.start, m_text);
    if (found < 0) {
        if (m_text.isEmpty())
            return;
        // The dishes of a closed dish base are not searched; say how to reach them.
        if (isBB(s.key()) && !s.isExpanded())
            showHint(QStringLiteral("не найдено — откройте базу блюд (стрелка вправо) и наберите снова"));
        else
            showHint(QStringLiteral("не найдено"));
        return;
    }
    platform::TreeNode match = nodes[found];
    m_tree->setSelectedNode(match);
    // searchScope is given the expanded state, so a match left open could shift the next letter's
    // search into its children.
    match.setExpanded(false);
}

void RecipeSearch::showHint(const QString &hint)
{
    m_caption->setVisible(!m_text.isEmpty());
    m_hint->setText(hint);
}

} // namespace menu
