// The page view's annotation layer on a page of many links: building the
// views (loadPageAnnots), 1,000 point hit tests and removeAllAnnotViews,
// offscreen, against MuPDF loading the same page and its links in the same
// run. The best of the rounds counts.
//
//   annot_layer_bench [rounds] [file]

#include "BenchSupport.h"

#include "Annotations/MVAnnotBaseView.h"
#include "DocumentView/PageList/MVPageView.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// MuPDF alone: open, load the first page and its links; only the page and
// link loading is timed, like the layer's own part.
double loadLinksMuPdf(const QString &path, int *links)
{
    fz_context *ctx = bench::quietMuPDFContext();
    if (!ctx)
        return -1;
    fz_document *doc = nullptr;
    fz_page *page = nullptr;
    fz_link *first = nullptr;
    double elapsed = -1;
    fz_var(doc);
    fz_var(page);
    fz_var(first);
    fz_var(elapsed);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.toLocal8Bit().constData());
        const auto start = Clock::now();
        page = fz_load_page(ctx, doc, 0);
        first = fz_load_links(ctx, page);
        elapsed = seconds(start);
        int n = 0;
        for (fz_link *l = first; l; l = l->next)
            ++n;
        *links = n;
    }
    fz_always(ctx)
    {
        fz_drop_link(ctx, first);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) elapsed = -1;
    fz_drop_context(ctx);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 3);
    const QString path = bench::fileArgument(argc, argv, "pdfjs-bug1978317.pdf");
    if (path.isEmpty())
        return 1;
    MVAnnotBaseView::setAnimationDuration(0);

    double bestOurs = -1, bestTheirs = -1, bestLoad = -1, bestHits = -1, bestRemove = -1;
    qsizetype views = 0;
    int links = 0, hits = 0;
    for (int round = 0; round < rounds; ++round) {
        int n = 0;
        const double theirs = loadLinksMuPdf(path, &n);
        links = n;
        if (theirs >= 0 && (bestTheirs < 0 || theirs < bestTheirs))
            bestTheirs = theirs;

        auto doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened) {
            std::printf("cannot open %s\n", qPrintable(path));
            return 1;
        }
        // The page object exists before the page view asks for its layer.
        const auto page = doc->pageManager()->pageAtIndex(0);
        const QRectF frame(QPointF(), page->showRect().size());
        MVPageView view(frame);
        view.setPdfPage(page);

        const auto start = Clock::now();
        view.loadPageAnnots();
        // What the event loop does next in the program (polish requests of the new views).
        QCoreApplication::sendPostedEvents();
        const double load = seconds(start);
        views = view.annotViews().size();

        const auto hitStart = Clock::now();
        QRandomGenerator random(7);
        hits = 0;
        for (int i = 0; i < 1000; ++i) {
            const QPointF p(random.bounded(frame.width()), random.bounded(frame.height()));
            hits += view.annotViewAtPoint(p) != nullptr;
        }
        const double hitTime = seconds(hitStart);

        const auto removeStart = Clock::now();
        view.removeAllAnnotViews();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double remove = seconds(removeStart);

        const double ours = load + hitTime + remove;
        if (bestOurs < 0 || ours < bestOurs) {
            bestOurs = ours;
            bestLoad = load, bestHits = hitTime, bestRemove = remove;
        }
    }
    std::printf("file: %s, %lld views, %d MuPDF links, %d of 1000 points hit\n", qPrintable(path),
                static_cast<long long>(views), links, hits);
    std::printf("ours: %.3f s (load %.3f, 1000 hit tests %.3f, remove %.3f)\n", bestOurs, bestLoad, bestHits,
                bestRemove);
    std::printf("MuPDF fz_load_page + fz_load_links: %.3f s\n", bestTheirs);
    std::printf("ratio ours/MuPDF: %.2f (goal <= 4)\n", bestTheirs > 0 ? bestOurs / bestTheirs : 0.0);
    return 0;
}
