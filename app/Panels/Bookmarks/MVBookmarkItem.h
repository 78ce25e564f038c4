#pragma once
// One node of the bookmarks panel's tree: the document bookmark it stands for
// (none for the root), its children in outline order and its row view.

#include "MVBookmarkViewCell.h"
#include "MVBookmarkViewCellDelegate.h"

#include <QList>
#include <QPointer>

#include <memory>

class GXPDFBookmarkItem;
class MVBookmarkItemDelegate;
class MVBookmarkViewCell;

class MVBookmarkItem : public MVBookmarkViewCellDelegate {
public:
    using Ptr = std::shared_ptr<MVBookmarkItem>;

    // The expanded flag starts as the bookmark's own (off for the root).
    MVBookmarkItem(std::shared_ptr<GXPDFBookmarkItem> item, MVBookmarkItem *parentItem,
                   const QList<Ptr> &childItems);
    ~MVBookmarkItem() override;
    MVBookmarkItem(const MVBookmarkItem &) = delete;
    MVBookmarkItem &operator=(const MVBookmarkItem &) = delete;

    MVBookmarkItem *parentItem() const { return m_parentItem; }
    // A new parent restyles the rows of the whole subtree, children first.
    void setParentItem(MVBookmarkItem *parentItem);
    const QList<Ptr> &childItems() const { return m_childItems; }
    void setChildItems(const QList<Ptr> &items);
    void addChildItems(const QList<Ptr> &items);
    void insertChildItemsAtIndex(const QList<Ptr> &items, qsizetype index);
    void removeChildItems(const QList<Ptr> &items);
    // The owning pointer of a child; null when it is not one.
    Ptr childPtr(const MVBookmarkItem *child) const;
    qsizetype indexOfChild(const MVBookmarkItem *child) const;

    bool isExpanded() const { return m_isExpanded; }
    // Written to the bookmark as well.
    void setExpanded(bool expanded);
    void setDelegate(MVBookmarkItemDelegate *delegate);
    MVBookmarkItemDelegate *delegate() const { return m_delegate; }

    const std::shared_ptr<GXPDFBookmarkItem> &item() const { return m_item; }
    MVBookmarkViewCell *view() const { return m_view; }
    // The number of ancestors: 1 for a top-level node, 0 for the root.
    int level() const;
    // Restyles the row view, once there is one.
    void resetView();

    // MVBookmarkViewCellDelegate
    bool isSelected(MVBookmarkViewCell *cell) override;
    bool isExpanded(MVBookmarkViewCell *cell) override;
    bool canExpand(MVBookmarkViewCell *cell) override;
    bool shouldDrawBottomLine(MVBookmarkViewCell *cell) override;
    int styleOfView(MVBookmarkViewCell *cell) override;
    int levelOfView(MVBookmarkViewCell *cell) override;
    void bookmarkViewCellTitleDidChanged(MVBookmarkViewCell *cell, const QString &title) override;

private:
    void resetSubtree();

    MVBookmarkItem *m_parentItem = nullptr;
    std::shared_ptr<GXPDFBookmarkItem> m_item;
    QList<Ptr> m_childItems;
    QPointer<MVBookmarkViewCell> m_view;
    bool m_isExpanded = false;
    MVBookmarkItemDelegate *m_delegate = nullptr;
};
