#pragma once
// The factory's create operations. Each area of the engine defines its own
// creator in its own source, including this header; the factory refers to
// every one of them, so an area missing from the build fails the link.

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
