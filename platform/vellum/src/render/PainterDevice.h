#pragma once
// Drawing a recorded page into a painter as vector content, for printing:
// paths stay paths, text stays text in fonts made of the document's glyphs,
// images keep their own resolution and only shadings become images. A page
// that uses what a painter cannot show faithfully (blend modes, soft masks,
// knockout groups, tiling patterns, Type 3 fonts) is drawn as one raster.

#include "RenderCore.h"

#include <mupdf/fitz.h>

class QPainter;

namespace nsVellum {
class IPDFRenderPause;
}

namespace nsVellum::engine {

struct VectorDrawOptions {
    // Raster pixels per painter unit, for shadings and for pages drawn as a
    // raster.
    double rasterScale = 300.0 / 72.0;
    // The part of the painter the page covers (painter units).
    fz_rect area = fz_infinite_rect;
};

// Whether the list needs a raster; notes the glyphs its text uses so that
// their fonts are ready before it is drawn.
bool listNeedsRaster(fz_context *ctx, fz_display_list *list);

// A device drawing into the painter (which must stay active while it is
// used). The list's coordinates are the painter's logical coordinates.
fz_device *newPainterDevice(fz_context *ctx, QPainter *painter, const VectorDrawOptions &options);

// A raster of the list drawn into the painter over the options' area.
DrawResult drawListAsRaster(fz_context *ctx, fz_display_list *list, QPainter *painter,
                            const VectorDrawOptions &options, IPDFRenderPause *pause);

// The list into the painter for printing: as vector content, or as one
// raster when it needs one. Counted for GetPdfPrintCounts.
DrawResult drawListForPrint(fz_context *ctx, fz_display_list *list, QPainter *painter,
                            const VectorDrawOptions &options, IPDFRenderPause *pause);

} // namespace nsVellum::engine
