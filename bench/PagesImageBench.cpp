// Pages 1-40 and 1-100 of a corpus file at 100 % joined into one PNG
// through the page manager on a worker thread, as the pages-to-image sheet
// calls it, against mutool drawing the same pages at 72 dpi into one PNG
// each, in the same run. The encoding of the joined picture is timed again
// on its own, to say where the time goes.
//
//   pages_image_bench [rounds] [file]

#include "BenchSupport.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPageManager.h"
#include "render/GXPDFImageEncoder.h"
#include "values/strings/GXPDFStream.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Returns the wall time of the whole mutool run, or -1 when it can't start, takes over ten minutes
// (600,000 ms) or exits with an error. At 72 dpi one point becomes one pixel, which matches our
// scale of 1.
double mutoolSeconds(const QString &file, int last, const QString &folder)
{
    const auto start = Clock::now();
    QProcess mutool;
    // mutool fills in %d with the page number, while arg() makes the range, such as "1-40".
    mutool.start(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                            QStringLiteral("72"), QStringLiteral("-o"),
                                            QDir(folder).filePath(QStringLiteral("p%d.png")), file,
                                            QStringLiteral("1-%1").arg(last)});
    if (!mutool.waitForFinished(600000) || mutool.exitCode() != 0)
        return -1;
    return secondsSince(start);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 3);
    const QString file = bench::fileArgument(argc, argv, "pdfjs-freeculture.pdf");
    if (file.isEmpty())
        return 0;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObject(in.readAll()), QString()) != GXPDFDocument::Opened) {
        std::printf("cannot open %s\n", qPrintable(file));
        return 1;
    }
    const auto manager = doc->pageManager();
    // Each size stands alone: a file of 60 pages is measured at 40 and skipped at 100.
    for (int count : {40, 100}) {
        if (manager->count() < count) {
            std::printf("%s has only %ld pages\n", qPrintable(file), manager->count());
            continue;
        }
        const auto pages = manager->pages().mid(0, count);
        // Start values far above any real time, so the first round replaces them and std::min
        // keeps the best one after that.
        double ours = 1e9, theirs = 1e9, encode = 1e9;
        for (int r = 0; r < rounds; ++r) {
            // A new folder each round, so no round finds the picture of an earlier one.
            QTemporaryDir dir;
            const QString joined = dir.filePath(QStringLiteral("joined.png"));
            std::atomic<int64_t> message{0};
            long result = 0;
            const auto start = Clock::now();
            // The lambda works on main()'s locals by reference. That holds because join() comes
            // before they go out of scope, and result, a plain long, may be read only after it.
            std::thread worker([&] {
                result = manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(pages, joined, "png", 1, 1,
                                                                                         &message);
            });
            // The main thread just waits, so the time includes starting and ending the worker.
            worker.join();
            ours = std::min(ours, secondsSince(start));
            if (result != 1) {
                std::printf("pages-to-image failed: %ld\n", result);
                return 1;
            }
            // Loaded before encodeStart, so reading and decoding the PNG don't count as encoding.
            const QImage picture(joined);
            QByteArray data;
            const auto encodeStart = Clock::now();
            // The picture as the page manager hands it over: RGB32 when opaque.
            GXPDFImageEncoder::encodeImageTypeCompress(picture, "png", 1, &data);
            encode = std::min(encode, secondsSince(encodeStart));
            QTemporaryDir drawn;
            const double m = mutoolSeconds(file, count, drawn.path());
            if (m < 0) {
                std::printf("mutool failed\n");
                return 1;
            }
            theirs = std::min(theirs, m);
        }
        std::printf("pages 1-%d at 100 %% to one PNG, best of %d\n", count, rounds);
        // The thread count is worked out from the page count here, not asked of the manager; both
        // 40 and 100 print 4. Render and place is the best total less the best encode, and the two
        // may come from different rounds: 2.0 s and 0.5 s give 1.5 s.
        std::printf("  ours (worker, %d render threads): %.3f s  (encode %.3f s, render and place %.3f s)\n",
                    count < 40 ? 1 : 4, ours, encode, ours - encode);
        // Both sides cover the same pages, but mutool writes one file a page and ours a single
        // large one.
        std::printf("  mutool draw -r 72, one PNG a page: %.3f s\n", theirs);
        std::printf("  ratio: %.3f\n", ours / theirs);
    }
    return 0;
}
