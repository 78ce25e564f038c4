#pragma once
// A pixmap of our own: 8-bit RGBA samples, 4 bytes a pixel, rows of
// width * 4 bytes. The engine draws only into its own pixmaps; this one
// carries pixels across the engine boundary.

#include <vellum/Render.h>

#include <QByteArray>
#include <QSizeF>

class GXPDFPixmapImp final : public nsVellum::CPdfUnknown<nsVellum::IPDFPixmap> {
public:
    // Width and height truncated to whole pixels.
    explicit GXPDFPixmapImp(const QSizeF &size);

    // Sets every byte to the low byte of value.
    bool Clear(int32_t value) override;
    bool Convert(FormatKindEnum) override { return false; }
    FormatKindEnum GetFormat() override { return Format32; }
    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    int32_t GetBytesPerRow() override { return m_width * 4; }
    uint8_t *GetSamples() override { return reinterpret_cast<uint8_t *>(m_bitmap.data()); }
    IPDFPixmap *GetAlphaMask() override { return nullptr; }

private:
    int32_t m_width;
    int32_t m_height;
    QByteArray m_bitmap;
};
