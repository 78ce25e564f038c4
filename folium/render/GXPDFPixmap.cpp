/*
 * Gives access to an engine pixmap's properties and pixels and turns the pixels into Qt images.
 * They live either in the engine's memory or in m_buffer, and an m_buffer that is not empty marks
 * the second case. formatRgb32Image copies from whichever holds them, while sharedRgb32Image
 * avoids the copy when the engine owns them.
 */
#include "GXPDFPixmap.h"

#include "GXPDFPixmapImp.h"

#include <vellum/Ref.h>

#include <QBuffer>

#include <utility>

std::shared_ptr<GXPDFPixmap> GXPDFPixmap::pdfObject(const QSizeF &size)
{
    auto imp = nsVellum::Ref<GXPDFPixmapImp>::adopt(new GXPDFPixmapImp(size));
    return std::make_shared<GXPDFPixmap>(imp.get());
}

bool GXPDFPixmap::clear()
{
    nsVellum::IPDFPixmap *p = pixmapObject();
    return p && p->Clear(-1);
}

QSize GXPDFPixmap::size() const
{
    nsVellum::IPDFPixmap *p = pixmapObject();
    return p ? QSize(p->GetWidth(), p->GetHeight()) : QSize();
}

long GXPDFPixmap::format() const
{
    nsVellum::IPDFPixmap *p = pixmapObject();
    return p ? long(p->GetFormat()) : 0;
}

long GXPDFPixmap::bytesPerRow() const
{
    nsVellum::IPDFPixmap *p = pixmapObject();
    return p ? long(p->GetBytesPerRow()) : 0;
}

QByteArray GXPDFPixmap::samples() const
{
    nsVellum::IPDFPixmap *p = pixmapObject();
    if (!p || !p->GetSamples())
        return {};
    // This constructor copies the bytes, so the result does not follow later drawing. Widening the
    // height first keeps the product out of 32-bit arithmetic.
    return QByteArray(reinterpret_cast<const char *>(p->GetSamples()), qsizetype(p->GetHeight()) * p->GetBytesPerRow());
}

QImage GXPDFPixmap::image()
{
    nsVellum::IPDFPixmap *p = pixmapObject();
    if (!p)
        return {};
    // Converts the pixmap itself, so later callers see the new format too.
    if (p->GetFormat() != nsVellum::IPDFPixmap::Format32) {
        if (!p->Convert(nsVellum::IPDFPixmap::Format32))
            return {};
        // Converted pixels live in the engine's memory now.
        m_buffer.clear();
    }
    return formatRgb32Image();
}

QImage GXPDFPixmap::formatRgb32Image() const
{
    nsVellum::IPDFPixmap *p = pixmapObject();
    if (!p)
        return {};
    const uchar *bits = m_buffer.isEmpty() ? p->GetSamples() : reinterpret_cast<const uchar *>(m_buffer.constData());
    if (!bits || p->GetWidth() <= 0 || p->GetHeight() <= 0)
        return {};
    // Little-endian 32-bit words whose top byte is skipped: bytes blue,
    // green, red, ignored, which is Qt's RGB32.
    const QImage view(bits, p->GetWidth(), p->GetHeight(), p->GetBytesPerRow(), QImage::Format_RGB32);
    return imageFromCGImageRef(view);
}

// Falls back to a copy when m_buffer holds the pixels, because a reference to the engine pixmap
// would not keep that memory alive.
QImage GXPDFPixmap::sharedRgb32Image() const
{
    nsVellum::IPDFPixmap *p = pixmapObject();
    if (!p || !m_buffer.isEmpty() || p->GetFormat() != nsVellum::IPDFPixmap::Format32 || !p->GetSamples() ||
        p->GetWidth() <= 0 || p->GetHeight() <= 0)
        return formatRgb32Image();
    // This reference belongs to the image: Qt runs the cleanup function, which releases it, when
    // the last copy sharing the pixels goes.
    p->AddRef();
    return QImage(
        p->GetSamples(), p->GetWidth(), p->GetHeight(), p->GetBytesPerRow(), QImage::Format_RGB32,
        [](void *pixmap) { static_cast<nsVellum::IPDFPixmap *>(pixmap)->Release(); }, p);
}

QImage GXPDFPixmap::formatRgbImage()
{
    nsVellum::IPDFPixmap *p = pixmapObject();
    if (!p || !p->GetSamples())
        return {};
    uchar *bits = p->GetSamples();
    const qsizetype total = qsizetype(p->GetHeight()) * p->GetBytesPerRow();
    for (qsizetype i = 0; i + 2 < total; i += 3)
        std::swap(bits[i], bits[i + 2]);
    const QImage rgb(bits, p->GetWidth(), p->GetHeight(), p->GetWidth() * 3, QImage::Format_RGB888);
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    if (!rgb.save(&out, "JPEG"))
        return {};
    return QImage::fromData(jpeg, "JPEG");
}

QImage GXPDFPixmap::imageFromCGImageRef(const QImage &image)
{
    // A deep copy in Qt's premultiplied format, independent of the pixels it came from.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // An image already in the target format comes back sharing its pixels, and only then is the
    // explicit copy needed.
    if (out.constBits() == image.constBits())
        out.detach();
    return out;
}
