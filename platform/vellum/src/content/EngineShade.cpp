/*
 * Reads a shading's properties straight from its PDF dictionary on each call, keeping no copy.
 * Each method takes the thread's MuPDF context, answers zero, false, null or an empty value
 * without one, and holds the document lock while reading. The two background methods belong
 * together: one gives the components, the other the space they are in.
 */
#include "EngineShade.h"

#include "color/ColorCreators.h"
#include "color/EngineColorSpace.h"
#include "core/EngineTypes.h"

#include "vellum/ColorSpaces.h"

#include <new>

namespace nsVellum::engine::content {

uint32_t EngineShade::GetKind()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return 0;
    auto guard = doc()->lock();
    // A missing entry reads as 0, and a negative one is raised to 0 before the unsigned cast.
    return uint32_t(std::max(0, pdf_dict_get_int(ctx, object(), PDF_NAME(ShadingType))));
}

IPDFColorSpace *EngineShade::GetBackgroundColorSpace()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return nullptr;
    auto guard = doc()->lock();
    // Without a Background array there is nothing to describe; null is returned with no error set.
    if (!pdf_is_array(ctx, pdf_dict_get(ctx, object(), PDF_NAME(Background))))
        return nullptr;
    pdf_obj *cs = pdf_dict_get(ctx, object(), PDF_NAME(ColorSpace));
    int kind = 0;
    // The short names used in inline images are accepted beside the full ones.
    if (pdf_name_eq(ctx, cs, PDF_NAME(DeviceGray)) || pdf_name_eq(ctx, cs, PDF_NAME(G)))
        kind = 1;
    else if (pdf_name_eq(ctx, cs, PDF_NAME(DeviceRGB)) || pdf_name_eq(ctx, cs, PDF_NAME(RGB)))
        kind = 2;
    else if (pdf_name_eq(ctx, cs, PDF_NAME(DeviceCMYK)) || pdf_name_eq(ctx, cs, PDF_NAME(CMYK)))
        kind = 3;
    if (kind)
        return newColorSpace(kind);
    // Components of other spaces mean nothing in a device space: answered
    // as the space they are (Lab) or not at all.
    if (pdf_name_eq(ctx, pdf_array_get(ctx, cs, 0), PDF_NAME(Lab)))
        return new (std::nothrow) EngineColorSpace(ctx, fz_device_lab(ctx), ColorSpaceKind::Lab);
    setLastError(Result::NotSupported);
    return nullptr;
}

// The count returned is that of the array, not of the values written: four components with a
// capacity of 3 write three and return 4. Null components write nothing, so a caller can ask for
// the size first.
uint32_t EngineShade::GetBackground(float *components, uint32_t capacity)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return 0;
    auto guard = doc()->lock();
    pdf_obj *bg = pdf_dict_get(ctx, object(), PDF_NAME(Background));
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
    auto guard = doc()->lock();
    return pdf_to_bool(ctx, pdf_dict_gets(ctx, object(), "AntiAlias"));
}

PDFRectF EngineShade::GetBound()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return {};
    auto guard = doc()->lock();
    return fromFzRect(pdf_dict_get_rect(ctx, object(), PDF_NAME(BBox)));
}

} // namespace nsVellum::engine::content
