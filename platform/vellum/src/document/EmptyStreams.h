#pragma once
// MuPDF's writer gives an empty stream encrypted with AES the length of an
// IV and a padding block but writes no bytes for it, so readers meet a
// stream cut short. Before such a save, each empty stream is given the same
// empty content as deflated data, which encrypts like any other stream.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace nsVellum::engine {

// Deflates the empty streams when the save writes AES; false (with the error
// reported) when that fails.
bool prepareEmptyStreamsForSave(fz_context *ctx, pdf_document *doc, int doEncrypt);

// Whether a save with MuPDF's `doEncrypt` choice writes AES-encrypted streams.
bool savesWithAes(fz_context *ctx, pdf_document *doc, int doEncrypt);

// Gives every stream without data an empty deflated body (its decoded
// content stays empty). Throws on failure.
void deflateEmptyStreams(fz_context *ctx, pdf_document *doc);

} // namespace nsVellum::engine
