#include "menu/tree_view.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <algorithm>

namespace menu {

TreeView::TreeView(QWidget *parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setExpandsOnDoubleClick(true);
    // Rows of one height let the view lay out a base of thousands of dishes without measuring each.
    setUniformRowHeights(true);
    // The one column is as wide as its widest text: a long dish name is scrolled to, never cut.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setTextElideMode(Qt::ElideNone);
}

void TreeView::select(const QModelIndex &index)
{
    if (!index.isValid()) {
        selectionModel()->clear();
        setCurrentIndex(QModelIndex());
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TreeView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        if (!isExpanded(p))
            return;
    QTreeView::scrollTo(index, hint);
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    m_pressedKeys.insert(event->key());
    if (m_keyDown && m_keyDown(event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TreeView::keyReleaseEvent(QKeyEvent *event)
{
    QTreeView::keyReleaseEvent(event);
    if (event->isAutoRepeat())
        return;
    // Only a key whose press reached the tree acts on its release: the Enter that closed a dialog or a
    // popup menu over the tree is not a command of the tree.
    if (!m_pressedKeys.remove(event->key()))
        return;
    emit keyUp(event->key());
}

void TreeView::mousePressEvent(QMouseEvent *event)
{
    m_pressedButtons |= event->button();
    QTreeView::mousePressEvent(event);
}

void TreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeView::mouseReleaseEvent(event);
    if (!(m_pressedButtons & event->button()))
        return;
    m_pressedButtons &= ~event->button();
    if (event->button() == Qt::RightButton)
        emit rightButtonUp(viewport()->mapTo(this, event->position().toPoint()));
}

void TreeView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    emit focusEntered();
}

void TreeView::focusOutEvent(QFocusEvent *event)
{
    // A press whose release goes elsewhere (a dialog opened on the press) is forgotten.
    m_pressedKeys.clear();
    m_pressedButtons = Qt::NoButton;
    QTreeView::focusOutEvent(event);
}

void TreeView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // The column is never narrower than the tree, so that a selected node is highlighted across it.
    header()->setMinimumSectionSize(std::max(0, viewport()->width()));
}

} // namespace menu
