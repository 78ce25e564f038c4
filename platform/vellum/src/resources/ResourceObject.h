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
    // Counted in the handle's live handles while it lives.
    ResourceObject(DocHandlePtr doc, pdf_obj *obj) : m_object(std::move(doc), obj)
    {
        auto guard = this->doc()->lock();
        if (const int num = m_object.number())
            ++this->doc()->liveHandles()[num];
    }
    ~ResourceObject()
    {
        auto guard = doc()->lock();
        auto &live = doc()->liveHandles();
        if (auto it = live.find(m_object.number()); it != live.end() && --it->second <= 0)
            live.erase(it);
    }
    ResourceObject(const ResourceObject &) = delete;
    ResourceObject &operator=(const ResourceObject &) = delete;

    // The object number; 0 for a direct object.
    uint64_t objectNumber() const { return uint64_t(m_object.number()); }

    DocObject m_object;
};

} // namespace nsVellum::engine
