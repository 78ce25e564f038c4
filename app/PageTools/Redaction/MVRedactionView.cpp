/*
 * Switches off the tree view's own indentation, expanding and editing, and sorts mouse presses
 * into those that select a row and those that clear the selection.
 */
#include "MVRedactionView.h"

#include "MVRedactionViewCell.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>

MVRedactionView::MVRedactionView(QWidget *parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(false);
    header()->setStretchLastSection(true);
}

void MVRedactionView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // With no indentation a row's widget starts at the column's left edge, so the press can be
    // compared with the label's position inside it.
    auto *cell = index.isValid() ? qobject_cast<MVRedactionViewCell *>(indexWidget(index)) : nullptr;
    if (!index.isValid() || (cell && event->position().x() < cell->textField()->geometry().left())) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    QTreeView::mousePressEvent(event);
}

#include "moc_MVRedactionView.cpp"
