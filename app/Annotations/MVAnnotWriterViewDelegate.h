#pragma once
// What a typewriter editor view tells its owner; empty bodies mean "not implemented".

#include <QRectF>
#include <QString>

class MVAnnotWriterView;

class MVAnnotWriterViewDelegate {
public:
    virtual ~MVAnnotWriterViewDelegate() = default;
    // The text region in page-view coordinates.
    virtual void writerViewTextRegionDidChange(MVAnnotWriterView *view, const QRectF &region)
    {
        (void)view;
        (void)region;
    }
    virtual void writerViewTextDidChange(MVAnnotWriterView *view, const QString &text)
    {
        (void)view;
        (void)text;
    }
};
