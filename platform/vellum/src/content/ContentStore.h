#pragma once
// Parsed content per document, keyed by the object number of the page (or
// form XObject) whose content it is, kept under the document's lock. An
// edited model is written back at once, so a page's stream is current
// whenever anything reads it; a model never edited is never written.

#include "ContentModel.h"

#include "document/EngineDocument.h"

#include <map>
#include <memory>

namespace nsVellum::engine::content {

struct ContentKey {
    int object = 0;
    bool form = false;
    bool operator<(const ContentKey &o) const { return object != o.object ? object < o.object : form < o.form; }
};

class ContentStore {
public:
    // The store of the document's current generation (made on first use).
    static ContentStore &of(EngineDocument *document);

    // The model of the page or form, parsed on first use; null when the
    // object is not there. Call with the lock held.
    std::shared_ptr<ContentModel> model(fz_context *ctx, const ContentKey &key);
    // Writes the model back when it changed; true when nothing failed.
    bool commit(fz_context *ctx, const ContentKey &key, ContentModel &model);
    // Forgets the model (the stream was changed behind it).
    void invalidate(const ContentKey &key) { m_models.erase(key); }
    void replace(const ContentKey &key, std::shared_ptr<ContentModel> model) { m_models[key] = std::move(model); }

    // The resources the content's names refer to (borrowed); may be inherited.
    pdf_obj *resources(fz_context *ctx, const ContentKey &key);
    // Resources owned by the page or form itself, made so when inherited or missing.
    pdf_obj *ownResources(fz_context *ctx, const ContentKey &key);

    EngineDocument *document() const { return m_document; }

private:
    explicit ContentStore(EngineDocument *document) : m_document(document) {}
    EngineDocument *m_document;
    uint64_t m_generation = 0;
    std::map<ContentKey, std::shared_ptr<ContentModel>> m_models;
};

} // namespace nsVellum::engine::content
