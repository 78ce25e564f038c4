#pragma once
// Reaching the MuPDF objects behind a page or a form of the engine, under
// the lock of their document.

#include "RenderCore.h"

#include <functional>

namespace nsVellum {
class IPDFDocPage;
class IPDFUnknown;
} // namespace nsVellum

namespace nsVellum::engine {

class EngineDocument;

// The document and page-dictionary object number behind an engine page;
// false (last error set) for a page that is not the engine's own.
bool pageLocation(IPDFDocPage *page, EngineDocument **document, int *objectNumber);

using DrawBody = std::function<bool(fz_context *ctx, const DrawSource &source)>;

// Loads the page and calls body with it while holding its document's lock;
// false (last error set) when the page cannot be reached, else body's answer.
bool withPageSource(IPDFDocPage *page, const DrawBody &body);

// Renders the page into the pixmap. With the document's lock free, the page
// is drawn under it. When another thread holds it, the page is recorded
// under the lock and drawn after releasing it, so that threads rendering
// pages of one document rasterise at the same time.
bool renderPageIntoPixmap(IPDFDocPage *page, const DrawParams &params, fz_pixmap *target, IPDFRenderPause *pause,
                          DrawResult *result);

// The same for the engine object of a form XObject (an IPDFForm of the
// engine's own); false (last error set) for anything else, for a form of a
// document closed since, and for a form that is not a drawable form stream.
bool withFormSource(IPDFUnknown *form, const DrawBody &body);

} // namespace nsVellum::engine
