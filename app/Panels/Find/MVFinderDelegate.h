#pragma once
// What the find bar asks of its owner, the page view controller. The first
// three are required; the rest have empty bodies, which stand for "the owner
// does not answer it".

#include <QRectF>

#include <memory>

class GXPDFDocument;
class MVFinder;

class MVFinderDelegate {
public:
    virtual ~MVFinderDelegate() = default;

    virtual std::shared_ptr<GXPDFDocument> document(MVFinder *finder) = 0;
    virtual qint64 indexOfFocusPage(MVFinder *finder) = 0;
    // Page view coordinates; a null rectangle when nothing is known.
    virtual QRectF visibleRectOfPagePageIndex(MVFinder *finder, qint64 pageIndex) = 0;

    virtual void finderPageIndexHighlightRect(MVFinder *, qint64, const QRectF &) {}
    virtual void finderShow(MVFinder *, bool) {}
    virtual void finderHide(MVFinder *, bool) {}
    virtual void finderClear(MVFinder *, bool) {}
};
