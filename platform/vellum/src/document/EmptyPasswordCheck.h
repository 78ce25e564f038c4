#pragma once
// Whether the empty password opens a document of the newest (AES-256)
// encryption, found by checking its validation hashes only: MuPDF derives
// the file key with the empty password while opening, and deriving it again
// costs several deliberately slow hashes.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace nsVellum::engine {

// MuPDF's authentication bits for the empty password (2 user, 4 owner, 0
// refused, owner alone counting as refused as MuPDF does); -1 when the
// document is not of revision 5 or 6, its entries are unusable or the
// cryptographic library fails, so that the caller asks MuPDF.
int emptyPasswordBits(fz_context *ctx, pdf_document *doc);

} // namespace nsVellum::engine
