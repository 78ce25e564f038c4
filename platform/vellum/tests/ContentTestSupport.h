#pragma once
// Helpers of the content tests: rendering a page into memory, comparing
// pictures, and forcing a page's content to be written back unchanged.

#include "RenderTestSupport.h"

#include "vellum/Content.h"
#include "vellum/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace contenttest {

using namespace nsVellum;
using namespace rendertest;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // 4 bytes a pixel
};

inline Picture renderPage(IPDFRender *render, IPDFDocPage *page, double dpi)
{
    Picture pic;
    const auto size = page->GetSize();
    const bool swap = page->GetRotation() % 180 != 0;
    pic.width = std::clamp(int(std::lround((swap ? size.height : size.width) * dpi / 72)), 1, 3000);
    pic.height = std::clamp(int(std::lround((swap ? size.width : size.height) * dpi / 72)), 1, 3000);
    pic.pixels.assign(size_t(pic.width) * size_t(pic.height) * 4, 0xff);
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmapOnBuffer(IPDFPixmap::Format32, pic.width, pic.height,
                                                                      pic.pixels.data(), pic.width * 4));
    auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
    render->RenderPage(page, IPDFRender::ContentAll, 0, device.get(),
                       page->GetDisplayMatrix(0, 0, pic.width, pic.height, 0), nullptr);
    return pic;
}

// Share of pixels with a channel off by more than `tolerance` levels.
inline double differingShare(const Picture &a, const Picture &b, int tolerance = 8)
{
    if (a.width != b.width || a.height != b.height)
        return 1;
    size_t off = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > tolerance) {
                ++off;
                break;
            }
    return double(off) / double(a.pixels.size() / 4);
}

// Writes the page's content back from its parsed objects without changing
// any (an identity move of the first object). False for a page without objects.
inline bool regenerate(IPDFDocPage *page)
{
    auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page));
    if (!list || list->GetCount() == 0)
        return false;
    auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
    if (!it->Next())
        return false;
    auto object = Ref<IPDFContentObject>::adopt(it->Get());
    return object && object->Transform(TPDFMatrix<float>());
}

} // namespace contenttest
