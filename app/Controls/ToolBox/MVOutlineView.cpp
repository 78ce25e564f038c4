/*
 * Sets up a tree view as flat, unselectable rows and routes section changes through a delegate,
 * which is asked before and told after.
 */
#include "MVOutlineView.h"

#include "MVOutlineViewDelegate.h"

#include <QHeaderView>

MVOutlineView::MVOutlineView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setIndentation(0);
    setExpandsOnDoubleClick(false);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    header()->setStretchLastSection(true);
    // Tied to the tree's own signals, so a direct call to expand() is reported too, though without
    // the question beforehand.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &item) {
        if (m_delegate)
            m_delegate->outlineViewItemDidExpand(this, item);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &item) {
        if (m_delegate)
            m_delegate->outlineViewItemDidCollapse(this, item);
    });
}

QRect MVOutlineView::frameOfOutlineCellAtRow(int) const
{
    return {};
}

QRect MVOutlineView::frameOfCellAtColumnRow(int column, const QModelIndex &item) const
{
    // Invalid for an item that is not laid out, such as one inside a collapsed section; otherwise
    // just its y and height are used.
    const QRect r = visualRect(item.sibling(item.row(), column));
    if (!r.isValid())
        return {};
    return QRect(0, r.y(), viewport()->width(), r.height());
}

void MVOutlineView::doUserExpandOrCollapseOfItemIsExpand(const QModelIndex &item, bool expandIt)
{
    if (!item.isValid())
        return;
    if (expandIt) {
        // With no delegate there is nobody to refuse, and the change goes ahead.
        if (m_delegate && !m_delegate->outlineViewShouldExpandItem(this, item))
            return;
        expand(item);
    } else {
        if (m_delegate && !m_delegate->outlineViewShouldCollapseItem(this, item))
            return;
        collapse(item);
    }
}

#include "moc_MVOutlineView.cpp"
