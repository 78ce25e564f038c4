// Times regenerating annotation appearances through the model
// (updateAnnotsAppearance on every supported annotation of each page) against
// MuPDF's own appearance synthesis of the same annotations in a scratch copy
// of each file (pdf_update_appearance, reached through
// pdf_annot_request_resynthesis + pdf_update_annot: it is internal in 1.21).
// A free text of 2,000 characters is timed on its own line. Like the
// program, the bench prepares the fonts on a background thread at launch;
// appearances are drawn once that is done (a user draws nothing sooner).
//
// The drawing path that the application's tools give shapes is made here
// from each annotation's geometry, so that shapes are drawn, not skipped.
//
//   appearance_bench [rounds]

#include "BenchSupport.h"
#include "annotation/GXPDFAnnotTextLayout.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Looked up in the shared corpus directory; an absent one is skipped. The first one found also
// serves as the base for the free text timing.
const char *const kFiles[] = {"pdfjs-issue13447.pdf", "pdfjs-freetexts.pdf", "pdfjs-highlights.pdf",
                              "pdfjs-stamps.pdf"};

// Returns null for kinds that get no path here; the caller then leaves the annotation's path as it
// is.
std::shared_ptr<cocoa::BezierPath> pathFor(GXPDFPageAnnot &annot)
{
    auto path = std::make_shared<cocoa::BezierPath>();
    // Adds one run of straight lines to the path. An empty list adds nothing, which also keeps
    // first() from being called on it.
    auto through = [&](const QList<QPointF> &points, bool closed) {
        if (points.isEmpty())
            return;
        path->moveTo(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path->lineTo(points[i]);
        if (closed)
            path->closePath();
    };
    // One unit in from each side: a 100 by 50 rectangle gives a shape of 98 by 48.
    const QRectF inner = annot.rect().adjusted(1, 1, -1, -1);
    switch (annot.kind()) {
    case GXPDFPageAnnotKindSquare:
    case GXPDFPageAnnotKindLink: *path = cocoa::BezierPath::fromRect(inner); break;
    case GXPDFPageAnnotKindCircle: *path = cocoa::BezierPath::fromOvalInRect(inner); break;
    case GXPDFPageAnnotKindLine:
    case GXPDFPageAnnotKindArrow: through({annot.beginPoint(), annot.endPoint()}, false); break;
    case GXPDFPageAnnotKindPolygon:
    case GXPDFPageAnnotKindCloud: through(annot.verticles(), true); break;
    case GXPDFPageAnnotKindPolyLine: through(annot.verticles(), false); break;
    // Each stroke begins with its own moveTo, so separate strokes are not joined by a line.
    case GXPDFPageAnnotKindInk:
        for (const auto &stroke : annot.inkList())
            through(stroke, false);
        break;
    default: return nullptr;
    }
    return path;
}

using PageList = QList<std::pair<std::shared_ptr<GXPDFPageAnnots>, QList<std::shared_ptr<GXPDFPageAnnot>>>>;
// The warm pass on its own, so that a profiler can collect it alone
// (valgrind --tool=callgrind --toggle-collect='*warmPass*').
__attribute__((noinline)) void warmPass(const PageList &pages)
{
    for (const auto &[list, annots] : pages)
        list->updateAnnotsAppearance(annots);
}

// Ours: every supported annotation of every page; answers the count.
double ours(const QString &path, int *count, double *warm)
{
    // The document is opened afresh on each call, so the first pass never meets appearances made
    // in an earlier round.
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return -1;
    // The pages, their annotations and the paths are all gathered before the clock starts, so the
    // time covers the drawing of appearances alone. The list keeps shared ownership of the
    // annotations until the function returns.
    PageList pages;
    for (long i = 0; i < doc->pageManager()->count(); ++i) {
        auto page = doc->pageManager()->pageAtIndex(i);
        auto list = page ? page->pdfPageAnnots() : nullptr;
        if (!list)
            continue;
        for (const auto &annot : list->annots())
            if (auto drawn = pathFor(*annot))
                annot->setPath(drawn);
        // Takes the whole list, including annotations that got no path above. The printed count is
        // therefore of annotations handed over, not of those drawn.
        pages.append({list, list->annots()});
        *count += int(list->annots().size());
    }
    const auto start = Clock::now();
    // The same loop as warmPass, written out here: a profiler that collects by that function's
    // name leaves this first pass out.
    for (const auto &[list, annots] : pages)
        list->updateAnnotsAppearance(annots);
    const double t = seconds(start);
    // Again, with the pages' text layouts (vertical writing under text marks) made.
    const auto again = Clock::now();
    // Draws the same annotations a second time in the same open document, so layouts made by the
    // first pass can be used again.
    warmPass(pages);
    *warm = seconds(again);
    doc->close();
    return t;
}

// Names the kinds to leave out and accepts the rest, so a type that MuPDF adds later would be
// counted unless it is listed here.
bool isOurKind(enum pdf_annot_type type)
{
    switch (type) {
    case PDF_ANNOT_POPUP:
    case PDF_ANNOT_WIDGET:
    case PDF_ANNOT_SOUND:
    case PDF_ANNOT_MOVIE:
    case PDF_ANNOT_RICH_MEDIA:
    case PDF_ANNOT_SCREEN:
    case PDF_ANNOT_PRINTER_MARK:
    case PDF_ANNOT_TRAP_NET:
    case PDF_ANNOT_3D:
    case PDF_ANNOT_PROJECTION:
    case PDF_ANNOT_UNKNOWN: return false;
    default: return true;
    }
}

// MuPDF synthesises the page's annotations of our kinds; answers the time.
double muPDFPage(fz_context *ctx, pdf_document *doc, int index, int *count)
{
    // Loaded outside the try block: if this throws, there is no page to drop yet and the error
    // goes straight to the caller's handler.
    pdf_page *page = pdf_load_page(ctx, doc, index);
    double t = 0;
    fz_var(t);
    fz_try(ctx)
    {
        // Without an appearance MuPDF always draws one; asked to redraw, it writes it in.
        for (pdf_annot *a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a))
            if (isOurKind(pdf_annot_type(ctx, a))) {
                // Removing the appearances and asking for new ones is done for the whole page
                // before the clock starts. The timed loop below then contains just the updates.
                pdf_dict_del(ctx, pdf_annot_obj(ctx, a), PDF_NAME(AP));
                pdf_annot_request_resynthesis(ctx, a);
            }
        const auto start = Clock::now();
        for (pdf_annot *a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a)) {
            if (!isOurKind(pdf_annot_type(ctx, a)))
                continue;
            pdf_update_annot(ctx, a);
            ++*count;
        }
        t = seconds(start);
    }
    // The page is dropped through its fz_page base, on success and on error.
    fz_always(ctx) fz_drop_page(ctx, &page->super);
    // Passed on, so that one bad page makes the whole file's result -1 rather than a total that
    // lacks a page.
    fz_catch(ctx) fz_rethrow(ctx);
    return t;
}

// The anchor, on a scratch copy: MuPDF synthesises every annotation of the
// kinds the model lists (it loads no links as annotations).
double muPDF(fz_context *ctx, const QString &path, const QString &scratch, int *count)
{
    // QFile::copy does not overwrite, so the copy from the previous round must go first. A fresh
    // copy also means that each round starts from the annotations as the file has them.
    QFile::remove(scratch);
    if (!QFile::copy(path, scratch))
        return -1;
    const QByteArray native = QFile::encodeName(scratch);
    pdf_document *doc = nullptr;
    double t = -1;
    fz_var(doc);
    fz_var(t);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, native.constData());
        // Set to 0 only once the file is open; until then -1 stands for failure. The page times
        // are added to it, so loading pages and preparing annotations don't count.
        t = 0;
        for (int i = 0, n = pdf_count_pages(ctx, doc); i < n; ++i)
            t += muPDFPage(ctx, doc, i, count);
    }
    fz_always(ctx) pdf_drop_document(ctx, doc);
    fz_catch(ctx) t = -1;
    return t;
}

QString longText()
{
    QString text;
    const QString words = QStringLiteral("Appearance streams are drawn from the model. ");
    // The sentence has 45 characters with its space, so 45 repeats give 2,025 and the cut leaves
    // exactly 2,000. It is plain ASCII, so MuPDF gets 2,000 bytes of UTF-8.
    while (text.size() < 2000)
        text += words;
    text.truncate(2000);
    return text;
}

// Times one long free text added to the first page. The annotation is filled in before the clock
// starts, and the document is closed without a call to save it.
double oursFreeText(const QString &path)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return -1;
    auto list = doc->pageManager()->pageAtIndex(0)->pdfPageAnnots();
    auto text = list->newAnnot(GXPDFPageAnnotKindFreeText);
    // Position and size: 400 by 500 from (40, 40) ends at (440, 540), the corners that the MuPDF
    // side gives to fz_make_rect. Both sides thus wrap the text in an equal box.
    text->setRect(QRectF(40, 40, 400, 500));
    text->setFontSize(10);
    text->setContents(longText());
    const auto start = Clock::now();
    list->updateAnnotsAppearance({text});
    const double t = seconds(start);
    doc->close();
    return t;
}

double muPDFFreeText(fz_context *ctx, const QString &path, const QString &scratch)
{
    // Works on a fresh copy each time, so the free text added in one round is not there in the
    // next.
    QFile::remove(scratch);
    if (!QFile::copy(path, scratch))
        return -1;
    const QByteArray native = QFile::encodeName(scratch), text = longText().toUtf8();
    pdf_document *doc = nullptr;
    pdf_page *page = nullptr;
    pdf_annot *annot = nullptr;
    double t = -1;
    fz_var(doc);
    fz_var(page);
    fz_var(annot);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, native.constData());
        page = pdf_load_page(ctx, doc, 0);
        annot = pdf_create_annot(ctx, page, PDF_ANNOT_FREE_TEXT);
        pdf_set_annot_rect(ctx, annot, fz_make_rect(40, 40, 440, 540));
        pdf_set_annot_contents(ctx, annot, text.constData());
        // As on the other side, creating the annotation and setting its text are not timed.
        const auto start = Clock::now();
        pdf_annot_request_resynthesis(ctx, annot);
        pdf_update_annot(ctx, annot);
        t = seconds(start);
    }
    fz_always(ctx)
    {
        pdf_drop_annot(ctx, annot);
        // The page is null if opening or loading failed, and the address of its base must not be
        // taken then.
        fz_drop_page(ctx, page ? &page->super : nullptr);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx) t = -1;
    return t;
}

// A side that took no measurable time gives 0 instead of a division by zero.
double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already chosen in the environment is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const auto launch = Clock::now();
    QThreadPool::globalInstance()->start([] { GXPDFAnnotTextLayout::prepareFonts(); });
    // Blocks until the fonts are ready, so their preparation shows in the line printed next and
    // not in the first file's time.
    QThreadPool::globalInstance()->waitForDone();
    std::printf("fonts prepared at launch (background thread): %.2f ms\n", seconds(launch) * 1000);
    // Text that is no number reads as 0 and is raised to 1, so at least one round runs and the 1e9
    // starting values are replaced.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir scratchDir;
    fz_context *ctx = bench::quietMuPDFContext();

    double oursTotal = 0, theirsTotal = 0, warmTotal = 0;
    QString first;
    for (const char *name : kFiles) {
        const QString path = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/") + QLatin1String(name);
        if (!QFileInfo::exists(path)) {
            std::printf("%s: absent, skipped\n", name);
            continue;
        }
        if (first.isEmpty())
            first = path;
        const QString scratch = scratchDir.filePath(QLatin1String(name));
        double bestOurs = 1e9, bestTheirs = 1e9, bestWarm = 1e9;
        int ourCount = 0, theirCount = 0;
        for (int r = 0; r < rounds; ++r) {
            // Both functions add to the counts they are given. Without this, three rounds would
            // report three times the annotations.
            ourCount = theirCount = 0;
            double warm = 0;
            // Each cold pass lays its texts out afresh.
            GXPDFAnnotTextLayout::forgetLayouts();
            // The layouts were just forgotten, so this time includes making them; the warm time
            // from the same call doesn't.
            bestOurs = std::min(bestOurs, ours(path, &ourCount, &warm));
            bestWarm = std::min(bestWarm, warm);
            bestTheirs = std::min(bestTheirs, muPDF(ctx, path, scratch, &theirCount));
        }
        std::printf("%s: ours %.2f ms (%d annotations; %.2f ms again), MuPDF %.2f ms (%d annotations)\n", name,
                    bestOurs * 1000, ourCount, bestWarm * 1000, bestTheirs * 1000, theirCount);
        // The totals add up each file's best round, so the best times of different files may come
        // from different rounds.
        oursTotal += bestOurs;
        warmTotal += bestWarm;
        theirsTotal += bestTheirs;
    }
    // With no file found there is nothing to compare, and no page to put the free text on either.
    // The run still ends with 0.
    if (first.isEmpty()) {
        std::printf("no corpus files\n");
        fz_drop_context(ctx);
        return 0;
    }
    std::printf("ours  (updateAnnotsAppearance, all files): %.2f ms\n", oursTotal * 1000);
    std::printf("MuPDF (pdf_update_appearance, all files): %.2f ms\n", theirsTotal * 1000);
    std::printf("ratio ours/MuPDF: %.2f (goal <= 10)\n", ratio(oursTotal, theirsTotal));
    std::printf("ours again, page text layouts made: %.2f ms, ratio %.2f (goal <= 2.5)\n", warmTotal * 1000,
                ratio(warmTotal, theirsTotal));

    double bestOurs = 1e9, bestTheirs = 1e9;
    for (int r = 0; r < rounds; ++r) {
        // Needed in each round because the text is the same every time: a layout kept from the
        // round before would make later rounds faster.
        GXPDFAnnotTextLayout::forgetLayouts();
        bestOurs = std::min(bestOurs, oursFreeText(first));
        bestTheirs = std::min(bestTheirs, muPDFFreeText(ctx, first, scratchDir.filePath(QStringLiteral("free.pdf"))));
    }
    std::printf("free text of 2,000 characters: ours %.2f ms, MuPDF %.2f ms, ratio %.2f (goal <= 10)\n",
                bestOurs * 1000, bestTheirs * 1000, ratio(bestOurs, bestTheirs));
    fz_drop_context(ctx);
    return 0;
}
