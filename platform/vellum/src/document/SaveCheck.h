#pragma once
// A written document is checked by reading it back before anyone sees it:
// a writer can produce a file that no longer opens with the password that
// opened its source (damaged sources whose repair changed the file
// identifier), and such a save must not be called a success.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <string>

namespace nsVellum::engine {

// Whether the bytes open as a PDF, with `password` where one is needed, and
// have `pages` pages under a page tree whose root has /Kids and that /Count.
bool reopensWithPages(fz_context *ctx, const unsigned char *data, size_t length, const std::string &password,
                      int pages);

} // namespace nsVellum::engine
