// Page tools on a 1,056-page document (the corpus's pdfjs-freeculture.pdf
// three times over, joined with qpdf at run time), each against qpdf doing
// the same in the same run:
//   - split into single pages and into parts of 10 pages (the split sheet's
//     performSplitPages) against qpdf --split-pages and --split-pages=10;
//   - extract pages 1 to 100 into a new file against qpdf --pages . 1-100;
//   - insert every page into a 10-page document and save, against
//     qpdf ten.pdf --pages ten.pdf in.pdf.
// Each prints both times, both output sizes and "ratio: <ours / qpdf>".
//
//   page_tools_bench

#include "PageTools/Pages/MVSplitPagesWindowController.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/PathChooser/MVPathChooser.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include "controls/TextField.h"
#include "workspace/Workspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time on a steady clock, so a change of the system time can't bend it, and time spent
// waiting for a qpdf process counts in full.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Adds up the PDFs at any depth below the folder, so a tool that writes into a subfolder is still
// counted in full. An empty folder gives 0.
qint64 folderSize(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

// A ratio below 1 means ours was faster or smaller: 2 s against qpdf's 4 s prints 0.50. When
// qpdf's time or size is 0 the ratio prints as 0.00 instead of dividing by zero.
void report(const char *what, double ours, qint64 ourSize, double theirs, qint64 theirSize)
{
    std::printf("%s\n  ours %.3f s, %lld bytes\n  qpdf %.3f s, %lld bytes\n  ratio: %.2f (size %.2f)\n", what, ours,
                static_cast<long long>(ourSize), theirs, static_cast<long long>(theirSize),
                theirs > 0 ? ours / theirs : 0.0, theirSize > 0 ? double(ourSize) / double(theirSize) : 0.0);
}

// execute() blocks until the process ends, so the time takes in process start, parsing, writing
// and exit. Our side is timed on a document that main() has already opened, which matters when
// reading the ratios.
double runQpdf(const QStringList &arguments)
{
    const auto start = Clock::now();
    if (QProcess::execute(QStringLiteral("qpdf"), arguments) > 3)
        std::fprintf(stderr, "qpdf failed: %s\n", qPrintable(arguments.join(u' ')));
    return seconds(start);
}

// Folds "no document" and "document with another status than Opened" into null, so callers need a
// single test.
std::shared_ptr<MVDocument> open(const QString &path)
{
    auto document = MVDocumentController::share()->openPDFFilePassword(QUrl::fromLocalFile(path), QString());
    return document && document->openStatus() == GXPDFDocument::Opened ? document : nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. With offscreen the widgets work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    // Without the corpus there is nothing to measure, so this ends with 0 and not as a failure.
    if (!QFileInfo::exists(source)) {
        std::printf("no corpus\n");
        return 0;
    }
    // Holds the joined input and every output; its destructor removes them all when main()
    // returns.
    QTemporaryDir dir;
    const QString joined = dir.filePath(QStringLiteral("in.pdf"));
    // Starts from an empty file and appends the source three times; "--" closes the page list. Any
    // exit code but 0 ends the run, since every later step reads this file.
    if (QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), source, source,
                                                   source, QStringLiteral("--"), joined}) != 0) {
        std::fprintf(stderr, "qpdf could not join %s\n", qPrintable(source));
        return 1;
    }
    const QString ten = dir.filePath(QStringLiteral("ten.pdf"));
    // The exit code isn't looked at here; a missing ten.pdf shows up when open(ten) returns null
    // below.
    QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), joined,
                                               QStringLiteral("1-10"), QStringLiteral("--"), ten});
    // The split reveals its folder: not here.
    cocoa::Workspace::sharedWorkspace().setOpener([](const QString &) { return true; });

    auto document = open(joined);
    if (!document) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(joined));
        return 1;
    }
    std::printf("%ld pages\n", document->pageCount());
    auto *split = MVWindowController::shareWindowController<MVSplitPagesWindowController>();
    // The controller gets a bare pointer; the shared pointer in main() keeps the document alive
    // through every split.
    split->setSourceDocument(document.get());
    split->customPageRangeViewController();
    // Set once for both passes, as the loop changes only the folder and the page count.
    split->radioSplitType()->button(MVSplitPagesWindowController::RowEveryPages)->setChecked(true);
    // With 1,056 pages, 1 makes 1,056 files and 10 makes 106: 105 full parts and a last one of 6
    // pages.
    for (int parts : {1, 10}) {
        // A folder for each tool and part size, so folderSize() sums the output of one run only.
        const QString ours = dir.filePath(QStringLiteral("ours-%1").arg(parts));
        const QString theirs = dir.filePath(QStringLiteral("qpdf-%1").arg(parts));
        QDir().mkpath(ours);
        QDir().mkpath(theirs);
        split->pathChooser()->setPath(ours);
        split->edtMaxPages()->setText(QString::number(parts));
        const auto start = Clock::now();
        if (!split->performSplitPages())
            std::fprintf(stderr, "split failed\n");
        // Read before qpdf starts, so its run stays out of our time.
        const double ourTime = seconds(start);
        // qpdf itself replaces %d in the output name with the page numbers of each part.
        const double qpdfTime = runQpdf({QStringLiteral("--split-pages=%1").arg(parts), joined,
                                         theirs + QStringLiteral("/out-%d.pdf")});
        report(parts == 1 ? "split into single pages" : "split into parts of 10", ourTime, folderSize(ours), qpdfTime,
               folderSize(theirs));
    }

    {
        const QString ours = dir.filePath(QStringLiteral("extract-ours.pdf"));
        const QString theirs = dir.filePath(QStringLiteral("extract-qpdf.pdf"));
        auto manager = document->pageManager();
        const auto start = Clock::now();
        // The list is zero-based, so mid(0, 100) is pages 1 to 100, the same range qpdf is given.
        manager->extractPagesFileNameProgress(manager->pages().mid(0, 100), ours, nullptr);
        const double ourTime = seconds(start);
        // The "." stands for the main input file, here the joined one.
        const double qpdfTime = runQpdf({joined, QStringLiteral("--pages"), QStringLiteral("."), QStringLiteral("1-100"),
                                         QStringLiteral("--"), theirs});
        report("extract pages 1-100", ourTime, QFileInfo(ours).size(), qpdfTime, QFileInfo(theirs).size());
    }

    {
        const QString ours = dir.filePath(QStringLiteral("insert-ours.pdf"));
        const QString theirs = dir.filePath(QStringLiteral("insert-qpdf.pdf"));
        auto target = open(ten);
        if (!target)
            return 1;
        const auto start = Clock::now();
        // Inserting and saving are timed together, because qpdf does both in one run. Opening the
        // target stays outside the clock.
        target->pageManager()->insertPagesPosProgress(document->pageManager()->pages(), -1, nullptr);
        target->saveToPathSecurityProgress(ours, nullptr, nullptr);
        const double ourTime = seconds(start);
        // ten.pdf is named twice: first as the main input, then as the first source of pages. The
        // result has 10 + 1,056 = 1,066 pages.
        const double qpdfTime =
            runQpdf({ten, QStringLiteral("--pages"), ten, joined, QStringLiteral("--"), theirs});
        report("insert 1,056 pages into 10 and save", ourTime, QFileInfo(ours).size(), qpdfTime,
               QFileInfo(theirs).size());
        // The pages came from document, which therefore stays open until the target has been saved
        // and closed.
        target->close();
    }
    document->close();
    return 0;
}
