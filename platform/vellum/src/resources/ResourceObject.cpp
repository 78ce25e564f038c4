/*
 * Holds a counted reference to one PDF object while the handle lives, and tallies live handles per
 * object number in a map on the document, under the document's lock.
 */
#include "ResourceObject.h"

namespace nsVellum::engine {

ResourceObject::ResourceObject(ResourceDocPtr doc, pdf_obj *obj) : m_doc(std::move(doc))
{
    if (fz_context *ctx = threadContext()) {
        auto guard = m_doc->lock();
        m_obj = pdf_keep_obj(ctx, obj);
        if (pdf_is_indirect(ctx, m_obj))
            ++m_doc->liveHandles()[pdf_to_num(ctx, m_obj)];
    }
}

ResourceObject::~ResourceObject()
{
    if (fz_context *ctx = threadContext()) {
        auto guard = m_doc->lock();
        if (pdf_is_indirect(ctx, m_obj)) {
            auto it = m_doc->liveHandles().find(pdf_to_num(ctx, m_obj));
            // The entry goes with its last handle: a count of 2 drops to 1 and stays, a count of 1
            // drops to 0 and is erased.
            if (it != m_doc->liveHandles().end() && --it->second <= 0)
                m_doc->liveHandles().erase(it);
        }
        pdf_drop_obj(ctx, m_obj);
    }
}

uint64_t ResourceObject::objectNumber() const
{
    fz_context *ctx = threadContext();
    return ctx ? uint64_t(pdf_to_num(ctx, m_obj)) : 0;
}

} // namespace nsVellum::engine
