#include "menu/tree_view.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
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
    // The one column is as wide as the widest text shown so far (never narrower than the tree): a long dish
    // name is scrolled to, never cut. Only the rows in sight are measured, so opening a node of thousands
    // of children costs no more than the rows it shows.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setResizeContentsPrecision(0);
    setTextElideMode(Qt::ElideNone);
}

void TreeView::setModel(QAbstractItemModel *model)
{
    if (QAbstractItemModel *old = this->model())
        disconnect(old, &QAbstractItemModel::modelReset, this, nullptr);
    QTreeView::setModel(model);
    m_widest = 0;
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_widest = 0; });
}

void TreeView::fitColumn()
{
    if (m_fitting || !model() || header()->count() == 0)
        return;
    m_widest = std::max(m_widest, sizeHintForColumn(0));
    const int wanted = std::max(m_widest, viewport()->width());
    if (header()->sectionSize(0) == wanted)
        return;
    m_fitting = true;
    header()->resizeSection(0, wanted);
    m_fitting = false;
}

void TreeView::updateGeometries()
{
    QTreeView::updateGeometries();
    fitColumn();
}

void TreeView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    if (dy != 0)
        fitColumn();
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
    fitColumn();
}

} // namespace menu
