// The watermark window's costs on pdfjs-freeculture.pdf three times over
// (joined with qpdf at run time):
//   preview: 50 previews of page 1 at the window's preview size, each after a
//            rotation change, against MuPDF drawing the page at that size;
//   commit:  a text watermark on all pages added and saved, against
//            qpdf --overlay of a one-page PDF of the same text.
// Usage: watermark_bench

#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFWatermark.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "resources/GXPDFFontManager.h"
#include "values/strings/GXPDFStream.h"

#include <mupdf/fitz.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Measures wall time rather than CPU time, so the work of a child process such as qpdf is counted
// too, and a change of the system clock can't distort it.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The box that both our preview and MuPDF's rendering fit page 1 into, so the two draw about the
// same number of pixels.
const QSizeF kPreview(260, 340);

// Opens with an empty password and gives null unless openPassword returns exactly 1; callers must
// test the result before using it.
std::shared_ptr<GXPDFDocument> open(const QString &path)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
        return nullptr;
    return doc;
}

// Builds the mark without adding it to the document, which serves only for the font lookup. Page
// indexes count from 0, so 3 pages give 0, 1, 2. The preview, the commit and the one-page stamp
// share this function, which keeps their text and look the same.
std::shared_ptr<GXPDFWatermark> draft(GXPDFDocument *doc, long pages)
{
    auto w = GXPDFWatermark::pdfObject();
    auto e = GXPDFTaggedElement::pdfObjectForText();
    e->contents()->setString(QStringLiteral("DRAFT"));
    // Without a font manager the element simply keeps the font it was created with.
    if (auto fonts = GXPDFFontManager::pdfObject(doc))
        e->setFont(fonts->fontWithNSFont(GXPDFFontManager::defaultFont().family()));
    e->setFontSize(36);
    e->setColor(Qt::red);
    w->setElement(e);
    w->setIsShowOnScreen(true);
    w->setIsShowOnPrint(true);
    w->setIsTop(true);
    w->setOpacity(0.5);
    w->setAligment({0, 1, 1, 0, 0});
    QList<long> all;
    for (long i = 0; i < pages; ++i)
        all << i;
    w->setPages(all);
    return w;
}

// MuPDF drawing page 1 fitted into the preview size, `times` times.
double mupdfRender(const QString &path, int times)
{
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    // MuPDF recognises no file format until its handlers are registered, so this must come before
    // fz_open_document.
    fz_register_document_handlers(ctx);
    fz_document *doc = nullptr;
    // Stays negative unless the whole loop finishes; main reads a value that isn't positive as "no
    // anchor".
    double elapsed = -1;
    // fz_try rests on setjmp, so a local assigned inside it may hold a stale value after a throw.
    // fz_var keeps doc valid for the drop in fz_always.
    fz_var(doc);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.toUtf8().constData());
        // Opening the file stays outside the timing, as it does for our own previews; loading the
        // page is timed on each pass.
        const auto start = Clock::now();
        for (int i = 0; i < times; ++i) {
            fz_page *page = fz_load_page(ctx, doc, 0);
            const fz_rect bounds = fz_bound_page(ctx, page);
            // The smaller of the two ratios makes the whole page fit and keeps its proportions.
            const float fit = std::min(float(kPreview.width()) / (bounds.x1 - bounds.x0),
                                       float(kPreview.height()) / (bounds.y1 - bounds.y0));
            fz_pixmap *pix = fz_new_pixmap_from_page(ctx, page, fz_scale(fit, fit), fz_device_rgb(ctx), 1);
            fz_drop_pixmap(ctx, pix);
            fz_drop_page(ctx, page);
        }
        elapsed = seconds(start);
    }
    // Runs after success and after a throw alike; dropping a document that is still null does
    // nothing.
    fz_always(ctx) fz_drop_document(ctx, doc);
    fz_catch(ctx) elapsed = -1;
    fz_drop_context(ctx);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's font classes need a QGuiApplication, so it is created before any watermark is drafted.
    QGuiApplication app(argc, argv);
    const QString source = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    QTemporaryDir dir;
    const QString joined = dir.filePath(QStringLiteral("freeculture-x3.pdf"));
    // Naming the source three times after --pages triples the page count. QProcess::execute gives
    // a negative number if qpdf can't be started or crashes, so this test catches that as well as
    // qpdf's own errors.
    if (QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), source, source,
                                                   source, QStringLiteral("--"), joined}) != 0) {
        std::fprintf(stderr, "qpdf could not join %s\n", qPrintable(source));
        return 1;
    }

    // Preview.
    auto doc = open(joined);
    if (!doc)
        return 1;
    const long pages = doc->pageCount();
    auto manager = doc->watermarkManager();
    auto page = doc->pageManager()->pageAtIndex(0);
    // The draft is never added to the document; it is handed to each preview call instead.
    auto item = draft(doc.get(), pages);
    const QRectF shown = page->showRect();
    // A page of 612 x 792 gives min(0.4248, 0.4293) = 0.4248, so the picture below becomes 260 x
    // 336 after rounding down.
    const double fit = std::min(kPreview.width() / shown.width(), kPreview.height() / shown.height());
    const QTransform matrix =
        page->displayMatrixRotate(QRectF(0, 0, std::floor(shown.width() * fit), std::floor(shown.height() * fit)),
                                  page->rotate());
    double slowest = 0;
    auto start = Clock::now();
    for (int i = 0; i < 50; ++i) {
        // Odd passes use 45 and even ones -45, -43 and so on up to 3, so two previews in a row
        // never have the same angle.
        item->setRotation(i % 2 ? 45 : -45 + i);
        const auto one = Clock::now();
        const QImage image = manager->preivewMatrixWatermarkList(page, matrix, item, {});
        // Covers the preview call alone, while the total in `ours` also includes the rotation
        // change and the null check.
        slowest = std::max(slowest, seconds(one));
        if (image.isNull()) {
            std::fprintf(stderr, "no preview\n");
            return 1;
        }
    }
    const double ours = seconds(start);
    const double anchor = mupdfRender(joined, 50);
    std::printf("preview: 50 previews %.3f s (slowest %.1f ms), MuPDF 50 renders %.3f s\n", ours, slowest * 1000,
                anchor);
    // A ratio of -1.00 means that MuPDF failed. The goals are only printed; missing them doesn't
    // change the exit code.
    std::printf("ratio preview / MuPDF: %.2f (goal <= 2, each under 50 ms)\n", anchor > 0 ? ours / anchor : -1.0);

    // Commit: add on every page and save.
    auto target = open(joined);
    if (!target)
        return 1;
    auto all = draft(target.get(), pages);
    // Opening and drafting are already done here, so only adding and saving are timed. The qpdf
    // figure below covers its entire process, from start to written file.
    start = Clock::now();
    const bool added = target->watermarkManager()->add(all) != nullptr;
    // Runs even if adding failed, so that the message below can report both results.
    const bool saved = target->saveToPathSecurityProgress(dir.filePath(QStringLiteral("ours.pdf")), nullptr, nullptr);
    const double commit = seconds(start);
    if (!added || !saved) {
        std::fprintf(stderr, "commit failed (added %d, saved %d)\n", added, saved);
        return 1;
    }
    // The anchor's one-page stamp of the same text.
    const QString wm = dir.filePath(QStringLiteral("wm.pdf"));
    {
        // A one-page file of page 1's size carrying only the text.
        QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), source,
                                                   QStringLiteral("1"), QStringLiteral("--"), wm});
        auto one = open(wm);
        if (!one)
            return 1;
        auto text = draft(one.get(), 1);
        one->watermarkManager()->add(text);
        const QString stamped = dir.filePath(QStringLiteral("wm-stamped.pdf"));
        one->saveToPathSecurityProgress(stamped, nullptr, nullptr);
        // QFile::rename won't overwrite an existing file, so the unstamped one has to go first.
        QFile::remove(wm);
        QFile::rename(stamped, wm);
    }
    start = Clock::now();
    // --repeat=1 lays the stamp's only page over each further page once the overlay has run out of
    // pages; "--" ends the overlay options.
    const int rc = QProcess::execute(QStringLiteral("qpdf"), {joined, QStringLiteral("--overlay"), wm,
                                                              QStringLiteral("--repeat=1"), QStringLiteral("--"),
                                                              dir.filePath(QStringLiteral("qpdf.pdf"))});
    const double qpdf = seconds(start);
    // qpdf exits with 3 when it wrote the file but had warnings, which still makes a valid timing.
    if (rc != 0 && rc != 3)
        return 1;
    std::printf("commit: add on %ld pages and save %.3f s, qpdf --overlay %.3f s\n", pages, commit, qpdf);
    std::printf("ratio commit / qpdf: %.2f (goal <= 3)\n", qpdf > 0 ? commit / qpdf : -1.0);
    return 0;
}
