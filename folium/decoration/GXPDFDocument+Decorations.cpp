/*
 * Creates the document's decoration managers on demand and keeps one of each in the document. The
 * NotInit methods give the manager as it is, while the plain ones also run initialize, so its
 * items are loaded before the caller reads them. Both give null as long as there is no engine
 * manager to wrap.
 */
#include "document/GXPDFDocument.h"

#include "GXPDFBackgroundManager.h"
#include "GXPDFBatesNumberManager.h"
#include "GXPDFHeaderFooterManager.h"
#include "GXPDFWatermarkManager.h"

#include <vellum/Document.h>
#include <vellum/Ref.h>

namespace {
// Made once from the engine's manager; asked again while the engine gives none.
template <class Model, class Engine>
std::shared_ptr<Model> &makeManager(std::shared_ptr<Model> &slot, nsVellum::IPDFDocument *document,
                                    Engine *(nsVellum::IPDFDocument::*get)(), GXPDFDocument *owner)
{
    // slot refers to the document's own member, so the assignment stores the new manager and the
    // next call finds it.
    if (!slot && document) {
        auto engine = nsVellum::Ref<Engine>::adopt((document->*get)());
        if (engine)
            slot = std::make_shared<Model>(engine.get(), owner);
    }
    return slot;
}
} // namespace

std::shared_ptr<GXPDFWatermarkManager> GXPDFDocument::watermarkManagerNotInit()
{
    return makeManager(m_watermarkManager, pdfDocumentObject(), &nsVellum::IPDFDocument::GetWatermarkManager, this);
}
std::shared_ptr<GXPDFBackgroundManager> GXPDFDocument::backgroundManagerNotInit()
{
    return makeManager(m_backgroundManager, pdfDocumentObject(), &nsVellum::IPDFDocument::GetBackgroundManager, this);
}
std::shared_ptr<GXPDFHeaderFooterManager> GXPDFDocument::headerFooterManagerNotInit()
{
    return makeManager(m_headerFooterManager, pdfDocumentObject(), &nsVellum::IPDFDocument::GetHeaderFooterManager,
                       this);
}
std::shared_ptr<GXPDFBatesNumberManager> GXPDFDocument::batesNumberManagerNotInit()
{
    return makeManager(m_batesNumberManager, pdfDocumentObject(), &nsVellum::IPDFDocument::GetBatesNumberManager,
                       this);
}

// As in the three methods below, initialize runs at each call, and its result is not passed on: a
// manager is returned even if the load failed.
std::shared_ptr<GXPDFWatermarkManager> GXPDFDocument::watermarkManager()
{
    auto m = watermarkManagerNotInit();
    if (m)
        m->initialize(nullptr);
    return m;
}
std::shared_ptr<GXPDFBackgroundManager> GXPDFDocument::backgroundManager()
{
    auto m = backgroundManagerNotInit();
    if (m)
        m->initialize(nullptr);
    return m;
}
std::shared_ptr<GXPDFHeaderFooterManager> GXPDFDocument::headerFooterManager()
{
    auto m = headerFooterManagerNotInit();
    if (m)
        m->initialize(nullptr);
    return m;
}
// Bates numbers keep no list, so each call here loads them again, and indexes taken earlier may no
// longer fit.
std::shared_ptr<GXPDFBatesNumberManager> GXPDFDocument::batesNumberManager()
{
    auto m = batesNumberManagerNotInit();
    if (m)
        m->initialize(nullptr);
    return m;
}
