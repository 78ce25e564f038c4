#include "EngineShade.h"

#include "color/ColorCreators.h"
#include "core/EngineTypes.h"

namespace nsVellum::engine::content {

uint32_t EngineShade::GetKind()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return 0;
    auto guard = m_doc->lock();
    return uint32_t(std::max(0, pdf_dict_get_int(ctx, m_obj, PDF_NAME(ShadingType))));
}

IPDFColorSpace *EngineShade::GetBackgroundColorSpace()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    auto guard = m_doc->lock();
    if (!pdf_is_array(ctx, pdf_dict_get(ctx, m_obj, PDF_NAME(Background))))
        return nullptr;
    pdf_obj *cs = pdf_dict_get(ctx, m_obj, PDF_NAME(ColorSpace));
    int kind = 0;
    if (pdf_name_eq(ctx, cs, PDF_NAME(DeviceGray)) || pdf_name_eq(ctx, cs, PDF_NAME(G)))
        kind = 1;
    else if (pdf_name_eq(ctx, cs, PDF_NAME(DeviceRGB)) || pdf_name_eq(ctx, cs, PDF_NAME(RGB)))
        kind = 2;
    else if (pdf_name_eq(ctx, cs, PDF_NAME(DeviceCMYK)) || pdf_name_eq(ctx, cs, PDF_NAME(CMYK)))
        kind = 3;
    else
        kind = 2; // other spaces are answered through RGB
    return newColorSpace(kind);
}

uint32_t EngineShade::GetBackground(float *components, uint32_t capacity)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return 0;
    auto guard = m_doc->lock();
    pdf_obj *bg = pdf_dict_get(ctx, m_obj, PDF_NAME(Background));
    const int n = pdf_array_len(ctx, bg);
    for (int i = 0; i < n && uint32_t(i) < capacity && components; ++i)
        components[i] = pdf_array_get_real(ctx, bg, i);
    return uint32_t(std::max(0, n));
}

bool EngineShade::IsAntiAlias()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    auto guard = m_doc->lock();
    return pdf_to_bool(ctx, pdf_dict_gets(ctx, m_obj, "AntiAlias"));
}

PDFRectF EngineShade::GetBound()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return {};
    auto guard = m_doc->lock();
    return fromFzRect(pdf_dict_get_rect(ctx, m_obj, PDF_NAME(BBox)));
}

} // namespace nsVellum::engine::content
