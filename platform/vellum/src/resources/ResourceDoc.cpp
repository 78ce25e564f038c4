/*
 * Hands out shared per-document state through a process-wide table of weak pointers. of() finds or
 * creates a state, existing() only looks one up, and both accept it only if its generation matches
 * the engine's. When the last holder lets go, the destructor unlists the state, then drops its
 * document reference.
 */
#include "ResourceDoc.h"

namespace nsVellum::engine {
namespace {

std::mutex g_registryMutex;
// One state per open MuPDF document, alive while a handle holds it. The
// state keeps its pdf_document, so a key cannot be reused while it is listed.
std::map<pdf_document *, std::weak_ptr<ResourceDoc>> g_registry;

} // namespace

ResourceDoc::ResourceDoc(EngineDocument *engine, pdf_document *pdf, uint64_t generation)
    : m_owner(Ref<IPDFDocument>::retain(engine)), m_engine(engine), m_generation(generation)
{
    if (fz_context *ctx = threadContext())
        m_pdf = pdf_keep_document(ctx, pdf);
}

ResourceDoc::~ResourceDoc()
{
    {
        std::lock_guard<std::mutex> guard(g_registryMutex);
        auto it = g_registry.find(m_pdf);
        // A state of a newer generation may have taken over this key; its entry has not expired
        // and must stay.
        if (it != g_registry.end() && it->second.expired())
            g_registry.erase(it);
    }
    if (fz_context *ctx = threadContext())
        pdf_drop_document(ctx, m_pdf);
}

std::shared_ptr<ResourceDoc> ResourceDoc::of(IPDFDocument *document)
{
    EngineDocument *engine = EngineDocument::from(document);
    if (!engine || !threadContext()) {
        setLastError(Result::InvalidPointer);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> docGuard(engine->lock());
    pdf_document *pdf = engine->pdf();
    if (!pdf) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(g_registryMutex);
    // If the listed state has generation 3 and the engine is at 4, a new state replaces the entry
    // below.
    if (auto existing = g_registry[pdf].lock(); existing && existing->m_generation == engine->generation())
        return existing;
    // The private constructor rules out std::make_shared.
    std::shared_ptr<ResourceDoc> state(new ResourceDoc(engine, pdf, engine->generation()));
    if (!state->m_pdf)
        return nullptr;
    g_registry[pdf] = state;
    return state;
}

std::shared_ptr<ResourceDoc> ResourceDoc::existing(EngineDocument *engine)
{
    if (!engine || !engine->pdf())
        return nullptr;
    std::lock_guard<std::mutex> guard(g_registryMutex);
    // Unlike operator[] in of(), find adds no empty entry.
    auto it = g_registry.find(engine->pdf());
    if (it == g_registry.end())
        return nullptr;
    auto state = it->second.lock();
    return state && state->m_generation == engine->generation() ? state : nullptr;
}

} // namespace nsVellum::engine
