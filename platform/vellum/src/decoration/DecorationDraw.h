#pragma once
// Drawing one decoration for one page into a form XObject of the page's size.

#include "DecorationModel.h"
#include "DecorationPass.h"

#include <string>

namespace nsVellum::engine::decoration {

struct PageContext {
    fz_rect box;     // the page as seen: crop box, turned by the page's rotation
    int index = 0;   // 0-based page index
    int count = 1;   // pages of the document
    fz_matrix toPage = fz_identity; // from the space of box to page space
};

// The page as seen, for a page dictionary. May throw.
PageContext seenPage(fz_context *ctx, pdf_obj *page, int index, int count);

// The text a text node shows on that page of the decoration.
std::u32string resolveText(const TextNode &text, const Decoration &decoration, const PageContext &page);

// A new form XObject (indirect, one reference for the caller) drawing the
// decoration on that page, with our /PieceInfo pointing at settings and
// holding record (an indirect array of the page's streams placed with
// it), if any. May throw.
pdf_obj *drawPlacement(fz_context *ctx, pdf_document *doc, const Decoration &decoration, pdf_obj *settings,
                       const PageContext &page, pdf_obj *record = nullptr);


// Points per unit of header/footer margins (a fraction of the page for 2).
float marginPoints(int unit, float value, float pageExtent);

} // namespace nsVellum::engine::decoration
