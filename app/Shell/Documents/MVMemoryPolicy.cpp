#include "MVMemoryPolicy.h"

#include "DocumentView/PageList/MVPageRenderQueue.h"
#include "annotation/GXPDFAnnotTextLayout.h"

#include <vellum/Memory.h>

#include <QPixmapCache>

#include <algorithm>
#include <thread>

#include <malloc.h>

int MVMemoryPolicy::heapCount() { return std::max(2, int(std::thread::hardware_concurrency())); }

void MVMemoryPolicy::configureHeap()
{
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kHeapMappingThreshold);
    mallopt(M_ARENA_MAX, heapCount());
#endif
}

void MVMemoryPolicy::configureCaches() { QPixmapCache::setCacheLimit(kPixmapCacheBytes >> 10); }

void MVMemoryPolicy::releaseClosedDocumentsMemory()
{
    MVPageRenderQueue::releaseSpareImages();
    // What is still on screen is drawn again on its next paint.
    QPixmapCache::clear();
    // Kept appearance layouts name fonts of documents that are gone.
    GXPDFAnnotTextLayout::forgetLayouts();
    nsVellum::TrimPdfCaches();
#ifdef M_TRIM_THRESHOLD
    // Free pages inside every heap, and the top of the main one.
    malloc_trim(0);
#endif
}
