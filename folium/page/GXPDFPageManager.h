#pragma once
// The ordered pages of a document, kept in step with the engine's pages so
// that one engine page is always the same page object.

#include "core/GXPDFDocObject.h"
#include "GXPDFPageManagerDelegate.h"

#include <vellum/DocPages.h>

#include <QImage>
#include <QList>
#include <QRectF>

#include <atomic>
#include <memory>
#include <vector>

class GXPDFPage;
class GXPDFCatImgParam; // Helper
class GXPDFProgress;    // Helper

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

    // Every page; makes the page objects not made yet.
    const QList<std::shared_ptr<GXPDFPage>> &pages() const;
    // The page objects made so far (a page is made when first asked for):
    // only these can hold changes or delegates.
    QList<std::shared_ptr<GXPDFPage>> madePages() const;
    // The engine's page count, asked each time.
    long count() const;
    // The pages of the list (those showRects answers for), asking nothing.
    long listedCount() const { return long(m_pages.size()); }
    // Each page's show rectangle, in page order, making no page object.
    QList<QRectF> showRects() const;
    // The same for the pages from `first` on, at most `count` of them: the
    // pages before are not read.
    QList<QRectF> showRects(long first, long count) const;
    // A delegate of every page, those made now and those made later.
    void addPageDelegate(GXPDFDelegate *delegate);
    void removePageDelegate(GXPDFDelegate *delegate);
    // Null for an index outside the list.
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

    // ---- Helper: operations on groups of pages (GXPDFPageManager+Helper.cpp) ----
    using PageList = QList<std::shared_ptr<GXPDFPage>>;
    // Bits of the pages-to-image flag word: the caller sets Cancel; Rendering
    // is set while the page images are rendered.
    static constexpr int64_t PagesToImageCancel = 0x1;
    static constexpr int64_t PagesToImageRendering = 0x100;
    // While rendering, the pages done so far count from this bit on.
    static constexpr int PagesToImageDoneShift = 16;
    static constexpr long PagesToImageLimit = 100;

    bool insertPagesPosProgress(const PageList &pages, long pos, const std::shared_ptr<GXPDFProgress> &progress);
    bool deletePagesProgress(const PageList &pages, const std::shared_ptr<GXPDFProgress> &progress);
    bool movePagesPosProgress(const PageList &pages, long pos, const std::shared_ptr<GXPDFProgress> &progress);
    bool replacePagesRemovePagesProgress(const PageList &pages, const PageList &removePages,
                                         const std::shared_ptr<GXPDFProgress> &progress);
    bool rotatePagesDegreesProgress(const PageList &pages, int degrees, const std::shared_ptr<GXPDFProgress> &progress);
    // Writes the pages into a new file; answers whether it was written. An
    // existing file is replaced only by a complete one.
    bool extractPagesFileNameProgress(const PageList &pages, const QString &fileName,
                                      const std::shared_ptr<GXPDFProgress> &progress);
    bool spliterPagesProgress(const PageList &pages, const std::shared_ptr<GXPDFProgress> &progress);
    // 1-based page numbers; a rectangle in storage space relative to the media origin.
    bool cropPagesCropRect(const QList<long> &pageNumbers, const QRectF &rect);
    // Margins left, bottom, right, top as the page is shown.
    bool cropPagesEdgeLBRT(const QList<long> &pageNumbers, const QList<double> &edges);
    // Pages-to-image: 1 written, 0 not written or no joined image, -1 no or
    // too many pages, -2 not encodable, -4 cancelled (no file then), -5 too
    // large for the format (known before any page is rendered). `type` is
    // an image format name ("png", "jpg", "tiff", "gif", "jp2", ...).
    static constexpr long PagesToImageTooLarge = -5;
    long combinePagesToImageAtPathWithTypeCompressScaleMessage(const PageList &pages, const QString &path,
                                                               const QByteArray &type, double compress, double scale,
                                                               std::atomic<int64_t> *message);
    // The same on one thread: 0 written, -3 not written, -2 also for no joined image.
    long combinePages_1tToImageAtPathWithTypeCompressScaleMessage(const PageList &pages, const QString &path,
                                                                  const QByteArray &type, double compress,
                                                                  double scale, std::atomic<int64_t> *message);
    QList<QImage> imagesWithPagesScaleMessage(const PageList &pages, double scale, std::atomic<int64_t> *message);
    static void threadConcatenateImages(GXPDFCatImgParam *param);
    static void concatenateImageToImageAtPoint(const QImage &image, QImage *target, const QPointF &point);
    static QImage scaleImageWithFactor(const QImage &image, double factor);
    void removePageFromList(const std::shared_ptr<GXPDFPage> &page);
    static PageList sortDescendingPages(const PageList &pages);
    PageList oddPages() const;
    PageList evenPages() const;
    PageList pageWithNumbers(const QList<long> &numbers) const;
    static QList<long> numbersWithPages(const PageList &pages);
    static QList<long> indexsWithPages(const PageList &pages);
    // ---- end of Helper ----

private:
    void buildPageList();
    // The page at a list index, made now if it was not; null on failure.
    const std::shared_ptr<GXPDFPage> &made(qsizetype index) const;
    // Before the list changes: a page not made yet is known by its engine
    // index, which holds only while the list is in the engine's order.
    void makeAllPages() const;
    std::shared_ptr<GXPDFPage> wrap(nsVellum::IPDFDocPage *enginePage) const;
    // The page object for an engine page inserted from `source`: `source`
    // itself when the engine put a removed page of this document back.
    std::shared_ptr<GXPDFPage> wrapInserted(const std::shared_ptr<GXPDFPage> &source,
                                            nsVellum::IPDFDocPage *enginePage);
    std::shared_ptr<GXPDFPage> createPageAt(int32_t engineIndex, long listIndex);
    // Copies the run of pages of one document from `first` on (stopping at a
    // page of another document or one no longer in its document) to the
    // engine index (-1: appended) in one engine call; answers how many.
    qsizetype copyRun(const PageList &pages, qsizetype first, int32_t index);
    static bool samePage(const GXPDFPage *a, const GXPDFPage *b, uint32_t bId);

    // Null for a page not made yet (only before the first change of the list).
    mutable QList<std::shared_ptr<GXPDFPage>> m_pages;
    mutable qsizetype m_unmade = 0;
    // Every page object made here, so their handed-out members can be dropped
    // when the manager goes.
    mutable std::vector<std::weak_ptr<GXPDFPage>> m_madePages;
    QList<GXPDFDelegate *> m_pageDelegates;
};
