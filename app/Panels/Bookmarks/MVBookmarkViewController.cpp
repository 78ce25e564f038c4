/*
 * Shows the document's bookmarks as a tree of nodes in an outline and turns selection, menu and
 * drag actions into calls on that tree. A reload goes one way: the bookmark manager's items are
 * copied into nodes under an unseen root, the outline is refreshed, and a queued step then reopens
 * the nodes marked as expanded. The outline asks back through the data source methods, where a
 * null item stands for the root. A drag needs its three calls in order, begin, accept, end,
 * because they hand the dragged nodes and the drop place on through member fields.
 */
#include "MVBookmarkViewController.h"

#include "MVBookmarkItem.h"
#include "MVBookmarkModel.h"
#include "MVBookmarkView.h"
#include "MVBookmarkViewCell.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "bookmark/GXPDFBookmarkItem.h"
#include "bookmark/GXPDFBookmarkManager.h"
#include "page/GXPDFPage.h"

#include "operations/OperationQueue.h"
#include "undo/UndoManager.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

MVBookmarkViewController::MVBookmarkViewController(QObject *parent)
    : MVViewController(QString(), parent)
{
}

MVBookmarkViewController::~MVBookmarkViewController()
{
    // The expansion step queued by reloadView captures this panel, so it has to be cancelled
    // before the panel goes.
    cocoa::OperationQueue::mainQueue()->cancelOperationsWithTarget(this);
    // Recorded steps name this panel: they go with it.
    if (auto document = m_undoDocument.lock())
        document->undoManager()->removeAllActionsWithTarget(this);
    if (m_model)
        m_model->setParent(nullptr);
    // These are owning pointers: an unfinished drag would otherwise keep nodes alive past the
    // reset of the root below.
    m_draggedItems.clear();
    // Rows first: the tree's nodes own the row views shown in the outline.
    if (m_bookmarkView)
        m_bookmarkView->setModel(nullptr);
    // The model goes after the view has let go of it and before the nodes, so the nodes outlive
    // both of their users.
    delete m_model;
    m_rootItem.reset();
}

// Builds the pane in code; the nib name serves just as the object name. The outline and the menu
// created here are what reloadView relies on.
QWidget *MVBookmarkViewController::viewFromNib(const QString &nibName)
{
    auto *pane = new QWidget;
    pane->setObjectName(nibName);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bookmarkView = new MVBookmarkView(pane);
    m_bookmarkView->setObjectName(QStringLiteral("bookmarkView"));
    m_model = new MVBookmarkModel(this);
    // Has to come before the connections below: a Qt item view gets a new selection model when its
    // model is set, and connections to the former one would go quiet.
    m_bookmarkView->setModel(m_model);
    m_bookmarkView->setOutlineDelegate(this);
    layout->addWidget(m_bookmarkView);
    connect(m_bookmarkView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { outlineViewSelectionDidChange(); });
    connect(m_bookmarkView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // In Qt the current row and the selected rows are separate things. The focus can
                // move to a row without selecting it, and such a move must not be reported as a
                // chosen bookmark.
                if (MVBookmarkItem *item = m_model->itemForIndex(current);
                    item && m_bookmarkView->selectionModel()->isSelected(current))
                    outlineViewShouldSelectItem(item);
            });

    m_menu = new QMenu(m_bookmarkView);
    m_menu->setObjectName(QStringLiteral("bookmarkMenu"));
    addMenuItem(QStringLiteral("Add Entry"), "clickAddEntryMenuItem:", &MVBookmarkViewController::clickAddEntryMenuItem);
    addMenuItem(QStringLiteral("Add Child"), "clickAddChildMenuItem:", &MVBookmarkViewController::clickAddChildMenuItem);
    addMenuItem(QStringLiteral("Add Entry at Parent Level"), "clickAddAuntMenuItem:",
                &MVBookmarkViewController::clickAddAuntMenuItem);
    addMenuItem(QStringLiteral("Remove"), "clickRemoveEntryMenuItem:", &MVBookmarkViewController::clickRemoveEntryMenuItem);
    addMenuItem(QStringLiteral("Promote"), "clickPromoteMenuItem:", &MVBookmarkViewController::clickPromoteMenuItem);
    addMenuItem(QStringLiteral("Demote"), "clickDemoteMenuItem:", &MVBookmarkViewController::clickDemoteMenuItem);
    m_bookmarkView->setContextMenu(m_menu);
    m_isDraggedOperation = false;
    m_draggedItems.clear();
    return pane;
}

// The title is also the key that reloadView passes to getLocalizedString. The action itself is
// handed to the slot as its sender, and its data map carries the action name and a tag.
void MVBookmarkViewController::addMenuItem(const QString &title, const char *action,
                                           void (MVBookmarkViewController::*slot)(QObject *))
{
    auto *item = m_menu->addAction(title);
    item->setData(QVariantMap{{QStringLiteral("action"), QByteArray(action)}, {QStringLiteral("tag"), 0}});
    connect(item, &QAction::triggered, this, [this, slot, item] { (this->*slot)(item); });
}

// ---- loading ----

void MVBookmarkViewController::reloadView()
{
    // Comes first because the steps below use the outline and the menu, which are set up along
    // with the view.
    view();
    initBookmarkTree();
    m_bookmarkView->reloadData();
    MVViewController::reloadView();
    for (QAction *item : m_menu->actions())
        item->setText(getLocalizedString(item->text()));
    // After the outline has its rows.
    auto operation = std::make_shared<cocoa::InvocationOperation>(
        this, QByteArrayLiteral("initItemExpandedStatusOperationQueue:"), QVariantList(),
        [this] { initItemExpandedStatusOperationQueue(); });
    cocoa::OperationQueue::mainQueue()->addOperation(operation);
}

void MVBookmarkViewController::initBookmarkTree()
{
    // The old tree is moved aside, not freed, until the model has reloaded. Meanwhile m_rootItem
    // is null and the data source answers zero children, so the outline can drop its rows while
    // the nodes behind them still exist.
    Node old = std::move(m_rootItem);
    if (m_model)
        m_model->reload();
    old.reset();
    // The root carries no bookmark and has no parent. Without a document or a manager it stays as
    // a bare root, and the outline is empty rather than rootless.
    m_rootItem = std::make_shared<MVBookmarkItem>(nullptr, nullptr, QList<Node>());
    m_rootItem->setDelegate(this);
    auto doc = document();
    auto manager = doc ? doc->bookmarkManager() : nullptr;
    if (!manager)
        return;
    QList<Node> top;
    for (const auto &bookmark : manager->childItems(nullptr))
        top << generateBookmarkNodeParentItem(bookmark, m_rootItem.get());
    m_rootItem->setChildItems(top);
}

// Copies one bookmark and everything below it, depth first. For a bookmark A with children B and
// C, the node for A is made first so that B and C can point to it as their parent, and the
// finished list is then given to A.
MVBookmarkViewController::Node
MVBookmarkViewController::generateBookmarkNodeParentItem(const std::shared_ptr<GXPDFBookmarkItem> &item,
                                                         MVBookmarkItem *parentItem)
{
    // The child nodes keep a plain pointer to this node; the parent's child list is what owns
    // them.
    auto node = std::make_shared<MVBookmarkItem>(item, parentItem, QList<Node>());
    auto doc = document();
    auto manager = doc ? doc->bookmarkManager() : nullptr;
    QList<Node> children;
    if (manager)
        for (const auto &child : manager->childItems(item))
            children << generateBookmarkNodeParentItem(child, node.get());
    node->setChildItems(children);
    node->setDelegate(this);
    return node;
}

void MVBookmarkViewController::initItemExpandedStatusOperationQueue()
{
    if (!m_rootItem)
        return;
    // Goes from parent to child, so an outer node is opened before the ones inside it. The walk
    // also continues below closed nodes, which lets an open node under a closed one get its state
    // back too.
    std::function<void(MVBookmarkItem *)> walk = [&](MVBookmarkItem *node) {
        if (node->isExpanded())
            expandItem(node);
        for (const Node &child : node->childItems())
            walk(child.get());
    };
    walk(m_rootItem.get());
}

void MVBookmarkViewController::expandItem(MVBookmarkItem *item)
{
    if (m_bookmarkView && item)
        m_bookmarkView->doUserExpandOrCollapseOfItemIsExpand(item, true);
}

// ---- the outline's data source and delegate ----

int MVBookmarkViewController::outlineViewNumberOfChildrenOfItem(MVBookmarkItem *item) const
{
    // Null means the top level. Before the first load, and while initBookmarkTree swaps the trees,
    // there is no root and the answer is 0.
    MVBookmarkItem *node = item ? item : m_rootItem.get();
    return node ? int(node->childItems().size()) : 0;
}

MVBookmarkItem *MVBookmarkViewController::outlineViewChildOfItem(int index, MVBookmarkItem *item) const
{
    MVBookmarkItem *node = item ? item : m_rootItem.get();
    return node && index >= 0 && index < node->childItems().size() ? node->childItems()[index].get() : nullptr;
}

bool MVBookmarkViewController::outlineViewIsItemExpandable(MVBookmarkItem *item) const
{
    return item && !item->childItems().isEmpty();
}

// Nodes of level 1 or less get the taller row of 27; deeper ones, and a null item, get 25.
double MVBookmarkViewController::outlineViewHeightOfRowByItem(MVBookmarkItem *item) const
{
    return item && item->level() <= 1 ? 27 : 25;
}

// Passes the node's bookmark on to the panel's delegate. The answer is true in every case, so
// selection is not refused here.
bool MVBookmarkViewController::outlineViewShouldSelectItem(MVBookmarkItem *item)
{
    if (m_delegate && item && item->item())
        m_delegate->bookmarkSelectedChangeBookmark(this, item->item());
    return true;
}

void MVBookmarkViewController::outlineViewSelectionDidChange()
{
    if (m_bookmarkView)
        m_bookmarkView->redraw();
}

// Walks the tree instead of reading the selection model's list, so the result follows row order
// and not click order: if C is clicked before B and B stands higher, the answer is B, C.
QList<MVBookmarkItem *> MVBookmarkViewController::selectedItems() const
{
    QList<MVBookmarkItem *> items;
    if (!m_rootItem || !m_bookmarkView || !m_model)
        return items;
    QItemSelectionModel *selection = m_bookmarkView->selectionModel();
    std::function<void(MVBookmarkItem *)> walk = [&](MVBookmarkItem *node) {
        for (const Node &child : node->childItems()) {
            const QModelIndex index = m_model->indexForItem(child.get());
            // Rows under a closed parent are not rows of the outline.
            if (index.isValid() && selection->isSelected(index) && m_bookmarkView->rowForItem(child.get()) >= 0)
                items << child.get();
            walk(child.get());
        }
    };
    walk(m_rootItem.get());
    return items;
}

QList<MVBookmarkViewController::Node> MVBookmarkViewController::selectedNodes() const
{
    QList<Node> nodes;
    for (MVBookmarkItem *item : selectedItems())
        if (Node node = nodePtr(item))
            nodes << node;
    return nodes;
}

// Finds the owning pointer through the parent's child list, since a node does not hold one to
// itself. The root has no parent and is answered from m_rootItem; a null item or another node
// without a parent gives null.
MVBookmarkViewController::Node MVBookmarkViewController::nodePtr(const MVBookmarkItem *item) const
{
    if (!item)
        return nullptr;
    if (item == m_rootItem.get())
        return m_rootItem;
    return item->parentItem() ? item->parentItem()->childPtr(item) : nullptr;
}

QList<MVBookmarkItem *> MVBookmarkViewController::draggedItems() const
{
    QList<MVBookmarkItem *> items;
    for (const Node &node : m_draggedItems)
        items << node.get();
    return items;
}

// During a drag each item counts as unselected, whatever the selection model says. That is why the
// outline is redrawn when a drag begins and when it ends without a move.
bool MVBookmarkViewController::isSelected(MVBookmarkItem *item)
{
    if (m_isDraggedOperation || !m_bookmarkView || !m_model)
        return false;
    const QModelIndex index = m_model->indexForItem(item);
    return index.isValid() && m_bookmarkView->selectionModel()->isSelected(index);
}

void MVBookmarkViewController::bookmarkItemTitleDidChanged(MVBookmarkItem *item, const QString &title)
{
    modifyBookmarkItemTitle(nodePtr(item), title);
}

// ---- drags ----

void MVBookmarkViewController::outlineViewDraggingSessionWillBeginAtPointForItems(const QList<MVBookmarkItem *> &items)
{
    m_isDraggedOperation = true;
    m_dropAccepted = false;
    m_draggedItems.clear();
    // Kept in reverse: rows A, B, C are held as C, B, A, and go to the insert in that order. Items
    // without an owning pointer are left out.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Node node = nodePtr(*it))
            m_draggedItems << node;
    if (m_bookmarkView)
        m_bookmarkView->redraw();
}

// Just notes where the drop landed; the nodes move when the session ends. A refused drop empties
// the dragged list, which makes the end step do nothing. The parent is held weakly, so a tree
// rebuilt in between cancels the move as well.
bool MVBookmarkViewController::outlineViewAcceptDropItemChildIndex(MVBookmarkItem *item, qint64 childIndex)
{
    MVBookmarkItem *parent = item ? item : m_rootItem.get();
    if (parent && canInsertChildItemsParentItem(m_draggedItems, parent)) {
        m_acceptDraggedItem = nodePtr(parent);
        m_acceptDraggedIndex = childIndex;
        m_dropAccepted = true;
        return true;
    }
    m_draggedItems.clear();
    return false;
}

void MVBookmarkViewController::outlineViewDraggingSessionEndedAtPointOperation()
{
    m_isDraggedOperation = false;
    Node parent = m_acceptDraggedItem.lock();
    if (!m_dropAccepted || !parent || m_draggedItems.isEmpty()) {
        m_dropAccepted = false;
        m_draggedItems.clear();
        if (m_bookmarkView)
            m_bookmarkView->redraw();
        return;
    }
    m_dropAccepted = false;
    // The drag state is cleared before the edit runs, so the refresh that follows it already sees
    // a panel with no drag going on.
    const QList<Node> dragged = std::exchange(m_draggedItems, {});
    // The predecessor is the nearest child before the drop index that is not
    // itself dragged: a dragged one leaves its place before the others land.
    Node after;
    const QList<Node> &children = parent->childItems();
    // With children A, B, C, D, drop index 3 and B and C dragged, the search passes C and B and
    // stops at A. An index of 0, below 0 or past the end skips the search, and the null
    // predecessor puts the nodes first.
    if (m_acceptDraggedIndex > 0 && m_acceptDraggedIndex <= children.size())
        for (qint64 i = m_acceptDraggedIndex - 1; i >= 0 && !after; --i)
            if (!dragged.contains(children[i]))
                after = children[i];
    insertChildItemsParentItemAfterItem(dragged, parent, after);
}

MVBookmarkView *MVBookmarkViewController::bookmarkView() const { return m_bookmarkView; }

#include "moc_MVBookmarkViewController.cpp"
