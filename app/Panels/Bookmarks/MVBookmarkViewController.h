#pragma once
// The bookmarks side panel: the document's outline as a tree of nodes, edited
// in place. Every edit changes the outline at once through the bookmark
// manager and is one undo step on the document's undo manager, which also
// brings the tree back in step with the touched rows selected.

#include "MVBookmarkItemDelegate.h"
#include "DocumentView/MVViewController.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <utility>

class GXPDFBookmarkItem;
class MVBookmarkItem;
class MVBookmarkModel;
class MVBookmarkView;
class QMenu;

namespace cocoa {
class UndoManager;
}

class MVBookmarkViewController : public MVViewController, public MVBookmarkItemDelegate {
    Q_OBJECT
public:
    using Node = std::shared_ptr<MVBookmarkItem>;

    explicit MVBookmarkViewController(QObject *parent = nullptr);
    ~MVBookmarkViewController() override;

    MVBookmarkView *bookmarkView() const;
    MVBookmarkItem *rootItem() const { return m_rootItem.get(); }
    QMenu *contextMenu() const { return m_menu; }
    bool isDraggedOperation() const { return m_isDraggedOperation; }
    QList<MVBookmarkItem *> draggedItems() const;

    void reloadView() override;
    // A bookmark for the current page, titled with the text or "Bookmark".
    void addBookmark(const QString &title);

    // The outline menu's commands.
    void clickAddEntryMenuItem(QObject *sender = nullptr);
    void clickAddChildMenuItem(QObject *sender = nullptr);
    void clickAddAuntMenuItem(QObject *sender = nullptr);
    void clickRemoveEntryMenuItem(QObject *sender = nullptr);
    void clickPromoteMenuItem(QObject *sender = nullptr);
    void clickDemoteMenuItem(QObject *sender = nullptr);
    void undo(QObject *sender = nullptr);
    void redo(QObject *sender = nullptr);

    // Undoable edits. `afterItem` null puts the nodes first.
    void insertChildItemsParentItemAfterItem(const QList<Node> &items, const Node &parentItem, const Node &afterItem);
    void insertChildItemParentItemAfterItem(const Node &item, const Node &parentItem, const Node &afterItem);
    void removeBookmarkItems(const QList<Node> &items);
    void removeBookmarkItem(const Node &item);
    void createAndInsertBookmarkItemAfterItem(const Node &parentItem, const Node &afterItem);
    void modifyBookmarkItemTitle(const Node &item, const QString &title);
    void refreshBookmarkViewAfterInsertOperation(const QList<Node> &items);
    bool canInsertChildItemsParentItem(const QList<Node> &items, const MVBookmarkItem *parentItem) const;
    static bool isAncestorWith(const MVBookmarkItem *item, const QList<Node> &items);
    static void resetChildItemExpandedExpanded(MVBookmarkItem *item, bool expanded);
    void startEditBookmarkItem(const Node &item);
    void initBookmarkTree();
    void initItemExpandedStatusOperationQueue();
    void expandItem(MVBookmarkItem *item);

    // The outline's data source and delegate.
    int outlineViewNumberOfChildrenOfItem(MVBookmarkItem *item) const;
    MVBookmarkItem *outlineViewChildOfItem(int index, MVBookmarkItem *item) const;
    bool outlineViewIsItemExpandable(MVBookmarkItem *item) const;
    double outlineViewHeightOfRowByItem(MVBookmarkItem *item) const;
    bool outlineViewShouldSelectItem(MVBookmarkItem *item);
    void outlineViewSelectionDidChange();
    void outlineViewDraggingSessionWillBeginAtPointForItems(const QList<MVBookmarkItem *> &items);
    bool outlineViewAcceptDropItemChildIndex(MVBookmarkItem *item, qint64 childIndex);
    void outlineViewDraggingSessionEndedAtPointOperation();

    // The nodes of the selected rows, in row order.
    QList<MVBookmarkItem *> selectedItems() const;
    // The owning pointer of a node of the tree (the root included).
    Node nodePtr(const MVBookmarkItem *item) const;

    // MVBookmarkItemDelegate
    bool isSelected(MVBookmarkItem *item) override;
    void bookmarkItemTitleDidChanged(MVBookmarkItem *item, const QString &title) override;

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    Node generateBookmarkNodeParentItem(const std::shared_ptr<GXPDFBookmarkItem> &item, MVBookmarkItem *parentItem);
    // Inserts a new bookmark for the current page; answers its node.
    Node addNewBookmark(const Node &parentItem, const Node &afterItem, const QString &title);
    QList<Node> selectedNodes() const;
    std::pair<Node, Node> insertionPoint() const;
    // The document's undo manager, remembered for this panel's steps; null
    // without a document.
    cocoa::UndoManager *undoManagerForSteps();
    // Records a step that sets the open states of the node (and, with
    // `subtree`, of every node below it) back to what they are now.
    void registerOpenStates(cocoa::UndoManager *undo, const Node &item, bool subtree = true);
    void addMenuItem(const QString &title, const char *action, void (MVBookmarkViewController::*slot)(QObject *));

    Node m_rootItem;
    bool m_isDraggedOperation = false;
    QList<Node> m_draggedItems;
    std::weak_ptr<MVBookmarkItem> m_acceptDraggedItem;
    qint64 m_acceptDraggedIndex = -1;
    bool m_dropAccepted = false;
    QPointer<MVBookmarkView> m_bookmarkView;
    MVBookmarkModel *m_model = nullptr;
    QMenu *m_menu = nullptr;
    // The document whose undo manager holds steps naming this panel.
    std::weak_ptr<MVDocument> m_undoDocument;
};
