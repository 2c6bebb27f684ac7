/*
 * Turns key presses into an edited search text and moves the tree's selection to a matching node.
 * keyDown sorts the keys: Up and Down step among siblings with the text as it stands, while
 * Backspace, Escape and printable characters go through type, which edits the text and searches
 * again. The matching rules themselves are in menu/recipe_tree; here the lists to search are
 * collected from the model and the result is shown in the tree and the labels. The text, m_text,
 * is the one state kept between keys.
 */
#include "menu/recipe_search.h"

#include "menu/recipe_tree_model.h"
#include "menu/tree_view.h"

#include <QKeyEvent>
#include <QLabel>
#include <vector>

namespace menu {

RecipeSearch::RecipeSearch(TreeView *tree, QLabel *text, QLabel *caption, QLabel *hint)
    : m_tree(tree), m_textLabel(text), m_caption(caption), m_hint(hint)
{
    showHint(QString());
}

void RecipeSearch::clear()
{
    // Emptied before showHint, which reads m_text to decide whether the caption is visible.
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
        // With no text, or with no sibling that holds it further on, the key is not taken and
        // stays with the caller.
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
    // Keys such as F5 give no printable text and are refused here. Shift is not among the
    // modifiers tested above, so capitals get through.
    if (typed.size() != 1 || !typed[0].isPrint())
        return false;
    type(typed[0]);
    return true;
}

namespace {

QStringList childTexts(const QAbstractItemModel *model, const QModelIndex &parent)
{
    QStringList texts;
    const int n = model->rowCount(parent);
    texts.reserve(n);
    for (int i = 0; i < n; ++i)
        texts << model->index(i, 0, parent).data().toString();
    return texts;
}

} // namespace

void RecipeSearch::type(QChar typed)
{
    typeAhead(m_text, typed);
    m_textLabel->setText(m_text);
    // Takes away the hint of the previous key before searching; it must follow typeAhead, since
    // the caption depends on the new text.
    showHint(QString());
    const QModelIndex s = m_tree->selectedIndex();
    if (!s.isValid())
        return;
    const QAbstractItemModel *model = s.model();
    const RecipeNode kind = RecipeTreeModel::kind(s);
    // rowCount counts only the children already read, so a node not read yet is searched among its
    // siblings.
    const SearchScope scope = searchScope(kind, model->rowCount(s) > 0, m_tree->isExpanded(s), s.row());
    const QModelIndex list = scope.inChildren ? s : s.parent();

    // Where to look: the list the selection is in (or the open node's children) from the selection on, then
    // the dishes of every other open dish base, the next one first. A word that begins with the text wins over
    // the text inside a word anywhere in them.
    struct Place {
        QModelIndex parent;
        int start;
        QStringList texts;
    };
    std::vector<Place> places{{list, scope.start, childTexts(model, list)}};
    const QModelIndex root = model->index(0, 0);
    const int bases = root.isValid() ? model->rowCount(root) : 0;
    // Set only when the first place is itself the dish list of a base. The loop below then skips
    // that base, which would otherwise be searched twice.
    const QModelIndex inBase = list.isValid() && RecipeTreeModel::kind(list) == RecipeNode::Base ? list : QModelIndex();
    const int after = inBase.isValid() ? inBase.row() + 1 : 0;
    for (int k = 0; k < bases; ++k) {
        // Goes round the bases once: with 3 bases and the selection among the dishes of row 1,
        // after is 2 and the rows come as 2, 0, 1, the last being skipped.
        const QModelIndex base = model->index((after + k) % bases, 0, root);
        if (base != inBase && m_tree->isExpanded(base) && model->rowCount(base) > 0)
            places.push_back({base, 0, childTexts(model, base)});
    }
    QModelIndex match;
    // The match kind is the outer loop, so a word start in the last place is preferred to an
    // inside match in the first.
    for (const TypedMatch wanted : {TypedMatch::WordStart, TypedMatch::Inside}) {
        for (const Place &p : places)
            if (const int found = findTyped(p.texts, p.start, m_text, wanted); found >= 0) {
                match = model->index(found, 0, p.parent);
                break;
            }
        if (match.isValid())
            break;
    }
    if (!match.isValid()) {
        // An empty text matches every row, so this is reached only when there are no rows to
        // search, as with a root that has no bases.
        if (m_text.isEmpty())
            return;
        // The dishes of a closed dish base are not searched; say how to reach them.
        if (kind == RecipeNode::Base && !m_tree->isExpanded(s))
            showHint(QStringLiteral("не найдено — откройте базу блюд (стрелка вправо) и наберите снова"));
        else
            showHint(QStringLiteral("не найдено"));
        return;
    }
    m_tree->select(match);
    // A closed match makes the next character search its siblings from the match itself, so a
    // longer text can stay on the same node instead of moving into its children.
    m_tree->collapse(match);
    m_tree->scrollTo(match);
}

void RecipeSearch::showHint(const QString &hint)
{
    m_caption->setVisible(!m_text.isEmpty());
    m_hint->setText(hint);
}

} // namespace menu
