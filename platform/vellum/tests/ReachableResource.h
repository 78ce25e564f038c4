#pragma once
// Saving leaves out what nothing reaches: tests that save a resource which no
// page uses yet name it in the first page's resources first.

#include "../src/core/EngineContext.h"
#include "../src/document/EngineDocument.h"
#include "../src/font/EnginePdfFont.h"
#include "../src/resources/ResourceObject.h"

#include <mupdf/pdf.h>

namespace reachable {

inline pdf_obj *objectOf(nsVellum::IPDFFont *font)
{
    auto *impl = dynamic_cast<nsVellum::engine::EnginePdfFont *>(font);
    return impl ? impl->dict() : nullptr;
}

template <class Handle>
pdf_obj *objectOf(Handle *resource)
{
    auto *impl = dynamic_cast<nsVellum::engine::ResourceObject *>(resource);
    return impl ? impl->object() : nullptr;
}

// Names the engine resource `resource` (a font, image or form handle) as
// /category/name in the first page's resources.
template <class Handle>
bool useOnFirstPage(nsVellum::IPDFDocument *document, Handle *resource, const char *category, const char *name)
{
    auto *doc = nsVellum::engine::EngineDocument::from(document);
    pdf_obj *object = objectOf(resource);
    fz_context *ctx = nsVellum::engine::threadContext();
    if (!doc || !doc->pdf() || !object || !ctx)
        return false;
    bool ok = true;
    fz_var(ok);
    fz_var(resource);
    fz_try(ctx)
    {
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc->pdf(), 0);
        pdf_obj *res = pdf_dict_get(ctx, page, PDF_NAME(Resources));
        if (!pdf_is_dict(ctx, res))
            res = pdf_dict_put_dict(ctx, page, PDF_NAME(Resources), 1);
        pdf_obj *cat = pdf_dict_gets(ctx, res, category);
        if (!pdf_is_dict(ctx, cat)) {
            cat = pdf_new_dict(ctx, doc->pdf(), 1);
            pdf_dict_puts_drop(ctx, res, category, cat);
        }
        pdf_dict_puts(ctx, cat, name, object);
    }
    fz_catch(ctx) ok = false;
    return ok;
}

} // namespace reachable
