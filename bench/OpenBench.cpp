// Times opening every corpus file that opens, with its page count, through
// GXPDFDocument (private copy, engine open, security) against MuPDF's own
// fz_open_document + fz_count_pages in the same process. Each file is opened
// once to warm caches, then the best of `rounds` runs of each side counts.
// What our open leaves running on threads of its own (the private copy, a
// long document's render copy) is let finish after our close, so that it
// runs beside no other timed open than the one that started it.
//
//   open_bench [rounds] [-v [name-part]]   (-v: the ten files where we lose
//   most; a name part keeps only files whose names contain it)

#include "BenchSupport.h"
#include "document/GXPDFDocument+PrivateCopy.h"
#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"
#include "document/EngineDocument.h"

#include <mupdf/fitz.h>

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Our open and page count; -1 pages when the file does not open. The
// close that follows is timed on its own, into *closing.
double openOurs(const QString &path, long *pages, double *closing = nullptr)
{
    const auto start = Clock::now();
    auto doc = GXPDFDocument::newDocument();
    *pages = -1;
    if (doc && doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) == GXPDFDocument::Opened)
        *pages = doc->pageCount();
    const double t = seconds(start);
    const auto closeStart = Clock::now();
    if (doc)
        doc->close();
    doc.reset();
    if (closing)
        *closing = seconds(closeStart);
    waitForPrivateCopies();
    nsVellum::engine::waitForCopiesAhead();
    return t;
}

double openMuPDF(fz_context *ctx, const QByteArray &path, int *pages)
{
    fz_document *doc = nullptr;
    *pages = -1;
    const auto start = Clock::now();
    fz_var(doc);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.constData());
        *pages = fz_count_pages(ctx, doc);
    }
    fz_catch(ctx) *pages = -1;
    const double t = seconds(start);
    fz_drop_document(ctx, doc);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bool verbose = argc > 2 && QByteArray(argv[2]) == "-v";
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    std::vector<std::pair<double, QString>> losses;
    const QDir dir(QStringLiteral(QW_SHARED_DIR "/corpus/pdf"));
    const QStringList names = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::printf("no corpus at %s\n", qPrintable(dir.path()));
        return 0;
    }
    fz_context *ctx = bench::quietMuPDFContext();
    fz_set_error_callback(ctx, [](void *, const char *) {}, nullptr);

    double ours = 0, theirs = 0, closes = 0;
    int files = 0, disagree = 0;
    for (const QString &name : names) {
        if (!only.isEmpty() && !name.contains(only))
            continue;
        const QString path = dir.filePath(name);
        const QByteArray native = QFile::encodeName(path);
        long ourPages = 0;
        int theirPages = 0;
        openOurs(path, &ourPages);
        openMuPDF(ctx, native, &theirPages);
        if (ourPages < 0 || theirPages < 0)
            continue;
        double bestOurs = 1e9, bestTheirs = 1e9, bestClose = 1e9;
        for (int r = 0; r < rounds; ++r) {
            double closing = 0;
            bestOurs = std::min(bestOurs, openOurs(path, &ourPages, &closing));
            bestClose = std::min(bestClose, closing);
            bestTheirs = std::min(bestTheirs, openMuPDF(ctx, native, &theirPages));
        }
        losses.emplace_back(bestOurs - bestTheirs, name);
        ours += bestOurs;
        theirs += bestTheirs;
        closes += bestClose;
        disagree += ourPages != theirPages;
        ++files;
    }
    fz_drop_context(ctx);
    if (verbose) {
        std::sort(losses.rbegin(), losses.rend());
        for (size_t i = 0; i < losses.size() && i < 10; ++i)
            std::printf("  +%.2f ms  %s\n", losses[i].first * 1000, qPrintable(losses[i].second));
    }
    std::printf("files that open in both: %d (page counts differ on %d)\n", files, disagree);
    std::printf("ours  (GXPDFDocument open + pageCount):  %.1f ms\n", ours * 1000);
    std::printf("MuPDF (fz_open_document + fz_count_pages): %.1f ms\n", theirs * 1000);
    std::printf("ours, the close right after (not in the ratio): %.1f ms\n", closes * 1000);
    std::printf("ratio ours/MuPDF: %.2f (goal <= 1.1)\n", theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
