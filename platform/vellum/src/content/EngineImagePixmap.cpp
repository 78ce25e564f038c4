// Decoded images, their streams and colour spaces.

#include "EngineImagePixmap.h"

#include "attachment/MemoryStream.h"
#include "color/ColorCreators.h"
#include "color/EngineColorSpace.h"
#include "core/EngineContext.h"
#include "resources/EngineImage.h"

#include "vellum/ColorSpaces.h"
#include "vellum/Content.h"

#include <cstring>
#include <mutex>
#include <new>

namespace nsVellum::engine::content {

// The low byte of value fills the whole buffer, so 0x1FF acts as 0xFF. In Format32 that includes
// the fourth byte of a pixel, which then no longer holds 255.
bool EngineImagePixmap::Clear(int32_t value)
{
    std::memset(m_samples.data(), value & 0xff, m_samples.size());
    return true;
}

// Widens in place: width and height stay, while GetBytesPerRow goes from width to four times
// width. The old sample buffer is freed by the move, so a pointer obtained from GetSamples before
// a successful widening must be fetched again.
bool EngineImagePixmap::Convert(FormatKindEnum format)
{
    // Asking for the present format succeeds without touching the samples, so pointers into them
    // stay valid.
    if (format == m_format)
        return true;
    if (format != Format32 || m_format != Format8) {
        setLastError(Result::NotSupported);
        return false;
    }
    std::vector<uint8_t> out(m_samples.size() * 4);
    // A grey byte 0x80 at index 2 becomes 80 80 80 FF at offsets 8 to 11.
    for (size_t i = 0; i < m_samples.size(); ++i) {
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = m_samples[i];
        out[i * 4 + 3] = 255;
    }
    m_samples = std::move(out);
    m_format = Format32;
    return true;
}

IPDFPixmap *EngineImagePixmap::GetAlphaMask()
{
    setLastError(Result::NotSupported);
    return nullptr;
}

namespace {

// The decoded pixels as grey (one component, or alpha only) or BGR.
fz_pixmap *decode(fz_context *ctx, pdf_document *doc, pdf_obj *object, bool *grey)
{
    // These are assigned inside fz_try, which MuPDF leaves by longjmp; without fz_var their values
    // could be stale in the always and catch blocks.
    fz_image *image = nullptr;
    fz_pixmap *pix = nullptr;
    fz_pixmap *converted = nullptr;
    fz_var(image);
    fz_var(pix);
    fz_var(converted);
    fz_try(ctx)
    {
        image = pdf_load_image(ctx, doc, object);
        // With no subarea and no matrix given, the image is decoded whole and at its own size.
        pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
        // A pixmap without a colour space holds only alpha, as a stencil mask does, and counts as
        // grey.
        fz_colorspace *cs = fz_pixmap_colorspace(ctx, pix);
        *grey = !cs || (fz_colorspace_n(ctx, cs) == 1 && fz_colorspace_is_gray(ctx, cs));
        // The blue, green, red order is the one Format32 stores, so pixmapOf can copy the
        // components as they come.
        if (!*grey)
            converted = fz_convert_pixmap(ctx, pix, fz_device_bgr(ctx), nullptr, nullptr, fz_default_color_params, 0);
    }
    fz_always(ctx)
    {
        // The original is dropped here only when a converted copy replaces it. When conversion
        // throws, converted is still null and the catch block drops the original, so it is
        // released exactly once on either path.
        if (converted)
            fz_drop_pixmap(ctx, pix);
        fz_drop_image(ctx, image);
    }
    fz_catch(ctx)
    {
        fz_drop_pixmap(ctx, pix);
        fz_rethrow(ctx);
    }
    // The caller owns the one pixmap returned and drops it.
    return converted ? converted : pix;
}

// Copies the pixels into a tightly packed buffer, so the result no longer depends on pix, which
// stays the caller's to drop.
IPDFPixmap *pixmapOf(fz_context *ctx, fz_pixmap *pix, bool grey)
{
    const int w = fz_pixmap_width(ctx, pix), h = fz_pixmap_height(ctx, pix);
    const int n = fz_pixmap_components(ctx, pix);
    // A source row may be longer than its pixels, so rows are found by the stride while the output
    // uses width times bytes per pixel. A colour image 3 wide and 2 high takes 24 bytes, its
    // second row starting at 12.
    const size_t stride = size_t(fz_pixmap_stride(ctx, pix));
    const unsigned char *s = fz_pixmap_samples(ctx, pix);
    const int out = grey ? 1 : 4;
    std::vector<uint8_t> samples(size_t(w) * size_t(h) * size_t(out));
    for (int y = 0; y < h; ++y) {
        const unsigned char *row = s + size_t(y) * stride;
        uint8_t *d = samples.data() + size_t(y) * size_t(w) * size_t(out);
        // The source advances by its own component count, which may include an alpha that is not
        // copied.
        for (int x = 0; x < w; ++x, row += n) {
            if (grey) {
                // A stencil decodes to alpha only: its coverage is the sample.
                d[x] = row[0];
            } else {
                d[x * 4] = row[0];
                d[x * 4 + 1] = row[1];
                d[x * 4 + 2] = row[2];
                d[x * 4 + 3] = 255;
            }
        }
    }
    return new (std::nothrow) EngineImagePixmap(grey ? IPDFPixmap::Format8 : IPDFPixmap::Format32, w, h,
                                                std::move(samples));
}

// An ICC space is first built from its embedded profile. When the profile can't be loaded or makes
// no colour space, control falls through to MuPDF's reading of the space, which is then mapped to
// a device kind or Lab.
IPDFColorSpace *colorSpaceOf(fz_context *ctx, pdf_obj *csobj)
{
    if (pdf_is_array(ctx, csobj) && pdf_name_eq(ctx, pdf_array_get(ctx, csobj, 0), PDF_NAME(ICCBased))) {
        fz_buffer *buf = nullptr;
        fz_var(buf);
        IPDFColorSpace *made = nullptr;
        if (fzGuard(ctx, [&] { buf = pdf_load_stream(ctx, pdf_array_get(ctx, csobj, 1)); }) && buf) {
            unsigned char *data = nullptr;
            // data points into buf, so the buffer is dropped only after the colour space has been
            // made from it.
            const size_t len = fz_buffer_storage(ctx, buf, &data);
            made = newICCColorSpace(data, len);
        }
        fz_drop_buffer(ctx, buf);
        if (made)
            return made;
    }
    fz_colorspace *cs = nullptr;
    fz_var(cs);
    if (!fzGuard(ctx, [&] { cs = pdf_load_colorspace(ctx, csobj); }) || !cs)
        return nullptr;
    IPDFColorSpace *result = nullptr;
    // An indexed space is answered as the space of its palette entries: a palette over DeviceRGB
    // gives DeviceRGB. base is borrowed from cs, which is why cs is dropped only after the switch.
    fz_colorspace *base = fz_colorspace_is_indexed(ctx, cs) ? cs->u.indexed.base : cs;
    switch (fz_colorspace_type(ctx, base)) {
    case FZ_COLORSPACE_GRAY:
        result = newColorSpace(ColorSpaceKind::DeviceGray);
        break;
    case FZ_COLORSPACE_RGB:
    case FZ_COLORSPACE_BGR:
        result = newColorSpace(ColorSpaceKind::DeviceRGB);
        break;
    case FZ_COLORSPACE_CMYK:
        result = newColorSpace(ColorSpaceKind::DeviceCMYK);
        break;
    case FZ_COLORSPACE_LAB:
        result = new (std::nothrow) EngineColorSpace(ctx, base, ColorSpaceKind::Lab);
        break;
    default:
        // Other kinds, such as Separation, have no counterpart here and give null.
        setLastError(Result::NotSupported);
        break;
    }
    fz_drop_colorspace(ctx, cs);
    return result;
}

// An image handle of this engine with its document locked and open for the
// whole operation; false (error set) otherwise.
struct LockedImage {
    // Each failure leaves engine null, which is what the bool conversion tests. A null image
    // reports InvalidPointer; one that isn't this engine's, or a thread without a context, reports
    // InvalidArgument.
    explicit LockedImage(IPDFImage *image)
        : engine(image ? EngineImage::from(image) : nullptr), ctx(threadContext())
    {
        if (!engine || !ctx) {
            setLastError(image ? Result::InvalidArgument : Result::InvalidPointer);
            engine = nullptr;
            return;
        }
        // The lock is taken before alive() is asked and is kept in the member, so it lasts until
        // the LockedImage goes out of scope.
        guard = engine->doc()->lock();
        if (!engine->doc()->alive()) {
            setLastError(Result::InvalidOperation);
            engine = nullptr;
        }
    }
    explicit operator bool() const { return engine != nullptr; }

    EngineImage *engine;
    fz_context *ctx;
    std::unique_lock<std::recursive_mutex> guard;
};

} // namespace
} // namespace nsVellum::engine::content

namespace nsVellum {

using namespace engine;
using namespace engine::content;

// Gives the bytes as stored, without undoing the image's filters: a DCTDecode image comes out as
// JPEG data.
IPDFStream *GetPdfImageStream(IPDFImage *image)
{
    LockedImage locked(image);
    if (!locked)
        return nullptr;
    EngineImage *engine = locked.engine;
    fz_context *ctx = locked.ctx;
    fz_buffer *buf = nullptr;
    fz_var(buf);
    pdf_obj *object = engine->object();
    if (!fzGuard(ctx, [&] { buf = pdf_load_raw_stream(ctx, object); }) || !buf)
        return nullptr;
    unsigned char *data = nullptr;
    const size_t len = fz_buffer_storage(ctx, buf, &data);
    // The bytes are copied out because data dies with the buffer; the stream then owns them.
    std::string bytes(reinterpret_cast<const char *>(data), len);
    fz_drop_buffer(ctx, buf);
    return new (std::nothrow) MemoryStream(std::move(bytes));
}

IPDFColorSpace *GetPdfImageColorSpace(IPDFImage *image)
{
    LockedImage locked(image);
    if (!locked)
        return nullptr;
    EngineImage *engine = locked.engine;
    fz_context *ctx = locked.ctx;
    pdf_obj *object = engine->object();
    pdf_obj *cs = pdf_dict_get(ctx, object, PDF_NAME(ColorSpace));
    // A stencil mask has no colours of its own, so it is refused even if it carries a ColorSpace
    // entry.
    if (!cs || pdf_dict_get_bool(ctx, object, PDF_NAME(ImageMask))) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    return colorSpaceOf(ctx, cs);
}

IPDFPixmap *GetPdfImagePixmap(IPDFImage *image)
{
    LockedImage locked(image);
    if (!locked)
        return nullptr;
    EngineImage *engine = locked.engine;
    fz_context *ctx = locked.ctx;
    pdf_document *doc = engine->doc()->pdf();
    pdf_obj *object = engine->object();
    fz_pixmap *pix = nullptr;
    bool grey = false;
    fz_var(pix);
    // fzGuard turns an exception from decode into false; on that path decode has already dropped
    // what it made.
    if (!fzGuard(ctx, [&] { pix = decode(ctx, doc, object, &grey); }) || !pix)
        return nullptr;
    IPDFPixmap *result = pixmapOf(ctx, pix, grey);
    fz_drop_pixmap(ctx, pix);
    return result;
}

} // namespace nsVellum
