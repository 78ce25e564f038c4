#pragma once
// What sheets ask of their owner.

#include <QImage>
#include <QList>
#include <QRectF>

#include <memory>

class GXPDFPage;
class MVWindowController;
class QWidget;

class MVWindowControllerDelegate {
public:
    virtual ~MVWindowControllerDelegate() = default;
    // The window the sheet attaches to.
    virtual QWidget *sheetWindow(MVWindowController *sheet) = 0;
    virtual void cropImageEndCropedImageCropRect(MVWindowController *, const QImage &, const QRectF &) {}
    // Margins left, bottom, right, top in points; 1-based page numbers.
    virtual void cropPageEndCropedImageEdgeLBRTPageNums(MVWindowController *, const QImage &, const QList<double> &,
                                                       const QList<long> &)
    {
    }
};
