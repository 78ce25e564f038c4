#pragma once
// Drawing a page or a form XObject of a MuPDF document into a device target.
// The caller holds the document's lock for the whole call.

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace nsVellum {
class IPDFRenderPause;
}

namespace nsVellum::engine {

class EnginePixmap;

// What is drawn: a loaded page, or a form XObject of a document.
struct DrawSource {
    pdf_document *doc = nullptr;
    pdf_page *page = nullptr;
    pdf_obj *xobject = nullptr;
};

struct DrawParams {
    int32_t contentKind = 1;
    int32_t usageKind = 0;
    // From page space (points, y up) to device pixels.
    fz_matrix matrix = fz_identity;
    // Widgets left out of a screen render, sorted; null or empty: none.
    std::shared_ptr<const std::vector<uint64_t>> skippedWidgets;
};

enum class DrawResult { Done, Stopped, Failed };

// From MuPDF's page space to device, given our matrix from PDF page space
// in points (the page's user unit applied).
fz_matrix pageRunMatrix(fz_context *ctx, pdf_page *page, fz_matrix matrix);

// Draws into the pixmap (already positioned at device pixel 0, 0).
DrawResult drawIntoPixmap(fz_context *ctx, const DrawSource &source, const DrawParams &params, fz_pixmap *target,
                          IPDFRenderPause *pause);

// Records the drawing into a display list (under the document's lock) so
// that it can be drawn after the lock is released. Null when it failed or
// the pause stopped it (*stopped set).
fz_display_list *recordDrawing(fz_context *ctx, const DrawSource &source, const DrawParams &params,
                               IPDFRenderPause *pause, bool *stopped);
// Draws a recorded list into the pixmap; needs no document lock.
DrawResult drawListIntoPixmap(fz_context *ctx, fz_display_list *list, fz_pixmap *target, IPDFRenderPause *pause);
// Runs a recorded list through the device (the pause in front of it) and
// closes the device; the caller drops it.
DrawResult drawListIntoDevice(fz_context *ctx, fz_display_list *list, fz_device *target, IPDFRenderPause *pause);

// The device-pixel bounds of what the source covers under the matrix.
bool drawBounds(fz_context *ctx, const DrawSource &source, fz_matrix matrix, fz_rect *bounds);

} // namespace nsVellum::engine
