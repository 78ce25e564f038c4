#pragma once
// What a callout editor view tells its owner; empty bodies mean "not implemented".

#include <QRectF>
#include <QString>

class MVAnnotCalloutView;

class MVAnnotCalloutViewDelegate {
public:
    virtual ~MVAnnotCalloutViewDelegate() = default;
    // At the end of every mouse gesture; the region is the box in page-view coordinates.
    virtual void calloutViewTextRegionDidChange(MVAnnotCalloutView *view, const QRectF &textRegion)
    {
        (void)view;
        (void)textRegion;
    }
    virtual void calloutViewTextDidChange(MVAnnotCalloutView *view, const QString &text)
    {
        (void)view;
        (void)text;
    }
};
