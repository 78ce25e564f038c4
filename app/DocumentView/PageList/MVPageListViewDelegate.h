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
};
