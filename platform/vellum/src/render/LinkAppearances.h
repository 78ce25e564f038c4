#pragma once
// MuPDF loads no Link annotations as annotations and so never draws their
// appearance streams; other readers do. This draws the normal appearance of
// each link of a page the way MuPDF draws other annotations' appearances.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace nsVellum::engine {

// ctm: from MuPDF's page space (as the page runners take it) to the device.
// A link that cannot be drawn is passed over; the caller holds the lock.
void runLinkAppearances(fz_context *ctx, pdf_page *page, fz_device *dev, fz_matrix ctm, const char *usage,
                        fz_cookie *cookie);

} // namespace nsVellum::engine
