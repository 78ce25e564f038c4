#pragma once
// One picture written in a named format: GIF (256 colours) through giflib,
// JPEG 2000 through OpenJPEG, the others through Qt's image writers. Safe
// on any thread.

#include <QByteArray>
#include <QImage>

class GXPDFImageEncoder {
public:
    GXPDFImageEncoder() = delete;
    // `compress` runs from 0 (smallest) to 1 (best); false when the format
    // is unknown or the picture cannot be written in it.
    static bool encodeImageTypeCompress(const QImage &image, const QByteArray &type, double compress,
                                        QByteArray *data);
    // The largest side the format can hold (0: no limit of its own).
    static int maximumSideForType(const QByteArray &type);
};
