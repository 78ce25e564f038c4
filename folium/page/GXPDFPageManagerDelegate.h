#pragma once
// What a page manager tells its delegates (comment list, thumbnails, page views).

#include "core/GXPDFObject.h"

#include <QList>
#include <QRectF>

#include <memory>

class GXPDFPage;
class GXPDFPageManager;

class GXPDFPageManagerDelegate : public virtual GXPDFDelegate {
public:
    using Pages = QList<std::shared_ptr<GXPDFPage>>;
    // position: an index, or the largest qint64 for pages appended at the end.
    virtual void pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages, qint64) {}
    virtual void pdfPageManagerRemovePages(GXPDFPageManager *, QList<qint64>) {}
    virtual void pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages, QList<qint64>) {}
    virtual void pdfPageManagerRotatePagesRotate(GXPDFPageManager *, Pages, int) {}
    virtual void pdfPageManagerCropPagesRect(GXPDFPageManager *, Pages, QRectF) {}
};
