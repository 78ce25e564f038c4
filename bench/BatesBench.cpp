// The multi-file Bates run over 50 copies of a 20-page file (pages 1-20 of
// pdfjs-freeculture.pdf, cut with qpdf at run time), with no pause after a
// file, against the same Bates item added to one copy and saved, 50 times
// in a loop on one thread. The run should add nothing per file but its
// pause. Usage: bates_bench

#include "PageTools/Bates/MVBatesController.h"
#include "PageTools/Bates/MVBatesItem.h"

#include "core/GXPDFFactory.h"
#include "decoration/GXPDFBatesNumber.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFTaggedFactory.h"
#include "decoration/GXPDFTaggedText.h"
#include "document/GXPDFDocument.h"
#include "resources/GXPDFFontManager.h"
#include "values/strings/GXPDFStream.h"

#include "workspace/Workspace.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCopies = 50;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The numbering that both sides of the comparison use: prefix ABC, no suffix, six digits, counting
// up from 1 on every page, placed at position 8. numberOne works on a clone of it, while the
// controller is given the item itself.
std::shared_ptr<GXPDFBatesNumber> abc()
{
    auto item = GXPDFBatesNumber::pdfObject();
    item->setPrefix(QStringLiteral("ABC"));
    item->setSuffix(QString());
    item->setNumberOfDigits(6);
    item->setStartNumber(1);
    item->setIsIncrement(true);
    item->setOnEveryPage(true);
    item->addPosition(8);
    auto e = item->taggedElement(8);
    e->setFontSize(8);
    item->setTaggedElementPos(e, 8);
    return item;
}

// The anchor: open, the number in the footer's right slot, add, save.
bool numberOne(const QString &in, const QString &out, const std::shared_ptr<GXPDFBatesNumber> &item, long start)
{
    auto doc = GXPDFDocument::newDocument();
    // An open result other than 1 counts as failure; the password passed is empty, as the copies
    // are not encrypted by the cut.
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(in, 0), QString()) != 1)
        return false;
    // The pages and the start number differ for each copy, so they are set on a clone; the same
    // `item` serves all the anchor passes and then the run.
    auto clone = std::static_pointer_cast<GXPDFBatesNumber>(item->clone());
    QList<long> pages;
    // Page indexes count from 0 and are listed from the last to the first: 19 down to 0 for a
    // 20-page copy.
    for (long i = doc->pageCount() - 1; i >= 0; --i)
        pages << i;
    clone->setPages(pages);
    clone->setStartNumber(start);
    auto f = GXPDFFactory::shareFactory()->createTaggedFactory();
    auto c = f->createTaggedTextBatesNumberContainer();
    auto p = f->createTaggedTextString(), s = f->createTaggedTextString();
    auto n = f->createTaggedTextNumber(0);
    p->setString(clone->prefix());
    s->setString(clone->suffix());
    n->setWidth(clone->numberOfDigits());
    // The start goes in twice, as the clone's start number above and as the value of the number
    // text here; the two must agree.
    n->setNumber(start);
    // The order of the texts is the order of reading: prefix, number, suffix.
    c->setTexts({p, n, s});
    auto e = clone->taggedElement(8);
    e->setContents(c);
    if (auto fonts = GXPDFFontManager::pdfObject(doc.get()))
        e->setFont(fonts->fontWithNSFont(GXPDFFontManager::defaultFont().family()));
    clone->setTaggedElementPos(e, 8);
    // The steps depend on each other, and && stops at the first that fails, so nothing is saved
    // unless the number was added. The result is kept in `ok` so that the document is closed
    // either way.
    const bool ok = doc->batesNumberManager()->initialize(nullptr) && doc->batesNumberManager()->add(clone) &&
                    doc->saveToPathSecurityProgress(out, nullptr, nullptr);
    doc->close();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    if (!QFile::exists(source)) {
        std::printf("no corpus\n");
        return 0;
    }
    // Removes itself and everything written below when main returns, on the early exits too.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("twenty.pdf"));
    // A non-zero exit code and a qpdf that can't be started both end here, since execute() reports
    // the latter with a negative value.
    if (QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), source,
                                                   QStringLiteral("1-20"), QStringLiteral("--"), base}) != 0) {
        std::fprintf(stderr, "qpdf could not cut %s\n", qPrintable(source));
        return 1;
    }
    // Separate folders keep the anchor's results and the run's results apart, and leave the input
    // copies unchanged for the second measurement.
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    QDir().mkpath(dir.filePath(QStringLiteral("anchor")));
    QStringList copies;
    for (int i = 0; i < kCopies; ++i) {
        copies << dir.filePath(QStringLiteral("in/copy%1.pdf").arg(i));
        QFile::copy(base, copies.last());
    }
    const auto item = abc();

    // Anchor: one copy at a time on this thread.
    auto start = Clock::now();
    // Numbers run on from copy to copy at 20 pages each: copy 0 starts at 1, copy 1 at 21 and copy
    // 49 at 981, so the last page gets 1000.
    for (int i = 0; i < kCopies; ++i)
        if (!numberOne(copies[i], dir.filePath(QStringLiteral("anchor/copy%1.pdf").arg(i)), item, 1 + 20L * i))
            return 1;
    const double anchor = seconds(start);

    // Ours: the whole run, no pause; the written files are not shown.
    cocoa::Workspace::sharedWorkspace().setOpener([](const QString &) { return true; });
    QList<std::shared_ptr<MVBatesItem>> items;
    // The items are prepared and their file information is read before the clock starts, so this
    // is not part of the run's figure.
    for (const QString &copy : copies) {
        auto bates = std::make_shared<MVBatesItem>();
        bates->setOutputFolder(dir.filePath(QStringLiteral("out")));
        bates->readInfoFromURL(QUrl::fromLocalFile(copy));
        items << bates;
    }
    MVBatesController::setPauseAfterFile(std::chrono::microseconds(0));
    MVBatesController::setDoneSheetDuration(0);
    auto *run = MVBatesController::sharedBatesController();
    run->initWithBatesItemsOutputFolder(items, QUrl::fromLocalFile(dir.filePath(QStringLiteral("out"))));
    QEventLoop loop;
    long numbered = 0;
    // Connected before the run starts, so its end can't go unheard. The lambda writes to locals of
    // main, which stay alive because main waits in loop.exec().
    QObject::connect(run, &MVBatesController::runFinished, &loop, [&](long done, long, bool) {
        numbered = done;
        loop.quit();
    });
    start = Clock::now();
    if (!run->startCommitBatesNumber(item))
        return 1;
    loop.exec();
    const double ours = seconds(start);
    // A run that left files out would look faster than it is, so its time is not reported.
    if (numbered != kCopies) {
        std::fprintf(stderr, "the run numbered %ld of %d files\n", numbered, kCopies);
        return 1;
    }


    // The pauses were switched off for the run and are added by calculation instead: at the 0.5 s
    // named in the output, 50 files add 25 s.
    const double pauses = kCopies * std::chrono::duration<double>(MVBatesController::kPauseAfterFile).count();
    std::printf("run over %d files of 20 pages: %.3f s (no pause); with the 0.5 s pauses: %.3f s\n", kCopies, ours,
                ours + pauses);
    std::printf("anchor, %d single adds and saves: %.3f s\n", kCopies, anchor);
    std::printf("ratio: %.2f (run / 50 singles, goal <= 1.2)\n", anchor > 0 ? ours / anchor : -1.0);
    return 0;
}
