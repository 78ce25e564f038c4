/*
 * Wraps a MuPDF pixmap of three or four bytes per pixel, in memory of its own or in a buffer the
 * caller supplies. Clearing and converting work directly on the samples. A render is bracketed by
 * beginRender and endRender, with restoreForRedo in between when a stopped one is repeated. These
 * share the clear flag, the clear value and the backup, which together tell how to bring the
 * starting pixels back.
 */
#include "EnginePixmap.h"

#include "core/EngineContext.h"

#include <cstdlib>
#include <cstring>

namespace nsVellum::engine {
namespace {

// With a buffer the pixmap only borrows the memory: dropping it does not free the buffer, which
// has to outlive it. Errors are reported here and become null, so callers need no fz_try.
fz_pixmap *newPixmap(fz_context *ctx, int n, int w, int h, uint8_t *buffer, int stride)
{
    fz_pixmap *pix = nullptr;
    fz_var(pix);
    fz_try(ctx)
    {
        // Four components are blue, green, red and a byte MuPDF treats as
        // alpha: cleared to 255 it stays 255 under opaque drawing.
        if (buffer)
            pix = fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), w, h, nullptr, n == 4, stride, buffer);
        else
            pix = fz_new_pixmap(ctx, fz_device_bgr(ctx), w, h, nullptr, n == 4);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return nullptr;
    }
    return pix;
}

} // namespace

EnginePixmap *EnginePixmap::create(FormatKindEnum format, int32_t width, int32_t height, uint8_t *buffer,
                                   int32_t bytesPerRow)
{
    const int n = format == Format32 ? 4 : format == Format24 ? 3 : 0;
    // No pixmap beyond 2^28 pixels: a page of absurd size fails its render.
    constexpr int64_t maxPixels = int64_t(1) << 28;
    // The product is taken in 64 bits: 65536 x 65536 would overflow 32. 16384 x 16384 is exactly
    // 2^28 and still passes. A caller's rows must hold the pixels, so 100 pixels of Format32 need
    // at least 400 bytes; a negative stride fails too.
    if (n == 0 || width <= 0 || height <= 0 || int64_t(width) * height > maxPixels ||
        (buffer && int64_t(bytesPerRow) < int64_t(width) * n)) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    fz_context *ctx = threadContext();
    if (!ctx) {
        setLastError(Result::TypeInitialization);
        return nullptr;
    }
    fz_pixmap *pix = newPixmap(ctx, n, width, height, buffer, bytesPerRow);
    return pix ? new EnginePixmap(pix) : nullptr;
}

EnginePixmap::~EnginePixmap()
{
    std::free(m_backup);
    if (fz_context *ctx = threadContext())
        fz_drop_pixmap(ctx, m_pixmap);
}

bool EnginePixmap::Clear(int32_t value)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    // Every byte gets the value, the fourth byte of 32-bit pixels included.
    const int byte = value & 0xff;
    // Goes row by row because a caller's stride may be wider than the pixels; the bytes between
    // rows are left alone.
    const int stride = int(fz_pixmap_stride(ctx, m_pixmap));
    const int rowBytes = fz_pixmap_width(ctx, m_pixmap) * fz_pixmap_components(ctx, m_pixmap);
    unsigned char *samples = fz_pixmap_samples(ctx, m_pixmap);
    for (int y = 0, h = fz_pixmap_height(ctx, m_pixmap); y < h; ++y)
        std::memset(samples + size_t(y) * stride, byte, rowBytes);
    m_clearedSinceRender = true;
    m_clearValue = value;
    return true;
}

// Replaces the pixmap by a new one in engine memory. A pixmap made over a caller's buffer no
// longer draws into that buffer afterwards, and sample pointers taken earlier are stale.
bool EnginePixmap::Convert(FormatKindEnum format)
{
    if (format == GetFormat())
        return true;
    if (format != Format32 && format != Format24) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    const int w = GetWidth(), h = GetHeight();
    const int toN = format == Format32 ? 4 : 3;
    fz_pixmap *converted = newPixmap(ctx, toN, w, h, nullptr, 0);
    if (!converted)
        return false;
    // The formats differ at this point, so the source has the other size: 7 - 4 = 3 and 7 - 3 = 4.
    const int fromN = 7 - toN;
    const unsigned char *src = fz_pixmap_samples(ctx, m_pixmap);
    unsigned char *dst = fz_pixmap_samples(ctx, converted);
    const size_t srcStride = fz_pixmap_stride(ctx, m_pixmap), dstStride = fz_pixmap_stride(ctx, converted);
    for (int y = 0; y < h; ++y) {
        const unsigned char *s = src + y * srcStride;
        unsigned char *d = dst + y * dstStride;
        for (int x = 0; x < w; ++x, s += fromN, d += toN) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            if (toN == 4)
                d[3] = 255;
        }
    }
    fz_drop_pixmap(ctx, m_pixmap);
    m_pixmap = converted;
    // Clearing again would not give these pixels: after Clear(0) and a conversion to 32 bits the
    // fourth byte is 255, not 0.
    m_clearedSinceRender = false;
    return true;
}

IPDFPixmap::FormatKindEnum EnginePixmap::GetFormat()
{
    fz_context *ctx = threadContext();
    return ctx && fz_pixmap_components(ctx, m_pixmap) == 4 ? Format32 : Format24;
}

int32_t EnginePixmap::GetWidth()
{
    fz_context *ctx = threadContext();
    return ctx ? fz_pixmap_width(ctx, m_pixmap) : 0;
}

int32_t EnginePixmap::GetHeight()
{
    fz_context *ctx = threadContext();
    return ctx ? fz_pixmap_height(ctx, m_pixmap) : 0;
}

int32_t EnginePixmap::GetBytesPerRow()
{
    fz_context *ctx = threadContext();
    return ctx ? int32_t(fz_pixmap_stride(ctx, m_pixmap)) : 0;
}

uint8_t *EnginePixmap::GetSamples()
{
    fz_context *ctx = threadContext();
    return ctx ? fz_pixmap_samples(ctx, m_pixmap) : nullptr;
}

IPDFPixmap *EnginePixmap::GetAlphaMask()
{
    // The fourth byte is not an alpha channel of the page: no mask.
    setLastError(Result::NotSupported);
    return nullptr;
}

void EnginePixmap::beginRender()
{
    std::free(m_backup);
    m_backup = nullptr;
    // A fresh Clear can be repeated, which saves copying the whole pixmap.
    if (m_clearedSinceRender)
        return;
    const size_t bytes = size_t(GetBytesPerRow()) * size_t(GetHeight());
    m_backup = static_cast<unsigned char *>(std::malloc(bytes));
    if (m_backup)
        std::memcpy(m_backup, GetSamples(), bytes);
}

void EnginePixmap::restoreForRedo()
{
    if (m_clearedSinceRender) {
        const int value = m_clearValue;
        Clear(value);
    } else if (m_backup) {
        std::memcpy(GetSamples(), m_backup, size_t(GetBytesPerRow()) * size_t(GetHeight()));
    }
}

// After a stop the flag and backup stay for the redo. Otherwise the pixels hold a drawing, so the
// next render needs a new copy or a new Clear.
void EnginePixmap::endRender(bool stoppedHalfway)
{
    if (!stoppedHalfway) {
        std::free(m_backup);
        m_backup = nullptr;
        m_clearedSinceRender = false;
    }
}

} // namespace nsVellum::engine
