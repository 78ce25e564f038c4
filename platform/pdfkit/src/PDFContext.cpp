/*
 * Gives each calling thread its own MuPDF context. The first call builds the shared base through a
 * static initialiser, with mutexes guarding state common to the clones; later calls on a thread
 * return its cached clone.
 */
#include "PDFContext.h"

#include <mutex>

namespace pdfkit::detail {
namespace {

std::mutex g_locks[FZ_LOCK_MAX];

void lockOne(void *, int lock) { g_locks[lock].lock(); }
void unlockOne(void *, int lock) { g_locks[lock].unlock(); }

void quiet(void *, const char *) {}

fz_context *baseContext()
{
    static fz_locks_context locks{nullptr, lockOne, unlockOne};
    static fz_context *base = [] {
        fz_context *ctx = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
        if (ctx) {
            fz_set_warning_callback(ctx, quiet, nullptr);
            fz_set_error_callback(ctx, quiet, nullptr);
            fz_register_document_handlers(ctx);
        }
        return ctx;
    }();
    return base;
}

struct ThreadContext
{
    fz_context *ctx = nullptr;
    ~ThreadContext()
    {
        if (ctx)
            fz_drop_context(ctx);
    }
};

} // namespace

fz_context *threadContext()
{
    thread_local ThreadContext local;
    // A failed clone is tried again on the next call, but a null base stays null.
    if (!local.ctx) {
        if (fz_context *base = baseContext())
            local.ctx = fz_clone_context(base);
    }
    return local.ctx;
}

} // namespace pdfkit::detail
