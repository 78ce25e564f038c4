/*
 * Shows the bookmark tree using the nodes' own widgets as rows and routes clicks, keys and drags
 * to the row, the model or the controller. reloadData resets the model, puts the row widgets back
 * through installCells and then reopens rows, in that order, because widgets and open state hang
 * on indexes that the reset discards. m_openItems follows the expanded and collapsed signals and
 * carries the open rows across the reset. A node also has its own expanded flag, so code that
 * toggles a row must set both.
 */
#include "MVBookmarkView.h"

#include "MVBookmarkItem.h"
#include "MVBookmarkModel.h"
#include "MVBookmarkViewCell.h"
#include "MVBookmarkViewController.h"

#include "DocumentView/RightMenu/MVRightMenu.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <functional>

namespace {

// Rows are the nodes' own views: the outline shows them but never deletes
// them (a reload would otherwise destroy every index widget).
class RowKeeper : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A model reset releases the index widgets through this call. A row is taken out of the
    // viewport instead of deleted, since its node still points to it and installCells will place
    // it again.
    void destroyEditor(QWidget *editor, const QModelIndex &) const override
    {
        if (qobject_cast<MVBookmarkViewCell *>(editor)) {
            editor->hide();
            editor->setParent(nullptr);
            return;
        }
        editor->deleteLater();
    }
    // The row widgets paint themselves, so the tree draws nothing beneath them.
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}

protected:
    // The stock filter reads Tab, Return and focus loss as the end of an editor. Rows handle these
    // in their title field, so nothing is intercepted here.
    bool eventFilter(QObject *, QEvent *) override { return false; }
};

} // namespace

MVBookmarkView::MVBookmarkView(QWidget *parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    // This stops the tree's own mouse and keyboard toggling; setExpanded called from code still
    // works, and mouseDown relies on that.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new RowKeeper(this));
    header()->setStretchLastSection(true);
    // The model is looked up when the signal fires, since none is set yet at this point.
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { m_openItems.insert(bookmarkModel()->itemForIndex(index)); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { m_openItems.remove(bookmarkModel()->itemForIndex(index)); });
}

MVBookmarkModel *MVBookmarkView::bookmarkModel() const { return qobject_cast<MVBookmarkModel *>(model()); }

// Changes the row but not the node's own flag. A node without a valid index, such as the root or
// one taken out of the tree, is ignored.
void MVBookmarkView::doUserExpandOrCollapseOfItemIsExpand(MVBookmarkItem *item, bool expand)
{
    const QModelIndex index = bookmarkModel() ? bookmarkModel()->indexForItem(item) : QModelIndex();
    if (index.isValid())
        setExpanded(index, expand);
}

bool MVBookmarkView::isItemExpanded(const MVBookmarkItem *item) const
{
    const QModelIndex index = bookmarkModel() ? bookmarkModel()->indexForItem(item) : QModelIndex();
    return index.isValid() && isExpanded(index);
}

// Walks the whole subtree, closed parts included, so that a row has its widget before it is first
// opened. The indexes must come from the model as it is after the reload.
void MVBookmarkView::installCells(MVBookmarkItem *node)
{
    for (const MVBookmarkItem::Ptr &child : node->childItems()) {
        const QModelIndex index = bookmarkModel()->indexForItem(child.get());
        if (child->view()) {
            child->view()->setParent(viewport());
            setIndexWidget(index, child->view());
            child->resetView();
        }
        installCells(child.get());
    }
}

void MVBookmarkView::reloadData()
{
    MVBookmarkModel *model = bookmarkModel();
    if (!model || !m_controller)
        return;
    // A title field being edited loses the focus here, which ends its rename before the rows are
    // detached.
    setFocus(Qt::OtherFocusReason);
    // NSOutlineView keeps its open rows across a reload; so do we. The set is
    // only compared against, never followed: nodes in it may be gone.
    const QSet<const MVBookmarkItem *> open = m_openItems;
    // The expanded signal fills the set again as rows reopen below, so nodes that have left the
    // tree drop out.
    m_openItems.clear();
    model->reload();
    MVBookmarkItem *root = m_controller->rootItem();
    if (!root)
        return;
    installCells(root);
    std::function<void(MVBookmarkItem *)> reopen = [&](MVBookmarkItem *node) {
        for (const MVBookmarkItem::Ptr &child : node->childItems()) {
            if (open.contains(child.get()))
                doUserExpandOrCollapseOfItemIsExpand(child.get(), true);
            // Goes below closed nodes too: if A is closed and its child B was open, B shows open
            // when A is next opened.
            reopen(child.get());
        }
    };
    reopen(root);
}

void MVBookmarkView::collapseSubtree(MVBookmarkItem *item)
{
    if (!item)
        return;
    for (const MVBookmarkItem::Ptr &child : item->childItems())
        collapseSubtree(child.get());
    doUserExpandOrCollapseOfItemIsExpand(item, false);
    // An already closed row emits no collapsed signal, yet setItemOpen may have marked it, so the
    // mark is removed by hand.
    m_openItems.remove(item);
}

// Counts by stepping down the shown rows, so children of closed rows are left out: two top rows,
// the first open with three children, give 5, and 2 once it is closed.
int MVBookmarkView::numberOfRows() const
{
    int rows = 0;
    for (QModelIndex index = model() ? model()->index(0, 0) : QModelIndex(); index.isValid(); index = indexBelow(index))
        ++rows;
    return rows;
}

MVBookmarkItem *MVBookmarkView::itemAtRow(int row) const
{
    if (row < 0 || !model())
        return nullptr;
    QModelIndex index = model()->index(0, 0);
    for (int i = 0; i < row && index.isValid(); ++i)
        index = indexBelow(index);
    return bookmarkModel()->itemForIndex(index);
}

// Gives -1 for a node under a closed parent as well as for one out of the tree.
int MVBookmarkView::rowForItem(const MVBookmarkItem *item) const
{
    int row = 0;
    for (QModelIndex index = model() ? model()->index(0, 0) : QModelIndex(); index.isValid();
         index = indexBelow(index), ++row)
        if (bookmarkModel()->itemForIndex(index) == item)
            return row;
    return -1;
}

// Repaints without rebuilding. A row asks for its selected state as it paints, so this is what
// makes a changed selection visible.
void MVBookmarkView::redraw()
{
    viewport()->update();
    if (!m_controller || !m_controller->rootItem())
        return;
    std::function<void(MVBookmarkItem *)> walk = [&](MVBookmarkItem *node) {
        for (const MVBookmarkItem::Ptr &child : node->childItems()) {
            if (child->view())
                child->view()->update();
            walk(child.get());
        }
    };
    walk(m_controller->rootItem());
}

void MVBookmarkView::undo()
{
    if (m_controller)
        m_controller->undo(this);
}

void MVBookmarkView::redo()
{
    if (m_controller)
        m_controller->redo(this);
}

void MVBookmarkView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
        return;
    }
    mouseDown(event, 1);
}

// Qt sends this in place of the second press, so the first click has already run with a count of
// 1.
void MVBookmarkView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event, 2);
}

void MVBookmarkView::mouseDown(QMouseEvent *event, int clickCount)
{
    // The base class goes first so that the selection read below already includes this press.
    QTreeView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        clearSelection();
        return;
    }
    MVBookmarkItem *item = bookmarkModel()->itemForIndex(index);
    if (!item)
        return;
    // The indentation left of the arrow toggles too.
    if (!item->childItems().isEmpty() && item->view()) {
        // The arrow's area is in row coordinates, so the click is converted to them. In a level 2
        // row 40 high the arrow spans 20 to 40, and a click from 0 to 40 toggles.
        const QRectF arrow = item->view()->arrowArea();
        const double x = event->position().x() - visualRect(index).x();
        if (x <= arrow.x() + arrow.width()) {
            // The node's flag changes first and the row follows it, which keeps the two in step.
            item->setExpanded(!item->isExpanded());
            doUserExpandOrCollapseOfItemIsExpand(item, item->isExpanded());
            return;
        }
    }
    // A press that left the row unselected, such as a toggling click, goes no further.
    if (!selectionModel()->isSelected(index))
        return;
    if (selectionModel()->selectedRows().size() == 1) {
        if (clickCount >= 2) {
            if (item->view())
                item->view()->startEdit();
            return;
        }
        if (m_controller)
            m_controller->outlineViewShouldSelectItem(item);
    }
}

// The base class is not called, so the selection is adjusted by hand. A press on an unselected row
// selects that row alone; a press on a selected one keeps a multiple selection for the menu to act
// on.
void MVBookmarkView::rightMouseDown(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_menu) {
        if (!index.isValid()) {
            MVRightMenu::resetMenuEnableActionEnable(m_menu, nullptr, false);
            MVRightMenu::resetMenuEnableActionEnable(m_menu, "clickAddEntryMenuItem:", true);
            clearSelection();
        } else {
            // The call without a name comes before the named ones, so that the named calls have
            // the last word on their entries.
            MVRightMenu::resetMenuEnableActionEnable(m_menu, nullptr, true);
            if (!selectionModel()->isSelected(index)) {
                clearSelection();
                selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            const QList<MVBookmarkItem *> selected = m_controller ? m_controller->selectedItems() : QList<MVBookmarkItem *>();
            // One fitting node is enough to enable promote or demote, since the controller filters
            // the selection by the same tests. For a lone first top-level row both stay off: its
            // level is 1 and its index 0.
            bool someNotTop = false, someNotFirst = false;
            for (MVBookmarkItem *item : selected) {
                if (item->level() > 1)
                    someNotTop = true;
                if (item->parentItem() && item->parentItem()->indexOfChild(item) > 0)
                    someNotFirst = true;
            }
            const bool many = selected.size() >= 2;
            MVRightMenu::resetMenuEnableActionEnable(m_menu, "clickAddEntryMenuItem:", !many);
            MVRightMenu::resetMenuEnableActionEnable(m_menu, "clickAddChildMenuItem:", !many);
            MVRightMenu::resetMenuEnableActionEnable(m_menu, "clickAddAuntMenuItem:", someNotTop && !many);
            MVRightMenu::resetMenuEnableActionEnable(m_menu, "clickPromoteMenuItem:", someNotTop);
            MVRightMenu::resetMenuEnableActionEnable(m_menu, "clickDemoteMenuItem:", someNotFirst);
        }
        m_menu->popup(event->globalPosition().toPoint());
    }
    event->accept();
}

void MVBookmarkView::contextMenuEvent(QContextMenuEvent *event)
{
    // Shown by the right button's press.
    event->accept();
}

void MVBookmarkView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void MVBookmarkView::startDrag(Qt::DropActions supportedActions)
{
    if (!m_controller) {
        QTreeView::startDrag(supportedActions);
        return;
    }
    // The base call below runs the drag to its end, drop included, so these two calls bracket the
    // whole session.
    m_controller->outlineViewDraggingSessionWillBeginAtPointForItems(m_controller->selectedItems());
    // With a move action the base class would remove the dragged rows itself afterwards; copy
    // prevents that.
    QTreeView::startDrag(Qt::CopyAction);
    m_controller->outlineViewDraggingSessionEndedAtPointOperation();
}

void MVBookmarkView::dragEnterEvent(QDragEnterEvent *event)
{
    // Rows move only inside this outline.
    if (event->source() != this || !event->mimeData()->hasFormat(MVBookmarkModel::kDragType)) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
}

void MVBookmarkView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The base class asks the model about the position first; the action is then forced to copy if
    // the drop was accepted.
    QTreeView::dragMoveEvent(event);
    if (event->isAccepted())
        event->setDropAction(Qt::CopyAction);
}

void MVBookmarkView::dropEvent(QDropEvent *event)
{
    if (event->source() != this || !event->mimeData()->hasFormat(MVBookmarkModel::kDragType)) {
        event->ignore();
        return;
    }
    QTreeView::dropEvent(event);
}

#include "moc_MVBookmarkView.cpp"
