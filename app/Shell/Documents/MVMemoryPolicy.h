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

    // The C library's heap. Free memory at the top of a heap beyond the trim
    // threshold goes back to the system as it is freed; blocks from the
    // mapping threshold on are mappings of their own, unmapped when freed.
    // Fixed: left to itself the library raises both after every large
    // block freed, until each worker thread's heap keeps tens of megabytes
    // of free memory that even a trim does not give back.
    static constexpr int kHeapTrimThreshold = 128 << 10;
    static constexpr int kHeapMappingThreshold = 4 << 20;

    // Sets the heap's thresholds: once, as the program starts.
    static void configureHeap();
    // Once no document is open any more: the spare page images, the
    // engine's caches and the heap's free memory go back to the system.
    static void releaseClosedDocumentsMemory();
};
