#pragma once
// Parses a content stream into content items through a pdf_processor of our
// own run by pdf_process_contents. Form XObjects are placed, not descended.

#include "ContentModel.h"

namespace nsVellum::engine::content {

// Appends the items of the stream (or array of streams) to `out`; false
// when MuPDF gave up (items read before the damage are kept). Never throws.
// `base` is the matrix the stream starts under (a page's user unit).
bool parseContent(fz_context *ctx, pdf_document *doc, pdf_obj *resources, pdf_obj *contents,
                  std::vector<ItemPtr> &out, const fz_matrix &base = fz_identity);

// Artifact kind of a marked-content property list (0 when not an artifact).
uint32_t artifactKind(fz_context *ctx, pdf_obj *properties);

} // namespace nsVellum::engine::content
