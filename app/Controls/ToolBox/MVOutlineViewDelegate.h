#pragma once

#include <QModelIndex>

class MVOutlineView;

// Asked before a section expands or collapses and told afterwards; every
// method is optional (by default it agrees and ignores the news).
class MVOutlineViewDelegate {
public:
    virtual ~MVOutlineViewDelegate() = default;
    virtual bool outlineViewShouldExpandItem(MVOutlineView *view, const QModelIndex &item)
    {
        (void)view;
        (void)item;
        return true;
    }
    virtual bool outlineViewShouldCollapseItem(MVOutlineView *view, const QModelIndex &item)
    {
        (void)view;
        (void)item;
        return true;
    }
    virtual void outlineViewItemDidExpand(MVOutlineView *view, const QModelIndex &item)
    {
        (void)view;
        (void)item;
    }
    virtual void outlineViewItemDidCollapse(MVOutlineView *view, const QModelIndex &item)
    {
        (void)view;
        (void)item;
    }
};
