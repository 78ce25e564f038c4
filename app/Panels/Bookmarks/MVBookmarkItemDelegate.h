#pragma once
// What a bookmark node asks of the panel.

#include <QString>

class MVBookmarkItem;

class MVBookmarkItemDelegate {
public:
    virtual ~MVBookmarkItemDelegate() = default;
    // The node's row is selected and no row drag is under way.
    virtual bool isSelected(MVBookmarkItem *item) = 0;
    virtual void bookmarkItemTitleDidChanged(MVBookmarkItem *, const QString &) {}
};
