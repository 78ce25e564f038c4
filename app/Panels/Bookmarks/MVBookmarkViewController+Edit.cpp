// The panel's undoable edits of the outline. Each one changes the document's
// outline at once and records its inverse; groups refresh the rows first and
// last so that undo and redo end with the tree rebuilt and the rows selected.

#include "MVBookmarkViewController.h"

#include "MVBookmarkItem.h"
#include "MVBookmarkModel.h"
#include "MVBookmarkView.h"
#include "MVBookmarkViewCell.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"

#include "bookmark/GXPDFBookmarkItem.h"
#include "bookmark/GXPDFBookmarkManager.h"
#include "page/GXPDFPage.h"

#include "undo/UndoManager.h"

#include <QPointer>
#include <QTimer>

#include <functional>

// Gives null without a document, and callers then leave early or skip the recording. The document
// is also noted in m_undoDocument whenever a manager is handed out.
cocoa::UndoManager *MVBookmarkViewController::undoManagerForSteps()
{
    auto doc = document();
    if (!doc)
        return nullptr;
    m_undoDocument = doc;
    return doc->undoManager();
}

// Takes a snapshot of the expanded flags, of the node alone or of its whole subtree. The recorded
// step shares ownership of the nodes, so they stay alive while they are out of the tree.
void MVBookmarkViewController::registerOpenStates(cocoa::UndoManager *undo, const Node &item, bool subtree)
{
    // The outline reads the states back at the refresh that ends every step.
    QList<std::pair<Node, bool>> states;
    std::function<void(const Node &)> collect = [&](const Node &node) {
        states.append({node, node->isExpanded()});
        if (subtree)
            for (const Node &child : node->childItems())
                collect(child);
    };
    collect(item);
    undo->registerUndo(
        [this, states] {
            // Sets the node's flag and the outline's mark but touches no row, since the indexes
            // may be out of date in the middle of an undo. The next reload opens the marked rows.
            for (const auto &[node, open] : states) {
                node->setExpanded(open);
                if (m_bookmarkView)
                    m_bookmarkView->setItemOpen(node.get(), open);
            }
        },
        this);
}

void MVBookmarkViewController::undo(QObject *)
{
    if (auto doc = document())
        doc->undoManager()->undo();
}

void MVBookmarkViewController::redo(QObject *)
{
    if (auto doc = document())
        doc->undoManager()->redo();
}

// Tells whether a node above the item is in the list; the item itself does not count. With A and
// its child B in the list, B gives true and A false.
bool MVBookmarkViewController::isAncestorWith(const MVBookmarkItem *item, const QList<Node> &items)
{
    for (const MVBookmarkItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        for (const Node &node : items)
            if (node.get() == p)
                return true;
    return false;
}

// Refuses a parent that is one of the items or lies below one, as that would close the tree into a
// ring. The root has nothing above it and is accepted at once.
bool MVBookmarkViewController::canInsertChildItemsParentItem(const QList<Node> &items,
                                                             const MVBookmarkItem *parentItem) const
{
    if (!parentItem || parentItem == m_rootItem.get())
        return parentItem != nullptr;
    for (const MVBookmarkItem *p = parentItem; p; p = p->parentItem())
        for (const Node &node : items)
            if (node.get() == p)
                return false;
    return true;
}

// Changes the nodes' flags only; closing the rows is collapseSubtree's part.
void MVBookmarkViewController::resetChildItemExpandedExpanded(MVBookmarkItem *item, bool expanded)
{
    if (!item)
        return;
    for (const Node &child : item->childItems())
        resetChildItemExpandedExpanded(child.get(), expanded);
    item->setExpanded(expanded);
}

// Rebuilds the rows, opens the parents of the given nodes and selects the nodes, then records
// itself as its own inverse. Undo runs a group backwards, so the refresh made first in a group
// becomes the last step of its undo. That is why groups call it at both ends.
void MVBookmarkViewController::refreshBookmarkViewAfterInsertOperation(const QList<Node> &items)
{
    if (!items.isEmpty() && m_bookmarkView && m_model) {
        // Comes first because the indexes used below must belong to the rebuilt tree.
        m_bookmarkView->reloadData();
        cocoa::UndoManager *undo = undoManagerForSteps();
        for (const Node &node : items) {
            // A node not yet inserted, or already removed, has no parent and is passed over.
            MVBookmarkItem *parent = node->parentItem();
            if (!parent)
                continue;
            // The receiving parent opens; undo closes it again.
            if (!parent->isExpanded() && parent->item() && undo)
                if (Node owner = nodePtr(parent))
                    registerOpenStates(undo, owner, false);
            parent->setExpanded(true);
            m_bookmarkView->doUserExpandOrCollapseOfItemIsExpand(parent, true);
        }
        QItemSelection selection;
        // Runs after the parents are opened. Nodes out of the tree have no valid index and drop
        // out, so the refresh after a removal can leave nothing selected.
        for (const Node &node : items) {
            const QModelIndex index = m_model->indexForItem(node.get());
            if (index.isValid())
                selection.select(index, index);
        }
        m_bookmarkView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        m_bookmarkView->redraw();
    }
    // Recorded even when nothing was rebuilt, so a group keeps its closing refresh in both
    // directions.
    if (cocoa::UndoManager *undo = undoManagerForSteps()) {
        const QList<Node> copy = items;
        undo->registerUndo([this, copy] { refreshBookmarkViewAfterInsertOperation(copy); }, this);
    }
}

// Moves or inserts the nodes as one undoable group. Each goes directly after the same afterItem,
// so X and then Y after A end as A, Y, X; the order of the list matters to the caller.
void MVBookmarkViewController::insertChildItemsParentItemAfterItem(const QList<Node> &items, const Node &parentItem,
                                                                   const Node &afterItem)
{
    // Tested before the group opens, so a refused insertion records nothing.
    if (!canInsertChildItemsParentItem(items, parentItem.get()))
        return;
    cocoa::UndoManager *undo = undoManagerForSteps();
    if (!undo)
        return;
    undo->beginUndoGrouping();
    refreshBookmarkViewAfterInsertOperation(items);
    for (const Node &node : items)
        insertChildItemParentItemAfterItem(node, parentItem, afterItem);
    refreshBookmarkViewAfterInsertOperation(items);
    undo->endUndoGrouping();
}

// The basic step behind the insert, promote and demote edits, applied to the node tree and the
// document's outline together. A node with a parent is moved and its inverse is a move back; a
// node without one is new or was removed, and its inverse is a removal. A null afterItem means the
// first place.
void MVBookmarkViewController::insertChildItemParentItemAfterItem(const Node &item, const Node &parentItem,
                                                                  const Node &afterItem)
{
    cocoa::UndoManager *undo = undoManagerForSteps();
    if (!item || !parentItem || !undo)
        return;
    auto manager = document()->bookmarkManager();
    if (!manager)
        return;
    const Node oldParent = nodePtr(item->parentItem());
    if (oldParent) {
        const qsizetype at = oldParent->indexOfChild(item.get());
        // The left neighbour marks the old place and must be read before the node leaves. With A,
        // B, C and C moving, it is B; for the first child it is null.
        const Node before = at > 0 ? oldParent->childItems()[at - 1] : nullptr;
        // Undo puts the open states of the subtree back after the move back.
        registerOpenStates(undo, item);
        undo->registerUndo([this, item, oldParent, before] { insertChildItemParentItemAfterItem(item, oldParent, before); },
                           this);
        resetChildItemExpandedExpanded(item.get(), false);
        // The row is closed while the node is still in the tree, because its index cannot be found
        // afterwards.
        if (m_bookmarkView)
            m_bookmarkView->collapseSubtree(item.get());
        oldParent->removeChildItems({item});
        manager->removeBookmark(item->item());
    } else {
        undo->registerUndo([this, item] { removeBookmarkItem(item); }, this);
    }
    // Looked up after the removal, since a move within one parent shifts the positions. Moving A
    // after C in A, B, C finds C at 1 and inserts at 2, giving B, C, A. An afterItem that is not
    // found among the children counts as none.
    const qsizetype at = afterItem ? parentItem->indexOfChild(afterItem.get()) : -1;
    parentItem->insertChildItemsAtIndex({item}, at >= 0 ? at + 1 : 0);
    manager->insertChildItemParentPos(item->item(), parentItem->item(), at >= 0 ? afterItem->item() : nullptr);
    item->setParentItem(parentItem.get());
}

// Takes one node with its subtree out of the tree and the outline. A node without a parent, such
// as the root or one already removed, is left alone.
void MVBookmarkViewController::removeBookmarkItem(const Node &item)
{
    cocoa::UndoManager *undo = undoManagerForSteps();
    const Node parent = item ? nodePtr(item->parentItem()) : nullptr;
    if (!undo || !parent)
        return;
    const qsizetype at = parent->indexOfChild(item.get());
    const Node before = at > 0 ? parent->childItems()[at - 1] : nullptr;
    registerOpenStates(undo, item);
    undo->registerUndo([this, item, parent, before] { insertChildItemParentItemAfterItem(item, parent, before); }, this);
    if (m_bookmarkView)
        m_bookmarkView->collapseSubtree(item.get());
    parent->removeChildItems({item});
    resetChildItemExpandedExpanded(item.get(), false);
    // The cleared parent tells a later insertion that this node is not in the tree, so it records
    // a removal as its inverse instead of a move.
    item->setParentItem(nullptr);
    if (auto manager = document()->bookmarkManager())
        manager->removeBookmark(item->item());
}

void MVBookmarkViewController::removeBookmarkItems(const QList<Node> &items)
{
    cocoa::UndoManager *undo = undoManagerForSteps();
    if (!undo || items.isEmpty())
        return;
    QList<Node> kept;
    // A node below another one in the list goes along with it. Removing it separately would split
    // it from the subtree that undo has to bring back whole.
    for (const Node &node : items)
        if (!isAncestorWith(node.get(), items))
            kept << node;
    undo->beginUndoGrouping();
    refreshBookmarkViewAfterInsertOperation(items);
    // Undo puts the nodes back in reverse. If A and B are removed from A, B, both note no left
    // neighbour; B returns first, then A goes before it, and the order is A, B again.
    for (const Node &node : kept)
        removeBookmarkItem(node);
    refreshBookmarkViewAfterInsertOperation(items);
    undo->endUndoGrouping();
    if (m_bookmarkView)
        m_bookmarkView->reloadData();
}

// Creates the bookmark in the document to fill in its title and page, then inserts it through the
// undoable path. Without a current page it points to page 1.
MVBookmarkViewController::Node MVBookmarkViewController::addNewBookmark(const Node &parentItem, const Node &afterItem,
                                                                       const QString &title)
{
    auto doc = document();
    auto manager = doc ? doc->bookmarkManager() : nullptr;
    if (!manager || !parentItem)
        return nullptr;
    auto bookmark = manager->createBookmarkInsertAfter(parentItem->item(), afterItem ? afterItem->item() : nullptr);
    if (!bookmark)
        return nullptr;
    bookmark->setTitle(title);
    auto page = doc->currentPage();
    bookmark->setPageNumber(page ? page->pageNum() : 1);
    // Back out, so that the insertion below is the one undoable step.
    manager->removeBookmark(bookmark);
    // Built without a parent, so the insertion treats it as new and its undo is a removal.
    auto node = std::make_shared<MVBookmarkItem>(bookmark, nullptr, QList<Node>());
    node->setDelegate(this);
    insertChildItemsParentItemAfterItem({node}, parentItem, afterItem);
    // Still no parent means the insertion was refused, and the caller gets null.
    return node->parentItem() ? node : nullptr;
}

// New entries go after the first selected one, else at the end.
std::pair<MVBookmarkViewController::Node, MVBookmarkViewController::Node> MVBookmarkViewController::insertionPoint() const
{
    // In an empty tree with nothing selected, after stays null, which puts the entry first under
    // the root. The root must exist; both callers test it.
    Node parent = m_rootItem, after;
    if (const QList<Node> selected = selectedNodes(); !selected.isEmpty()) {
        after = selected.first();
        parent = nodePtr(after->parentItem());
    } else if (!m_rootItem->childItems().isEmpty()) {
        after = m_rootItem->childItems().last();
    }
    return {parent, after};
}

void MVBookmarkViewController::addBookmark(const QString &title)
{
    view();
    if (!m_rootItem)
        return;
    const auto [parent, after] = insertionPoint();
    const QString text = title.isEmpty() ? getLocalizedString(QStringLiteral("Bookmark")) : title;
    Node node = addNewBookmark(parent, after, text);
    if (!node)
        return;
    // The timer must not keep the node alive, and with this as its context it does not fire once
    // the controller is gone.
    std::weak_ptr<MVBookmarkItem> weak = node;
    QTimer::singleShot(100, this, [this, weak] {
        if (Node n = weak.lock())
            startEditBookmarkItem(n);
    });
}

void MVBookmarkViewController::createAndInsertBookmarkItemAfterItem(const Node &parentItem, const Node &afterItem)
{
    Node node = addNewBookmark(parentItem, afterItem, getLocalizedString(QStringLiteral("New Bookmark")));
    if (!node)
        return;
    std::weak_ptr<MVBookmarkItem> weak = node;
    QTimer::singleShot(100, this, [weak] {
        // The undo steps can keep a removed node alive, so a successful lock is not enough: the
        // parent test shows that the node is still in the tree when the delay ends.
        if (Node n = weak.lock(); n && n->parentItem() && n->view())
            n->view()->startEdit();
    });
}

void MVBookmarkViewController::startEditBookmarkItem(const Node &item)
{
    if (!item || !m_model || !m_bookmarkView)
        return;
    const QModelIndex index = m_model->indexForItem(item.get());
    // A node taken out during the delay of addBookmark has no valid index and is not edited.
    if (!index.isValid())
        return;
    m_bookmarkView->scrollTo(index);
    if (item->view())
        item->view()->startEdit();
}

// Its inverse is the same call with the old title, which records the newer one in turn and so
// serves redo as well.
void MVBookmarkViewController::modifyBookmarkItemTitle(const Node &item, const QString &title)
{
    cocoa::UndoManager *undo = undoManagerForSteps();
    if (!item || !item->item() || !undo)
        return;
    const QString old = item->item()->title();
    // A rename to the same text is no edit.
    if (old == title)
        return;
    undo->registerUndo([this, item, old] { modifyBookmarkItemTitle(item, old); }, this);
    item->item()->setTitle(title);
    // The row keeps its own copy of the title and has to be told.
    if (item->view())
        item->view()->setTitle(title);
    // One refresh is enough without a group, because the undo step runs this method again and ends
    // with a refresh of its own.
    refreshBookmarkViewAfterInsertOperation({item});
}

void MVBookmarkViewController::clickAddEntryMenuItem(QObject *)
{
    if (!m_rootItem)
        return;
    const auto [parent, after] = insertionPoint();
    createAndInsertBookmarkItemAfterItem(parent, after);
}

void MVBookmarkViewController::clickAddChildMenuItem(QObject *)
{
    const QList<Node> selected = selectedNodes();
    if (selected.isEmpty())
        return;
    // The first selected node becomes the parent, and the new entry goes after its last child.
    const Node parent = selected.first();
    createAndInsertBookmarkItemAfterItem(parent, parent->childItems().isEmpty() ? nullptr : parent->childItems().last());
}

void MVBookmarkViewController::clickAddAuntMenuItem(QObject *)
{
    const QList<Node> selected = selectedNodes();
    // A node at level 1 has only the root above it, so there is no list for its parent's sibling.
    if (selected.isEmpty() || selected.first()->level() < 2)
        return;
    const Node parent = nodePtr(selected.first()->parentItem());
    // The new entry goes right after the selected node's parent, one level up.
    createAndInsertBookmarkItemAfterItem(nodePtr(parent->parentItem()), parent);
}

void MVBookmarkViewController::clickRemoveEntryMenuItem(QObject *) { removeBookmarkItems(selectedNodes()); }

// Moves the selected nodes out one level, each to the place right after its former parent. Nodes
// at the top level are filtered out before the group opens, so a selection with nothing to promote
// records no step.
void MVBookmarkViewController::clickPromoteMenuItem(QObject *)
{
    QList<Node> nodes;
    for (const Node &node : selectedNodes())
        if (node->level() > 1)
            nodes << node;
    cocoa::UndoManager *undo = undoManagerForSteps();
    if (!undo || nodes.isEmpty())
        return;
    undo->beginUndoGrouping();
    refreshBookmarkViewAfterInsertOperation(nodes);
    for (const Node &node : nodes) {
        // The parent is read anew on each turn because earlier moves can change levels. With B
        // under A, C under B and both selected, B goes after A; C, still under B, then goes after
        // B, giving A, B, C at the top.
        const Node parent = nodePtr(node->parentItem());
        if (parent && parent->parentItem())
            insertChildItemParentItemAfterItem(node, nodePtr(parent->parentItem()), parent);
    }
    refreshBookmarkViewAfterInsertOperation(nodes);
    undo->endUndoGrouping();
}

// Moves the selected nodes in one level, as the last child of the sibling before them. A first
// child has no such sibling and is filtered out.
void MVBookmarkViewController::clickDemoteMenuItem(QObject *)
{
    QList<Node> nodes;
    for (const Node &node : selectedNodes())
        if (node->parentItem() && node->parentItem()->indexOfChild(node.get()) > 0)
            nodes << node;
    cocoa::UndoManager *undo = undoManagerForSteps();
    if (!undo || nodes.isEmpty())
        return;
    undo->beginUndoGrouping();
    refreshBookmarkViewAfterInsertOperation(nodes);
    for (const Node &node : nodes) {
        MVBookmarkItem *parent = node->parentItem();
        // The position is read again because earlier moves shift it. With B and C selected in A,
        // B, C, B goes under A; C is then at 1, finds A before it and lands after B.
        const qsizetype at = parent ? parent->indexOfChild(node.get()) : -1;
        if (at <= 0)
            continue;
        const Node sibling = parent->childItems()[at - 1];
        insertChildItemParentItemAfterItem(node, sibling,
                                           sibling->childItems().isEmpty() ? nullptr : sibling->childItems().last());
    }
    refreshBookmarkViewAfterInsertOperation(nodes);
    undo->endUndoGrouping();
}
