#pragma once
// What actions, outline items and attached files need of their document: the
// MuPDF document (kept alive while any of them lives) and the document's lock.

#include "core/EngineContext.h"

#include "vellum/Document.h"
#include "vellum/Ref.h"

#include <mupdf/pdf.h>

#include <memory>
#include <mutex>

namespace nsVellum::engine {

class DocHandle {
public:
    // The open document behind an engine document; null when none is open.
    static std::shared_ptr<DocHandle> of(IPDFDocument *document);

    DocHandle(IPDFDocument *owner, pdf_document *doc, std::recursive_mutex *mutex);
    ~DocHandle();
    DocHandle(const DocHandle &) = delete;
    DocHandle &operator=(const DocHandle &) = delete;

    pdf_document *pdf() const { return m_pdf; }
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(*m_mutex); }

private:
    Ref<IPDFDocument> m_owner;
    pdf_document *m_pdf = nullptr;
    std::recursive_mutex *m_mutex = nullptr;
};

using DocHandlePtr = std::shared_ptr<DocHandle>;

} // namespace nsVellum::engine
