// What entering edit mode costs on a dense page before the first answer:
// from cold, the page's paragraphs (detection kind 2) and its content-object
// list, then the object under the pointer at 50 points, and the first click
// on a paragraph that puts the caret in it (MVParagraphsManager), against
// MuPDF's fz_new_stext_page_from_page of the same page in the same run.
// The later hovers are timed apart: the slowest is what a user feels. The
// best of the rounds counts.
//
//   edit_mode_bench [rounds] [file page]   (page 1-based)

#include "BenchSupport.h"

#include "EditMode/MVParagraphsManager.h"

#include "content/GXPDFContentObjectList.h"
#include "document/GXPDFDocument.h"
#include "geometry/GXPDFQuadrangle.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraph.h"
#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QList>
#include <QPointF>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// This count also goes into the printed line, so the label follows a change here. It should share
// no factor with the 7 used to spread the points, or their x positions would repeat.
constexpr int kPoints = 50;

// All times are in seconds. A negative first means the document or page could not be opened, which
// is what measure() tests for.
struct Timing {
    double first = -1;  // paragraphs, content list, 50 hovers and the first click
    double slowestHover = 0;
    // These are consecutive slices of the clock that gives first, so first minus their sum is
    // roughly the cost of the click.
    double paragraphsTime = 0, listTime = 0, hoversTime = 0;
    long paragraphs = 0;
    long objects = 0;
    // Stays -1 when the page has no paragraph to click on.
    long action = -1;
};

// Opens the file into a new document on each call, so a round does not start with the page objects
// of the round before. Opening and laying out the points happen before the clock starts.
Timing runOurs(const QString &path, int pageIndex)
{
    Timing t;
    auto doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return t;
    const auto page = doc->pageManager()->pageAtIndex(pageIndex);
    if (!page)
        return t;
    auto manager = std::make_shared<MVParagraphsManager>();
    manager->setPdfPage(page);
    const QSizeF size = page->showRect().size();
    QList<QPointF> points;
    // Rows go down evenly while columns jump by 7 modulo 50, so neighbouring points lie far apart.
    // Point 0 is at 0.1 of the width and 0.08 of the height, point 1 at 0.212 and 0.0968, and
    // point 8 wraps (56 % 50 = 6) to x 0.196.
    for (int i = 0; i < kPoints; ++i)
        points << QPointF(size.width() * (0.1 + 0.8 * ((i * 7) % kPoints) / kPoints),
                          size.height() * (0.08 + 0.84 * double(i) / kPoints));
    const auto start = Clock::now();
    // Static setting, made before the text layout is asked for its paragraphs.
    GXPDFPageLayout::setInitKind(2);
    // No result counts as an empty list: the run goes on, but without a click.
    const auto list = page->textLayout()->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>());
    t.paragraphsTime = seconds(start);
    auto objects = page->pdfContentObjectList();
    t.listTime = seconds(start) - t.paragraphsTime;
    for (const QPointF &p : points)
        manager->setMoveDetectedObject(manager->detectedObjectAtPoint(p));
    t.hoversTime = seconds(start) - t.paragraphsTime - t.listTime;
    // The middle paragraph stands for a typical click: index 4 of 9, or index 0 when there is one.
    std::shared_ptr<GXPDFParagraph> target = list.isEmpty() ? nullptr : list[list.size() / 2];
    if (target) {
        const QPointF inside = target->contentBound()->rect().center();
        // The last hover may have left another object as the detected one, so the target is set
        // before the mouse goes down on it.
        manager->setMoveDetectedObject(target);
        bool track = false;
        t.action = long(manager->actionTypeForMouseDownAtPointNeedTrackMouse(inside, &track));
    }
    t.first = seconds(start);
    // Later hovers: the pointer moving over the warm page.
    for (int round = 0; round < 3; ++round)
        for (const QPointF &p : points) {
            const auto hover = Clock::now();
            // Round 0 repeats the first points; rounds 1 and 2 shift them diagonally by one and
            // two units. The maximum is taken over 150 hovers.
            manager->setMoveDetectedObject(manager->detectedObjectAtPoint(p + QPointF(round, round)));
            t.slowestHover = std::max(t.slowestHover, seconds(hover));
        }
    t.paragraphs = long(list.size());
    t.objects = objects ? objects->count() : 0;
    manager->cancelAll();
    doc->close();
    return t;
}

double runMuPdf(const QString &path, int pageIndex)
{
    // MuPDF's fz_try is built on setjmp, so a local changed inside it is dependable after an error
    // only if volatile or passed to fz_var, as the pointers below are.
    volatile double elapsed = -1;
    fz_context *ctx = bench::quietMuPDFContext();
    if (!ctx)
        return elapsed;
    fz_document *doc = nullptr;
    fz_page *page = nullptr;
    fz_stext_page *text = nullptr;
    fz_var(doc);
    fz_var(page);
    fz_var(text);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.toLocal8Bit().constData());
        page = fz_load_page(ctx, doc, pageIndex);
        // Opening the file and loading the page are left out; the time is text extraction alone.
        const auto start = Clock::now();
        text = fz_new_stext_page_from_page(ctx, page, nullptr);
        elapsed = seconds(start);
    }
    fz_always(ctx)
    {
        // MuPDF's drop functions accept null, so this also serves when opening or loading threw.
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) elapsed = -1;
    fz_drop_context(ctx);
    return elapsed;
}

void measure(const QString &path, int pageIndex, int rounds)
{
    Timing best;
    double theirs = -1;
    for (int round = 0; round < rounds; ++round) {
        const Timing o = runOurs(path, pageIndex);
        if (o.first < 0) {
            std::printf("cannot read page %d of %s\n", pageIndex + 1, qPrintable(path));
            return;
        }
        // The whole record is replaced, so the printed parts, slowest hover and total belong to
        // one round.
        if (best.first < 0 || o.first < best.first)
            best = o;
        const double m = runMuPdf(path, pageIndex);
        if (m >= 0 && (theirs < 0 || m < theirs))
            theirs = m;
    }
    std::printf("file: %s, page %d: %ld paragraphs, %ld content objects\n", qPrintable(path), pageIndex + 1,
                best.paragraphs, best.objects);
    std::printf("ours  paragraphs + content list + %d hovers + first click (action %ld): %.1f ms; slowest later "
                "hover %.2f ms\n",
                kPoints, best.action, best.first * 1000, best.slowestHover * 1000);
    std::printf("      of which paragraphs %.1f ms, content list %.1f ms, hovers %.1f ms\n", best.paragraphsTime * 1000,
                best.listTime * 1000, best.hoversTime * 1000);
    std::printf("MuPDF fz_new_stext_page_from_page: %.1f ms\n", theirs * 1000);
    std::printf("ratio ours/MuPDF: %.2f (goal <= 2)\n", theirs > 0 ? best.first / theirs : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed; a platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 3);
    if (argc > 3) {
        const QString path = bench::fileArgument(argc, argv, "");
        // Turns the 1-based page into an index: "3" gives 2, while "0" or text that is no number
        // gives 0.
        if (!path.isEmpty())
            measure(path, std::max(0, std::atoi(argv[3]) - 1), rounds);
        return 0;
    }
    const char *const defaults[] = {"pdfjs-tracemonkey.pdf", "pdfjs-freeculture.pdf"};
    // Zero-based indexes, paired with the names by position: page 2 of the first file and page 13
    // of the second.
    const int pages[] = {1, 12};
    for (int i = 0; i < 2; ++i) {
        // With a count of 1, fileArgument sees a command line holding just the program name, so
        // the default name decides.
        char *args[] = {argv[0], argv[0], const_cast<char *>("")};
        const QString path = bench::fileArgument(1, args, defaults[i]);
        if (!path.isEmpty())
            measure(path, pages[i], rounds);
    }
    return 0;
}
