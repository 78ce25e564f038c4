#pragma once
// What a converter tile asks of, and tells, the grid that holds it.

#include "collections/IndexSet.h"

class DVFileItemView;

class DVFileItemViewDelegate {
public:
    virtual ~DVFileItemViewDelegate() = default;
    virtual bool isSelected(const DVFileItemView *view) const = 0;
    // On the grid's current page.
    virtual bool isVisibled(const DVFileItemView *view) const = 0;
    // The grid refuses pointer work now.
    virtual bool isLocked(const DVFileItemView *view) const = 0;

    virtual void fileItemViewShowToolBar(DVFileItemView *view, double height) { (void)view, (void)height; }
    virtual void fileItemViewHideToolBar(DVFileItemView *view, double height) { (void)view, (void)height; }
    virtual void fileItemViewPageCountShouldApplyToAllPageIndexes(DVFileItemView *view, long kind,
                                                                  const cocoa::IndexSet &pageIndexes)
    {
        (void)view, (void)kind, (void)pageIndexes;
    }
    virtual void fileItemViewFormatShouldApplyToAll(DVFileItemView *view, int format) { (void)view, (void)format; }
    virtual void fileItemViewPreviewAction(DVFileItemView *view, QObject *sender) { (void)view, (void)sender; }
    virtual void fileItemViewDecryptAction(DVFileItemView *view, QObject *sender) { (void)view, (void)sender; }
};
