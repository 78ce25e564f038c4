// Printing, in three runs of the same process:
// - print to a PDF file of pdfjs-freeculture.pdf, every page, through the
//   print view (vector pages), against `mutool convert -F pdf` of the same
//   file: time and size, with lines "ratio time" and "ratio size";
// - with "corpus" as the third argument, every corpus file printed at
//   300 dpi, how many of its pages fell back to one raster (blend modes,
//   soft masks, knockout groups, patterns, Type 3 text), and the files with
//   such pages against `mutool draw -r 300` of them ("ratio raster").
//
//   print_bench [rounds] [file] [corpus]

#include "BenchSupport.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/Printing/MVPDFPrintView.h"
#include "Shell/Printing/MVPrintAccessoryController.h"

#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <vellum/Render.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Every way of failing, from no document object to a status other than Opened, comes back as null,
// which stops the timed run but only skips a file in the corpus run.
std::shared_ptr<MVDocument> openDocument(const QString &path)
{
    auto document = MVDocument::document();
    if (!document || document->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return nullptr;
    return document;
}

// Prints every page to the file as the program does (the printer's full
// resolution, the page's own paper); false when it failed.
bool printToFile(MVDocument *document, MVPrintAccessoryController *accessory, const QString &output, int resolution)
{
    // A resolution of 0 keeps the one HighResolution gives, as in the timed rounds; the corpus run
    // passes 300 to match mutool's -r 300.
    QPrinter printer(QPrinter::HighResolution);
    if (resolution)
        printer.setResolution(resolution);
    // Puts the origin at the corner of the paper instead of inside the margins, so page
    // coordinates need no offset.
    printer.setFullPage(true);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    // The first page alone sets the layout here. Without a page manager or a first page the
    // printer keeps its default paper.
    const auto first = document->pageManager() ? document->pageManager()->pageAtIndex(0) : nullptr;
    if (first)
        printer.setPageLayout(
            QPageLayout(QPageSize(first->showRect().size(), QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait, QMarginsF()));
    // The view lives only for this call and takes bare pointers, so document and accessory must
    // outlive it; both belong to the caller.
    MVPDFPrintView view(document, accessory);
    return view.printToPrinter(&printer);
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is constructed, since that is when the platform plugin
    // is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 1);
    const QString path = bench::fileArgument(argc, argv, "pdfjs-freeculture.pdf");
    if (path.isEmpty())
        return 1;
    QTemporaryDir dir;
    // Opened once, ahead of the rounds, so opening is not part of our time, whereas mutool parses
    // the file anew in each round.
    auto document = openDocument(path);
    if (!document) {
        std::printf("could not open %s\n", qPrintable(path));
        return 1;
    }
    MVPrintAccessoryController accessory;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    const QString converted = dir.filePath(QStringLiteral("converted.pdf"));
    double best = 0, bestMutool = 0;
    nsVellum::TPDFPrintCounts counts;
    for (int round = 0; round < rounds; ++round) {
        // Reset just before the print and read just after it, so the counts describe this one
        // print and not a running sum.
        nsVellum::ResetPdfPrintCounts();
        const auto start = Clock::now();
        if (!printToFile(document.get(), &accessory, printed, 0)) {
            std::printf("printing failed\n");
            return 1;
        }
        // Taken before mutool starts, so the two times don't overlap.
        const double ours = seconds(start);
        counts = nsVellum::GetPdfPrintCounts();
        const auto mutoolStart = Clock::now();
        const int code = QProcess::execute(QStringLiteral("mutool"), {QStringLiteral("convert"), QStringLiteral("-F"),
                                                                      QStringLiteral("pdf"), QStringLiteral("-o"),
                                                                      converted, path});
        const double theirs = seconds(mutoolStart);
        if (code != 0) {
            std::printf("mutool failed (%d)\n", code);
            return 1;
        }
        // best starts at 0, which std::min would never leave, so round 0 sets it outright. Rounds
        // of 2.4 s and 2.1 s end at 2.1 s.
        best = round == 0 ? ours : std::min(best, ours);
        bestMutool = round == 0 ? theirs : std::min(bestMutool, theirs);
    }
    // Each round writes over the same two files, so the sizes are those of the last round, while
    // the times are the best of all rounds.
    const qint64 source = QFileInfo(path).size();
    const qint64 ourSize = QFileInfo(printed).size();
    const qint64 mutoolSize = QFileInfo(converted).size();
    std::printf("file %s, pages %ld, %lld bytes\n", qPrintable(QFileInfo(path).fileName()), document->pageCount(),
                source);
    std::printf("print view to PDF: %.3f s, %lld bytes, %lld of %lld pages as a raster\n", best, ourSize,
                (long long)counts.rasterPages, (long long)counts.pages);
    std::printf("mutool convert -F pdf: %.3f s, %lld bytes\n", bestMutool, mutoolSize);
    // Below 1 means ours was faster, and in the next line smaller. The size is also set against
    // the source, to show how much printing grew or shrank the file.
    std::printf("ratio time %.2f\n", best / bestMutool);
    std::printf("ratio size %.2f (of the source: %.2f)\n", double(ourSize) / double(mutoolSize),
                double(ourSize) / double(source));

    // Arguments are positional, so the rounds and the file must be given before "corpus". The
    // single-file part above has then already run.
    if (argc > 3 && QByteArray(argv[3]) == "corpus") {
        QFile manifest(QStringLiteral(QW_SHARED_DIR "/corpus/manifest.json"));
        if (!manifest.open(QIODevice::ReadOnly)) {
            std::printf("no corpus\n");
            return 0;
        }
        // A manifest that isn't a JSON array gives an empty list, and the totals print as 0.
        const QJsonArray entries = QJsonDocument::fromJson(manifest.readAll()).array();
        qint64 files = 0, pages = 0, rasters = 0;
        QStringList withRasters;
        QStringList rasterFiles;
        double rasterSeconds = 0;
        for (const QJsonValue &entry : entries) {
            const QJsonObject o = entry.toObject();
            // toInt() gives 0 for a missing value, so an entry without "pages" is skipped, but one
            // without "rc" is not.
            if (o.value(QStringLiteral("rc")).toInt() == 2 || o.value(QStringLiteral("pages")).toInt() == 0)
                continue;
            const QString file = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/") + o.value(QStringLiteral("name")).toString();
            auto corpusDocument = openDocument(file);
            // A file that doesn't open is left out of the totals.
            if (!corpusDocument)
                continue;
            nsVellum::ResetPdfPrintCounts();
            const auto start = Clock::now();
            // Each file prints over the last one's corpus.pdf, so the folder holds one result at a
            // time.
            printToFile(corpusDocument.get(), &accessory, dir.filePath(QStringLiteral("corpus.pdf")), 300);
            const double took = seconds(start);
            const nsVellum::TPDFPrintCounts c = nsVellum::GetPdfPrintCounts();
            // One raster page is enough to add the time of the whole file, vector pages included:
            // for 2 of 12 pages all 12 count. That fits the comparison below, where mutool draws
            // the whole file too.
            if (c.rasterPages) {
                rasterFiles << file;
                rasterSeconds += took;
            }
            ++files;
            pages += c.pages;
            rasters += c.rasterPages;
            if (c.rasterPages)
                withRasters << QStringLiteral("%1 (%2 of %3)").arg(QFileInfo(file).fileName()).arg(c.rasterPages).arg(c.pages);
        }
        std::printf("corpus: %lld files, %lld pages printed, %lld as a raster\n", files, pages, rasters);
        for (const QString &line : withRasters)
            std::printf("  %s\n", qPrintable(line));
        // The files with raster pages at 300 dpi, against MuPDF drawing them.
        const auto mutoolStart = Clock::now();
        // One process per file, so its start-up counts each time. Pages of a later file replace
        // those with the same number from an earlier one.
        for (const QString &file : rasterFiles)
            QProcess::execute(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                          QStringLiteral("300"), QStringLiteral("-o"),
                                                          dir.filePath(QStringLiteral("page-%d.png")), file});
        const double drawn = seconds(mutoolStart);
        std::printf("files with raster pages, printed at 300 dpi: %.3f s; mutool draw -r 300: %.3f s\n",
                    rasterSeconds, drawn);
        // With no raster files the loop above does nothing and drawn is close to 0, so the
        // division needs this guard.
        if (drawn > 0)
            std::printf("ratio raster %.2f\n", rasterSeconds / drawn);
    }
    return 0;
}
