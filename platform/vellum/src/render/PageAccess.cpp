#include "DrawAccess.h"

#include "core/EngineContext.h"
#include "page/EngineDocPage.h"

#include <mutex>

namespace nsVellum::engine {
namespace {

// The page, loaded under its document's lock (held by the caller); null
// (last error set) when the handle is stale or the page cannot be loaded.
pdf_page *loadCurrentPage(fz_context *ctx, EngineDocPage *page)
{
    if (!page->isCurrent()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    pdf_page *loaded = nullptr;
    fz_try(ctx)
    {
        const int index = page->index(ctx);
        if (index >= 0)
            loaded = page->document()->loadPage(ctx, index);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return nullptr;
    }
    if (!loaded)
        setLastError(Result::InvalidArgument);
    return loaded;
}

} // namespace

bool pageLocation(IPDFDocPage *page, EngineDocument **document, int *objectNumber)
{
    EngineDocPage *engine = page ? EngineDocPage::from(page) : nullptr;
    if (!engine) {
        setLastError(page ? Result::NotSupported : Result::InvalidPointer);
        return false;
    }
    *document = engine->document();
    *objectNumber = engine->objectNumber();
    return true;
}

bool renderPageIntoPixmap(IPDFDocPage *page, const DrawParams &params, fz_pixmap *target, IPDFRenderPause *pause,
                          DrawResult *result)
{
    EngineDocPage *engine = page ? EngineDocPage::from(page) : nullptr;
    fz_context *ctx = threadContext();
    if (!engine || !ctx) {
        setLastError(page ? Result::NotSupported : Result::InvalidPointer);
        return false;
    }
    // The lock is held only while the page is recorded: rasterising the
    // list needs no document, so other threads wait at most for a recording.
    std::unique_lock<std::recursive_mutex> guard(engine->document()->lock());
    pdf_page *loaded = loadCurrentPage(ctx, engine);
    if (!loaded)
        return false;
    DrawSource source;
    source.doc = engine->document()->pdf();
    source.page = loaded;
    bool stopped = false;
    fz_display_list *list = recordDrawing(ctx, source, params, pause, &stopped);
    fz_drop_page(ctx, &loaded->super);
    guard.unlock();
    if (!list) {
        *result = stopped ? DrawResult::Stopped : DrawResult::Failed;
        return true;
    }
    *result = drawListIntoPixmap(ctx, list, target, pause);
    fz_drop_display_list(ctx, list);
    return true;
}

bool withPageSource(IPDFDocPage *page, const DrawBody &body)
{
    EngineDocPage *engine = page ? EngineDocPage::from(page) : nullptr;
    fz_context *ctx = threadContext();
    if (!engine || !ctx) {
        setLastError(page ? Result::NotSupported : Result::InvalidPointer);
        return false;
    }
    EngineDocument *doc = engine->document();
    std::lock_guard<std::recursive_mutex> guard(doc->lock());
    pdf_page *loaded = loadCurrentPage(ctx, engine);
    if (!loaded)
        return false;
    DrawSource source;
    source.doc = doc->pdf();
    source.page = loaded;
    const bool answer = body(ctx, source);
    fz_drop_page(ctx, &loaded->super);
    return answer;
}

} // namespace nsVellum::engine
