/*
 * Copying annotations takes two steps: newAnnotStorePage parks a new document and page as pending,
 * and keepAnnotStore promotes them once it is handed that same page. Until then the store behind
 * the cached annotations stays untouched, so an abandoned copy costs nothing.
 */
#include "MVPasteboardCache.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "page/GXPDFPageManager.h"

#include <QCoreApplication>

MVPasteboardCache gPasteboardCache;
quint64 gPasteCount = 0;

namespace {
void clearPasteboardCache() { gPasteboardCache.clear(); }
} // namespace

std::shared_ptr<GXPDFPage> MVPasteboardCache::newAnnotStorePage()
{
    static bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        qAddPostRoutine(&clearPasteboardCache);
        registered = true;
    }
    Store store;
    store.document = GXPDFDocument::newDocument();
    if (!store.document || !store.document->create())
        return nullptr;
    auto pages = store.document->pageManager();
    store.page = pages ? pages->createPage() : nullptr;
    if (!store.page)
        return nullptr;
    m_pendingStore = store;
    return store.page;
}

void MVPasteboardCache::keepAnnotStore(const std::shared_ptr<GXPDFPage> &page)
{
    if (page && page == m_pendingStore.page)
        m_annotStore = std::move(m_pendingStore);
    m_pendingStore = {};
}

void MVPasteboardCache::clear()
{
    // The copies go before the stores, because the annotations were made on the page that the
    // store holds.
    annots.clear();
    fields.clear();
    m_pendingStore = {};
    m_annotStore = {};
}
