// A highlight's drag over a dense page (the corpus's pdfjs-tracemonkey.pdf,
// page 2, two columns of about 1,000 words): from the top of the left
// column to the foot of the right one in 60 pointer steps, each step the
// quadrilaterals between the press point and the pointer as the markup tool
// asks for them (GXPDFPageLayout::textBoundsEnd), against MuPDF's
// fz_highlight_selection on the same points in the same run. The first
// step, which builds the layout (MuPDF: the structured text), is timed
// apart. The best of the rounds counts.
//
//   markup_bench [rounds] [file]

#include "BenchSupport.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFPageLayout.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <QCoreApplication>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

constexpr int kPageIndex = 1;
constexpr int kSteps = 60;

struct Timing {
    double first = -1;   // building the layout, and the first step
    double total = 0;    // every later step
    double slowest = 0;  // the slowest later step
    long quads = 0;      // quadrilaterals of the last step
};

// The press point and the pointer's path over a page of that size: down the
// left column, then across and down the right one.
QList<QPointF> dragPath(const QSizeF &page, QPointF *press)
{
    *press = QPointF(page.width() * 0.12, page.height() * 0.09);
    QList<QPointF> path;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        if (t <= 0.5)
            path << QPointF(page.width() * 0.4, page.height() * (0.09 + 1.7 * t * 0.95));
        else
            path << QPointF(page.width() * 0.88, page.height() * (0.09 + 1.7 * (t - 0.5) * 0.95));
    }
    return path;
}

void keepBest(Timing *best, const Timing &t)
{
    if (best->first < 0 || t.total < best->total)
        *best = t;
}

Timing runOurs(const QString &path, QPointF *press, QList<QPointF> *points)
{
    Timing t;
    auto doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return t;
    const auto page = doc->pageManager()->pageAtIndex(kPageIndex);
    if (!page)
        return t;
    *points = dragPath(page->showRect().size(), press);
    const auto start = Clock::now();
    auto layout = GXPDFPageLayout::pdfObject(page);
    if (!layout)
        return t;
    // The layout is read with the analysis it was built with; another kind
    // would build it again at the first step.
    GXPDFPageLayout::setInitKind(2);
    layout->initializeProgress(2, nullptr);
    layout->textBoundsEnd(*press, points->first());
    t.first = seconds(start);
    for (const QPointF &p : *points) {
        const auto step = Clock::now();
        t.quads = long(layout->textBoundsEnd(*press, p).size());
        const double s = seconds(step);
        t.total += s;
        t.slowest = std::max(t.slowest, s);
    }
    doc->close();
    return t;
}

Timing runMuPdf(const QString &path, const QPointF &press, const QList<QPointF> &points)
{
    Timing t;
    fz_context *ctx = bench::quietMuPDFContext();
    if (!ctx)
        return t;
    fz_document *doc = nullptr;
    fz_page *page = nullptr;
    fz_stext_page *text = nullptr;
    fz_var(doc);
    fz_var(page);
    fz_var(text);
    fz_var(t);
    fz_quad quads[2000];
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.toLocal8Bit().constData());
        page = fz_load_page(ctx, doc, kPageIndex);
        const fz_point a = {float(press.x()), float(press.y())};
        const auto start = Clock::now();
        text = fz_new_stext_page_from_page(ctx, page, nullptr);
        const fz_point first = {float(points.first().x()), float(points.first().y())};
        fz_highlight_selection(ctx, text, a, first, quads, 2000);
        t.first = seconds(start);
        for (const QPointF &p : points) {
            const auto step = Clock::now();
            t.quads = fz_highlight_selection(ctx, text, a, fz_point{float(p.x()), float(p.y())}, quads, 2000);
            const double s = seconds(step);
            t.total += s;
            t.slowest = std::max(t.slowest, s);
        }
    }
    fz_always(ctx)
    {
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) t.first = -1;
    fz_drop_context(ctx);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 3);
    const QString path = bench::fileArgument(argc, argv, "pdfjs-tracemonkey.pdf");
    if (path.isEmpty())
        return 1;
    Timing ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        QPointF press;
        QList<QPointF> points;
        const Timing o = runOurs(path, &press, &points);
        if (o.first < 0) {
            std::printf("cannot read page %d of %s\n", kPageIndex + 1, qPrintable(path));
            return 1;
        }
        keepBest(&ours, o);
        const Timing m = runMuPdf(path, press, points);
        if (m.first >= 0)
            keepBest(&theirs, m);
    }
    const double ourStep = ours.total / kSteps * 1000, theirStep = theirs.total / kSteps * 1000;
    std::printf("file: %s, page %d, %d drag steps\n", qPrintable(path), kPageIndex + 1, kSteps);
    std::printf("ours  textBoundsEnd: first step with layout %.1f ms; steps %.2f ms mean, %.2f ms slowest; %ld quads "
                "at the end\n",
                ours.first * 1000, ourStep, ours.slowest * 1000, ours.quads);
    std::printf("MuPDF fz_highlight_selection: first step with structured text %.1f ms; steps %.2f ms mean, %.2f ms "
                "slowest; %ld quads at the end\n",
                theirs.first * 1000, theirStep, theirs.slowest * 1000, theirs.quads);
    std::printf("ratio ours/MuPDF per step: %.2f; slowest step %.2f ms (goal < 16 ms)\n",
                theirStep > 0 ? ourStep / theirStep : 0.0, ours.slowest * 1000);
    return 0;
}
