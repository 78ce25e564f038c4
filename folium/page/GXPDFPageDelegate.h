#pragma once
// What a page tells its delegates (page views and thumbnails).

#include "GXPDFObject.h"

#include <QRectF>

#include <cstddef>

class GXPDFPage;
class QWidget;

class GXPDFPageDelegate : public virtual GXPDFDelegate {
public:
    // The whole page must be redrawn; the second argument is always null.
    virtual void pdfPageUpdateDisplay(GXPDFPage *page, std::nullptr_t) { (void)page; }
    // A part of the page (display space) must be redrawn.
    virtual void pdfPageUpdatePart(GXPDFPage *page, QRectF rect) { (void)page; (void)rect; }
};

// Delegates that show the page answer the view showing it.
class GXPDFPageViewDelegate : public virtual GXPDFDelegate {
public:
    virtual QWidget *viewOfPage(GXPDFPage *page) = 0;
};
