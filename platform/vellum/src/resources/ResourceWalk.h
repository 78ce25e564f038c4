#pragma once
// Walking a document for its resources. Call with the document locked; these
// may throw (MuPDF errors), so call them inside fz_try.

#include <mupdf/pdf.h>

#include <functional>
#include <set>

namespace nsVellum::engine {

// Object numbers of the fonts and XObjects (images with their masks, forms)
// that pages, their forms and their annotations' appearances refer to.
struct UsedResources {
    std::set<int> fonts;
    std::set<int> xobjects;
};
void collectUsedResources(fz_context *ctx, pdf_document *doc, UsedResources *used);

// Object numbers of the document's objects for which `accept` answers true,
// in object number order. Unreadable objects are passed over.
std::set<int> findObjects(fz_context *ctx, pdf_document *doc, const std::function<bool(pdf_obj *)> &accept);


} // namespace nsVellum::engine
