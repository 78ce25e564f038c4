#pragma once
// The ordered pages of a document, kept in step with the engine's pages so
// that one engine page is always the same page object.

#include "GXPDFDocObject.h"
#include "GXPDFPageManagerDelegate.h"

#include <vellum/DocPages.h>

#include <QList>
#include <QRectF>

#include <atomic>
#include <memory>
#include <vector>

class GXPDFPage;

// YES while indexOfPage walks a page list; the tab-closing code waits for NO.
extern std::atomic<bool> pmIsBusy;

class GXPDFPageManager : public GXPDFDocObject {
public:
    // The rectangle of a new page.
    static const QRectF A4Rect;

    explicit GXPDFPageManager(nsVellum::IPDFDocPages *pdfObject);
    GXPDFPageManager(nsVellum::IPDFDocPages *pdfObject, GXPDFDocument *document);
    ~GXPDFPageManager() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFDocPages *pdfPagesObject() const { return pdfObjectAs<nsVellum::IPDFDocPages>(); }
    // The document's page manager.
    static std::shared_ptr<GXPDFPageManager> pdfObject(GXPDFDocument *document);

    const QList<std::shared_ptr<GXPDFPage>> &pages() const { return m_pages; }
    // The engine's page count, asked each time.
    long count() const;
    // The index must lie within the list.
    std::shared_ptr<GXPDFPage> pageAtIndex(long index) const;
    // -1 when the page, its engine page or a matching element is missing.
    long indexOfPage(const GXPDFPage *page) const;
    long indexOfPage(const std::shared_ptr<GXPDFPage> &page) const { return indexOfPage(page.get()); }
    bool contains(const std::shared_ptr<GXPDFPage> &page) const;

    // Copies of a page (of any document); null when the engine refuses.
    std::shared_ptr<GXPDFPage> addPage(const std::shared_ptr<GXPDFPage> &page);
    std::shared_ptr<GXPDFPage> insertPageIndex(const std::shared_ptr<GXPDFPage> &page, long index);
    bool removePage(const std::shared_ptr<GXPDFPage> &page);
    // New A4 pages.
    std::shared_ptr<GXPDFPage> createPage();
    std::shared_ptr<GXPDFPage> createPageAtIndex(long index);
    // Change the engine order only: the list keeps its order.
    bool movePageNewIndex(const std::shared_ptr<GXPDFPage> &page, long index);
    bool swapPagePage2(const std::shared_ptr<GXPDFPage> &page, const std::shared_ptr<GXPDFPage> &page2);

private:
    void buildPageList();
    std::shared_ptr<GXPDFPage> wrap(nsVellum::IPDFDocPage *enginePage);
    std::shared_ptr<GXPDFPage> createPageAt(int32_t engineIndex, long listIndex);
    static bool samePage(const GXPDFPage *a, const GXPDFPage *b, uint32_t bId);

    QList<std::shared_ptr<GXPDFPage>> m_pages;
    // Every page object made here, so their handed-out members can be dropped
    // when the manager goes.
    std::vector<std::weak_ptr<GXPDFPage>> m_madePages;
};
