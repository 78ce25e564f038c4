#include "action/DocHandle.h"

#include "document/EngineDocument.h"

namespace nsVellum::engine {

std::shared_ptr<DocHandle> DocHandle::of(IPDFDocument *document)
{
    EngineDocument *engineDoc = document ? EngineDocument::from(document) : nullptr;
    if (!engineDoc) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    std::lock_guard guard(engineDoc->lock());
    if (!engineDoc->pdf() || !threadContext()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return std::make_shared<DocHandle>(document, engineDoc->pdf(), &engineDoc->lock());
}

DocHandle::DocHandle(IPDFDocument *owner, pdf_document *doc, std::recursive_mutex *mutex)
    : m_owner(Ref<IPDFDocument>::retain(owner)), m_mutex(mutex)
{
    // Kept for as long as any action, item or file of it lives, even when the
    // engine document closes or opens another file meanwhile.
    m_pdf = pdf_keep_document(threadContext(), doc);
}

DocHandle::~DocHandle()
{
    std::lock_guard guard(*m_mutex);
    pdf_drop_document(threadContext(), m_pdf);
}

} // namespace nsVellum::engine
