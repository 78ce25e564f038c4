/*
 * Creates the engine's factory and wraps the documents, merges, renderers and redactions made with
 * it. shareFactory builds one factory on first demand and returns that same one afterwards. A
 * creator given to setEngineCreator is looked up only while that factory is being made, so it must
 * be set before the first successful shareFactory call. Redactions come from a separate redaction
 * factory created for each request.
 */
#include "GXPDFFactory.h"

#include "inkout/CRedactionFactory.h"
#include "render/GXPDFContentRender.h"
#include "merge/GXPDFDocMerge.h"
#include "document/GXPDFDocument.h"
#include "merge/GXPDFFDocument.h"
#include "redaction/GXPDFRedaction.h"

#include <vellum/Document.h>

namespace {

std::mutex &creatorMutex()
{
    // Allocated once and never deleted, so it can still be used while other static objects are
    // destroyed at exit.
    static auto *mutex = new std::mutex;
    return *mutex;
}

GXPDFFactory::EngineCreator &replacedCreator()
{
    static auto *creator = new GXPDFFactory::EngineCreator;
    return *creator;
}

nsVellum::IPDFFactory *currentCreator()
{
    GXPDFFactory::EngineCreator creator;
    {
        // Only the copy is made under the lock; the creator runs after it is released and may
        // therefore call setEngineCreator without blocking itself.
        std::lock_guard lock(creatorMutex());
        creator = replacedCreator();
    }
    return creator ? creator() : CreateFactory();
}

} // namespace

GXPDFFactory::Share::Share(EngineCreator creator)
    : m_creator(std::move(creator))
{
}

std::shared_ptr<GXPDFFactory> GXPDFFactory::Share::get()
{
    // The lock is held while the factory is made, so two threads cannot each make one. A null
    // result is not kept, and the next call tries again.
    std::lock_guard lock(m_mutex);
    if (!m_factory)
        m_factory = makeShared(m_creator);
    return m_factory;
}

GXPDFFactory::GXPDFFactory(nsVellum::IPDFFactory *pdfObject)
    : GXPDFObject(pdfObject)
{
}

std::shared_ptr<GXPDFFactory> GXPDFFactory::makeShared(const EngineCreator &creator)
{
    if (!creator)
        return nullptr;
    {
        // This first factory serves only to set the engine's property to 1 and is released at the
        // end of the block, before the second is made. The creator therefore runs twice and must
        // hand over a new reference each time.
        auto first = nsVellum::Ref<nsVellum::IPDFFactory>::adopt(creator());
        if (!first)
            return nullptr;
        void *address = nullptr;
        // An engine that does not offer the property is no error; the step is skipped.
        if (first->QueryProperty(nsVellum::use_crt_heap_guid, &address) && address)
            *static_cast<int32_t *>(address) = 1;
    }
    auto second = nsVellum::Ref<nsVellum::IPDFFactory>::adopt(creator());
    if (!second)
        return nullptr;
    return std::make_shared<GXPDFFactory>(second.get());
}

std::shared_ptr<GXPDFFactory> GXPDFFactory::shareFactory()
{
    static auto *share = new Share([] { return currentCreator(); });
    return share->get();
}

void GXPDFFactory::setEngineCreator(EngineCreator creator)
{
    std::lock_guard lock(creatorMutex());
    replacedCreator() = std::move(creator);
}

std::shared_ptr<GXPDFDocument> GXPDFFactory::createDocument() const
{
    return createWrapped<GXPDFDocument>(&nsVellum::IPDFFactory::CreateDocument);
}

std::shared_ptr<GXPDFDocMerge> GXPDFFactory::createDocMerge() const
{
    return createWrapped<GXPDFDocMerge>(&nsVellum::IPDFFactory::CreateDocMerge);
}

std::shared_ptr<GXPDFContentRender> GXPDFFactory::createRender() const
{
    return createWrapped<GXPDFContentRender>(&nsVellum::IPDFFactory::CreateRender);
}

std::shared_ptr<GXPDFFDocument> GXPDFFactory::createFdfDocument() const
{
    return createWrapped<GXPDFFDocument>(&nsVellum::IPDFFactory::CreateFdfDocument);
}

std::shared_ptr<GXPDFRedaction> GXPDFFactory::createRedaction() const
{
    auto factory = nsVellum::Ref<nsVellum::IPDFRedactionFactory>::adopt(CreateRedactionFactory());
    if (!factory)
        return nullptr;
    int32_t code = 0;
    auto redaction = nsVellum::Ref<nsVellum::IPDFRedaction>::adopt(factory->CreateRedactionObj(&code));
    if (!redaction)
        return nullptr;
    // The wrapper needs its own reference, as both local ones are released on return.
    return std::make_shared<GXPDFRedaction>(redaction.get());
}
