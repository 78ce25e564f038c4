/*
 * Adds pictures to the document's image resources and fetches or removes them by index. add()
 * encodes a picture as JPEG and, if a pixel is not fully opaque, sends its alpha plane through
 * pdfImageSizeKindColorSpace() as a second, raw grey image that becomes the soft mask. Both routes
 * wrap their bytes in a stream and end in the engine's AddImage. Without engine resources the
 * adding methods give null and count() gives 0.
 */
#include "GXPDFImageManager.h"

#include "GXPDFDocResources.h"
#include "GXPDFImage.h"
#include "values/strings/GXPDFStream.h"

#include <vellum/Ref.h>

#include <QBuffer>

#include <cmath>

using nsVellum::Ref;

namespace {
// A dimension as the engine takes it: truncated, never negative.
uint32_t pixels(double value)
{
    // Written as a negated test so that NaN gives 0 too, along with zero and negative values.
    if (!(value > 0))
        return 0;
    // The limit is tested before the cast because converting a double outside the range of
    // uint32_t is undefined. 841.9 becomes 841.
    return value >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(value);
}
} // namespace

std::shared_ptr<GXPDFImageManager> GXPDFImageManager::pdfObject(GXPDFDocument *document)
{
    auto resources = GXPDFDocResources::resourceManagerOf(document);
    return resources ? resources->imageManager() : nullptr;
}

quint32 GXPDFImageManager::jpegRowWidth(int pixelWidth)
{
    const quint32 w = pixelWidth > 0 ? quint32(pixelWidth) : 0;
    // A width of 101 gives 104 / 4 * 4 = 104, while 100 gives 103 / 4 * 4 = 100 and so stays as it
    // is.
    return (w + 3) / 4 * 4;
}

std::shared_ptr<GXPDFImage> GXPDFImageManager::add(const QImage &image)
{
    if (image.isNull() || !resources())
        return nullptr;
    // JPEG holds no alpha: a picture with clear parts keeps them through a
    // soft mask of its alpha plane (else they come out black), and its colour
    // goes unpremultiplied so the edges keep their shade.
    const bool seeThrough = image.hasAlphaChannel();
    const QImage colour = seeThrough ? image.convertToFormat(QImage::Format_ARGB32) : image;
    QByteArray alpha;
    bool opaque = true;
    if (seeThrough) {
        // One byte a pixel, row after row with no padding, so the plane has exactly width times
        // height bytes, as the raw grey image below describes it.
        alpha.reserve(qsizetype(colour.width()) * colour.height());
        for (int y = 0; y < colour.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(colour.constScanLine(y));
            for (int x = 0; x < colour.width(); ++x) {
                alpha.append(char(qAlpha(row[x])));
                // Turns false at the first pixel below 255 and stays false.
                opaque = opaque && qAlpha(row[x]) == 255;
            }
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Up to this point nothing has been added to the document, so a failed encoding leaves it
    // unchanged.
    if (!colour.save(&buffer, "JPEG"))
        return nullptr;
    auto stream = GXPDFStream::pdfObject(jpeg);
    if (!stream)
        return nullptr;
    // The height goes in points, as the image's size gives it; a JPEG's own
    // header decides its pixel size in the engine.
    const double dpmY = image.dotsPerMeterY();
    // 0.0254 metres make an inch and 72 points do too: 300 rows at 11811 dots a metre (about 300
    // an inch) come to about 72 points. Without a resolution the row count is used.
    const double heightInPoints = dpmY > 0 ? image.height() * 72.0 / (dpmY * 0.0254) : image.height();
    auto added = Ref<nsVellum::IPDFImage>::adopt(resources()->AddImage(
        nsVellum::PDFImageJPEG, nsVellum::PDFImageRGB, stream->pdfObject(), jpegRowWidth(image.width()),
        pixels(heightInPoints)));
    if (!added) {
        logEngineFailure("AddImage");
        return nullptr;
    }
    auto made = std::make_shared<GXPDFImage>(added.get());
    // A picture whose alpha channel is 255 throughout gets no soft mask. If the mask cannot be
    // added, the picture is still returned, without one.
    if (!opaque)
        if (auto mask = pdfImageSizeKindColorSpace(alpha, QSizeF(colour.size()), nsVellum::PDFImageRaw,
                                                   nsVellum::PDFImageGray))
            made->setSoftMask(mask);
    return made;
}

std::shared_ptr<GXPDFImage> GXPDFImageManager::pdfImageSizeKindColorSpace(const QByteArray &data, const QSizeF &size,
                                                                         long kind, long colorSpace)
{
    // long can be wider than 32 bits, so the range is tested before the cast; otherwise a large
    // number could wrap round to some other kind.
    if (!resources() || kind < 0 || kind > long(UINT32_MAX))
        return nullptr;
    auto stream = GXPDFStream::pdfObject(data);
    if (!stream)
        return nullptr;
    auto added = Ref<nsVellum::IPDFImage>::adopt(resources()->AddImage(
        uint32_t(kind), int32_t(colorSpace), stream->pdfObject(), pixels(size.width()), pixels(size.height())));
    if (!added) {
        logEngineFailure("AddImage");
        return nullptr;
    }
    return std::make_shared<GXPDFImage>(added.get());
}

qint64 GXPDFImageManager::count() const { return resources() ? resources()->GetCount() : 0; }

std::shared_ptr<GXPDFImage> GXPDFImageManager::imageAtIndex(qint64 index) const
{
    // Tested before narrowing, since 4294967296 would otherwise turn into index 0. Negative
    // numbers that fit in 32 bits are left to the engine to judge.
    if (!resources() || index < INT32_MIN || index > INT32_MAX)
        return nullptr;
    auto image = Ref<nsVellum::IPDFImage>::adopt(resources()->GetImage(int32_t(index)));
    return image ? std::make_shared<GXPDFImage>(image.get()) : nullptr;
}

bool GXPDFImageManager::removAtIndex(qint64 index)
{
    return resources() && index >= INT32_MIN && index <= INT32_MAX && resources()->RemoveAt(int32_t(index));
}
