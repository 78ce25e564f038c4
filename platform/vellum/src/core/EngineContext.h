#pragma once
// MuPDF's context rules, kept inside the engine: one base context with lock
// callbacks, and a clone of it for every thread that calls into the engine.
//
// fz_try/fz_catch use setjmp/longjmp: code inside an fz_try block must not
// own C++ objects that need destruction. Keep each MuPDF call sequence in a
// small function with plain locals, and turn a caught error into the engine's
// failure result through reportFzError().

#include <mupdf/fitz.h>

#include <atomic>
#include <cstdint>

namespace nsVellum::engine {

// The calling thread's context (cloned from the base context on first use,
// dropped when the thread ends). Null only when MuPDF cannot start at all.
fz_context *threadContext();

// Has `end` called with the calling thread's context right before that
// context is dropped, for what the thread keeps in it; false (nothing
// registered) without a context or past a few of them.
bool atThreadContextEnd(void (*end)(fz_context *));

// A new context whose warnings and errors go nowhere; null when MuPDF cannot
// start. Clones share what it is made with.
fz_context *newQuietContext(const fz_locks_context *locks, size_t storeSize);

// The calling thread's context for building a document that no other thread
// can reach yet (an opening): a context of its own, outside the shared family
// and without locks, so that the parse does not take the allocation lock for
// every object. The document is used through threadContext() afterwards.
// Falls back to threadContext() when it cannot be made.
fz_context *privateContext();

// Engine documents and render copies alive now (relaxed counters: what a
// close left behind, read by GetPdfLiveDocumentCount and the like).
std::atomic<int64_t> &liveDocuments();
std::atomic<int64_t> &liveRenderCopies();

// Sets the calling thread's last error (read by GetPdfLastError).
void setLastError(int32_t code);
int32_t lastError();

// Maps a MuPDF error code (fz_caught) to the engine's result code.
int32_t resultFromFzError(int fzCode);
// Call inside fz_catch: records the mapped error of the caught exception.
void reportFzError(fz_context *ctx);

// The process-wide switch behind the factory's use_crt_heap_guid property.
int32_t *crtHeapSwitch();

// Runs f inside fz_try; a MuPDF error becomes the engine's last error and the
// answer false. f must not own C++ objects that need destruction.
template <class F>
bool fzGuard(fz_context *ctx, F &&f)
{
    if (!ctx)
        return false;
    bool ok = true;
    fz_try(ctx) { f(); }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        ok = false;
    }
    return ok;
}

} // namespace nsVellum::engine
