#pragma once
// What the engine keeps in memory beside its open documents: one limit for
// each cache, shared by every document, and the calls that count and trim.

#include "Export.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

// MuPDF's resource store shared by every document (decoded images, fonts,
// parsed resources), evicted least recently used beyond this.
constexpr size_t kPdfSharedStoreBytes = size_t(256) << 20;
// The store of each render thread's own copy of a document (its pages are
// drawn once each, so it holds little for long).
constexpr size_t kPdfRenderCopyStoreBytes = size_t(32) << 20;
// The store of a thread's context for openings: only what a parse leaves.
constexpr size_t kPdfOpeningStoreBytes = size_t(1) << 20;

// Engine documents alive now (open or not), and render threads' copies of
// documents (opened ahead or held by a thread).
VELLUM_EXPORT int64_t GetPdfLiveDocumentCount();
VELLUM_EXPORT int64_t GetPdfLiveRenderCopyCount();

// Empties the caches documents share (the resource store, the glyph cache)
// and those of the calling thread: for when no document is open any more.
VELLUM_EXPORT void TrimPdfCaches();

} // namespace nsVellum
