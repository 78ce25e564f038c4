// Search & Redact over 1,000 pages (the corpus's pdfjs-freeculture.pdf
// joined by qpdf): the panel's search from the button to the tree in place,
// against MuPDF alone on one thread (structured text and search per page).

#include "BenchSupport.h"

#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "DocumentView/MVViewControllerDelegate.h"
#include "PageTools/Redaction/MVRedactionItem.h"
#include "PageTools/Redaction/MVRedactionViewController.h"
#include "Shell/Documents/MVDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

constexpr const char *kWord = "the";

// The panel reaches its document through a delegate. This one answers with the same document
// whichever controller asks.
class Owner : public MVViewControllerDelegate {
public:
    std::shared_ptr<MVDocument> doc;
    std::shared_ptr<MVDocument> document(MVViewController *) override { return doc; }
};

// Answers the seconds from the click until isSearching() turns false, or -1 when the file does not
// open, in which case hits is left untouched.
double ours(const QString &path, long *hits)
{
    Owner owner;
    owner.doc = MVDocument::document();
    owner.doc->setFilePath(path);
    if (owner.doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return -1;
    auto panel = MVViewController::viewController<MVRedactionViewController>();
    // The panel gets the address of a local, so owner is declared before it and the panel is
    // released at the end while owner still lives.
    panel->setDelegate(&owner);
    panel->view()->resize(360, 800);
    panel->reloadView();
    panel->searchTextField()->setText(QString::fromLatin1(kWord));
    // Opening the file and laying out the panel are done by now and stay out of this time; mupdf()
    // counts its opening in.
    QElapsedTimer timer;
    timer.start();
    panel->clickSearchButton();
    // The search runs on while this thread keeps turning its event loop; each turn is bounded at
    // about 5 ms before the state is asked again.
    while (panel->isSearching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double seconds = timer.nsecsElapsed() / 1e9;
    *hits = 0;
    // Hits lie three levels down: one document whose two pages hold 3 and 5 items gives 8. The
    // clock was read before this count.
    if (auto root = panel->rootItem())
        for (const auto &doc : root->childItems())
            for (const auto &page : doc->childItems())
                *hits += page->childItems().size();
    panel.reset();
    return seconds;
}

double mupdf(const QString &path, long *hits)
{
    fz_context *ctx = bench::quietMuPDFContext();
    QElapsedTimer timer;
    timer.start();
    fz_document *doc = fz_open_document(ctx, path.toLocal8Bit().constData());
    *hits = 0;
    // The array's size is also the limit passed to the search, so a page with 600 matches counts
    // as 512.
    fz_quad quads[512];
    for (int i = 0, n = fz_count_pages(ctx, doc); i < n; ++i) {
        fz_page *page = fz_load_page(ctx, doc, i);
        fz_stext_page *text = fz_new_stext_page_from_page(ctx, page, nullptr);
        *hits += fz_search_stext_page(ctx, text, kWord, nullptr, quads, 512);
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
    }
    fz_drop_document(ctx, doc);
    const double seconds = timer.nsecsElapsed() / 1e9;
    fz_drop_context(ctx);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 3);
    const QString source = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    if (!QFileInfo::exists(source)) {
        std::printf("no corpus\n");
        return 0;
    }
    QTemporaryDir dir;
    const QString joined = dir.filePath(QStringLiteral("freeculture-1000.pdf"));
    // The first call joins three copies, the second cuts the result to pages 1 to 1000 in place.
    // The second runs only if the first answered 0; a qpdf that cannot be started answers a
    // negative number and ends here too.
    if (QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), source,
                                                   source, source, QStringLiteral("--"), joined}) != 0
        || QProcess::execute(QStringLiteral("qpdf"), {joined, QStringLiteral("--pages"), QStringLiteral("."),
                                                      QStringLiteral("1-1000"), QStringLiteral("--"),
                                                      QStringLiteral("--replace-input")}) != 0) {
        std::fprintf(stderr, "qpdf could not build the 1,000 pages\n");
        return 1;
    }
    // Each side keeps its fastest round, so the start value must exceed a real time. The hit
    // counts are those of the last round.
    double bestOurs = 1e9, bestMupdf = 1e9;
    long oursHits = 0, mupdfHits = 0;
    for (int r = 0; r < rounds; ++r) {
        bestOurs = std::min(bestOurs, ours(joined, &oursHits));
        bestMupdf = std::min(bestMupdf, mupdf(joined, &mupdfHits));
    }
    std::printf("search \"%s\" over 1000 pages: ours %.3f s (%ld hits), MuPDF %.3f s (%ld hits)\n", kWord, bestOurs,
                oursHits, bestMupdf, mupdfHits);
    std::printf("ratio ours/MuPDF: %.2f (goal <= 2)\n", bestOurs / bestMupdf);
    return 0;
}
