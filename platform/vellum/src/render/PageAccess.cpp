#include "DrawAccess.h"

#include "vellum/Memory.h"
#include "vellum/Render.h"

#include "core/EngineContext.h"
#include "document/EngineDocument.h"
#include "page/EngineDocPage.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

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

// A copy of the document opened from its bytes, in a context of its own
// with a small store (its pages are drawn once each); false when it cannot
// be opened.
bool openCopy(const FileBytes &data, const std::string &password, fz_context **outCtx, pdf_document **outDoc)
{
    fz_context *ctx = newQuietContext(nullptr, kPdfRenderCopyStoreBytes);
    if (!ctx)
        return false;
    pdf_document *doc = nullptr;
    fz_buffer *buffer = nullptr;
    fz_stream *stream = nullptr;
    fz_var(doc);
    fz_var(buffer);
    fz_var(stream);
    fz_try(ctx)
    {
        buffer = fz_new_buffer_from_shared_data(ctx, data.data(), data.size());
        stream = fz_open_buffer(ctx, buffer);
        doc = pdf_open_document_with_stream(ctx, stream);
        // The copy decrypts with the key of the password the document
        // was opened with.
        if (pdf_needs_password(ctx, doc) && !pdf_authenticate_password(ctx, doc, password.c_str())) {
            pdf_drop_document(ctx, doc);
            doc = nullptr;
        }
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, stream);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx)
    {
        pdf_drop_document(ctx, doc);
        doc = nullptr;
    }
    if (!doc) {
        fz_drop_context(ctx);
        return false;
    }
    *outCtx = ctx;
    *outDoc = doc;
    liveRenderCopies().fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Finding the first page reads the root of the page tree, whose Kids list
// every page; a failure is left for the render to meet.
void readPageTreeRoot(fz_context *ctx, pdf_document *doc)
{
    fz_try(ctx) pdf_lookup_page_obj(ctx, doc, 0);
    fz_catch(ctx) {}
}

// Copies still being opened ahead. The process waits for them as it ends,
// so that none is still opening while the program's statics go away.
struct RunningCopies {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    ~RunningCopies() { waitUntilNone(); }
    void waitUntilNone()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait(lock, [this] { return running == 0; });
    }
};

RunningCopies &runningCopies()
{
    static RunningCopies copies;
    return copies;
}

} // namespace

// Its thread holds it too: a document closed while its copy is still being
// opened does not wait for that, and the thread drops what it opened.
struct CopyAhead {
    // Read by the thread from `stream` (then released) unless given.
    IPDFStream *stream = nullptr;
    int64_t length = 0;
    std::shared_ptr<const FileBytes> bytes;
    std::string password;
    std::atomic<bool> abandoned{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool read = false;
    bool done = false;
    fz_context *ctx = nullptr;
    pdf_document *doc = nullptr;

    ~CopyAhead()
    {
        if (stream)
            stream->Release();
        if (ctx) {
            pdf_drop_document(ctx, doc);
            fz_drop_context(ctx);
            liveRenderCopies().fetch_sub(1, std::memory_order_relaxed);
        }
    }
    // Waits until the opening is over; ctx and doc are then this caller's.
    void finish()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return done; });
    }
};

namespace {

void runCopyAhead(CopyAhead &copy)
{
    if (copy.stream) {
        std::shared_ptr<const FileBytes> bytes = readStreamBytes(copy.stream, copy.length, true, &copy.abandoned);
        copy.stream->Release();
        copy.stream = nullptr;
        std::lock_guard<std::mutex> lock(copy.mutex);
        copy.bytes = std::move(bytes);
        copy.read = true;
        copy.changed.notify_all();
    }
    fz_context *ctx = nullptr;
    pdf_document *doc = nullptr;
    if (copy.bytes && !copy.abandoned.load() && openCopy(*copy.bytes, copy.password, &ctx, &doc))
        readPageTreeRoot(ctx, doc);
    std::fill(copy.password.begin(), copy.password.end(), '\0');
    std::lock_guard<std::mutex> lock(copy.mutex);
    copy.ctx = ctx;
    copy.doc = doc;
    copy.done = true;
    copy.changed.notify_all();
}

std::shared_ptr<CopyAhead> startCopyAhead(std::shared_ptr<CopyAhead> ahead)
{
    RunningCopies &running = runningCopies();
    {
        std::lock_guard<std::mutex> lock(running.mutex);
        ++running.running;
    }
    try {
        std::thread([copy = ahead, &running]() mutable {
            runCopyAhead(*copy);
            // Dropped here when nobody took it, before the process may end.
            copy.reset();
            std::lock_guard<std::mutex> lock(running.mutex);
            --running.running;
            running.ended.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        std::fill(ahead->password.begin(), ahead->password.end(), '\0');
        std::lock_guard<std::mutex> lock(running.mutex);
        --running.running;
        return nullptr;
    }
    return ahead;
}

} // namespace

std::shared_ptr<CopyAhead> openCopyAhead(std::shared_ptr<const FileBytes> bytes, const std::string &password)
{
    if (!bytes)
        return nullptr;
    auto ahead = std::make_shared<CopyAhead>();
    ahead->bytes = std::move(bytes);
    ahead->read = true;
    ahead->password = password;
    return startCopyAhead(std::move(ahead));
}

std::shared_ptr<CopyAhead> openCopyAhead(IPDFStream *stream, int64_t length, const std::string &password)
{
    if (!stream || length <= 0)
        return nullptr;
    auto ahead = std::make_shared<CopyAhead>();
    stream->AddRef();
    ahead->stream = stream;
    ahead->length = length;
    ahead->password = password;
    return startCopyAhead(std::move(ahead));
}

void waitForCopiesAhead() { runningCopies().waitUntilNone(); }

void abandonCopyAhead(std::shared_ptr<CopyAhead> &ahead)
{
    if (ahead)
        ahead->abandoned.store(true);
    ahead.reset();
}

std::shared_ptr<const FileBytes> copyAheadBytes(CopyAhead &ahead)
{
    std::unique_lock<std::mutex> lock(ahead.mutex);
    ahead.changed.wait(lock, [&ahead] { return ahead.read; });
    return ahead.bytes;
}

namespace {

// A render thread's own copy of an unchanged document, in a context of its
// own (not a clone: clones share the glyph cache and its lock, which every
// drawn glyph takes). Only its thread uses it, so the context has no locks.
struct WorkerDocument {
    fz_context *ctx = nullptr;
    pdf_document *doc = nullptr;
    const EngineDocument *owner = nullptr;
    uint64_t generation = 0;
    std::shared_ptr<const FileBytes> bytes;

    ~WorkerDocument() { drop(); }
    void drop()
    {
        if (ctx) {
            pdf_drop_document(ctx, doc);
            fz_drop_context(ctx);
            liveRenderCopies().fetch_sub(1, std::memory_order_relaxed);
        }
        ctx = nullptr;
        doc = nullptr;
        owner = nullptr;
        bytes.reset();
    }
    // The bytes a copy could not be made from: not tried again on every page.
    std::weak_ptr<const FileBytes> refused;

    bool holds(const EngineDocument *document, uint64_t gen, const std::shared_ptr<const FileBytes> &data) const
    {
        return data && owner == document && generation == gen && bytes == data;
    }

    bool open(const EngineDocument *document, uint64_t gen, std::shared_ptr<const FileBytes> data,
              const std::string &password)
    {
        drop();
        if (refused.lock() == data)
            return false;
        refused.reset();
        if (!openCopy(*data, password, &ctx, &doc)) {
            refused = data;
            return false;
        }
        owner = document;
        generation = gen;
        bytes = std::move(data);
        return true;
    }

    // Takes over the copy opened beside the document's opening, once it is.
    bool adopt(const EngineDocument *document, uint64_t gen, CopyAhead &ahead);
};

bool WorkerDocument::adopt(const EngineDocument *document, uint64_t gen, CopyAhead &ahead)
{
    drop();
    ahead.finish();
    if (!ahead.doc) {
        refused = ahead.bytes;
        return false;
    }
    refused.reset();
    ctx = std::exchange(ahead.ctx, nullptr);
    doc = std::exchange(ahead.doc, nullptr);
    owner = document;
    generation = gen;
    bytes = ahead.bytes;
    return true;
}

thread_local WorkerDocument t_worker;

// Worker renders through the shared document run one at a time, recording
// and drawing. Their contexts are clones sharing MuPDF's locks, taken on
// every allocation and every drawn glyph: eight drawing at once spent ten
// times the drawing time of one, and even one recording while another drew
// did half as much work again as one worker alone. The main thread never
// takes this turn, so it waits at most for one recording, as before.
std::mutex g_sharedTurn;

// The render timings, in nanoseconds.
struct Timings {
    std::atomic<int64_t> renders{0}, fromCopies{0}, lockWait{0}, record{0}, draw{0}, copyOpen{0}, copiesOpened{0},
        copiesAhead{0};
};
Timings g_timings;

using Clock = std::chrono::steady_clock;
int64_t nanosSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

int pageIndex(fz_context *ctx, EngineDocPage *page)
{
    int index = -1;
    fz_var(index);
    fz_try(ctx) index = page->index(ctx);
    fz_catch(ctx) index = -1;
    return index;
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

fz_colorspace *sameColorspace(fz_context *from, fz_context *to, fz_colorspace *space)
{
    if (!space)
        return nullptr;
    switch (fz_colorspace_type(from, space)) {
    case FZ_COLORSPACE_GRAY:
        return fz_device_gray(to);
    case FZ_COLORSPACE_BGR:
        return fz_device_bgr(to);
    case FZ_COLORSPACE_RGB:
        return fz_device_rgb(to);
    default:
        return nullptr;
    }
}

// The thread's copy of the document opened from those bytes, unless it is
// already; false when it cannot be.
bool haveWorkerCopy(EngineDocument *document, uint64_t generation, std::shared_ptr<const FileBytes> bytes,
                    const std::string &password)
{
    WorkerDocument &w = t_worker;
    if (w.holds(document, generation, bytes))
        return true;
    const auto mark = Clock::now();
    const bool opened = w.open(document, generation, std::move(bytes), password);
    g_timings.copyOpen += nanosSince(mark);
    g_timings.copiesOpened += opened;
    return opened;
}

// The index in the thread's copy of the page whose dictionary is object
// `objectNumber` there; -1 when the copy holds no such page.
int copyPageIndex(int objectNumber)
{
    WorkerDocument &w = t_worker;
    int index = -1;
    pdf_obj *ref = nullptr;
    fz_var(index);
    fz_var(ref);
    fz_try(w.ctx)
    {
        ref = pdf_new_indirect(w.ctx, w.doc, objectNumber, 0);
        index = pdf_lookup_page_number(w.ctx, w.doc, ref);
    }
    fz_always(w.ctx) pdf_drop_obj(w.ctx, ref);
    fz_catch(w.ctx) index = -1;
    return index;
}

// The page drawn from the thread's own copy of the document into the
// target's pixels; false when this road is not open (the caller then draws
// through the shared document). The page loaded must be the page object
// `objectNumber`.
bool renderFromWorkerCopy(fz_context *ctx, EngineDocument *document, int index, int objectNumber,
                          uint64_t generation, std::shared_ptr<const FileBytes> bytes, const std::string &password,
                          const DrawParams &params, fz_pixmap *target, IPDFRenderPause *pause, DrawResult *result)
{
    WorkerDocument &w = t_worker;
    if (!haveWorkerCopy(document, generation, std::move(bytes), password))
        return false;
    fz_colorspace *space = sameColorspace(ctx, w.ctx, fz_pixmap_colorspace(ctx, target));
    if (!space && fz_pixmap_colorspace(ctx, target))
        return false;
    pdf_page *page = nullptr;
    fz_pixmap *pixels = nullptr;
    fz_var(page);
    fz_var(pixels);
    bool reached = true;
    fz_try(w.ctx)
    {
        page = pdf_load_page(w.ctx, w.doc, index);
        // The copy's context draws straight into the target's pixels, as
        // the shared road does.
        pixels = fz_new_pixmap_with_bbox_and_data(w.ctx, space, fz_pixmap_bbox(ctx, target), nullptr, target->alpha,
                                                  target->samples);
    }
    fz_catch(w.ctx) reached = false;
    if (reached
        && (pixels->stride != target->stride || pixels->n != target->n || pdf_to_num(w.ctx, page->obj) != objectNumber))
        reached = false;
    if (reached) {
        DrawSource source;
        source.doc = w.doc;
        source.page = page;
        *result = drawIntoPixmap(w.ctx, source, params, pixels, pause);
    }
    fz_drop_pixmap(w.ctx, pixels);
    if (page)
        fz_drop_page(w.ctx, &page->super);
    return reached;
}

// The thread's own copy of the document opened ahead of its first render,
// with the page tree's root read (what finding any page needs first).
bool prepareWorkerCopy(EngineDocument *document)
{
    fz_context *ctx = threadContext();
    if (!document || !ctx || onMainThread())
        return false;
    std::string password;
    std::shared_ptr<const FileBytes> bytes;
    uint64_t generation = 0;
    std::shared_ptr<CopyAhead> ahead;
    // The bytes still being read are waited for without the document's lock,
    // which the main thread wants for laying out the pages meanwhile.
    {
        std::lock_guard<std::recursive_mutex> guard(document->lock());
        ahead = document->bytesAhead();
    }
    if (ahead)
        copyAheadBytes(*ahead);
    {
        std::lock_guard<std::recursive_mutex> guard(document->lock());
        bytes = document->unchangedBytes(ctx, &password);
        generation = document->generation();
        ahead = document->takeCopyAhead();
    }
    WorkerDocument &w = t_worker;
    bool ready = w.holds(document, generation, bytes);
    if (bytes && !ready) {
        // Not drawing time: the copy's time counts only where a render opens it.
        if (ahead && copyAheadBytes(*ahead) == bytes) {
            ready = w.adopt(document, generation, *ahead);
            g_timings.copiesAhead += ready;
        } else {
            ready = w.open(document, generation, std::move(bytes), password);
            if (ready)
                readPageTreeRoot(w.ctx, w.doc);
        }
        g_timings.copiesOpened += ready;
    }
    std::fill(password.begin(), password.end(), '\0');
    return ready;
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
    const bool worker = !onMainThread();
    auto mark = Clock::now();
    std::unique_lock<std::mutex> turn(g_sharedTurn, std::defer_lock);
    if (worker)
        turn.lock();
    std::unique_lock<std::recursive_mutex> guard(engine->document()->lock());
    g_timings.lockWait += nanosSince(mark);
    ++g_timings.renders;
    // Off the main thread a page of an unchanged document is drawn from the
    // thread's own copy, without the lock. A page of a changed document
    // comes from the copy too when nothing its drawing reads has changed
    // since the copy's bytes; a changed or added page goes on through the
    // shared document.
    if (worker && engine->isCurrent()) {
        EngineDocument *document = engine->document();
        const int objectNumber = engine->objectNumber();
        std::string password;
        bool changed = false;
        std::shared_ptr<const FileBytes> bytes = document->unchangedBytes(ctx, &password, &changed);
        uint64_t generation = document->generation();
        // -2: found in the copy by its object number, without the lock.
        int index = bytes && !changed ? pageIndex(ctx, engine) : -1;
        if (bytes && changed && !t_worker.holds(document, generation, bytes)) {
            // The copy is opened without holding up the others.
            guard.unlock();
            turn.unlock();
            const bool opened = haveWorkerCopy(document, generation, bytes, password);
            mark = Clock::now();
            turn.lock();
            guard.lock();
            g_timings.lockWait += nanosSince(mark);
            changed = false;
            bytes = opened && engine->isCurrent() ? document->unchangedBytes(ctx, &password, &changed) : nullptr;
            generation = document->generation();
            if (bytes && !changed)
                index = pageIndex(ctx, engine);
        }
        if (changed && t_worker.holds(document, generation, bytes) && !pdf_was_repaired(t_worker.ctx, t_worker.doc)) {
            if (document->pageChanges().unchanged(ctx, document->pdf(), generation, objectNumber, t_worker.ctx,
                                                  t_worker.doc, bytes.get()))
                index = -2;
        }
        if (bytes && index != -1) {
            guard.unlock();
            turn.unlock();
            mark = Clock::now();
            // The thread's copy is open for a changed document.
            if (index == -2)
                index = copyPageIndex(objectNumber);
            const bool drawn = index >= 0
                               && renderFromWorkerCopy(ctx, document, index, objectNumber, generation,
                                                       std::move(bytes), password, params, target, pause, result);
            std::fill(password.begin(), password.end(), '\0');
            g_timings.draw += nanosSince(mark);
            if (drawn) {
                ++g_timings.fromCopies;
                return true;
            }
            mark = Clock::now();
            turn.lock();
            guard.lock();
            g_timings.lockWait += nanosSince(mark);
        }
        std::fill(password.begin(), password.end(), '\0');
    }
    mark = Clock::now();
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
    g_timings.record += nanosSince(mark);
    if (!list) {
        *result = stopped ? DrawResult::Stopped : DrawResult::Failed;
        return true;
    }
    mark = Clock::now();
    *result = drawListIntoPixmap(ctx, list, target, pause);
    g_timings.draw += nanosSince(mark);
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

namespace nsVellum {

TPDFRenderTimings GetPdfRenderTimings()
{
    const engine::Timings &t = engine::g_timings;
    TPDFRenderTimings answer;
    answer.renders = t.renders;
    answer.fromCopies = t.fromCopies;
    answer.lockWaitSeconds = double(t.lockWait) / 1e9;
    answer.recordSeconds = double(t.record) / 1e9;
    answer.drawSeconds = double(t.draw) / 1e9;
    answer.copyOpenSeconds = double(t.copyOpen) / 1e9;
    answer.copiesOpened = t.copiesOpened;
    answer.copiesAhead = t.copiesAhead;
    return answer;
}

void ResetPdfRenderTimings()
{
    engine::Timings &t = engine::g_timings;
    t.renders = 0;
    t.fromCopies = 0;
    t.lockWait = 0;
    t.record = 0;
    t.draw = 0;
    t.copyOpen = 0;
    t.copiesOpened = 0;
    t.copiesAhead = 0;
}

bool PrepareRenderCopy(IPDFDocument *document)
{
    if (!document) {
        engine::setLastError(Result::InvalidPointer);
        return false;
    }
    return engine::prepareWorkerCopy(engine::EngineDocument::from(document));
}

} // namespace nsVellum
