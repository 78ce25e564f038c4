// Searches a 1,056-page document (the corpus's pdfjs-freeculture.pdf three
// times over, joined with qpdf at run time) page by page through the
// model's text finder as the find bar does: drop the page's finder, start,
// step to the last hit. A frequent and an absent word; in the same run
// pdftotext and mutool extract the same file, and the ratios are printed.
// Then every page is analysed into paragraphs, against the absent-word
// search, which is almost all building MuPDF's structured text.
//
//   text_bench

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFPageLayout.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "text/GXPDFParagraph.h"
#include "text/GXPDFTextFinder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double searchAll(GXPDFDocument *doc, const QString &word, long *hits)
{
    const auto start = Clock::now();
    for (const auto &page : doc->pageManager()->pages()) {
        page->releaseTextFinder();
        auto finder = page->textFinder();
        if (!finder || !finder->findStartMatchCaseMatchWholeWordStartIndex(word, false, false, 0))
            continue;
        while (finder->findNext())
            ++*hits;
    }
    return seconds(start);
}

// Paragraph analysis of every page, as the editor asks for it.
double analyseAll(GXPDFDocument *doc, long *paragraphs)
{
    GXPDFPageLayout::setInitKind(2);
    const auto start = Clock::now();
    for (const auto &page : doc->pageManager()->pages()) {
        if (auto layout = page->textLayout())
            *paragraphs += long(layout->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>()).size());
    }
    return seconds(start);
}

double runTool(const QString &program, const QStringList &args)
{
    const auto start = Clock::now();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return seconds(start);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    const QString joined = dir.filePath("freeculture-x3.pdf");
    if (QProcess::execute("qpdf", {"--empty", "--pages", source, source, source, "--", joined}) != 0) {
        std::fprintf(stderr, "qpdf could not join %s\n", qPrintable(source));
        return 1;
    }
    auto doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObjectMode(joined, 0), QString()) != 1) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(joined));
        return 1;
    }
    const qsizetype pages = doc->pageManager()->pages().size();
    long frequentHits = 0, absentHits = 0;
    const double frequent = searchAll(doc.get(), QStringLiteral("the"), &frequentHits);
    const double absent = searchAll(doc.get(), QStringLiteral("xylophonist"), &absentHits);
    long paragraphs = 0;
    const double analysis = analyseAll(doc.get(), &paragraphs);
    const double pdftotext = runTool("pdftotext", {joined, "/dev/null"});
    const double mutool = runTool("mutool", {"draw", "-F", "txt", "-o", "/dev/null", joined});
    std::printf("pages %lld\n", qint64(pages));
    std::printf("search \"the\": %.3f s, %ld hits; absent word: %.3f s, %ld hits\n", frequent, frequentHits, absent,
                absentHits);
    std::printf("pdftotext: %.3f s; mutool draw -F txt: %.3f s\n", pdftotext, mutool);
    if (pdftotext > 0)
        std::printf("ratio to pdftotext: frequent %.2f, absent %.2f (target <= 1.0)\n", frequent / pdftotext,
                    absent / pdftotext);
    if (mutool > 0)
        std::printf("ratio to mutool: frequent %.2f, absent %.2f\n", frequent / mutool, absent / mutool);
    // The absent-word search is almost all MuPDF's structured text of the pages.
    std::printf("paragraph analysis: %.3f s, %ld paragraphs; ratio to structured text (absent-word search) %.2f "
                "(target <= 3)\n",
                analysis, paragraphs, absent > 0 ? analysis / absent : 0.0);
    doc->close();
    return 0;
}
