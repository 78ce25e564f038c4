// "Extract all images" of a document through the image sheet's writing step
// (no panel), against pdfimages -png on the same file, both timed by the
// wall clock in the same run.
//
//   extract_images_bench [rounds] [corpus file]

#include "BenchSupport.h"

#include "DocumentView/MVDocumentViewController.h"

#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Looks into subfolders too, and counts just names ending in .png.
int countFiles(const QString &folder)
{
    int n = 0;
    QDirIterator it(folder, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 3);
    const QString path = bench::fileArgument(argc, argv, "pdfjs-tracemonkey.pdf");
    if (path.isEmpty())
        return 0;
    // Start values far above a real time, so the first round replaces them.
    double ours = 1e9, anchor = 1e9;
    int written = 0, anchorCount = 0;
    for (int r = 0; r < rounds; ++r) {
        // Each round gets its own folder, deleted with its contents when the loop body ends, so
        // the counts start from zero.
        QTemporaryDir out;
        QElapsedTimer timer;
        // Opening the document is timed as well, because the pdfimages process has to open the
        // file itself.
        timer.start();
        auto document = GXPDFDocument::newDocument();
        if (document->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1) {
            std::printf("cannot open %s\n", qPrintable(path));
            return 1;
        }
        QStringList failures;
        written = MVDocumentViewController::writeDocumentImagesToFolder(document.get(), out.filePath("ours"), &failures);
        ours = std::min(ours, timer.elapsed() / 1000.0);
        document->close();
        if (!failures.isEmpty())
            std::printf("%lld failures, first: %s\n", qlonglong(failures.size()), qPrintable(failures.first()));
        // pdfimages takes a file name prefix, here img, and the folder must exist beforehand. It
        // is made before the timer restarts, so it costs the other side nothing.
        QDir().mkpath(out.filePath("anchor"));
        timer.restart();
        // Blocks until the process ends, so process start-up is part of the time.
        QProcess::execute(QStringLiteral("pdfimages"), {QStringLiteral("-png"), path, out.filePath("anchor/img")});
        anchor = std::min(anchor, timer.elapsed() / 1000.0);
        anchorCount = countFiles(out.filePath("anchor"));
        // Checks the reported number against the files on disk once, outside both timed parts.
        if (r == 0 && countFiles(out.filePath("ours")) != written)
            std::printf("counted %d files, reported %d\n", countFiles(out.filePath("ours")), written);
    }
    std::printf("ours: %d images in %.3f s\n", written, ours);
    std::printf("pdfimages -png: %d images in %.3f s\n", anchorCount, anchor);
    std::printf("ratio ours/pdfimages: %.2f (goal <= 2)\n", anchor > 0 ? ours / anchor : 0.0);
    return 0;
}
