#pragma once
// What a page's text finder tells its delegates (the search panel). Called
// on the thread that drives the finder.

#include "core/GXPDFObject.h"

#include <QList>
#include <QRectF>
#include <QString>

class GXPDFTextFinder;

class GXPDFTextFinderDelegate : public virtual GXPDFDelegate {
public:
    virtual void pdfTextFinderStartTextFind(GXPDFTextFinder *finder, QString string) { (void)finder; (void)string; }
    // Every hit rectangle found so far, display space.
    virtual void pdfTextFinderUpdateFind(GXPDFTextFinder *finder, QList<QRectF> rects) { (void)finder; (void)rects; }
    virtual void pdfTextFinderHighlightRect(GXPDFTextFinder *finder, QRectF rect) { (void)finder; (void)rect; }
    virtual void pdfTextFinderEndTextFind(GXPDFTextFinder *finder) { (void)finder; }
};
