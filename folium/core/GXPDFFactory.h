#pragma once
// The process's one engine factory, and the creation of the model objects
// that wrap what it makes.

#include "GXPDFObject.h"

#include <vellum/Factory.h>
#include <vellum/Ref.h>

#include <functional>
#include <memory>
#include <mutex>

class GXPDFContentRender;
class GXPDFDocMerge;
class GXPDFDocument;
class GXPDFFDocument;
class GXPDFTaggedFactory;
class GXPDFRedaction;

class GXPDFFactory : public GXPDFObject {
public:
    // Makes a new engine factory, owned by the caller; null on refusal.
    using EngineCreator = std::function<nsVellum::IPDFFactory *()>;

    // Makes the shared factory on first successful use: exactly once even
    // under concurrent first calls; after a refusal the next call tries again.
    class Share {
    public:
        explicit Share(EngineCreator creator);
        std::shared_ptr<GXPDFFactory> get();

    private:
        std::mutex m_mutex;
        EngineCreator m_creator;
        std::shared_ptr<GXPDFFactory> m_factory;
    };

    // Wraps the engine factory, adding a reference.
    explicit GXPDFFactory(nsVellum::IPDFFactory *pdfObject);

    // The shared factory (made once, never destroyed), or null when the
    // engine gives none.
    static std::shared_ptr<GXPDFFactory> shareFactory();
    // Replaces how the shared factory asks the engine for a factory, for its
    // attempts still to come (null restores the engine's CreateFactory).
    static void setEngineCreator(EngineCreator creator);
    // The first-use sequence: a first factory switches the engine to the C
    // runtime heap and is released; a second one is wrapped.
    static std::shared_ptr<GXPDFFactory> makeShared(const EngineCreator &creator);

    nsVellum::IPDFFactory *pdfFactory() const { return pdfObjectAs<nsVellum::IPDFFactory>(); }

    // Each answers a new model object over a new engine object, or null.
    std::shared_ptr<GXPDFDocument> createDocument() const;
    std::shared_ptr<GXPDFDocMerge> createDocMerge() const;
    std::shared_ptr<GXPDFContentRender> createRender() const;
    std::shared_ptr<GXPDFFDocument> createFdfDocument() const;
    std::shared_ptr<GXPDFTaggedFactory> createTaggedFactory() const;
    // Not through the engine factory: a plug-in factory is made, asked for one
    // redaction object and released.
    std::shared_ptr<GXPDFRedaction> createRedaction() const;

    // Asks the engine factory with `create` and wraps its answer in a new
    // Model, which takes its own reference; the engine's is released.
    template <class Model, class Engine>
    std::shared_ptr<Model> createWrapped(Engine *(nsVellum::IPDFFactory::*create)()) const
    {
        nsVellum::IPDFFactory *factory = pdfFactory();
        if (!factory)
            return nullptr;
        auto engine = nsVellum::Ref<Engine>::adopt((factory->*create)());
        if (!engine) {
            logEngineFailure("createWrapped");
            return nullptr;
        }
        return std::make_shared<Model>(engine.get());
    }
};
