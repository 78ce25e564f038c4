#pragma once
// Whatever asks the render queue for page images: page views, and below
// them the thumbnails of the side panel.

#include <QImage>
#include <QRectF>
#include <QSizeF>

class MVPageRenderRequester {
public:
    virtual ~MVPageRenderRequester() = default;
    // The queue's answer to a render, on the main thread.
    virtual void receivePageImage(const QImage &image, const QRectF &rect, const QSizeF &frameSize) = 0;
    // Jobs of a lower class start before those of a higher one.
    virtual int renderClass() const { return 0; }
};
