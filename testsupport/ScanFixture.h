#pragma once
// Scanned-page fixtures: Qt paints known words on an image at a scanner's
// resolution, and the image, as JPEG, is the whole page of a PDF without
// any text. The painted words and their boxes are the truth a text layer
// is checked against.

#include "PdfBuilder.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>

namespace qwtest {

struct ScanWord {
    QString text;
    QRectF box; // points, on the page as displayed (y down from its top-left)
};

struct ScanPage {
    QSizeF shown{288, 216}; // the page as displayed, in points
    int rotation = 0;       // /Rotate of the page; the words read upright as shown
    QPointF cropOrigin;     // lower-left corner of the crop box (media box from 0 0)
    QStringList lines;
    QString family = QStringLiteral("Liberation Serif");
    int pointSize = 12;
    QByteArray header; // typed text drawn in the content above the scan (Helvetica, 10 pt)
};

struct ScanDocument {
    QByteArray pdf;
    QList<QList<ScanWord>> words; // painted words of each page
};

inline QImage paintScan(const ScanPage &page, int dpi, QList<ScanWord> *words)
{
    const double scale = dpi / 72.0;
    QImage image(int(page.shown.width() * scale + 0.5), int(page.shown.height() * scale + 0.5),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale); // paint in points
    QFont font(page.family);
    // The painter works in points, so the font's size is given in them.
    font.setPointSizeF(page.pointSize * 72.0 / image.logicalDpiY());
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &image);
    // Metrics are in the image's unscaled units: points here.
    const double toPoints = 1.0;
    double y = page.header.isEmpty() ? 28 : 48;
    for (const QString &line : page.lines) {
        double x = 24;
        const double baseline = y + metrics.ascent() * toPoints;
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const double width = metrics.horizontalAdvance(word) * toPoints;
            painter.drawText(QPointF(x, baseline), word);
            if (words)
                words->append({word, QRectF(x, y, width, metrics.height() * toPoints)});
            x += width + metrics.horizontalAdvance(QLatin1Char(' ')) * toPoints;
        }
        y += metrics.height() * toPoints * 1.5;
    }
    painter.end();
    return image;
}

// Pages as listed; with `linkToSecond` page 1 gets a link annotation and the
// document an outline item, both to page 2.
inline ScanDocument scannedPdf(const QList<ScanPage> &pages, int dpi, bool linkToSecond = false)
{
    ScanDocument out;
    const int n = int(pages.size());
    // Objects: 1 catalog, 2 pages, 3 outlines, 4 outline item, 5 font, then per page:
    // page, content, image, link annotation.
    auto pageObj = [&](int i) { return 6 + i * 4; };
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < n; ++i)
        kids += QByteArray::number(pageObj(i)) + " 0 R ";
    objects << QByteArray("<< /Type /Catalog /Pages 2 0 R") + (linkToSecond ? " /Outlines 3 0 R" : "") + " >>";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) + " >>";
    objects << "<< /Type /Outlines /First 4 0 R /Last 4 0 R /Count 1 >>";
    objects << "<< /Title (Second page) /Parent 3 0 R /Dest [" + QByteArray::number(pageObj(n > 1 ? 1 : 0)) +
                   " 0 R /Fit] >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < n; ++i) {
        const ScanPage &page = pages[i];
        QList<ScanWord> words;
        const QImage image = paintScan(page, dpi, &words);
        out.words << words;
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 92);
        const bool turned = page.rotation == 90 || page.rotation == 270;
        const double W = turned ? page.shown.height() : page.shown.width();
        const double H = turned ? page.shown.width() : page.shown.height();
        const double L = page.cropOrigin.x(), B = page.cropOrigin.y();
        auto num = [](double v) { return QByteArray::number(v, 'f', 3); };
        // The image unit square onto the crop box so that it reads upright as displayed.
        QByteArray cm;
        switch (page.rotation) {
        case 90:
            cm = "0 " + num(H) + " " + num(-W) + " 0 " + num(L + W) + " " + num(B);
            break;
        case 180:
            cm = num(-W) + " 0 0 " + num(-H) + " " + num(L + W) + " " + num(B + H);
            break;
        case 270:
            cm = "0 " + num(-H) + " " + num(W) + " 0 " + num(L) + " " + num(B + H);
            break;
        default:
            cm = num(W) + " 0 0 " + num(H) + " " + num(L) + " " + num(B);
        }
        QByteArray content = "q " + cm + " cm /Scan Do Q\n";
        if (!page.header.isEmpty() && page.rotation == 0)
            content += "BT /F1 10 Tf " + num(L + 24) + " " + num(B + H - 30) + " Td (" + page.header + ") Tj ET\n";
        QByteArray annots;
        if (linkToSecond && i == 0 && n > 1)
            annots = " /Annots [" + QByteArray::number(pageObj(i) + 3) + " 0 R]";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(L + W + 40) + " " + num(B + H + 40) +
                       "] /CropBox [" + num(L) + " " + num(B) + " " + num(L + W) + " " + num(B + H) +
                       "] /Rotate " + QByteArray::number(page.rotation) +
                       " /Resources << /XObject << /Scan " + QByteArray::number(pageObj(i) + 2) +
                       " 0 R >> /Font << /F1 5 0 R >> >> /Contents " + QByteArray::number(pageObj(i) + 1) + " 0 R" +
                       annots + " >>";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
        objects << "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) + " /Height " +
                       QByteArray::number(image.height()) +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                       QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream";
        objects << "<< /Type /Annot /Subtype /Link /Rect [" + num(L + 10) + " " + num(B + 10) + " " + num(L + 60) +
                       " " + num(B + 30) + "] /Border [0 0 0] /Dest [" +
                       QByteArray::number(pageObj(n > 1 ? 1 : 0)) + " 0 R /Fit] >>";
    }
    out.pdf = pdfFromObjects(objects, "%PDF-1.7\n");
    return out;
}

// A page of a corpus file as a scan: `mutool draw` of it at `dpi`, as JPEG
// the whole page of an image-only PDF of the page's size, and the original's
// `pdftotext` of that page as the truth. An empty pdf when the file or a
// tool is missing.
struct CorpusScan {
    QByteArray pdf;
    QString truth;
};

inline CorpusScan corpusScan(const QString &path, int page, int dpi)
{
    CorpusScan out;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    QByteArray text;
    if (!QFile::exists(path) ||
        runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                           QString::number(dpi), QStringLiteral("-o"), png, path,
                                           QString::number(page)}) != 0 ||
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), path, QStringLiteral("-")},
                &text) != 0)
        return out;
    const QImage image(png);
    if (image.isNull())
        return out;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 92);
    auto num = [](double v) { return QByteArray::number(v, 'f', 3); };
    const double W = image.width() * 72.0 / dpi, H = image.height() * 72.0 / dpi;
    const QByteArray content = "q " + num(W) + " 0 0 " + num(H) + " 0 0 cm /Scan Do Q\n";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(W) + " " + num(H) +
            "] /Resources << /XObject << /Scan 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) + " /Height " +
            QByteArray::number(image.height()) +
            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
            QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream",
    };
    out.pdf = pdfFromObjects(objects, "%PDF-1.7\n");
    out.truth = QString::fromUtf8(text);
    return out;
}

} // namespace qwtest
