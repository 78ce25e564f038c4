// Pages on screen: time to the first page painted and scrolling 200 pages in
// the single-page continuous layout at 100 %, offscreen in a 1200 x 900 page
// area, against MuPDF rendering the same pages at the same matrix and pixel
// format in the same run, in alternating rounds, once at device pixel ratio 1
// and once at 2 (QT_SCALE_FACTOR in a process of its own), MuPDF drawing the
// same pixels as ours at each. The document (1,000 pages
// or more) is made by qpdf from a corpus file. Then the first page of a 10-page and a 10,000-page
// document made the same way, each in a process of its own, with the
// process's peak resident memory: opening must not grow with the page count.
// Each of those runs several times, alternating; the median counts.
//
//   page_display_bench [corpus file name]
//   page_display_bench --first-page FILE   (the child run: prints one line)
//   page_display_bench --display FILE      (the child run at one pixel ratio)

#include "BenchSupport.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageRenderQueue.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "annotation/GXPDFAnnotTextLayout.h"
#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"

#include <vellum/Render.h>

#include <mupdf/fitz.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <unistd.h>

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

// MuPDF alone over rounds of pages: one context and document throughout,
// as ours keeps its caches between rounds.
class MuPdfPages {
public:
    MuPdfPages()
    {
        m_ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        if (m_ctx)
            fz_register_document_handlers(m_ctx);
    }
    ~MuPdfPages()
    {
        if (m_ctx) {
            fz_drop_document(m_ctx, m_doc);
            fz_drop_context(m_ctx);
        }
    }
    MuPdfPages(const MuPdfPages &) = delete;
    MuPdfPages &operator=(const MuPdfPages &) = delete;

    bool open(const QString &path)
    {
        if (!m_ctx || m_doc)
            return false;
        fz_try(m_ctx) m_doc = fz_open_document(m_ctx, QFile::encodeName(path).constData());
        fz_catch(m_ctx) m_doc = nullptr;
        return m_doc != nullptr;
    }

    // Seconds for the pages at the scale, blue-green-red with the fourth
    // byte, cleared to white, page and annotations; -1 on failure.
    double render(const QList<Rendered> &pages, double scale)
    {
        if (!m_doc)
            return -1;
        fz_context *ctx = m_ctx;
        double elapsed = -1;
        fz_var(elapsed);
        const auto start = Clock::now();
        fz_try(ctx)
        {
            for (const Rendered &r : pages)
                renderOne(r, scale);
            elapsed = seconds(start);
        }
        fz_catch(ctx) elapsed = -1;
        return elapsed;
    }

private:
    void renderOne(const Rendered &r, double scale)
    {
        fz_context *ctx = m_ctx;
        fz_page *page = fz_load_page(ctx, m_doc, r.index);
        fz_pixmap *pix = nullptr;
        fz_device *dev = nullptr;
        fz_var(pix);
        fz_var(dev);
        fz_try(ctx)
        {
            const fz_matrix ctm = fz_scale(float(scale), float(scale));
            const fz_rect bounds = fz_transform_rect(fz_bound_page(ctx, page), ctm);
            pix = fz_new_pixmap(ctx, fz_device_bgr(ctx), r.pixels.width(), r.pixels.height(), nullptr, 1);
            fz_clear_pixmap_with_value(ctx, pix, 0xff);
            dev = fz_new_draw_device(ctx, fz_translate(-bounds.x0, -bounds.y0), pix);
            fz_run_page(ctx, page, dev, ctm, nullptr);
            fz_close_device(ctx, dev);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, dev);
            fz_drop_pixmap(ctx, pix);
            fz_drop_page(ctx, page);
        }
        fz_catch(ctx) fz_rethrow(ctx);
    }

    fz_context *m_ctx = nullptr;
    fz_document *m_doc = nullptr;
};

// MuPDF's first page: its opening counts, as ours counts ours, and is told
// apart in `openSeconds`.
double renderMuPdf(const QString &path, const QList<Rendered> &pages, double scale, double *openSeconds)
{
    MuPdfPages mupdf;
    const auto opening = Clock::now();
    if (!mupdf.open(path))
        return -1;
    *openSeconds = seconds(opening);
    const double rendering = mupdf.render(pages, scale);
    return rendering < 0 ? -1 : seconds(opening);
}

// Which image each page view last painted: a step of the scroll is over
// when the program itself has painted every visible page's image.
class PaintWatcher : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            if (auto *page = qobject_cast<MVPageView *>(watched)) {
                m_painted[page] = page->pageImage().cacheKey();
                ++m_paints;
                // Painted here, as it would be next, to be timed.
                const auto start = Clock::now();
                const bool handled = watched->event(event);
                m_seconds += ::seconds(start);
                return handled;
            }
        return false;
    }
    bool hasPainted(MVPageView *page) const
    {
        const auto it = m_painted.constFind(page);
        return it != m_painted.constEnd() && *it == page->pageImage().cacheKey();
    }
    qint64 paints() const { return m_paints; }
    double seconds() const { return m_seconds; }

private:
    double m_seconds = 0;
    QHash<const MVPageView *, qint64> m_painted;
    qint64 m_paints = 0;
};

// Processor time the host gave the machine's other guests while this one
// wanted it (steal), summed over every core; 0 where the system does not
// tell. Figures of a run with much of it are the host's, not ours.
double stealSeconds()
{
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    return fields.size() > 8 ? fields[8].toDouble() / double(sysconf(_SC_CLK_TCK)) : 0;
}

// The process's peak resident memory in bytes (VmHWM), -1 when unknown.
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

// A document of exactly `pages` pages: the source repeated by qpdf.
bool joinCopies(const QString &source, int perCopy, int pages, const QString &out)
{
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

// Events are handled as they come, the wait between them spending no
// processor: a wait that slept between looks would count up to its sleep
// after the image is there, and one that looked in a loop (processEvents
// with a time limit does) would take a processor from the program measured.
void handleNextEvents() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

// Wakes the waits above every few milliseconds, for states no event tells of.
struct WakeTimer {
    QTimer timer;
    WakeTimer() { timer.start(2); }
};

struct FirstPage {
    double open = 0, built = 0, painted = 0, total = 0;
};

// Time to the first page on screen, phase by phase, as the program opens a
// file: the document's open (its private copy and the engine's open), the
// page views, the first image.
FirstPage showFirstPage(const QString &path, std::shared_ptr<GXPDFDocument> &doc, MVPageViewController &controller)
{
    FirstPage r;
    const auto start = Clock::now();
    doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return FirstPage{-1, -1, -1, -1};
    r.open = seconds(start);
    auto t = Clock::now();
    controller.setPdfDocument(doc);
    QWidget *view = controller.view();
    view->resize(1200, 900);
    view->show();
    // The layout set before the pages are laid out, as a new list view takes
    // the preference's: switched afterwards, it would throw away the first
    // render on its way.
    controller.switchPageDisplayLayoutMode(1);
    controller.reloadView();
    r.built = seconds(t);
    t = Clock::now();
    MVPageView *first = controller.pageViewAtIndex(0);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    WakeTimer wake;
    while (first->pageImage().isNull()) {
        if (Clock::now() > deadline)
            return FirstPage{-1, -1, -1, -1};
        handleNextEvents();
    }
    first->repaint();
    r.painted = seconds(t);
    r.total = seconds(start);
    return r;
}

// The child run: one document's first page and the process's peak memory.
int firstPageChild(const QString &path)
{
    Owner owner;
    std::shared_ptr<GXPDFDocument> doc;
    auto controller = std::make_unique<MVPageViewController>();
    controller->setDelegate(&owner);
    const FirstPage r = showFirstPage(path, doc, *controller);
    if (r.total < 0)
        return 1;
    // Everything the open page list holds is counted: measured while shown,
    // in one state for every document: each render asked for has landed
    // (whether a neighbour's image is in memory yet must not decide the
    // figure) and every page's size is read.
    MVPageRenderQueue *queue = controller->renderQueue();
    const bool settled = QTest::qWaitFor(
        [&] {
            if (queue->pendingCount() || queue->runningCount() || controller->hasEstimatedPageSizes())
                return false;
            for (MVPageView *page : controller->pageListView()->visiblePageViews())
                if (queue->hasJob(page))
                    return false;
            return true;
        },
        60000);
    if (!settled)
        return 1;
    std::printf("%.6f %lld %lld %lld %ld %.6f %.6f %.6f\n", r.total, peakResidentBytes(),
                static_cast<long long>(controller->renderQueue()->peakBytesHeld()),
                static_cast<long long>(controller->pageListView()->existingPageViews().size()), doc->pageCount(),
                r.open, r.built, r.painted);
    controller.reset();
    return 0;
}

struct ChildRow {
    double first = -1;
    long long rss = -1, images = -1, views = -1;
    long pages = 0;
    double open = -1, built = -1, painted = -1;
};

ChildRow runChild(const char *self, const QString &path)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--first-page"), path});
    ChildRow row;
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return row;
    const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
    if (f.size() == 8)
        row = ChildRow{f[0].toDouble(),  f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong(),
                       f[4].toLong(),    f[5].toDouble(),   f[6].toDouble(),   f[7].toDouble()};
    return row;
}

// Each child is one cold process, timed once: on a shared machine one run
// of the same file ranged over twice its fastest, so two single runs could
// differ by that much on noise alone. The median of several runs of each,
// alternating so that both meet the same load, is what a run typically
// takes; each figure is its own median.
constexpr int kChildRuns = 9;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

QList<ChildRow> runChildren(const char *self, const QStringList &paths)
{
    QList<QList<ChildRow>> runs(paths.size());
    for (int run = 0; run < kChildRuns; ++run)
        for (qsizetype i = 0; i < paths.size(); ++i)
            runs[i] << runChild(self, paths[i]);
    QList<ChildRow> rows;
    for (const QList<ChildRow> &of : runs) {
        QList<double> first, rss, images, views, open, built, painted;
        ChildRow row;
        for (const ChildRow &r : of) {
            if (r.first < 0)
                return QList<ChildRow>(paths.size());
            first << r.first;
            rss << double(r.rss);
            images << double(r.images);
            views << double(r.views);
            open << r.open;
            built << r.built;
            painted << r.painted;
            row.pages = r.pages;
        }
        row.first = median(first);
        row.open = median(open);
        row.built = median(built);
        row.painted = median(painted);
        row.rss = static_cast<long long>(median(rss));
        row.images = static_cast<long long>(median(images));
        row.views = static_cast<long long>(median(views));
        rows << row;
    }
    return rows;
}

// The child run at the pixel ratio its QT_SCALE_FACTOR gives: first page
// and scrolling of `big`, ours and MuPDF's at the same pixels.
int displayRun(QApplication &app, const QString &big)
{
    Owner owner;
    std::shared_ptr<GXPDFDocument> doc;
    auto controller = std::make_unique<MVPageViewController>();
    controller->setDelegate(&owner);
    MVPageRenderQueue *queue = controller->renderQueue();
    QList<Rendered> rendered;
    MVPageListView *list = controller->pageListView();
    queue->setDeliveredHook([&](MVPageView *page) {
        rendered << Rendered{int(list->indexOfPageView(page)), page->pageImage().size()};
    });
    const FirstPage fp = showFirstPage(big, doc, *controller);
    if (fp.total < 0)
        return 1;
    const double tFirst = fp.total;
    MVPageView *first = controller->pageViewAtIndex(0);
    const QList<Rendered> firstOnly = {Rendered{0, first->pageImage().size()}};
    // The first page's time counts MuPDF's opening, as ours counts ours.
    double muOpen = 0;
    const double muFirst = renderMuPdf(big, firstOnly, first->pageImage().width() / double(first->width()), &muOpen);
    const double pixelRatio = first->devicePixelRatioF();
    std::printf("document: %ld pages, page area 1200 x 900, device pixel ratio %.2f\n", doc->pageCount(), pixelRatio);
    std::printf("first page: %d x %d pixels rendered (%lld)\n", first->pageImage().width(),
                first->pageImage().height(),
                static_cast<long long>(first->pageImage().width()) * first->pageImage().height());
    std::printf("first page: open (private copy, engine open) %.4f s, page list built and laid out %.4f s "
                "(%lld pages, %lld views made), first image painted %.4f s; total %.4f s\n",
                fp.open, fp.built, static_cast<long long>(controller->countOfPageViews()),
                static_cast<long long>(list->existingPageViews().size()), fp.painted, tFirst);
    std::printf("first page: MuPDF alone (open, load, render) %.4f s, of which open %.4f s\n", muFirst, muOpen);
    QTest::qWait(200);

    // Scrolling 200 pages at 100 %, one viewport per step, each step waiting
    // until the program has painted its visible pages. In rounds of 50
    // pages, each followed by MuPDF rendering the same pages: a shared host
    // slows both alike rather than one of them.
    PaintWatcher watcher;
    app.installEventFilter(&watcher);
    // Painted before the watch began: once more, to be seen.
    for (MVPageView *page : list->visiblePageViews())
        page->update();
    const auto settled = [&] {
        for (MVPageView *page : list->visiblePageViews())
            if (queue->hasJob(page) || page->pageImage().isNull() || !watcher.hasPainted(page))
                return false;
        return true;
    };
    if (!QTest::qWaitFor(settled, 60000))
        return 1;
    rendered.clear();
    queue->resetCounters();
    nsVellum::ResetPdfRenderTimings();
    const qint64 from = list->indexOfFocusPageView();
    const qint64 paintsFrom = watcher.paints();
    const double paintFrom = watcher.seconds();
    QScrollBar *bar = list->verticalScrollBar();
    MuPdfPages mupdf;
    if (!mupdf.open(big))
        return 1;
    constexpr int kRounds = 4;
    constexpr int kPagesPerRound = 50;
    int steps = 0;
    qsizetype renderedCount = 0;
    qint64 renderedPixels = 0;
    double scrollSeconds = 0, tScroll = 0, cpuScroll = 0, stealScroll = 0;
    double muScroll = 0, muCpuScroll = 0, stealMu = 0;
    double scale = 2.0;
    WakeTimer wake;
    for (int round = 0; round < kRounds && muScroll >= 0; ++round) {
        rendered.clear();
        const auto t = Clock::now();
        double cpu = bench::processCpuSeconds();
        double steal = stealSeconds();
        while (list->indexOfFocusPageView() < from + kPagesPerRound * (round + 1) && bar->value() < bar->maximum()) {
            const auto scrolling = Clock::now();
            bar->setValue(bar->value() + list->viewport()->height());
            scrollSeconds += seconds(scrolling);
            while (!settled())
                handleNextEvents();
            ++steps;
        }
        // Pages drawn ahead for the next round are drawn in ours: MuPDF's
        // round starts once the workers are idle.
        while (queue->pendingCount() || queue->runningCount())
            handleNextEvents();
        tScroll += seconds(t);
        cpuScroll += bench::processCpuSeconds() - cpu;
        stealScroll += stealSeconds() - steal;
        if (rendered.isEmpty())
            break;
        renderedCount += rendered.size();
        for (const Rendered &r : rendered)
            renderedPixels += qint64(r.pixels.width()) * r.pixels.height();
        scale = rendered.first().pixels.width() / double(controller->pageViewAtIndex(rendered.first().index)->width());
        cpu = bench::processCpuSeconds();
        steal = stealSeconds();
        const double mu = mupdf.render(rendered, scale);
        muScroll = mu < 0 ? -1 : muScroll + mu;
        muCpuScroll += bench::processCpuSeconds() - cpu;
        stealMu += stealSeconds() - steal;
    }
    app.removeEventFilter(&watcher);
    const auto counters = queue->counters();
    std::printf("scroll: %d steps in %d rounds, %lld pages passed, %lld page images made, %lld page paints, in "
                "%.4f s\n",
                steps, kRounds, static_cast<long long>(list->indexOfFocusPageView() - from),
                static_cast<long long>(renderedCount), static_cast<long long>(watcher.paints() - paintsFrom), tScroll);
    std::printf("scroll: of it on the main thread, the scroll steps %.4f s, the page views' paints %.4f s\n",
                scrollSeconds, watcher.seconds() - paintFrom);
    std::printf("scroll: jobs queued %lld, finished %lld, stopped %lld, cancelled %lld, dropped %lld\n",
                static_cast<long long>(counters.queued), static_cast<long long>(counters.finished),
                static_cast<long long>(counters.stopped), static_cast<long long>(counters.cancelled),
                static_cast<long long>(counters.dropped));
    std::printf("scroll: time inside the workers' renders %.4f s (processor %.4f s)\n", counters.renderSeconds,
                counters.renderCpuSeconds);
    const nsVellum::TPDFRenderTimings engineTimes = nsVellum::GetPdfRenderTimings();
    std::printf("scroll: engine renders %lld (%lld from copies), lock wait %.4f s, drawing %.4f s, copies opened %lld "
                "in %.4f s\n",
                static_cast<long long>(engineTimes.renders), static_cast<long long>(engineTimes.fromCopies),
                engineTimes.lockWaitSeconds, engineTimes.drawSeconds, static_cast<long long>(engineTimes.copiesOpened),
                engineTimes.copyOpenSeconds);
    std::printf("scroll: MuPDF alone, the same pages at the same matrix (scale %.2f), after each round: %.4f s\n",
                scale, muScroll);
    std::printf("scroll: processor time the host gave other guests (every core): %.2f s while ours ran, %.2f s while "
                "MuPDF's did\n",
                stealScroll, stealMu);
    std::printf("peak bytes of page images held: %lld (budget %lld)\n",
                static_cast<long long>(queue->peakBytesHeld()), static_cast<long long>(queue->budget()));
    std::printf("scroll: pixels per page rendered %.0f\n",
                renderedCount > 0 ? double(renderedPixels) / double(renderedCount) : 0.0);
    std::printf("ratio first page at device pixel ratio %.0f: %.2f (goal <= 1.3)\n", pixelRatio,
                muFirst > 0 ? tFirst / muFirst : -1.0);
    std::printf("ratio scrolling at device pixel ratio %.0f: %.2f (goal <= 1.2)\n", pixelRatio,
                muScroll > 0 ? tScroll / muScroll : -1.0);
    // The machine's other guests take processor time from this one at
    // random moments; processor time does not count what they take.
    std::printf("scrolling in processor time (every thread): ours %.4f s, MuPDF %.4f s, ratio %.2f\n", cpuScroll,
                muCpuScroll, muCpuScroll > 0 ? cpuScroll / muCpuScroll : -1.0);
    controller.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program loads the font list at launch, as its window draws text
    // before any document is shown: a cost of starting, not of a page.
    QThreadPool::globalInstance()->start([] { GXPDFAnnotTextLayout::prepareFonts(); });
    QThreadPool::globalInstance()->waitForDone();
    if (argc > 2 && std::strcmp(argv[1], "--first-page") == 0)
        return firstPageChild(QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && std::strcmp(argv[1], "--display") == 0)
        return displayRun(app, QString::fromLocal8Bit(argv[2]));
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
    const int thousand = ((1000 + perCopy - 1) / perCopy) * perCopy;
    const QString ten = dir.filePath(QStringLiteral("ten.pdf"));
    const QString tenThousand = dir.filePath(QStringLiteral("ten-thousand.pdf"));
    if (!joinCopies(source, perCopy, thousand, big) || !joinCopies(source, perCopy, 10, ten)
        || !joinCopies(source, perCopy, 10000, tenThousand)) {
        std::fprintf(stderr, "qpdf failed\n");
        return 1;
    }

    // First page and scrolling at each pixel ratio, each in a process of
    // its own: the scale factor is read once, at the application's start.
    for (const char *factor : {"1", "2"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--display"), big});
        if (!child.waitForFinished(1800000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "the run at scale factor %s failed\n", factor);
            return 1;
        }
        std::printf("--- QT_SCALE_FACTOR=%s\n%s", factor, child.readAllStandardOutput().constData());
        std::fflush(stdout);
    }

    // 10 and 10,000 pages, each opened by a process of its own.
    const double stealChildrenFrom = stealSeconds();
    const QList<ChildRow> children = runChildren(argv[0], {ten, tenThousand});
    const double stealChildren = stealSeconds() - stealChildrenFrom;
    const ChildRow small = children[0];
    const ChildRow large = children[1];
    for (const ChildRow &row : {small, large})
        std::printf("first page of %ld pages (median of %d runs): %.4f s (open %.4f, laid out %.4f, painted %.4f), "
                    "peak resident %.1f MB, page images %.1f MB, %lld views made\n",
                    row.pages, kChildRuns, row.first, row.open, row.built, row.painted, row.rss / 1048576.0,
                    row.images / 1048576.0, row.views);
    const double perPage = large.pages > small.pages
                               ? double((large.rss - large.images) - (small.rss - small.images)) /
                                     double(large.pages - small.pages)
                               : -1;
    std::printf("memory beyond page images: %.0f bytes per page (goal <= 1024)\n", perPage);
    std::printf("first pages: processor time the host gave other guests (every core) while they ran: %.2f s\n",
                stealChildren);
    std::printf("ratio first page 10,000 / 10 pages: %.2f (goal <= 1.2)\n",
                small.first > 0 ? large.first / small.first : -1.0);
    return 0;
}
