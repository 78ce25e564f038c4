#pragma once
// Writes content items back into a content stream through MuPDF's buffer
// processor: each object in q ... Q restating its clip, matrix, ExtGStates,
// colours and line and text state; marked content is reopened only where
// the stack changes. Non-finite numbers are written as 0.

#include "ContentModel.h"

namespace nsVellum::engine::content {

// A new buffer holding the stream. Inline images become image XObjects
// named fresh in `resources` (the items are updated). Items are in the
// space `base` leads to from the stream's (a page's user unit): the stream
// undoes it first. May throw (MuPDF).
fz_buffer *writeContent(fz_context *ctx, pdf_document *doc, pdf_obj *resources, std::vector<ItemPtr> &items,
                        const fz_matrix &base = fz_identity);

// A name that `kind`'s dictionary in the resources does not use yet, from `prefix`.
std::string freshName(fz_context *ctx, pdf_obj *resources, pdf_obj *kind, const char *prefix);

// A flate-compressed stream object holding the buffer (new indirect reference).
pdf_obj *addCompressedStream(fz_context *ctx, pdf_document *doc, fz_buffer *buffer, pdf_obj *dict);

// Path operators of the points (rectangles as re); non-finite numbers as 0.
void writePath(fz_context *ctx, pdf_processor *proc, const PathData &path);

} // namespace nsVellum::engine::content
