#include "GXPDFPageManager.h"

#include "GXPDFDocument.h"
#include "GXPDFPage.h"
#include "GXPDFProgress.h"

#include <vellum/Ref.h>

#include <limits>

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
    for (const auto &weak : m_madePages)
        if (auto page = weak.lock())
            page->releaseMembers();
}

std::shared_ptr<GXPDFPageManager> GXPDFPageManager::pdfObject(GXPDFDocument *document)
{
    return document ? document->pageManager() : nullptr;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::wrap(nsVellum::IPDFDocPage *enginePage)
{
    auto page = std::make_shared<GXPDFPage>(enginePage, pdfDocument());
    m_madePages.push_back(page);
    return page;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::wrapInserted(const std::shared_ptr<GXPDFPage> &source,
                                                          nsVellum::IPDFDocPage *enginePage)
{
    if (source && source->pdfDocument() == pdfDocument() && source->pdfPageObject() &&
        source->pdfPageObject()->GetID() == enginePage->GetID())
        return source;
    return wrap(enginePage);
}

void GXPDFPageManager::buildPageList()
{
    if (!pdfPagesObject())
        return;
    const int32_t n = pdfPagesObject()->GetPageCount();
    for (int32_t i = 0; i < n; ++i) {
        auto enginePage = Ref<nsVellum::IPDFDocPage>::adopt(pdfPagesObject()->GetPage(i));
        if (enginePage)
            m_pages.append(wrap(enginePage.get()));
    }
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
    return m_pages.at(qsizetype(index));
}

bool GXPDFPageManager::samePage(const GXPDFPage *element, const GXPDFPage *page, uint32_t pageId)
{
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
        for (qsizetype i = 0; i < m_pages.size(); ++i) {
            if (samePage(m_pages[i].get(), page, id)) {
                found = long(i);
                break;
            }
        }
    }
    pmIsBusy = false;
    return found;
}

bool GXPDFPageManager::contains(const std::shared_ptr<GXPDFPage> &page) const
{
    if (!page || !page->pdfPageObject())
        return false;
    const uint32_t id = page->pdfPageObject()->GetID();
    for (const auto &element : m_pages)
        if (samePage(element.get(), page.get(), id))
            return true;
    return false;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::addPage(const std::shared_ptr<GXPDFPage> &page)
{
    if (!pdfPagesObject() || !page || !page->pdfPageObject())
        return nullptr;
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
    if (!pdfPagesObject() || !page || !page->pdfPageObject())
        return nullptr;
    auto enginePage =
        Ref<nsVellum::IPDFDocPage>::adopt(pdfPagesObject()->InsertPage(int32_t(index), page->pdfPageObject()));
    if (!enginePage) {
        logEngineFailure("insertPage");
        return nullptr;
    }
    auto inserted = wrapInserted(page, enginePage.get());
    const qsizetype at = (index < 0 || index > m_pages.size()) ? m_pages.size() : qsizetype(index);
    m_pages.insert(at, inserted);
    registerUndoRedo(&GXPDFPageManager::removePage, inserted);
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerInsertPagesPositon, this,
                 GXPDFPageManagerDelegate::Pages{inserted}, qint64(index));
    return inserted;
}

bool GXPDFPageManager::removePage(const std::shared_ptr<GXPDFPage> &page)
{
    if (!pdfPagesObject() || !page || !page->pdfPageObject())
        return false;
    const long index = indexOfPage(page);
    if (!pdfPagesObject()->RemovePage(page->pdfPageObject())) {
        logEngineFailure("removePage");
        return false;
    }
    m_pages.removeAll(page);
    registerUndoRedo(&GXPDFPageManager::insertPageIndex, page, index);
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerRemovePages, this, QList<qint64>{qint64(index)});
    return true;
}

std::shared_ptr<GXPDFPage> GXPDFPageManager::createPageAt(int32_t engineIndex, long listIndex)
{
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
    if (!pdfPagesObject() || !page || !page2 || !page->pdfPageObject() || !page2->pdfPageObject())
        return false;
    if (!pdfPagesObject()->SwapPages(page->pdfPageObject(), page2->pdfPageObject())) {
        logEngineFailure("swapPage");
        return false;
    }
    return true;
}
