// Pages on screen: time to the first page painted and scrolling 200 pages in
// the single-page continuous layout at 100 %, offscreen in a 1200 x 900 page
// area, against MuPDF rendering the same pages at the same matrix and pixel
// format in the same run. The document (1,000 pages or more) is made by qpdf
// from a corpus file.
//
//   page_display_bench [corpus file name]

#include "MVPageListView.h"
#include "MVPageRenderQueue.h"
#include "MVPageView.h"
#include "MVPageViewController.h"
#include "MVViewControllerDelegate.h"

#include "GXPDFDocument.h"
#include "GXPDFStream.h"

#include <mupdf/fitz.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

class Owner : public MVViewControllerDelegate {
public:
    std::shared_ptr<MVDocument> document(MVViewController *) override { return nullptr; }
};

struct Rendered {
    int index;
    QSize pixels;
};

// MuPDF alone: the pages at the scale, blue-green-red with the fourth byte,
// cleared to white, page and annotations.
double renderMuPdf(const QString &path, const QList<Rendered> &pages, double scale)
{
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document *doc = nullptr;
    double elapsed = -1;
    fz_var(doc);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, QFile::encodeName(path).constData());
        const auto start = Clock::now();
        for (const Rendered &r : pages) {
            fz_page *page = fz_load_page(ctx, doc, r.index);
            const fz_matrix ctm = fz_scale(float(scale), float(scale));
            const fz_rect bounds = fz_transform_rect(fz_bound_page(ctx, page), ctm);
            fz_pixmap *pix = fz_new_pixmap(ctx, fz_device_bgr(ctx), r.pixels.width(), r.pixels.height(), nullptr, 1);
            fz_clear_pixmap_with_value(ctx, pix, 0xff);
            fz_device *dev = fz_new_draw_device(ctx, fz_translate(-bounds.x0, -bounds.y0), pix);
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pdfjs-tracemonkey.pdf");
    const QString source = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/") + name;
    if (!QFile::exists(source)) {
        std::fprintf(stderr, "corpus file missing: %s\n", qPrintable(source));
        return 1;
    }
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.pdf"));
    // 1,000 pages or more: the file repeated, joined by qpdf.
    int perCopy = 0;
    {
        QProcess count;
        count.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), source});
        count.waitForFinished(60000);
        perCopy = count.readAllStandardOutput().trimmed().toInt();
    }
    if (perCopy <= 0)
        return 1;
    QStringList args = {QStringLiteral("--empty"), QStringLiteral("--pages")};
    for (int n = 0; n * perCopy < 1000; ++n)
        args << source;
    args << QStringLiteral("--") << big;
    QProcess join;
    join.start(QStringLiteral("qpdf"), args);
    if (!join.waitForFinished(300000) || join.exitCode() != 0) {
        std::fprintf(stderr, "qpdf failed\n");
        return 1;
    }

    // Time to the first page on screen, phase by phase.
    const auto start = Clock::now();
    const QString copy = dir.filePath(QStringLiteral("private.pdf"));
    QFile::copy(big, copy);
    const double tCopy = seconds(start);
    auto t = Clock::now();
    auto doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObjectMode(copy, 0), QString()) != GXPDFDocument::Opened)
        return 1;
    const double tOpen = seconds(t);
    Owner owner;
    auto controller = std::make_unique<MVPageViewController>();
    controller->setDelegate(&owner);
    controller->setPdfDocument(doc);
    QWidget *view = controller->view();
    view->resize(1200, 900);
    view->show();
    MVPageRenderQueue *queue = controller->renderQueue();
    QList<Rendered> rendered;
    MVPageListView *list = nullptr;
    queue->setDeliveredHook([&](MVPageView *page) {
        rendered << Rendered{int(list->indexOfPageView(page)), page->pageImage().size()};
    });
    t = Clock::now();
    list = controller->pageListView();
    controller->reloadView();
    controller->switchPageDisplayLayoutMode(1);
    const double tBuilt = seconds(t);
    t = Clock::now();
    MVPageView *first = controller->pageViewAtIndex(0);
    (void)QTest::qWaitFor([&] { return !first->pageImage().isNull(); }, 60000);
    first->repaint();
    const double tPainted = seconds(t);
    const double tFirst = seconds(start);
    const QList<Rendered> firstOnly = {Rendered{0, first->pageImage().size()}};
    const double muFirst = renderMuPdf(big, firstOnly, first->pageImage().width() / double(first->width()));
    std::printf("document: %ld pages, page area 1200 x 900\n", doc->pageCount());
    std::printf("first page: private copy %.4f s, engine open %.4f s, views built and laid out %.4f s (%lld views), "
                "first image painted %.4f s; total %.4f s\n",
                tCopy, tOpen, tBuilt, static_cast<long long>(controller->countOfPageViews()), tPainted, tFirst);
    std::printf("first page: MuPDF alone (open, load, render) %.4f s\n", muFirst);
    QTest::qWait(200);

    // Scrolling 200 pages at 100 %, one viewport per step, each step waiting
    // for its visible pages to be painted.
    const auto settled = [&] {
        for (MVPageView *page : list->visiblePageViews())
            if (queue->hasJob(page) || page->pageImage().isNull())
                return false;
        return true;
    };
    (void)QTest::qWaitFor(settled, 60000);
    rendered.clear();
    queue->resetCounters();
    const qint64 from = list->indexOfFocusPageView();
    QScrollBar *bar = list->verticalScrollBar();
    int steps = 0;
    t = Clock::now();
    while (list->indexOfFocusPageView() < from + 200 && bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + list->viewport()->height());
        while (!settled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        list->viewport()->repaint();
        ++steps;
    }
    const double tScroll = seconds(t);
    const double scale = rendered.isEmpty() ? 2.0
                                            : rendered.first().pixels.width() /
                                                  double(controller->pageViewAtIndex(rendered.first().index)->width());
    const double muScroll = renderMuPdf(big, rendered, scale);
    const auto counters = queue->counters();
    std::printf("scroll: %d steps, %lld pages passed, %lld page images painted in %.4f s\n", steps,
                static_cast<long long>(list->indexOfFocusPageView() - from), static_cast<long long>(rendered.size()),
                tScroll);
    std::printf("scroll: jobs queued %lld, finished %lld, stopped %lld, cancelled %lld, dropped %lld\n",
                static_cast<long long>(counters.queued), static_cast<long long>(counters.finished),
                static_cast<long long>(counters.stopped), static_cast<long long>(counters.cancelled),
                static_cast<long long>(counters.dropped));
    std::printf("scroll: time inside the workers' renders %.4f s\n", counters.renderSeconds);
    std::printf("scroll: MuPDF alone, the same pages at the same matrix: %.4f s\n", muScroll);
    std::printf("peak bytes of page images held: %lld (budget %lld)\n",
                static_cast<long long>(queue->peakBytesHeld()), static_cast<long long>(queue->budget()));
    std::printf("ratio first page: %.2f (goal <= 2)\n", muFirst > 0 ? tFirst / muFirst : -1.0);
    std::printf("ratio scrolling: %.2f (goal <= 1.5)\n", muScroll > 0 ? tScroll / muScroll : -1.0);
    controller.reset();
    return 0;
}
