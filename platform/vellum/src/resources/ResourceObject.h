#pragma once
// A handle's own reference to one object of a document's resources (an
// image or form XObject), dropped with the document locked.

#include "ResourceDoc.h"

#include <cstdint>

namespace nsVellum::engine {

class ResourceObject {
public:
    pdf_obj *object() const { return m_obj; }
    const ResourceDocPtr &doc() const { return m_doc; }

protected:
    ResourceObject(ResourceDocPtr doc, pdf_obj *obj);
    ~ResourceObject();
    ResourceObject(const ResourceObject &) = delete;
    ResourceObject &operator=(const ResourceObject &) = delete;

    // The object number; 0 without a context.
    uint64_t objectNumber() const;

    ResourceDocPtr m_doc;
    pdf_obj *m_obj = nullptr;
};

} // namespace nsVellum::engine
