/*
 * Makes one PDF from an image file, with a page for each frame that can be read. Each frame is
 * decoded, given a size in points, fitted to the paper and appended to a single document. A frame
 * that fails to decode, encode or append ends the loop and the pages made so far are kept, whereas
 * a stop request discards them all.
 */
#include "RPDFCreatorImageView.h"

#include "RPDFCreator.h"

#include <pdfkit/PDFDocument.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

RPDFCreatorImageView::RPDFCreatorImageView(const QRectF &frame, const QString &path, double deviceDPI,
                                           const RPDFCreatorStopSource *delegate)
    : m_frame(frame)
    , m_path(path)
    , m_deviceDPI(deviceDPI > 0 ? deviceDPI : 72)
    , m_delegate(delegate)
{
}

bool RPDFCreatorImageView::loadsAsImage(const QString &path)
{
    // The format is taken from the content, so a wrong file suffix does not matter.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Any XML file passes the vector reader's test; a web archive is one.
    return reader.canRead() && !reader.format().startsWith("svg");
}

QSizeF RPDFCreatorImageView::pointSize(const QSizeF &pixels, double dotsPerInchX, double dotsPerInchY,
                                       double deviceDPI)
{
    QSizeF size(pixels.width() * 72.0 / (dotsPerInchX > 0 ? dotsPerInchX : 72.0),
                pixels.height() * 72.0 / (dotsPerInchY > 0 ? dotsPerInchY : 72.0));
    // The declared density therefore counts only when a side is a single pixel. At 72 display
    // dots, 800 x 600 pixels marked 300 dpi give 800 x 600 points, while 1 x 500 pixels marked 144
    // dpi give 0.5 x 250.
    if (pixels.width() > 1.1 && pixels.height() > 1.1)
        size = pixels;
    const double display = deviceDPI > 0 ? deviceDPI : 72.0;
    return size * (72.0 / display);
}

QRectF RPDFCreatorImageView::placedRect(const QSizeF &size, const QSizeF &paper)
{
    // Also keeps the divisions below from meeting a zero side.
    if (size.isEmpty())
        return {};
    // An image of 1200 x 800 on paper of 600 x 800 has ratios 0.5 and 1, so it is drawn 600 x 400
    // with its corner at (0, 200).
    const double scale = std::min({1.0, paper.width() / size.width(), paper.height() / size.height()});
    const QSizeF drawn = size * scale;
    return QRectF(QPointF((paper.width() - drawn.width()) * 0.5, (paper.height() - drawn.height()) * 0.5), drawn);
}

QList<QByteArray> RPDFCreatorImageView::dataRepresentations() const
{
    QImageReader reader(m_path);
    reader.setDecideFormatFromContent(true);
    const bool jpeg = reader.format() == "jpeg";
    // Qt reports 0 for formats without animation and -1 on an error; both become one attempt to
    // read.
    const int count = std::max(1, reader.imageCount());
    auto document = pdfkit::PDFDocument::create();
    if (!document)
        return {};
    const QSizeF paper = m_frame.size();
    for (int i = 0; i < count; ++i) {
        if (m_delegate && m_delegate->needStopCreator())
            return {};
        // The first frame is read without a jump, which single-image formats do not support.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        QByteArray bytes;
        // The file's own bytes avoid a second lossy compression. The decoded frame is still needed
        // for its size and density.
        if (jpeg && count == 1) {
            QFile file(m_path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        // Taken for other formats, and for a JPEG whose bytes could not be read again; PNG loses
        // nothing of the decoded frame.
        if (bytes.isEmpty()) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            if (!writer.write(frame))
                break;
        }
        // Dots per metre times 0.0254 gives dots per inch: 11811 becomes about 300.
        const QSizeF size = pointSize(QSizeF(frame.size()), frame.dotsPerMeterX() * 0.0254,
                                      frame.dotsPerMeterY() * 0.0254, m_deviceDPI);
        if (!document->appendImagePage(bytes, paper, placedRect(size, paper)))
            break;
    }
    if (document->pageCount() == 0)
        return {};
    const QByteArray data = document->dataRepresentation();
    return data.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{data};
}
