#pragma once
// What the page list view tells its delegate (the page view controller).

#include "MVPageViewDelegate.h"

#include <QList>
#include <QRectF>

class MVPageListView;
class MVPageView;

class MVPageListViewDelegate : public MVPageViewDelegate {
public:
    virtual ~MVPageListViewDelegate() = default;
    virtual void pageListViewFocusPageDidChange(MVPageListView *, qint64) {}
    virtual void pageListViewVisiblePageChange(MVPageListView *, const QList<MVPageView *> &) {}
    virtual void pageListViewContentViewBoundChange(MVPageListView *, const QRectF &) {}
    // The view of a page the list has none for (the list takes it over).
    virtual MVPageView *pageListViewMakePageViewAtIndex(MVPageListView *, qint64) { return nullptr; }
    // A view the list is about to drop (far from sight or its page removed).
    virtual void pageListViewWillDropPageView(MVPageListView *, MVPageView *) {}
};
