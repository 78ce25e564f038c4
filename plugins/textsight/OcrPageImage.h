#pragma once
// A page drawn as the recognition reads it.

#include <cstdint>
#include <vector>

namespace nsVellum {
class IPDFDocPage;
class IPDFRender;
} // namespace nsVellum

namespace nsGXPDF::nsOcr {

// The resolution pages are drawn at for recognition.
constexpr int kOcrPageDpi = 144;

// 144 dpi of the page as displayed (a turned page drawn upright), its
// content only (annotations and fields keep their own text), into `samples`
// as rows of B G R 255 from the top, no padding. False when it cannot be
// drawn.
bool DrawOcrPageImage(nsVellum::IPDFRender *render, nsVellum::IPDFDocPage *page, std::vector<uint8_t> *samples,
                      int32_t *width, int32_t *height);

} // namespace nsGXPDF::nsOcr
