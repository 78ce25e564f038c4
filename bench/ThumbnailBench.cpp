// Thumbnails of a whole document: the real panel, offscreen and large enough
// that every cell of a 1,000-page document is in sight, timed from its reload
// to the last cell holding its picture, with one render worker and with one
// per core, against MuPDF alone rendering the same thumbnails on one thread.
// The document is made by qpdf from a corpus file.
//
//   thumbnail_bench [rounds] [corpus file]

#include "BenchSupport.h"

#include "Shell/Documents/MVDocument.h"
#include "DocumentView/PageList/MVPageRenderQueue.h"
#include "Panels/Thumbnails/MVThumbnailMatrix.h"
#include "Panels/Thumbnails/MVThumbnailView.h"
#include "Panels/Thumbnails/MVThumbnailViewCell.h"
#include "Panels/Thumbnails/MVThumbnailViewController.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <vellum/Render.h>

#include "operations/OperationQueue.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

constexpr int kPages = 1000;

struct Owner : MVViewControllerDelegate {
    std::shared_ptr<MVDocument> doc;
    std::shared_ptr<MVDocument> document(MVViewController *) override { return doc; }
};

bool joinCopies(const QString &source, int pages, const QString &out)
{
    QProcess count;
    count.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), source});
    if (!count.waitForFinished(60000))
        return false;
    const int perCopy = count.readAllStandardOutput().trimmed().toInt();
    if (perCopy <= 0)
        return false;
    QStringList args = {QStringLiteral("--empty"), QStringLiteral("--pages")};
    int n = 0;
    for (; n + perCopy <= pages; n += perCopy)
        args << source;
    if (n < pages)
        args << source << QStringLiteral("1-%1").arg(pages - n);
    args << QStringLiteral("--") << out;
    QProcess join;
    join.start(QStringLiteral("qpdf"), args);
    return join.waitForFinished(300000) && join.exitStatus() == QProcess::NormalExit && join.exitCode() == 0;
}

long long peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// The panel reloaded over the document, until every cell has its picture.
double timePanel(MVThumbnailViewController &panel, int workers, double *renderSeconds)
{
    MVPageRenderQueue queue(workers);
    panel.setRenderQueue(&queue);
    MVThumbnailView *view = panel.thumbnailView();
    nsVellum::ResetPdfRenderTimings();
    int delivered = 0;
    qsizetype cells = -1;
    double dispatched = -1;
    Clock::time_point start;
    // The main thread waits in its event loop, as in the program: a loop of
    // processEvents calls never waits (Qt drops WaitForMoreEvents there) and
    // kept a core busy polling, one the workers then lacked.
    QEventLoop loop;
    auto check = [&] {
        if (dispatched < 0 && cocoa::OperationQueue::mainQueue()->operationCount() == 0)
            dispatched = seconds(start);
        if ((cells >= 0 && delivered >= cells) || seconds(start) > 600)
            loop.quit();
    };
    queue.setRequesterDeliveredHook([&](MVPageRenderRequester *) {
        ++delivered;
        check();
    });
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, &loop, check);
    timespec cpuStart{}, cpuEnd{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
    start = Clock::now();
    panel.reloadView();
    const double reload = seconds(start);
    cells = view->thumbnailCells().size();
    ticks.start();
    if (delivered < cells)
        loop.exec();
    ticks.stop();
    const double elapsed = seconds(start);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
    const double mainBusy = double(cpuEnd.tv_sec - cpuStart.tv_sec) + double(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e9;
    const nsVellum::TPDFRenderTimings t = nsVellum::GetPdfRenderTimings();
    std::printf("  %d workers: reload %.3f s, requests all run after %.3f s, last picture after %.3f s, main thread "
                "busy %.3f s; %lld renders (%lld from copies): lock wait %.3f s, recording %.3f s, drawing %.3f s "
                "(opening copies %.3f s)\n",
                workers, reload, dispatched, elapsed, mainBusy, (long long)t.renders, (long long)t.fromCopies,
                t.lockWaitSeconds, t.recordSeconds, t.drawSeconds, t.copyOpenSeconds);
    const MVPageRenderQueue::Counters counters = queue.counters();
    *renderSeconds = counters.renderSeconds;
    // Processor time tells contention from a busy machine: time slices
    // lost to other processes stretch the renders, not their processor time.
    std::printf("  renders %.3f s summed, of which processor time %.3f s\n", counters.renderSeconds,
                counters.renderCpuSeconds);
    if (!view->thumbnailCells().isEmpty()) {
        const QImage first = view->thumbnailCells().first()->pageImage();
        std::printf("  pictures of %dx%d pixels\n", first.width(), first.height());
    }
    for (MVThumbnailViewCell *cell : view->thumbnailCells())
        if (cell->pageImage().isNull()) {
            std::printf("a cell without its picture\n");
            break;
        }
    panel.cancelAllRequests();
    panel.setRenderQueue(nullptr);
    return elapsed;
}

// MuPDF alone: every `step`-th page from `first`, each fitted into a
// 104 x 168 cell, in a context and document of its own.
double renderMuPdf(const QString &path, int first = 0, int step = 1)
{
    fz_context *ctx = bench::quietMuPDFContext();
    fz_document *doc = nullptr;
    double elapsed = -1;
    fz_var(doc);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, QFile::encodeName(path).constData());
        const auto start = Clock::now();
        const int count = fz_count_pages(ctx, doc);
        for (int i = first; i < count; i += step) {
            fz_page *page = fz_load_page(ctx, doc, i);
            const fz_rect box = fz_bound_page(ctx, page);
            const float w = box.x1 - box.x0, h = box.y1 - box.y0;
            const float e = std::min(104 / w, 168 / h);
            const int pw = int(std::lround(w * e)), ph = int(std::lround(h * e));
            const fz_matrix ctm = fz_scale(e, e);
            fz_pixmap *pix = fz_new_pixmap(ctx, fz_device_bgr(ctx), pw, ph, nullptr, 1);
            fz_clear_pixmap_with_value(ctx, pix, 0xff);
            fz_device *dev = fz_new_draw_device(ctx, fz_translate(-box.x0 * e, -box.y0 * e), pix);
            fz_run_page(ctx, page, dev, ctm, nullptr);
            fz_close_device(ctx, dev);
            fz_drop_device(ctx, dev);
            fz_drop_pixmap(ctx, pix);
            fz_drop_page(ctx, page);
        }
        elapsed = seconds(start);
    }
    fz_always(ctx) fz_drop_document(ctx, doc);
    fz_catch(ctx) elapsed = -1;
    fz_drop_context(ctx);
    return elapsed;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The same on `threads` threads at once: what the machine gives now, with
// the processor time the threads took.
double renderMuPdfThreads(const QString &path, int threads, double *cpuSeconds)
{
    const auto start = Clock::now();
    std::vector<std::thread> running;
    std::vector<double> cpu(size_t(threads), 0);
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&path, &cpu, t, threads] {
            const double from = threadCpuSeconds();
            renderMuPdf(path, t, threads);
            cpu[size_t(t)] = threadCpuSeconds() - from;
        });
    for (std::thread &t : running)
        t.join();
    *cpuSeconds = 0;
    for (double c : cpu)
        *cpuSeconds += c;
    return seconds(start);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 1);
    const QString source = bench::fileArgument(argc, argv, "pdfjs-freeculture.pdf");
    if (source.isEmpty())
        return 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("thumbnails.pdf"));
    if (!joinCopies(source, kPages, path)) {
        std::printf("qpdf could not make the document\n");
        return 1;
    }
    Owner owner;
    owner.doc = MVDocument::document();
    owner.doc->setFilePath(path);
    if (owner.doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened) {
        std::printf("the document did not open\n");
        return 1;
    }
    auto panel = MVViewController::viewController<MVThumbnailViewController>();
    panel->setDelegate(&owner);
    // Every cell in sight: 11 columns of 104 and 91 rows of 168.
    QWidget *view = panel->view();
    view->resize(1200, 91 * 168 + 40);
    view->show();
    QCoreApplication::processEvents();

    const int cores = std::max(1, QThread::idealThreadCount());
    double one = 1e9, all = 1e9, alone = 1e9, aloneAll = 1e9, oneRender = 0, allRender = 0;
    for (int r = 0; r < rounds; ++r) {
        double render = 0;
        const double a = timePanel(*panel, 1, &render);
        if (a < one) {
            one = a;
            oneRender = render;
        }
        const double b = timePanel(*panel, cores, &render);
        if (b < all) {
            all = b;
            allRender = render;
        }
        double cpu = threadCpuSeconds();
        const double a1 = renderMuPdf(path);
        cpu = threadCpuSeconds() - cpu;
        std::printf("  MuPDF alone, 1 thread: %.3f s, processor time %.3f s\n", a1, cpu);
        alone = std::min(alone, a1);
        const double aN = renderMuPdfThreads(path, cores, &cpu);
        std::printf("  MuPDF alone, %d threads: %.3f s, processor time %.3f s summed\n", cores, aN, cpu);
        aloneAll = std::min(aloneAll, aN);
    }
    // The same once the document has changed: the rotated page goes the
    // shared road, the pages nothing changed for still come from the
    // copies, after one walk of what each page reads.
    std::printf("changed document (page 1 rotated: it goes the shared road, the others come from the copies):\n");
    owner.doc->pageManager()->rotatePagesDegreesProgress({owner.doc->pageManager()->pageAtIndex(0)}, 90, nullptr);
    double shared1 = 0, sharedAll = 0, render = 0;
    shared1 = timePanel(*panel, 1, &render);
    sharedAll = timePanel(*panel, cores, &render);

    std::printf("document: %ld pages made from %s\n", owner.doc->pageCount(), qPrintable(QFileInfo(source).fileName()));
    std::printf("shared road (changed document): 1 worker %.3f s, %d workers %.3f s, ratio %.2f\n", shared1, cores, sharedAll,
                (shared1 / sharedAll) / cores);
    std::printf("1 worker: %.3f s (renders %.3f s)\n", one, oneRender);
    std::printf("%d workers: %.3f s (renders %.3f s summed)\n", cores, all, allRender);
    std::printf("MuPDF alone, 1 thread: %.3f s\n", alone);
    std::printf("MuPDF alone, %d threads with a document each (what the machine gives): %.3f s, ratio %.2f\n", cores,
                aloneAll, (alone / aloneAll) / cores);
    std::printf("peak resident memory: %.1f MB\n", double(peakResidentBytes()) / (1024 * 1024));
    std::printf("ratio: %.2f\n", (one / all) / cores);
    return 0;
}
