#include "core/DocHandle.h"

#include "document/EngineDocument.h"

namespace nsVellum::engine {
namespace {

std::mutex g_registryMutex;
// One handle per open MuPDF document, listed while an object holds it. The
// handle keeps its pdf_document, so a key cannot be reused while listed.
// A handle's destructor takes this mutex and the document lock: no handle
// may be released while the mutex is held (copies taken under it are
// released after it is unlocked).
std::map<pdf_document *, std::weak_ptr<DocHandle>> g_registry;

} // namespace

DocHandle::ProgramBytes::ProgramBytes(fz_context *ctx, fz_buffer *adopted)
    : m_buffer(adopted, [](fz_buffer *b) {
          if (fz_context *c = threadContext())
              fz_drop_buffer(c, b);
      })
{
    unsigned char *data = nullptr;
    m_size = adopted ? fz_buffer_storage(ctx, adopted, &data) : 0;
    m_data = data;
}

DocHandle::DocHandle(EngineDocument *engine, pdf_document *pdf, uint64_t generation)
    : m_owner(Ref<IPDFDocument>::retain(engine)), m_engine(engine), m_generation(generation)
{
    if (fz_context *ctx = threadContext())
        m_pdf = pdf_keep_document(ctx, pdf);
}

DocHandle::~DocHandle()
{
    {
        std::lock_guard<std::mutex> guard(g_registryMutex);
        auto it = g_registry.find(m_pdf);
        if (it != g_registry.end() && it->second.expired())
            g_registry.erase(it);
    }
    if (fz_context *ctx = threadContext()) {
        auto guard = lock();
        for (auto &[number, font] : m_loadedFonts)
            pdf_drop_font(ctx, font);
        pdf_drop_document(ctx, m_pdf);
    }
}

std::unique_lock<std::recursive_mutex> DocHandle::lock() const
{
    return std::unique_lock(m_engine->lock());
}

bool DocHandle::alive() const
{
    return m_engine->pdf() == m_pdf && m_engine->generation() == m_generation;
}

DocHandle::Locked DocHandle::lockAlive() const
{
    Locked locked;
    fz_context *ctx = threadContext();
    if (!ctx)
        return locked;
    locked.guard = lock();
    if (alive())
        locked.ctx = ctx;
    else
        setLastError(Result::InvalidOperation);
    return locked;
}

std::shared_ptr<DocHandle> DocHandle::of(IPDFDocument *document)
{
    if (!document) {
        setLastError(Result::InvalidPointer);
        return nullptr;
    }
    EngineDocument *engine = EngineDocument::from(document);
    if (!engine) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> docGuard(engine->lock());
    pdf_document *pdf = engine->pdf();
    if (!pdf || !threadContext()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // A listed handle is copied under the registry mutex and released after
    // it: should it be another generation's, this may be its last reference.
    // The document lock, held here, keeps other lookups of this document out
    // between the two guarded steps.
    std::shared_ptr<DocHandle> listed;
    {
        std::lock_guard<std::mutex> guard(g_registryMutex);
        listed = g_registry[pdf].lock();
    }
    if (listed && listed->m_generation == engine->generation())
        return listed;
    std::shared_ptr<DocHandle> made(new DocHandle(engine, pdf, engine->generation()));
    if (!made->m_pdf)
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(g_registryMutex);
        g_registry[pdf] = made;
    }
    return made;
}

std::shared_ptr<DocHandle> DocHandle::existing(EngineDocument *engine)
{
    if (!engine || !engine->pdf())
        return nullptr;
    std::shared_ptr<DocHandle> listed; // released after the guard, as in of()
    {
        std::lock_guard<std::mutex> guard(g_registryMutex);
        auto it = g_registry.find(engine->pdf());
        if (it != g_registry.end())
            listed = it->second.lock();
    }
    if (listed && listed->m_generation == engine->generation())
        return listed;
    return nullptr;
}

} // namespace nsVellum::engine
