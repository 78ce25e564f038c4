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

// The same for the engine object of a form XObject. Forms belong to the
// content area of the engine, which defines this; until it does, forms
// cannot be reached (weak fallback).
bool withFormSource(IPDFUnknown *form, const DrawBody &body);

} // namespace nsVellum::engine
