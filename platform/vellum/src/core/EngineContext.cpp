#include "EngineContext.h"

#include "vellum/Memory.h"
#include "vellum/Unknown.h"

#include <iterator>
#include <mutex>

namespace nsVellum::engine {
namespace {

std::mutex g_locks[FZ_LOCK_MAX];

void lockFn(void *, int lock) { g_locks[lock].lock(); }
void unlockFn(void *, int lock) { g_locks[lock].unlock(); }

fz_locks_context g_lockContext = {nullptr, lockFn, unlockFn};

void quiet(void *, const char *) {}

int32_t g_crtHeap = 0;
fz_context *g_base = nullptr;
std::once_flag g_baseOnce;

// The base context lives for the process: clones share its store and caches.
// On this platform the engine's heap is the C runtime's, so the heap switch
// selects the default allocator either way.
fz_context *baseContext()
{
    std::call_once(g_baseOnce, [] {
        fz_context *ctx = newQuietContext(&g_lockContext, kPdfSharedStoreBytes);
        if (!ctx)
            return;
        fz_try(ctx) { fz_register_document_handlers(ctx); }
        fz_catch(ctx)
        {
            fz_drop_context(ctx);
            return;
        }
        g_base = ctx;
    });
    return g_base;
}

struct ThreadContext {
    fz_context *ctx = nullptr;
    // What the thread keeps made in its context, dropped before it.
    void (*ends[4])(fz_context *) = {};
    int endCount = 0;
    ~ThreadContext()
    {
        if (!ctx)
            return;
        while (endCount > 0)
            ends[--endCount](ctx);
        fz_drop_context(ctx);
    }
};

thread_local ThreadContext t_context;
thread_local ThreadContext t_private;
thread_local int32_t t_lastError = 0;

} // namespace

fz_context *newQuietContext(const fz_locks_context *locks, size_t storeSize)
{
    fz_context *ctx = fz_new_context(nullptr, locks, storeSize);
    if (ctx) {
        // Warnings and errors are the engine's own business; keep stderr quiet.
        fz_set_warning_callback(ctx, quiet, nullptr);
        fz_set_error_callback(ctx, quiet, nullptr);
    }
    return ctx;
}

fz_context *threadContext()
{
    if (!t_context.ctx) {
        fz_context *base = baseContext();
        if (base)
            t_context.ctx = fz_clone_context(base);
    }
    return t_context.ctx;
}

bool atThreadContextEnd(void (*end)(fz_context *))
{
    ThreadContext &thread = t_context;
    if (!thread.ctx || thread.endCount == int(std::size(thread.ends)))
        return false;
    thread.ends[thread.endCount++] = end;
    return true;
}

fz_context *privateContext()
{
    if (!t_private.ctx) {
        // Its store only ever holds what a parse leaves there.
        fz_context *ctx = newQuietContext(nullptr, kPdfOpeningStoreBytes);
        if (!ctx)
            return threadContext();
        t_private.ctx = ctx;
    }
    return t_private.ctx;
}

std::atomic<int64_t> &liveDocuments()
{
    static std::atomic<int64_t> count{0};
    return count;
}

std::atomic<int64_t> &liveRenderCopies()
{
    static std::atomic<int64_t> count{0};
    return count;
}

void setLastError(int32_t code) { t_lastError = code; }
int32_t lastError() { return t_lastError; }

int32_t resultFromFzError(int fzCode)
{
    switch (fzCode) {
    case FZ_ERROR_NONE:
        return Result::Ok;
    case FZ_ERROR_MEMORY:
        return Result::OutOfMemory;
    case FZ_ERROR_SYNTAX:
    case FZ_ERROR_REPAIRED:
        return Result::Format;
    case FZ_ERROR_ABORT:
        return Result::InvalidOperation;
    case FZ_ERROR_TRYLATER:
        return Result::IO;
    default:
        return Result::Unknown;
    }
}

void reportFzError(fz_context *ctx) { setLastError(resultFromFzError(fz_caught(ctx))); }

int32_t *crtHeapSwitch() { return &g_crtHeap; }

} // namespace nsVellum::engine

namespace nsVellum {

int64_t GetPdfLiveDocumentCount() { return engine::liveDocuments().load(std::memory_order_relaxed); }

int64_t GetPdfLiveRenderCopyCount() { return engine::liveRenderCopies().load(std::memory_order_relaxed); }

void TrimPdfCaches()
{
    // Clones share the base context's store and glyph cache: emptied
    // through the calling thread's clone, under their locks.
    if (fz_context *ctx = engine::threadContext()) {
        fz_empty_store(ctx);
        fz_purge_glyph_cache(ctx);
    }
    if (engine::t_private.ctx)
        fz_empty_store(engine::t_private.ctx);
}

} // namespace nsVellum

extern "C" {
VELLUM_EXPORT int32_t GetPdfLastError() { return nsVellum::engine::lastError(); }
VELLUM_EXPORT void SetPdfLastError(int32_t code) { nsVellum::engine::setLastError(code); }
}
