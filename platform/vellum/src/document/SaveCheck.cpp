/*
 * Opens the written bytes from memory, unlocks them if needed, then compares the expected page
 * count with the root node's own Count and with a count made over the tree. The tests run in that
 * order and stop at the first that fails. A MuPDF error is reported and becomes a false answer
 * instead of reaching the caller.
 */
#include "SaveCheck.h"

#include "EngineDocument.h"
#include "core/EngineContext.h"

namespace nsVellum::engine {

namespace {

// Other readers walk /Root /Pages themselves: it must be a page tree node
// that says how many pages it holds.
bool hasPageTree(fz_context *ctx, pdf_document *doc, int pages)
{
    pdf_obj *tree = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    pdf_obj *count = pdf_dict_get(ctx, tree, PDF_NAME(Count));
    return pdf_is_dict(ctx, tree) && pdf_is_array(ctx, pdf_dict_get(ctx, tree, PDF_NAME(Kids)))
           && pdf_is_int(ctx, count) && pdf_to_int(ctx, count) == pages;
}

} // namespace

bool reopensWithPages(fz_context *ctx, const unsigned char *data, size_t length, const std::string &password,
                      int pages)
{
    fz_stream *stm = nullptr;
    pdf_document *doc = nullptr;
    bool ok = false;
    // These are assigned inside the try and read after it, so they must keep their values across
    // an error jump; the drop calls accept a pointer still null.
    fz_var(stm);
    fz_var(doc);
    fz_var(ok);
    fz_try(ctx)
    {
        stm = fz_open_memory(ctx, data, length);
        doc = pdf_open_document_with_stream(ctx, stm);
        const bool opens = !pdf_needs_password(ctx, doc) || pdf_authenticate_password(ctx, doc, password.c_str());
        ok = opens && pdf_is_dict(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)))
             && hasPageTree(ctx, doc, pages) && EngineDocument::countPageTree(ctx, doc) == pages;
    }
    fz_always(ctx)
    {
        pdf_drop_document(ctx, doc);
        fz_drop_stream(ctx, stm);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        ok = false;
    }
    return ok;
}

} // namespace nsVellum::engine
