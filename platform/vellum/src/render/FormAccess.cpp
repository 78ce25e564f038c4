#include "DrawAccess.h"

#include "core/EngineContext.h"
#include "resources/EngineImage.h"

namespace nsVellum::engine {
namespace {

// A form the interpreter can run: a stream with a finite, non-empty box and,
// when present, a six-number matrix. Anything else is refused before drawing
// instead of being drawn as nothing.
bool isDrawableForm(fz_context *ctx, pdf_obj *form)
{
    bool drawable = false;
    fz_var(drawable);
    fz_try(ctx)
    {
        if (pdf_is_stream(ctx, form)) {
            pdf_obj *box = pdf_dict_get(ctx, form, PDF_NAME(BBox));
            pdf_obj *matrix = pdf_dict_get(ctx, form, PDF_NAME(Matrix));
            const bool boxOk = pdf_array_len(ctx, box) == 4 && !fz_is_empty_rect(pdf_to_rect(ctx, box));
            const bool matrixOk = !matrix || pdf_array_len(ctx, matrix) == 6;
            drawable = boxOk && matrixOk;
        }
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return false;
    }
    if (!drawable)
        setLastError(Result::Format);
    return drawable;
}

} // namespace

bool withFormSource(IPDFUnknown *form, const DrawBody &body)
{
    auto *engine = form ? dynamic_cast<EngineForm *>(form) : nullptr;
    fz_context *ctx = threadContext();
    if (!engine || !ctx) {
        setLastError(form ? Result::NotSupported : Result::InvalidPointer);
        return false;
    }
    auto guard = engine->doc()->lock();
    // A form of a document closed or reopened since points at freed objects.
    if (!engine->doc()->alive()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    if (!isDrawableForm(ctx, engine->object()))
        return false;
    DrawSource source;
    source.doc = engine->doc()->pdf();
    source.xobject = engine->object();
    return body(ctx, source);
}

} // namespace nsVellum::engine
