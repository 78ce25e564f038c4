#pragma once
// Font programs embedded from system fonts go into a saved file cut down to
// the glyphs the document shows; the document keeps the full programs.

#include <mupdf/fitz.h>

namespace nsVellum::engine {

class EngineDocument;

// Subsets the embedded programs of the document for the write that follows;
// the caller holds the document's lock. Answers whether there is anything to
// restore afterwards. A failed subset leaves the programs whole or restorable.
bool subsetFontsForSave(fz_context *ctx, EngineDocument *document);
// Puts the full programs back after the write.
void restoreFontsAfterSave(fz_context *ctx, EngineDocument *document);

} // namespace nsVellum::engine
