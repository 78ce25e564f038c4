// File-size reduction: preset 5 (150 dpi, average quality) and a save,
// against qpdf's object-stream and flate recompression in the same run, on a
// generated image-heavy file and a real one.

#include "document/GXPDFDocument.h"
#include "optimize/GXPDFOptimaizer.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <pdfkit/PDFDocument.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 20 A4 pages of 2480 x 3508 photo-like images, JPEG q95 and PNG in turn.
QString imageHeavy(const QTemporaryDir &dir)
{
    auto document = pdfkit::PDFDocument::create();
    for (int page = 0; page < 20; ++page) {
        QImage image(2480, 3508, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 2480, 3508);
        // The hue moves 37 degrees a page and wraps: page 10 gives 370 % 360 = 10.
        gradient.setColorAt(0, QColor::fromHsv((page * 37) % 360, 180, 200));
        gradient.setColorAt(1, QColor(240, 220, 120));
        painter.fillRect(image.rect(), gradient);
        // Squares scattered by wrapping multiples: on page 0, i = 19 gives x = 2489 % 2480 = 9.
        // Adding the page number shifts them a pixel per page, so no two pages carry the same
        // image.
        for (int i = 0; i < 800; ++i)
            painter.fillRect(QRect((i * 131 + page) % 2480, (i * 71) % 3508, 40, 40),
                             QColor::fromHsv((i * 11) % 360, 200, 230));
        // Painting must be finished before the image is saved.
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Even pages are JPEG, odd ones PNG. PNG is lossless, so there 95 steers how hard it
        // compresses, not how it looks.
        image.save(&buffer, page % 2 ? "PNG" : "JPEG", 95);
        // 2480 pixels across 595.35 points (8.27 inches) is about 300 dpi, twice the preset's 150,
        // so there is resolution to give up.
        document->appendImagePage(bytes, QSizeF(595.35, 841.95), QRectF(0, 0, 595.35, 841.95));
    }
    const QString path = dir.filePath(QStringLiteral("images.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The file is closed when the function returns, so the callers read it complete.
    file.write(document->dataRepresentation());
    return path;
}

// Seconds from opening to closing, with the optimizing and the save between; -1 when the source
// does not open.
double ours(const QString &source, const QString &target)
{
    QElapsedTimer timer;
    timer.start();
    auto document = GXPDFDocument::newDocument();
    if (document->openPassword(GXPDFStream::pdfObjectMode(source, 0), QStringLiteral("")) != GXPDFDocument::Opened)
        return -1;
    auto optimizer = GXPDFOptimaizer::pdfObject(document.get());
    QList<std::shared_ptr<GXPDFPage>> pages;
    auto manager = document->pageManager();
    // Every page is handed over, so the whole document is optimized.
    for (long i = 0; i < manager->count(); ++i)
        pages << manager->pageAtIndex(i);
    optimizer->setPages(pages);
    // The preset is chosen before the run starts, and the save comes after it.
    optimizer->setImageParamWithIndex(5);
    optimizer->startOptimizeProgress();
    // The document's own security goes back in, so the save asks for no change of it.
    document->saveToPathSecurityProgress(target, document->docSecurity(), nullptr);
    document->close();
    return timer.elapsed() / 1000.0;
}

// Blocks until qpdf exits, so the seconds include starting its process, which ours has no
// counterpart for.
double qpdf(const QString &source, const QString &target)
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--object-streams=generate"),
                                               QStringLiteral("--recompress-flate"),
                                               QStringLiteral("--compression-level=9"), source, target});
    return timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString corpus = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    QStringList files{imageHeavy(dir)};
    // The real file is optional: without it the generated one is still measured.
    if (QFileInfo::exists(corpus))
        files << corpus;
    else
        std::printf("no corpus\n");
    for (const QString &file : files) {
        // Both output names are used again for the next file, so sizes are read within the same
        // pass.
        const QString a = dir.filePath(QStringLiteral("ours.pdf"));
        const QString b = dir.filePath(QStringLiteral("qpdf.pdf"));
        const double t1 = ours(file, a);
        const double t2 = qpdf(file, b);
        const double s0 = double(QFileInfo(file).size());
        const double s1 = double(QFileInfo(a).size());
        const double s2 = double(QFileInfo(b).size());
        std::printf("%s: original %.0f bytes; ours %.0f bytes in %.2f s; qpdf %.0f bytes in %.2f s\n",
                    qPrintable(QFileInfo(file).fileName()), s0, s1, t1, s2, t2);
        // Below 1 ours is smaller: 3 MB against 4 MB prints 0.750. A missing file has size 0, and
        // 0.000 is printed instead of dividing by it.
        std::printf("size ratio ours/qpdf %.3f\n", s2 > 0 ? s1 / s2 : 0.0);
        // Ours decodes and re-encodes every image; qpdf only recompresses streams.
        std::printf("time ratio %.2f\n", t2 > 0 ? t1 / t2 : 0.0);
    }
    // The ratios are for reading; none of them changes the exit code.
    return 0;
}
