#pragma once
// A handle's own hold on one object of a document's resources (an image,
// form XObject or shading).

#include "core/DocObject.h"
#include "document/EngineDocument.h"

#include <cstdint>

namespace nsVellum::engine {

class ResourceObject {
public:
    pdf_obj *object() const { return m_object.get(); }
    const DocHandlePtr &doc() const { return m_object.doc(); }

protected:
    ResourceObject(DocHandlePtr doc, pdf_obj *obj) : m_object(std::move(doc), obj) {}
    ~ResourceObject() = default;
    ResourceObject(const ResourceObject &) = delete;
    ResourceObject &operator=(const ResourceObject &) = delete;

    // The object number; 0 for a direct object.
    uint64_t objectNumber() const { return uint64_t(m_object.number()); }

    DocObject m_object;
};

} // namespace nsVellum::engine
