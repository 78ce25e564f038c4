/*
 * Supplies the engine half of the decoration manager once for all kinds: the calls cast to the
 * kind's own interface and go to that kind's engine manager. The base class stays free of
 * templates and drives these overrides. Where there is no engine manager they answer false, 0 or
 * null, which the base takes as a failure or an empty list.
 */
#pragma once
// The engine calls of one decoration manager, typed for its kind.

#include "GXPDFDecorationCollections.h"
#include "GXPDFDecorationManager.h"

#include <vellum/Ref.h>

template <class EngineManager_, class EngineDecoration, class Model, class CollectionImp>
class GXPDFDecorationManagerOf : public GXPDFDecorationManager {
public:
    GXPDFDecorationManagerOf(EngineManager_ *pdfObject, GXPDFDocument *document)
        : GXPDFDecorationManager(pdfObject, document)
    {
    }
    EngineManager_ *engineManager() const { return pdfObjectAs<EngineManager_>(); }

protected:
    std::shared_ptr<GXPDFTagged> wrap(nsVellum::IPDFTagged *engine) const override
    {
        // The cast is unchecked; it holds because the object comes from this kind's engine
        // manager.
        return std::make_shared<Model>(static_cast<EngineDecoration *>(engine));
    }
    bool engineLoad() override { return engineManager() && engineManager()->Load(nullptr); }
    int32_t engineCount() override { return engineManager() ? engineManager()->GetCount() : 0; }
    nsVellum::IPDFTagged *engineAt(int32_t index) override
    {
        return engineManager() ? engineManager()->GetAt(index) : nullptr;
    }
    // d has to be of this manager's kind. The reference to the returned operation goes to the
    // caller, which adopts it.
    nsVellum::IPDFReversibleOperation *engineAdd(nsVellum::IPDFTagged *d) override
    {
        return engineManager() ? engineManager()->Add(static_cast<EngineDecoration *>(d)) : nullptr;
    }
    nsVellum::IPDFReversibleOperation *engineRemove(nsVellum::IPDFTagged *d) override
    {
        return engineManager() ? engineManager()->Remove(static_cast<EngineDecoration *>(d)) : nullptr;
    }
    nsVellum::IPDFPixmap *enginePreview(nsVellum::IPDFDocPage *page, const nsVellum::TPDFMatrix<float> &m,
                                        nsVellum::IPDFTagged *d,
                                        const QList<std::shared_ptr<GXPDFTagged>> &list) override
    {
        // Entries of another kind, and null ones, drop out here instead of reaching the engine.
        QList<std::shared_ptr<Model>> typed;
        for (const auto &t : list)
            if (auto model = std::dynamic_pointer_cast<Model>(t))
                typed << model;
        // The Ref holds the collection until the preview call has returned.
        auto collection = nsVellum::Ref<CollectionImp>::adopt(new CollectionImp(typed));
        return engineManager() ? engineManager()->Preview(page, m, static_cast<EngineDecoration *>(d), collection.get())
                               : nullptr;
    }
};
