// Times loading a page's annotation list and links through the model (every
// rect and linkURI, then pageLinks) against MuPDF's fz_load_page +
// fz_load_links (every link's rect and URI) on the same page, in the same
// run; then single hasAnnot: and insertBefore:before: calls on that page.
//
//   annots_bench [rounds] [file]   (default: pdfjs-bug1978317.pdf, 32,768 links)

#include "BenchSupport.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageLink.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <mupdf/fitz.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Returns the seconds spent on the first page, or -1 if the file doesn't open. Opening and closing
// stay outside the timed part, as they do for MuPDF.
double ours(const QString &path, size_t *count)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return -1;
    const auto start = Clock::now();
    auto page = doc->pageManager()->pageAtIndex(0);
    // The sum makes each rectangle and URI really be read. It also feeds the count through the
    // test for a negative sum, so the compiler can't drop the reads as unused.
    double sum = 0;
    const auto annots = page->pageAnnots();
    for (const auto &a : annots) {
        sum += a->rect().width();
        sum += a->linkURI().size();
    }
    const auto links = page->pageLinks();
    if (links)
        for (const auto &l : *links)
            sum += l->rect().width();
    const double t = seconds(start);
    *count = size_t(annots.size()) + (links ? size_t(links->size()) : 0) + (sum < 0 ? 1 : 0);
    doc->close();
    return t;
}

// The same work through MuPDF: returns seconds, or -1 after a MuPDF error, which ends here and
// does not reach the caller.
double muPDF(fz_context *ctx, const QByteArray &path, size_t *count)
{
    fz_document *doc = nullptr;
    fz_page *page = nullptr;
    fz_link *links = nullptr;
    double t = -1;
    // fz_try is built on setjmp, so locals that change inside it must be marked, or their values
    // could be lost when an error jumps out.
    fz_var(doc);
    fz_var(page);
    fz_var(links);
    fz_var(t);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.constData());
        const auto start = Clock::now();
        page = fz_load_page(ctx, doc, 0);
        links = fz_load_links(ctx, page);
        double sum = 0;
        *count = 0;
        for (fz_link *l = links; l; l = l->next) {
            // A link may have no URI, and strlen must not get null.
            sum += l->rect.x1 - l->rect.x0 + (l->uri ? std::strlen(l->uri) : 0);
            ++*count;
        }
        t = seconds(start);
        if (sum < 0)
            ++*count;
    }
    fz_always(ctx)
    {
        // Runs after success and after an error alike. The drop functions accept null, so whatever
        // was not loaded needs no check.
        fz_drop_link(ctx, links);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) t = -1;
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv);
    const QString path = bench::fileArgument(argc, argv, "pdfjs-bug1978317.pdf");
    if (path.isEmpty())
        return 0;
    fz_context *ctx = bench::quietMuPDFContext();
    // MuPDF takes a path as bytes, so the name is converted once, in the file system's encoding,
    // before any timing.
    const QByteArray native = QFile::encodeName(path);
    double bestOurs = 1e9, bestTheirs = 1e9;
    size_t ourCount = 0, theirCount = 0;
    // Both sides run in each round, so a slow spell of the machine is likely to touch both. The
    // smallest time of each counts, and the starting 1e9 gives way to the first result.
    for (int r = 0; r < rounds; ++r) {
        bestOurs = std::min(bestOurs, ours(path, &ourCount));
        bestTheirs = std::min(bestTheirs, muPDF(ctx, native, &theirCount));
    }
    fz_drop_context(ctx);
    std::printf("file: %s\n", qPrintable(QFileInfo(path).fileName()));
    // The item count adds annotations and page links, so it need not equal MuPDF's count of links.
    std::printf("ours  (pageAnnots, rect + linkURI each, pageLinks; %zu items): %.1f ms\n", ourCount,
                bestOurs * 1000);
    std::printf("MuPDF (fz_load_page + fz_load_links, rect + uri each; %zu links): %.1f ms\n", theirCount,
                bestTheirs * 1000);
    std::printf("ratio ours/MuPDF: %.2f (goal <= 2)\n", bestTheirs > 0 ? bestOurs / bestTheirs : 0.0);

    // Single list operations on the big page: each walks the list once.
    auto doc = GXPDFDocument::newDocument();
    if (doc && doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) == GXPDFDocument::Opened) {
        auto page = doc->pageManager()->pageAtIndex(0);
        auto list = page->pdfPageAnnots();
        const auto all = list->annots();
        // last() needs a list that is not empty.
        if (!all.isEmpty()) {
            auto start = Clock::now();
            // The last annotation is the longest search for a walk from the front.
            const bool has = list->hasAnnot(all.last());
            const double hasTime = seconds(start);
            // The new annotation is made before the clock starts again, so only the insertion is
            // measured. The document is closed afterwards with no call to save it.
            auto made = list->createAnnot(GXPDFPageAnnotKindSquare);
            start = Clock::now();
            list->insertBefore(made, all.last());
            const double insertTime = seconds(start);
            std::printf("hasAnnot (last of %lld): %.2f ms (%s)\n", (long long)all.size(), hasTime * 1000,
                        has ? "found" : "missing");
            std::printf("insertBefore (before the last): %.2f ms\n", insertTime * 1000);
        }
        doc->close();
    }
    return 0;
}
