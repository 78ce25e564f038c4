#pragma once
// What a page tells its delegates (page views and thumbnails).

#include "core/GXPDFObject.h"

#include <QList>
#include <QRectF>

#include <cstddef>
#include <memory>

class GXPDFPage;
class GXPDFPageAnnot;
class GXPDFPageField;
class QWidget;

class GXPDFPageDelegate : public virtual GXPDFDelegate {
public:
    // The whole page must be redrawn; the second argument is always null.
    virtual void pdfPageUpdateDisplay(GXPDFPage *page, std::nullptr_t) { (void)page; }
    // Annotations whose appearance was regenerated (possibly none): redraw.
    virtual void pdfPageUpdateDisplay(GXPDFPage *page, QList<std::shared_ptr<GXPDFPageAnnot>> annots)
    {
        (void)page;
        (void)annots;
    }
    // Fields whose appearance was regenerated (possibly none): redraw.
    virtual void pdfPageUpdateDisplay(GXPDFPage *page, QList<std::shared_ptr<GXPDFPageField>> fields)
    {
        (void)page;
        (void)fields;
    }
    // A part of the page (display space) must be redrawn.
    virtual void pdfPageUpdatePart(GXPDFPage *page, QRectF rect) { (void)page; (void)rect; }
};

// Delegates that show the page answer the view showing it.
class GXPDFPageViewDelegate : public virtual GXPDFDelegate {
public:
    virtual QWidget *viewOfPage(GXPDFPage *page) = 0;
};
