#include "MVMemoryPolicy.h"

#include "DocumentView/PageList/MVPageRenderQueue.h"

#include <vellum/Memory.h>

#include <malloc.h>

void MVMemoryPolicy::configureHeap()
{
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kHeapMappingThreshold);
#endif
}

void MVMemoryPolicy::releaseClosedDocumentsMemory()
{
    MVPageRenderQueue::releaseSpareImages();
    nsVellum::TrimPdfCaches();
#ifdef M_TRIM_THRESHOLD
    // Free pages inside every heap, and the top of the main one.
    malloc_trim(0);
#endif
}
