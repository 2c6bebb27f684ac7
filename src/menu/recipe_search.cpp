#include "menu/recipe_search.h"

#include "menu/recipe_tree_model.h"
#include "menu/tree_view.h"

#include <QKeyEvent>
#include <QLabel>

namespace menu {

RecipeSearch::RecipeSearch(TreeView *tree, QLabel *text, QLabel *caption, QLabel *hint)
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
        const QModelIndex s = m_tree->selectedIndex();
        if (m_text.isEmpty() || !s.isValid())
            return false;
        const QModelIndex parent = s.parent();
        const QAbstractItemModel *model = s.model();
        QStringList texts;
        for (int i = 0; i < model->rowCount(parent); ++i)
            texts << model->index(i, 0, parent).data().toString();
        const int found = findNearest(texts, s.row(), event->key() == Qt::Key_Up ? -1 : 1, m_text);
        if (found < 0)
            return false;
        m_tree->select(model->index(found, 0, parent));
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
    showHint(QString());
    const QModelIndex s = m_tree->selectedIndex();
    if (!s.isValid())
        return;
    const QAbstractItemModel *model = s.model();
    const RecipeNode kind = RecipeTreeModel::kind(s);
    const SearchScope scope = searchScope(kind, model->rowCount(s) > 0, m_tree->isExpanded(s), s.row());
    const QModelIndex list = scope.inChildren ? s : s.parent();
    QStringList texts;
    for (int i = 0; i < model->rowCount(list); ++i)
        texts << model->index(i, 0, list).data().toString();
    const int found = findForward(texts, scope.start, m_text);
    if (found < 0) {
        if (m_text.isEmpty())
            return;
        // The dishes of a closed dish base are not searched; say how to reach them.
        if (kind == RecipeNode::Base && !m_tree->isExpanded(s))
            showHint(QStringLiteral("не найдено — откройте базу блюд (стрелка вправо) и наберите снова"));
        else
            showHint(QStringLiteral("не найдено"));
        return;
    }
    const QModelIndex match = model->index(found, 0, list);
    m_tree->select(match);
    m_tree->collapse(match);
}

void RecipeSearch::showHint(const QString &hint)
{
    m_caption->setVisible(!m_text.isEmpty());
    m_hint->setText(hint);
}

} // namespace menu
