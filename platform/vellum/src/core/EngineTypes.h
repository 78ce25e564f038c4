/*
 * Maps rectangles and matrices field by field, without normalising or flipping: bottom pairs with
 * y0 and top with y1, so swapping them in one direction only would turn rectangles upside down on
 * a round trip.
 */
#pragma once
// Conversions between the engine's value types and MuPDF's.

#include "vellum/Types.h"

#include <mupdf/fitz.h>

namespace nsVellum::engine {

inline fz_rect toFzRect(const PDFRectF &r) { return fz_make_rect(r.left, r.bottom, r.right, r.top); }

inline PDFRectF fromFzRect(const fz_rect &r)
{
    PDFRectF out;
    out.left = r.x0;
    out.right = r.x1;
    out.bottom = r.y0;
    out.top = r.y1;
    return out;
}

inline fz_matrix toFzMatrix(const TPDFMatrix<float> &m) { return fz_make_matrix(m.a, m.b, m.c, m.d, m.e, m.f); }

inline TPDFMatrix<float> fromFzMatrix(const fz_matrix &f) { return {f.a, f.b, f.c, f.d, f.e, f.f}; }

} // namespace nsVellum::engine
