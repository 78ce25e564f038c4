#pragma once
// A handle's own reference to one object of a document's resources (an
// image or form XObject), dropped with the document locked.

#include "core/DocHandle.h"
#include "document/EngineDocument.h"

#include <cstdint>

namespace nsVellum::engine {

class ResourceObject {
public:
    pdf_obj *object() const { return m_obj; }
    const DocHandlePtr &doc() const { return m_doc; }

protected:
    ResourceObject(DocHandlePtr doc, pdf_obj *obj);
    ~ResourceObject();
    ResourceObject(const ResourceObject &) = delete;
    ResourceObject &operator=(const ResourceObject &) = delete;

    // The object number; 0 without a context.
    uint64_t objectNumber() const;

    DocHandlePtr m_doc;
    pdf_obj *m_obj = nullptr;
};

} // namespace nsVellum::engine
