#pragma once
// Copies of page dictionaries, within one document or into another, with
// their annotations and form widgets; and removed pages put back as they were.

#include <mupdf/pdf.h>

#include <cstddef>

namespace nsVellum::engine {

// Copies pages of src (object numbers) to dst from position `at` on;
// answers the object number of the last copy, 0 on failure (copies made
// before a failure stay). Annotations come along with /P pointing at the
// copy; widgets join the target's form; link destinations into pages that
// were not copied are dropped.
int copyPages(fz_context *ctx, pdf_document *dst, pdf_document *src, const int *sourceNumbers, size_t count, int at);

// Puts the page dictionary `objectNumber` of doc, no longer in its page
// tree, back at `at`: the same object with its annotations. False when the
// object is not a page dictionary.
bool reinsertPage(fz_context *ctx, pdf_document *doc, int objectNumber, int at);

} // namespace nsVellum::engine
