/*
 * Reads and sets an image's properties through the engine, and keeps the stream bytes and the
 * colour space after the first successful read. Masks are images too: mask() and softMask() make a
 * new wrapper on each call, so what one wrapper has kept is not shared with the next. The setters
 * go straight to the engine and leave the kept values alone.
 */
#include "GXPDFImage.h"

#include "GXPDFImageManager.h"

#include <vellum/Content.h>
#include <vellum/Ref.h>

#include <vector>

using nsVellum::Ref;

std::shared_ptr<GXPDFImage> GXPDFImage::pdfObjectBy(const QImage &image, GXPDFDocument *document)
{
    auto manager = GXPDFImageManager::pdfObject(document);
    return manager ? manager->add(image) : nullptr;
}

quint32 GXPDFImage::imageStreamKind() const { return pdfImage() ? pdfImage()->GetImageStreamKind() : 0; }

QSize GXPDFImage::imageSize() const
{
    if (!pdfImage())
        return {};
    const auto size = pdfImage()->GetImageSize();
    return QSize(int(size.width), int(size.height));
}

quint32 GXPDFImage::bitPerComponent() const { return pdfImage() ? pdfImage()->GetBitPerComponent() : 0; }

std::shared_ptr<GXPDFImage> GXPDFImage::mask() const
{
    auto held = Ref<nsVellum::IPDFImage>::adopt(pdfImage() ? pdfImage()->GetMask() : nullptr);
    return held ? std::make_shared<GXPDFImage>(held.get()) : nullptr;
}

void GXPDFImage::setMask(const std::shared_ptr<GXPDFImage> &mask)
{
    if (pdfImage())
        pdfImage()->SetMask(mask ? mask->pdfImage() : nullptr);
}

std::shared_ptr<GXPDFImage> GXPDFImage::softMask() const
{
    auto held = Ref<nsVellum::IPDFImage>::adopt(pdfImage() ? pdfImage()->GetSoftMask() : nullptr);
    return held ? std::make_shared<GXPDFImage>(held.get()) : nullptr;
}

void GXPDFImage::setSoftMask(const std::shared_ptr<GXPDFImage> &softMask)
{
    if (pdfImage())
        pdfImage()->SetSoftMask(softMask ? softMask->pdfImage() : nullptr);
}

QByteArray GXPDFImage::imageStream()
{
    if (!m_imageStream.isNull() || !pdfImage())
        return m_imageStream;
    auto stream = Ref<nsVellum::IPDFStream>::adopt(nsVellum::GetPdfImageStream(pdfImage()));
    if (!stream)
        return {};
    const int64_t length = stream->GetLength();
    // Reading starts at the beginning, wherever the stream's position was left before.
    if (length < 0 || stream->Seek(0, nsVellum::IPDFStream::SeekBegin) != 0)
        return {};
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    size_t got = 0;
    // Read may deliver less than was asked for, so the loop carries on from got until the length
    // is reached or a read gives 0. A short result counts as failure and is not kept, so a later
    // call reads again.
    while (got < size_t(length)) {
        const size_t n = stream->Read(bytes.data() + got, size_t(length) - got);
        if (n == 0)
            break;
        got += n;
    }
    if (got != size_t(length))
        return {};
    // The test at the top takes a null array as not read yet, so the value kept must be non-null
    // even for a stream of length 0.
    m_imageStream = bytes.isNull() ? QByteArray("") : bytes;
    return m_imageStream;
}

std::optional<GXPDFColorSpace::DeviceColorSpace> GXPDFImage::colorSpace()
{
    if (m_colorSpace || !pdfImage())
        return m_colorSpace;
    auto space = Ref<nsVellum::IPDFColorSpace>::adopt(nsVellum::GetPdfImageColorSpace(pdfImage()));
    // Nothing is kept when the engine gives no space, so the next call asks again.
    if (!space)
        return std::nullopt;
    m_colorSpace = GXPDFColorSpace(space.get()).colorSpace();
    return m_colorSpace;
}
