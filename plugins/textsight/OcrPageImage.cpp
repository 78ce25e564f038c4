#include "OcrPageImage.h"

#include <vellum/DocPage.h>
#include <vellum/Render.h>

#include <algorithm>
#include <utility>

namespace nsGXPDF::nsOcr {
namespace {

template <class T>
struct Held {
    T *p = nullptr;
    explicit Held(T *q) : p(q) {}
    ~Held()
    {
        if (p)
            p->Release();
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
};

} // namespace

bool DrawOcrPageImage(nsVellum::IPDFRender *render, nsVellum::IPDFDocPage *page, std::vector<uint8_t> *samples,
                      int32_t *width, int32_t *height)
{
    using namespace nsVellum;
    if (!render || !page || !samples || !width || !height)
        return false;
    TPDFSize<float> size = page->GetSize();
    const int32_t rotation = page->GetRotation();
    if (rotation == 90 || rotation == 270)
        std::swap(size.width, size.height);
    const auto w = int32_t(size.width * (float(kOcrPageDpi) / 72.0f)),
               h = int32_t(size.height * (float(kOcrPageDpi) / 72.0f));
    if (w <= 0 || h <= 0)
        return false;
    const TPDFMatrix<float> matrix = page->GetDisplayMatrix(0, 0, w, h, 0);
    Held<IPDFPixmap> pixmap(render->CreatePixmap(IPDFPixmap::Format32, w, h));
    if (!pixmap.p)
        return false;
    pixmap.p->Clear(-1);
    {
        Held<IPDFRenderDevice> device(render->CreateRenderDevice(pixmap.p));
        if (!device.p ||
            !render->RenderPage(page, IPDFRender::ContentPage, IPDFRender::UsageScreen, device.p, matrix, nullptr))
            return false;
    }
    const uint8_t *drawn = pixmap.p->GetSamples();
    if (!drawn)
        return false;
    const size_t row = size_t(w) * 4;
    const auto stride = size_t(pixmap.p->GetBytesPerRow());
    samples->resize(row * size_t(h));
    for (int32_t r = 0; r < h; ++r)
        std::copy_n(drawn + size_t(r) * stride, row, samples->data() + size_t(r) * row);
    *width = w;
    *height = h;
    return true;
}

} // namespace nsGXPDF::nsOcr
