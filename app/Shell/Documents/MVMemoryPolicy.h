#pragma once
// What the program keeps in memory beside its open documents, one limit for
// each such cache, shared by every document, and how the memory of closed
// documents goes back to the system. The engine's caches are limited in
// <vellum/Memory.h>.

#include <chrono>
#include <cstddef>

class MVMemoryPolicy {
public:
    // Page image buffers kept for the next image of about the same size once
    // their image went, and how long one is kept unused.
    static constexpr size_t kSparePageImageBytes = size_t(96) << 20;
    static constexpr std::chrono::seconds kSparePageImageLife{20};

    // Qt's pixmap cache: the icons and style pieces drawn for every
    // document's tool bars and panels (each document's icons are pixmaps of
    // their own, so without a bound the cache fills with closed documents'
    // icons).
    static constexpr int kPixmapCacheBytes = 4 << 20;

    // The C library's heap. Free memory at the top of a heap beyond the trim
    // threshold goes back to the system as it is freed; blocks from the
    // mapping threshold on are mappings of their own, unmapped when freed.
    // Fixed: left to itself the library raises both after every large
    // block freed, until each worker thread's heap keeps tens of megabytes
    // of free memory that even a trim does not give back. The mapping
    // threshold is low enough that a document's decoded streams, fonts and
    // buffers do not spread the heaps that outlive it.
    static constexpr int kHeapTrimThreshold = 128 << 10;
    static constexpr int kHeapMappingThreshold = 256 << 10;
    // Heaps for threads: one per core at most. Left to itself the library
    // makes up to eight per core as the render and copy threads of many
    // documents come and go, and each keeps the scattered leftovers of its
    // threads resident after they end.
    static int heapCount();

    // Sets the heap's thresholds: once, as the program starts, before any
    // thread but the first.
    static void configureHeap();
    // Sets the caches' limits, once the application object exists (the
    // document controller does as it is made).
    static void configureCaches();
    // Once no document is open any more: the spare page images, the pixmap
    // cache, the engine's caches and the heap's free memory go back to the
    // system.
    static void releaseClosedDocumentsMemory();
};
