#pragma once
// The factory's create operations. Each area of the engine defines its own
// creator in its own source; an area not built into this engine leaves the
// weak fallback in Factory.cpp, which answers null with NotImplemented.

namespace nsVellum {
class IPDFDocument;
class IPDFDocMerge;
class IPDFRender;
class IFDFDocument;
class IPDFTaggedFactory;
} // namespace nsVellum

namespace nsVellum::engine {
IPDFDocument *newDocument();
IPDFDocMerge *newDocMerge();
IPDFRender *newRender();
IFDFDocument *newFdfDocument();
IPDFTaggedFactory *newTaggedFactory();
} // namespace nsVellum::engine
