#include "ResourceObject.h"

namespace nsVellum::engine {

ResourceObject::ResourceObject(DocHandlePtr doc, pdf_obj *obj) : m_doc(std::move(doc))
{
    if (fz_context *ctx = threadContext())
        m_obj = pdf_keep_obj(ctx, obj);
}

ResourceObject::~ResourceObject()
{
    if (fz_context *ctx = threadContext()) {
        auto guard = m_doc->lock();
        pdf_drop_obj(ctx, m_obj);
    }
}

uint64_t ResourceObject::objectNumber() const
{
    fz_context *ctx = threadContext();
    return ctx ? uint64_t(pdf_to_num(ctx, m_obj)) : 0;
}

} // namespace nsVellum::engine
