#pragma once
// The bookmarks outline: a tree without decoration or indentation whose rows
// are the nodes' row views, which indent themselves. Clicks left of a row's
// arrow toggle it, a double click on the only selected row renames it, the
// right button enables the menu's items by the selection.

#include <QSet>
#include <QTreeView>

class MVBookmarkItem;
class MVBookmarkModel;
class MVBookmarkViewController;
class QMenu;

class MVBookmarkView : public QTreeView {
    Q_OBJECT
public:
    explicit MVBookmarkView(QWidget *parent = nullptr);

    void setOutlineDelegate(MVBookmarkViewController *controller) { m_controller = controller; }
    MVBookmarkModel *bookmarkModel() const;
    void setContextMenu(QMenu *menu) { m_menu = menu; }
    QMenu *contextMenu() const { return m_menu; }

    // No disclosure triangle is drawn or hit.
    QRect frameOfOutlineCellAtRow(int) const { return {}; }
    void doUserExpandOrCollapseOfItemIsExpand(MVBookmarkItem *item, bool expand);
    bool isItemExpanded(const MVBookmarkItem *item) const;
    // Takes the focus, then rebuilds the rows from the panel's tree; the
    // rows that were expanded and are still there stay expanded.
    void reloadData();
    int rowForItem(const MVBookmarkItem *item) const;
    MVBookmarkItem *itemAtRow(int row) const;
    int numberOfRows() const;
    void redraw();
    // Closes the node's row and every row below it.
    void collapseSubtree(MVBookmarkItem *item);
    // Whether the row opens at the next reload.
    void setItemOpen(const MVBookmarkItem *item, bool open)
    {
        if (open)
            m_openItems.insert(item);
        else
            m_openItems.remove(item);
    }
    void undo();
    void redo();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void mouseDown(QMouseEvent *event, int clickCount);
    void rightMouseDown(QMouseEvent *event);
    void installCells(MVBookmarkItem *node);

    MVBookmarkViewController *m_controller = nullptr;
    QMenu *m_menu = nullptr;
    QSet<const MVBookmarkItem *> m_openItems;
};
