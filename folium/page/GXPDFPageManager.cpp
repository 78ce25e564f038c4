/*
 * Keeps a list of page objects beside the engine's own page collection and fills it lazily. Reads
 * go through made(), which asks the engine for one page by list index; that works only while the
 * list is still in the engine's order. Edits therefore call makeAllPages() first, then change the
 * engine, and touch the list only if the engine agreed. m_unmade counts the empty slots, and
 * m_madePages remembers page objects weakly so that delegates and teardown also reach pages that
 * have left the list.
 */
#include "GXPDFPageManager.h"

#include "document/GXPDFDocument.h"
#include "GXPDFPage.h"
#include "progress/GXPDFProgress.h"

#include <vellum/Ref.h>

#include <algorithm>
#include <limits>
#include <utility>

using nsVellum::Ref;

std::atomic<bool> pmIsBusy{false};

const QRectF GXPDFPageManager::A4Rect(0, 0, 595.35, 841.95);

GXPDFPageManager::GXPDFPageManager(nsVellum::IPDFDocPages *pdfObject)
    : GXPDFDocObject(pdfObject)
{
    buildPageList();
}

GXPDFPageManager::GXPDFPageManager(nsVellum::IPDFDocPages *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
    buildPageList();
}

GXPDFPageManager::~GXPDFPageManager()
{
    // Callers may still hold pages after the manager is gone, so the delegates are detached here;
    // no later removePageDelegate could reach those pages. Entries whose page has already died are
    // skipped.
    for (const auto &weak : m_madePages)
        if (auto page = weak.lock()) {
            page->releaseMembers();
            for (GXPDFDelegate *delegate : m_pageDelegates)
                page->removeDelegate(delegate);
        }
}

std::shared_ptr<GXPDFPageManager> GXPDFPageManager::pdfObject(GXPDFDocument *document)
{
    return document ? document->pageManager() : nullptr;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::wrap(nsVellum::IPDFDocPage *enginePage) const
{
    // Runs from const readers too, which is why the lists it fills are mutable. The delegates are
    // attached before the page is handed out, so a page made late has the same delegates as one
    // made early.
    auto page = std::make_shared<GXPDFPage>(enginePage, pdfDocument());
    for (GXPDFDelegate *delegate : m_pageDelegates)
        page->addDelegate(delegate);
    m_madePages.push_back(page);
    return page;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::wrapInserted(const std::shared_ptr<GXPDFPage> &source,
                                                          nsVellum::IPDFDocPage *enginePage)
{
    // Undoing a removal takes this path: when the engine answers with the ID the source already
    // has, callers' existing pointers stay valid. A copy that gets another ID, or a source from
    // another document, gets a new page object.
    if (source && source->pdfDocument() == pdfDocument() && source->pdfPageObject() &&
        source->pdfPageObject()->GetID() == enginePage->GetID())
        return source;
    return wrap(enginePage);
}

void GXPDFPageManager::buildPageList()
{
    // Page objects are made as pages are asked for: opening a long document
    // makes none.
    const long n = count();
    // The new slots are null pointers. An engine count of 3 gives three nulls and m_unmade 3.
    m_pages.resize(qsizetype(n));
    m_unmade = qsizetype(n);
}

const std::shared_ptr<GXPDFPage> &GXPDFPageManager::made(qsizetype index) const
{
    // Read without detaching: once every page is made the list is only read,
    // and copies handed out share it.
    const std::shared_ptr<GXPDFPage> &present = std::as_const(m_pages)[index];
    // Once m_unmade is 0 the list may have left the engine's order, so an index must not be sent
    // to the engine any more.
    if (present || m_unmade == 0)
        return present;
    // The non-const access detaches the list if a copy shares its data, so a copy handed out
    // earlier does not change.
    std::shared_ptr<GXPDFPage> &slot = m_pages[index];
    if (pdfPagesObject()) {
        auto enginePage = Ref<nsVellum::IPDFDocPage>::adopt(pdfPagesObject()->GetPage(int32_t(index)));
        if (enginePage) {
            slot = wrap(enginePage.get());
            // Counted down only on success: a slot the engine could not fill stays null and is
            // tried again at the next request.
            --m_unmade;
        }
    }
    return slot;
}

void GXPDFPageManager::makeAllPages() const
{
    // Stops as soon as nothing is left to make, so repeated calls cost next to nothing.
    for (qsizetype i = 0; m_unmade > 0 && i < m_pages.size(); ++i)
        made(i);
    // A page the engine could not answer stays out, as it did when every
    // page was made at opening.
    if (m_unmade > 0)
        m_pages.removeAll(nullptr);
    // Zero even after failures, because list positions no longer equal engine indexes. If engine
    // page 2 of five gave nothing, the list has four entries and its index 2 holds engine page 3.
    m_unmade = 0;
}

const QList<std::shared_ptr<GXPDFPage>> &GXPDFPageManager::pages() const
{
    // The reference returned is to the live list, so a caller that edits pages while walking it
    // should take a copy first.
    makeAllPages();
    return m_pages;
}

QList<std::shared_ptr<GXPDFPage>> GXPDFPageManager::madePages() const
{
    // Empty slots are left out, so a position in the result is not a page index.
    QList<std::shared_ptr<GXPDFPage>> result;
    for (const auto &page : std::as_const(m_pages))
        if (page)
            result << page;
    return result;
}

QList<QRectF> GXPDFPageManager::showRects() const { return showRects(0, long(m_pages.size())); }

QList<QRectF> GXPDFPageManager::showRects(long first, long count) const
{
    QList<QRectF> rects;
    const auto &pages = std::as_const(m_pages);
    // Both ends are clamped, so a range outside the list gives fewer rectangles or none. With 10
    // pages, first 8 and count 5 read pages 8 and 9; first -2 and count 5 read pages 0 to 2; a
    // negative count reads nothing.
    const qsizetype from = std::clamp<qsizetype>(qsizetype(first), 0, pages.size());
    const qsizetype to = std::clamp<qsizetype>(qsizetype(first) + qsizetype(std::max(count, 0L)), from, pages.size());
    rects.reserve(to - from);
    std::vector<nsVellum::PDFPageShape> shapes;
    const double scale = pdfDocument() ? pdfDocument()->scale() : 1.0;
    for (qsizetype i = from; i < to; ++i) {
        // A page object that exists answers for itself, since it may hold changes. Without an
        // engine object, an empty slot gives an empty rectangle, which keeps the result aligned
        // with the page order.
        if (pages[i] || !pdfPagesObject()) {
            rects << (pages[i] ? pages[i]->showRect() : QRectF());
            continue;
        }
        // A run of pages not made is read in few engine calls, in chunks
        // that keep the memory for shapes small.
        constexpr qsizetype kChunk = 512;
        // Extends the run up to the next page already made, the end of the range or the chunk
        // limit. For 1300 unmade pages the calls cover 512, 512 and 276.
        qsizetype end = i + 1;
        while (end < to && end - i < kChunk && !pages[end])
            ++end;
        shapes.resize(size_t(end - i));
        const int32_t got = pdfPagesObject()->GetPageShapes(int32_t(i), int32_t(end - i), shapes.data());
        for (qsizetype k = i; k < end; ++k) {
            // The engine may answer fewer shapes than asked. If it gives 2 of 4, the last two
            // pages are made after all and asked directly; a page that cannot be made gives an
            // empty rectangle.
            if (k - i < got)
                rects << GXPDFPage::showRectOfShape(shapes[size_t(k - i)], scale);
            else
                rects << (made(k) ? made(k)->showRect() : QRectF());
        }
        // The loop's own increment then moves on to end, the first page not yet answered.
        i = end - 1;
    }
    return rects;
}

void GXPDFPageManager::addPageDelegate(GXPDFDelegate *delegate)
{
    // A delegate is held once however often it is added, so one removal is enough.
    if (!delegate || m_pageDelegates.contains(delegate))
        return;
    m_pageDelegates << delegate;
    // Walks m_madePages rather than m_pages, so that a page removed from the list but still held
    // elsewhere gets the delegate too.
    for (const auto &weak : m_madePages)
        if (auto page = weak.lock())
            page->addDelegate(delegate);
}

void GXPDFPageManager::removePageDelegate(GXPDFDelegate *delegate)
{
    // removeAll answers how many entries went; zero means the delegate was not registered here,
    // and the pages are left alone.
    if (!m_pageDelegates.removeAll(delegate))
        return;
    for (const auto &weak : m_madePages)
        if (auto page = weak.lock())
            page->removeDelegate(delegate);
}

long GXPDFPageManager::count() const
{
    return pdfPagesObject() ? long(pdfPagesObject()->GetPageCount()) : 0;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::pageAtIndex(long index) const
{
    // Callers check against count() first; a stray index answers null rather than crashing.
    if (index < 0 || index >= long(m_pages.size()))
        return nullptr;
    // Can still be null for a valid index, when the engine fails to give the page.
    return made(qsizetype(index));
}

bool GXPDFPageManager::samePage(const GXPDFPage *element, const GXPDFPage *page, uint32_t pageId)
{
    // An empty slot of the list arrives here as null and matches nothing.
    if (!element || !element->pdfPageObject())
        return false;
    if (element == page)
        return true;
    // The engine numbers pages within their own document: a page of another
    // document may carry the same number.
    if (page && element->pdfDocument() && page->pdfDocument() && element->pdfDocument() != page->pdfDocument())
        return false;
    return element->pdfPageObject()->GetID() == pageId;
}

long GXPDFPageManager::indexOfPage(const GXPDFPage *page) const
{
    pmIsBusy = true;
    long found = -1;
    if (page && page->pdfPageObject()) {
        const uint32_t id = page->pdfPageObject()->GetID();
        const auto &pages = std::as_const(m_pages);
        // This walk finds only pages already made. With a list of null, P, null and another object
        // for engine page 2, it finds nothing; the engine then answers 2, and since slot 2 is
        // empty, 2 is the result.
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (samePage(pages[i].get(), page, id)) {
                found = long(i);
                break;
            }
        }
        // A page not made yet is another object for the same engine page:
        // the engine knows its index (the list is still in its order).
        const bool sameDocument = !page->pdfDocument() || !pdfDocument() || page->pdfDocument() == pdfDocument();
        // Needs m_unmade above 0, because only then does an engine index equal a list index.
        if (m_unmade > 0 && sameDocument && pdfPagesObject()) {
            const int32_t at = pdfPagesObject()->IndexOfPage(page->pdfPageObject());
            if (at >= 0 && at < pages.size() && !pages[at] && (found < 0 || at < found))
                found = long(at);
        }
    }
    pmIsBusy = false;
    return found;
}

bool GXPDFPageManager::contains(const std::shared_ptr<GXPDFPage> &page) const
{
    return page && page->pdfPageObject() && indexOfPage(page.get()) >= 0;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::addPage(const std::shared_ptr<GXPDFPage> &page)
{
    makeAllPages();
    if (!pdfPagesObject() || !page || !page->pdfPageObject())
        return nullptr;
    // Index -1 makes the engine append, matching the append to the list below.
    auto enginePage = Ref<nsVellum::IPDFDocPage>::adopt(pdfPagesObject()->InsertPage(-1, page->pdfPageObject()));
    if (!enginePage) {
        logEngineFailure("addPage");
        return nullptr;
    }
    auto added = wrapInserted(page, enginePage.get());
    m_pages.append(added);
    // The inverse removes the copy that was added, not the page it was copied from.
    registerUndoRedo(&GXPDFPageManager::removePage, added);
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerInsertPagesPositon, this,
                 GXPDFPageManagerDelegate::Pages{added}, qint64(m_pages.size() - 1));
    return added;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::insertPageIndex(const std::shared_ptr<GXPDFPage> &page, long index)
{
    makeAllPages();
    if (!pdfPagesObject() || !page || !page->pdfPageObject())
        return nullptr;
    auto enginePage =
        Ref<nsVellum::IPDFDocPage>::adopt(pdfPagesObject()->InsertPage(int32_t(index), page->pdfPageObject()));
    if (!enginePage) {
        logEngineFailure("insertPage");
        return nullptr;
    }
    auto inserted = wrapInserted(page, enginePage.get());
    // An index outside the list means the end: with 5 pages, both -1 and 9 insert at 5.
    const qsizetype at = (index < 0 || index > m_pages.size()) ? m_pages.size() : qsizetype(index);
    m_pages.insert(at, inserted);
    registerUndoRedo(&GXPDFPageManager::removePage, inserted);
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerInsertPagesPositon, this,
                 GXPDFPageManagerDelegate::Pages{inserted}, qint64(index));
    return inserted;
}

bool GXPDFPageManager::removePage(const std::shared_ptr<GXPDFPage> &page)
{
    makeAllPages();
    if (!pdfPagesObject() || !page || !page->pdfPageObject())
        return false;
    // Looked up before the removal, since the undo step and the delegates need the position the
    // page had.
    const long index = indexOfPage(page);
    if (!pdfPagesObject()->RemovePage(page->pdfPageObject())) {
        logEngineFailure("removePage");
        return false;
    }
    m_pages.removeAll(page);
    // Removal and insertion register each other as inverse, so running an undo step also records
    // its redo.
    registerUndoRedo(&GXPDFPageManager::insertPageIndex, page, index);
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerRemovePages, this, QList<qint64>{qint64(index)});
    return true;
}

// Shared by the two create methods. It registers no undo step and tells no delegate; that is left
// to the callers. The engine and the list take separate indexes, and a list index out of range
// appends.
std::shared_ptr<GXPDFPage> GXPDFPageManager::createPageAt(int32_t engineIndex, long listIndex)
{
    makeAllPages();
    if (!pdfPagesObject())
        return nullptr;
    auto enginePage = Ref<nsVellum::IPDFDocPage>::adopt(pdfPagesObject()->CreatePage(engineIndex));
    if (!enginePage) {
        logEngineFailure("createPage");
        return nullptr;
    }
    enginePage->Initialize();
    auto page = wrap(enginePage.get());
    page->setMediaBox(A4Rect);
    page->setCropBox(A4Rect);
    const qsizetype at = (listIndex < 0 || listIndex > m_pages.size()) ? m_pages.size() : qsizetype(listIndex);
    m_pages.insert(at, page);
    return page;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::createPage()
{
    auto page = createPageAt(-1, -1);
    if (page)
        registerUndoRedo(&GXPDFPageManager::removePage, page);
    return page;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::createPageAtIndex(long index)
{
    auto page = createPageAt(int32_t(index), index);
    if (!page)
        return nullptr;
    // Undone as a page-group deletion, which tells the delegates what it removed.
    registerUndoRedo(&GXPDFPageManager::deletePagesProgress, PageList{page}, GXPDFProgress::create());
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerInsertPagesPositon, this,
                 GXPDFPageManagerDelegate::Pages{page}, qint64(index));
    return page;
}

bool GXPDFPageManager::movePageNewIndex(const std::shared_ptr<GXPDFPage> &page, long index)
{
    // Needed although the list keeps its order: an empty slot is filled by engine index, so after
    // a move it would be given a different page.
    makeAllPages();
    if (!pdfPagesObject() || !page || !page->pdfPageObject())
        return false;
    if (!pdfPagesObject()->MovePage(page->pdfPageObject(), int32_t(index))) {
        logEngineFailure("movePage");
        return false;
    }
    return true;
}

bool GXPDFPageManager::swapPagePage2(const std::shared_ptr<GXPDFPage> &page, const std::shared_ptr<GXPDFPage> &page2)
{
    // The swap changes engine indexes as a move does, so no slot may be left empty here either.
    makeAllPages();
    if (!pdfPagesObject() || !page || !page2 || !page->pdfPageObject() || !page2->pdfPageObject())
        return false;
    if (!pdfPagesObject()->SwapPages(page->pdfPageObject(), page2->pdfPageObject())) {
        logEngineFailure("swapPage");
        return false;
    }
    return true;
}
