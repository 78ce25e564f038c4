#pragma once
// What the document-wide handles (information, security, form, page list)
// share: the document's handle, which keeps it alive and notices when it was
// closed or opened again.

#include "EngineDocument.h"
#include "core/DocHandle.h"
#include "core/EngineContext.h"

#include <mutex>

namespace nsVellum::engine {

template <class Interface>
class EngineDocPart : public CPdfUnknown<Interface> {
protected:
    explicit EngineDocPart(EngineDocument *document) : m_doc(DocHandle::of(document)), m_document(document) {}
    ~EngineDocPart() override = default;

    // The handle a create() made with new (std::nothrow); null for a failed
    // allocation (the engine's out-of-memory error) or when the document has
    // nothing open (the error DocHandle::of set).
    template <class Part>
    static Part *created(Part *part)
    {
        if (!part) {
            setLastError(Result::OutOfMemory);
            return nullptr;
        }
        if (!static_cast<EngineDocPart *>(part)->m_doc) {
            part->Release();
            return nullptr;
        }
        return part;
    }

    DocHandlePtr m_doc;
    EngineDocument *m_document; // the engine document of m_doc
};

// Inside a member of an EngineDocPart: locks the document and binds ctx and
// doc, or answers `failure` (InvalidOperation) when the document this handle
// was made for is no longer open.
#define DOC_PART_LOCK_OR(failure)                                                                          \
    std::lock_guard<std::recursive_mutex> guard(m_document->lock());                                      \
    fz_context *ctx = threadContext();                                                                     \
    pdf_document *doc = m_document->pdf();                                                                 \
    if (!ctx || !doc || !m_doc->alive()) {                                                                 \
        setLastError(Result::InvalidOperation);                                                            \
        return failure;                                                                                    \
    }

} // namespace nsVellum::engine
