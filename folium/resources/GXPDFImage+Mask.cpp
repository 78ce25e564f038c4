// The picture of an image with its mask: composed straight into a
// premultiplied RGBA image.

#include "GXPDFImage.h"

#include "render/GXPDFPixmap.h"

#include <vellum/Content.h>
#include <vellum/Ref.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFPixmap> GXPDFImage::pixmap() const
{
    auto pix = Ref<nsVellum::IPDFPixmap>::adopt(pdfImage() ? nsVellum::GetPdfImagePixmap(pdfImage()) : nullptr);
    return pix ? std::make_shared<GXPDFPixmap>(pix.get()) : nullptr;
}

// The low byte of a listed number is its bits per pixel: 536 & 0xff is 24, with 8 bits a
// component. A number not listed gives 0, which createCGImageMaskWithPixmap() turns down.
int GXPDFImage::bitsPerComponentOfFormat(long format)
{
    switch (format) {
    case 1:
    case 257:
    case 1025:
        return 1;
    case 8:
    case 24:
    case 32:
    case 264:
    case 520:
    case 536:
    case 544:
    case 1032:
    case 1056:
    case 1544:
    case 1568:
        return 8;
    default:
        return 0;
    }
}

QImage GXPDFImage::createCGImageMaskWithPixmap(const std::shared_ptr<GXPDFPixmap> &mask)
{
    nsVellum::IPDFPixmap *p = mask ? mask->pixmapObject() : nullptr;
    if (!p)
        return {};
    const long format = mask->format();
    const int bitsPerPixel = int(format & 0xff);
    const int bitsPerComponent = bitsPerComponentOfFormat(format);
    // One grey component a pixel; wider pixels are read by their first byte.
    if (bitsPerComponent == 0 || bitsPerPixel < bitsPerComponent || (bitsPerComponent == 1 && bitsPerPixel != 1)
        || (bitsPerComponent == 8 && bitsPerPixel % 8 != 0))
        return {};
    // Bytes from one pixel to the next: 3 for 24 bits a pixel. For 1-bit masks it is 0, and their
    // branch in the loop does not use it.
    const int step = bitsPerPixel / 8;
    const QSize size = mask->size();
    const long stride = mask->bytesPerRow();
    const QByteArray samples = mask->samples();
    // These tests keep the loop inside the sample buffer: all rows must be present, and a row must
    // hold its pixels. A 1-bit mask 10 pixels wide needs a stride of at least 2, since 1 * 8 is
    // less than 10.
    if (size.isEmpty() || stride * size.height() > samples.size()
        || stride * 8 < long(size.width()) * bitsPerPixel)
        return {};
    QImage grey(size, QImage::Format_Grayscale8);
    if (grey.isNull())
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(samples.constData());
    for (int y = 0; y < size.height(); ++y) {
        const uchar *row = bytes + qsizetype(y) * stride;
        uchar *out = grey.scanLine(y);
        // 1-bit samples are packed from the high bit down: pixel 10 is in byte 1 (10 >> 3) at bit
        // 5 (7 - 2). A set bit becomes 255, so both depths end up on the same 0 to 255 scale.
        for (int x = 0; x < size.width(); ++x)
            out[x] = bitsPerComponent == 8 ? row[x * step] : ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
    }
    return grey;
}

QImage GXPDFImage::imageFromCGImageRef(const QImage &image)
{
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QImage GXPDFImage::createImageWithMask(const std::shared_ptr<GXPDFPixmap> &mask)
{
    auto own = pixmap();
    if (!own)
        return {};
    // The mask supplies the whole alpha, so the picture's own is not carried on. The 32-bit format
    // lets the rows be read as QRgb below.
    const QImage colour = own->image().convertToFormat(QImage::Format_RGB32);
    QImage alpha = createCGImageMaskWithPixmap(mask);
    if (colour.isNull() || alpha.isNull())
        return {};
    // The loop below uses the same x and y for both images, so their sizes must agree first.
    if (alpha.size() != colour.size())
        alpha = alpha.scaled(colour.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage result(colour.size(), QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull())
        return {};
    for (int y = 0; y < colour.height(); ++y) {
        const auto *c = reinterpret_cast<const QRgb *>(colour.constScanLine(y));
        const uchar *a = alpha.constScanLine(y);
        uchar *out = result.scanLine(y);
        for (int x = 0; x < colour.width(); ++x) {
            const int k = a[x];
            // Premultiplies by the mask sample and rounds to the nearest value: red 200 under 128
            // gives (25600 + 127) / 255 = 100. A sample of 255 leaves the colour as it is, and 0
            // makes it black.
            out[x * 4] = uchar((qRed(c[x]) * k + 127) / 255);
            out[x * 4 + 1] = uchar((qGreen(c[x]) * k + 127) / 255);
            out[x * 4 + 2] = uchar((qBlue(c[x]) * k + 127) / 255);
            out[x * 4 + 3] = uchar(k);
        }
    }
    return result;
}

QImage GXPDFImage::image()
{
    if (!m_image.isNull())
        return m_image;
    if (auto m = mask()) {
        // The mask is read through pixmap(), not image(), so masks that it has itself play no
        // part.
        if (auto pix = m->pixmap())
            m_image = createImageWithMask(pix);
    }
    if (auto s = softMask()) {
        if (auto pix = s->pixmap()) {
            // Composed into a local first, so that a soft mask that cannot be used leaves the
            // picture made with the plain mask in place.
            const QImage masked = createImageWithMask(pix);
            if (!masked.isNull())
                m_image = masked;
        }
    }
    // Reached with no picture when there is no mask or none could be applied: the plain pixels are
    // used. A failure here stores nothing, so the next call tries again.
    if (m_image.isNull()) {
        auto own = pixmap();
        if (!own)
            return {};
        m_image = own->image();
    }
    return m_image;
}
