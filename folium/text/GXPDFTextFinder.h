#pragma once
// Searching a page's text hit by hit. Hit rectangles are kept in storage
// space and read out in display space. A search thread fills the lists
// while page views read them on the main thread: every list is guarded by
// one lock and read out as a copy.

#include "core/GXPDFPageObject.h"
#include "progress/GXPDFProgressDelegate.h"
#include "GXPDFTextFinderDelegate.h"

#include <vellum/Text.h>

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <mutex>

class GXPDFTextFinder : public GXPDFPageObject {
public:
    GXPDFTextFinder(nsVellum::IPDFTextFinder *finder, std::shared_ptr<GXPDFPage> page);
    ~GXPDFTextFinder() override;

    nsVellum::IPDFTextFinder *pdfTextFinder() const { return pdfObjectAs<nsVellum::IPDFTextFinder>(); }

    // The page's finder (its textFinder).
    using GXPDFObject::pdfObject;
    static std::shared_ptr<GXPDFTextFinder> pdfObject(const std::shared_ptr<GXPDFPage> &page);

    // False for a null or empty string (nothing sent); otherwise tells the
    // delegates and answers whether the engine could start.
    bool findStartMatchCaseMatchWholeWordStartIndex(const QString &string, bool matchCase, bool matchWholeWord,
                                                    long startIndex);
    bool findNext();
    bool findPrevious();
    long countRects() const;
    QRectF rectAtIndex(long index) const;
    // The same rectangle in the page's storage space; reads no page
    // geometry, so a search thread may call it.
    QRectF storageRectAtIndex(long index) const;

    QString currentFindString() const;
    QList<QRectF> currentAllFindRects() const;
    void highlightRect(const QRectF &rect);
    QRectF currentHighlightRect() const;
    void updateFindShow();
    void findEnd();
    // {0, 0} for an index outside the hits found.
    GXPDFRange highlightRangeAtIndex(long index) const;

private:
    // The engine's current hit in storage space.
    QList<QRectF> engineRects() const;

    mutable std::mutex m_mutex;
    QString m_currentFindString = QStringLiteral("");
    QList<QRectF> m_findRects;
    QList<QRectF> m_currentAllFindRects;
    QList<GXPDFRange> m_findRanges;
    QRectF m_highlightRect;
};
