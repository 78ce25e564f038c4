#pragma once
// What a bookmark row view asks of its node.

#include <QString>

class MVBookmarkViewCell;

class MVBookmarkViewCellDelegate {
public:
    virtual ~MVBookmarkViewCellDelegate() = default;
    virtual bool isSelected(MVBookmarkViewCell *cell) = 0;
    virtual bool isExpanded(MVBookmarkViewCell *cell) = 0;
    virtual bool canExpand(MVBookmarkViewCell *cell) = 0;
    virtual bool shouldDrawBottomLine(MVBookmarkViewCell *cell) = 0;
    // 0 for a top-level row, 1 below.
    virtual int styleOfView(MVBookmarkViewCell *cell) = 0;
    // 1 for a top-level row.
    virtual int levelOfView(MVBookmarkViewCell *cell) = 0;
    virtual void bookmarkViewCellTitleDidChanged(MVBookmarkViewCell *, const QString &) {}
};
