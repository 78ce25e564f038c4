#pragma once
// What the document-wide handles (information, security, form, page list)
// share: the document, retained while the handle lives, and the generation
// the handle was made in, so a closed or reopened document is noticed.

#include "EngineDocument.h"
#include "core/EngineContext.h"

#include <mutex>

namespace nsVellum::engine {

template <class Interface>
class EngineDocPart : public CPdfUnknown<Interface> {
protected:
    explicit EngineDocPart(EngineDocument *document) : m_document(document), m_generation(document->generation())
    {
        m_document->retain();
    }
    ~EngineDocPart() override { m_document->Release(); }

    // The handle a create() made with new (std::nothrow); a failed allocation
    // is reported as the engine's out-of-memory error.
    template <class Part>
    static Part *created(Part *part)
    {
        if (!part)
            setLastError(Result::OutOfMemory);
        return part;
    }

    EngineDocument *m_document;
    uint64_t m_generation;
};

// Inside a member of an EngineDocPart: locks the document and binds ctx and
// doc, or answers `failure` (InvalidOperation) when the document this handle
// was made for is no longer open.
#define DOC_PART_LOCK_OR(failure)                                                                          \
    std::lock_guard<std::recursive_mutex> guard(m_document->lock());                                      \
    fz_context *ctx = threadContext();                                                                     \
    pdf_document *doc = m_document->pdf();                                                                 \
    if (!ctx || !doc || m_document->generation() != m_generation) {                                       \
        setLastError(Result::InvalidOperation);                                                            \
        return failure;                                                                                    \
    }

} // namespace nsVellum::engine
