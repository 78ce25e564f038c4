// The runner: counting and queueing marks, overlapping marks, the whole-page
// test, progress, the document's state afterwards and closing with marks queued.

#include "RedactionFixture.h"

#include "annotation/GXPDFPageAnnots.h"
#include "progress/GXPDFProgress.h"
#include "redaction/GXPDFRedaction.h"
#include "operations/OperationQueue.h"
#include "undo/UndoManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>

#include <gtest/gtest.h>

namespace redaction_runner_tests {

using namespace redactfixture;

namespace {

// Runs the main queue's operations here, one after another, until runNextOperation finds none.
// Each pass asks the queue anew, so an operation that queues another has that one run too.
void runQueue()
{
    while (cocoa::OperationQueue::mainQueue()->runNextOperation()) {
    }
}

} // namespace

// Marks wait as operations on the main queue, so the test decides when they run: it reads the
// counters after queueing, then drains the queue by hand and reads them again.
TEST(RedactionRunner, MarksQueuedWithProgress)
{
    struct Case {
        const char *name;
        QList<QList<QRectF>> marks;
        bool closeFirst;
        qint64 count;
        // What current() must read once the queue is drained; it differs from count only where the
        // document was closed first.
        qint64 applied;
    };
    const Case cases[] = {
        {"no marks", {}, false, 0, 0},
        // The first covers the second; the second is kept and applied next.
        {"overlapping", {{Areas::secretWord()}, {Areas::secretWord().adjusted(5, 0, -5, 0)}}, false, 2, 2},
        {"closed before they ran", {{Areas::span()}, {Areas::paths()}}, true, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drains what an earlier case or test left queued, so that nothing but this case's marks
        // moves the counters below.
        runQueue();
        Doc d(makeDocument());
        ASSERT_TRUE(d.doc);
        // Each inner list becomes one mark: "overlapping" makes two marks of one rectangle each,
        // not one mark with two rectangles.
        for (const auto &areas : c.marks)
            ASSERT_TRUE(d.mark(0, areas, Qt::black));
        auto progress = GXPDFProgress::create();
        ASSERT_TRUE(GXPDFRedaction::share()->applyRedaction(d.doc.get(), false, progress));
        EXPECT_EQ(GXPDFRedaction::count(), c.count);
        EXPECT_EQ(GXPDFRedaction::current(), 0) << "nothing runs before the call returns";
        // The end of the range is compared, not its length, so the range may start anywhere; with
        // no marks the end has to be 0.
        EXPECT_EQ(progress->progressRange().location + progress->progressRange().length, uint64_t(c.count));
        if (c.closeFirst)
            d.doc->close();
        // After a close this drain must leave current() at 0, although two marks had been counted.
        runQueue();
        EXPECT_EQ(GXPDFRedaction::current(), c.applied);
        if (c.closeFirst)
            continue;
        EXPECT_EQ(progress->progressValue(), double(c.count)) << "the last position is the count";
        // A run without marks must leave the document as it was: neither a forced save-as nor an
        // edited state.
        EXPECT_EQ(d.doc->forceDocumentSaveAs(), c.count > 0);
        EXPECT_EQ(d.doc->forceDocumentEdited(), c.count > 0);
        int marksLeft = 0;
        for (const auto &annot : d.page(0)->pdfPageAnnots()->annots())
            marksLeft += annot->kind() == GXPDFPageAnnotKindRedaction ? 1 : 0;
        EXPECT_EQ(marksLeft, 0);
        if (c.count > 0) {
            EXPECT_FALSE(d.doc->undoManager()->canUndo());
        }
    }
}

// On the worker: the marks are burnt there and finished here; a cancel
// leaves the marks not reached as they were; a close, or the document
// going without one, stops and joins it.
TEST(RedactionRunner, MarksOnTheWorker)
{
    struct Case {
        const char *name;
        // Starting value of the cancel flag. Setting it before the run starts keeps the result
        // independent of how fast the worker is.
        bool cancelFirst;
        bool closeFirst;
        qint64 applied;
        // The default lets the other rows leave this field out.
        bool dropFirst = false;
    };
    const Case cases[] = {
        {"run to the end", false, false, 2},
        {"cancelled before the first mark", true, false, 0},
        {"closed while running", false, true, 0},
        {"dropped while running", false, false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Doc d(makeDocument());
        ASSERT_TRUE(d.doc);
        ASSERT_TRUE(d.mark(0, {Areas::secretWord()}, Qt::black));
        ASSERT_TRUE(d.mark(0, {Areas::paths()}, Qt::black));
        auto progress = GXPDFProgress::create();
        auto cancel = std::make_shared<std::atomic_bool>(c.cancelFirst);
        ASSERT_TRUE(GXPDFRedaction::share()->applyRedactionOnWorker(d.doc.get(), false, progress, cancel));
        EXPECT_EQ(GXPDFRedaction::count(), 2);
        // No events have been processed since the start, so even a run cancelled beforehand must
        // still be reported as running here.
        EXPECT_TRUE(GXPDFRedaction::isRunningOnWorker(d.doc.get()));
        EXPECT_FALSE(GXPDFRedaction::share()->applyRedactionOnWorker(d.doc.get(), false, progress, cancel))
            << "one run of a document at a time";
        if (c.closeFirst) {
            d.doc->close();
            // Asked straight after the close with no event loop turn between, so close itself has
            // to end the run.
            EXPECT_FALSE(GXPDFRedaction::isRunningOnWorker(d.doc.get()));
            // Delivers events still pending from the stopped run, so that one arriving late would
            // show up in this case and not in a later one.
            QCoreApplication::processEvents();
            continue;
        }
        if (c.dropFirst) {
            // Only the address is kept, to ask about the run after the reset; it must not be
            // dereferenced from then on.
            const GXPDFDocument *gone = d.doc.get();
            d.doc.reset();
            EXPECT_FALSE(GXPDFRedaction::isRunningOnWorker(gone));
            QCoreApplication::processEvents();
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        // The marks are finished on this thread, so the wait has to process events. The limit of
        // 20 seconds turns a hang into a failure of the next assertion.
        while (GXPDFRedaction::isRunningOnWorker(d.doc.get()) && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(GXPDFRedaction::isRunningOnWorker(d.doc.get()));
        EXPECT_EQ(progress->progressValue(), 2.0) << "the sheet's end comes in every case";
        int marksLeft = 0;
        for (const auto &annot : d.page(0)->pdfPageAnnots()->annots())
            marksLeft += annot->kind() == GXPDFPageAnnotKindRedaction ? 1 : 0;
        // Both marks are gone after a full run (2 - 2 = 0), and both are still there after a
        // cancel (2 - 0 = 2).
        EXPECT_EQ(marksLeft, 2 - c.applied);
        EXPECT_EQ(d.doc->forceDocumentSaveAs(), c.applied > 0);
        const QString out = d.save(QStringLiteral("worker.pdf"));
        // Checked both ways: the text must be missing once its mark was applied, and must still be
        // in the saved file when the cancel came first.
        EXPECT_EQ(popplerText(out, 1).contains(QLatin1String("SECRET-TEXT")), c.applied == 0);
    }
}

// Queued work that reads documents (thumbnails) waits while any run goes,
// whichever of two runs ends first, and goes on once the last has ended.
TEST(RedactionRunner, TheQueueWaitsUntilTheLastRunEnds)
{
    cocoa::OperationQueue *queue = cocoa::OperationQueue::mainQueue();
    // Suspension belongs to the shared main queue, so the checks below mean something only if it
    // starts out running.
    ASSERT_FALSE(queue->isSuspended());
    Doc first(makeDocument());
    Doc second(makeDocument());
    ASSERT_TRUE(first.doc && second.doc);
    ASSERT_TRUE(first.mark(0, {Areas::secretWord()}, Qt::black));
    ASSERT_TRUE(second.mark(0, {Areas::secretWord()}, Qt::black));
    auto progress = GXPDFProgress::create();
    ASSERT_TRUE(GXPDFRedaction::share()->applyRedactionOnWorker(first.doc.get(), false, progress, nullptr));
    ASSERT_TRUE(GXPDFRedaction::share()->applyRedactionOnWorker(second.doc.get(), false, progress, nullptr));
    // Ends one run while the other is still counted, since no events are processed in between. A
    // plain flag cleared by whichever run ends first would fail the next check.
    first.doc->close();
    EXPECT_TRUE(queue->isSuspended()) << "the second run still goes";
    QElapsedTimer clock;
    clock.start();
    while (GXPDFRedaction::isRunningOnWorker(second.doc.get()) && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(GXPDFRedaction::isRunningOnWorker(second.doc.get()));
    EXPECT_FALSE(queue->isSuspended());
    // Reached even when the expectation above fails, so a queue left suspended does not hold up
    // later tests.
    queue->setSuspended(false);
}

TEST(RedactionRunner, OneMarkAndItsKind)
{
    Doc d(makeDocument());
    ASSERT_TRUE(d.doc);
    auto list = d.page(0)->pdfPageAnnots();
    auto highlight = list->newAnnot(GXPDFPageAnnotKindHighlight);
    ASSERT_TRUE(highlight);
    // An annotation of another kind is refused, and the refusal must not touch the document's save
    // state.
    EXPECT_FALSE(GXPDFRedaction::share()->applyWithRedactAnnot(highlight, false, nullptr));
    EXPECT_FALSE(d.doc->forceDocumentSaveAs());
    auto mark = d.mark(0, {Areas::secretWord()}, Qt::black);
    ASSERT_TRUE(mark);
    // Unlike applyRedaction, this works before it returns: current() is already 1 below without
    // the queue being run.
    EXPECT_TRUE(GXPDFRedaction::share()->applyWithRedactAnnot(mark, false, nullptr));
    EXPECT_EQ(GXPDFRedaction::count(), 1);
    EXPECT_EQ(GXPDFRedaction::current(), 1);
    EXPECT_FALSE(list->hasAnnot(mark));
    const QString out = d.save(QStringLiteral("one.pdf"));
    EXPECT_FALSE(popplerText(out, 1).contains(QLatin1String("SECRET-TEXT")));
    EXPECT_TRUE(popplerText(out, 1).contains(QLatin1String("SECRET-ACTUAL"))) << "the span is untouched";
}

TEST(RedactionRunner, WholePageWithinOneUnit)
{
    struct Case {
        QRectF a;
        QRectF b;
        bool equal;
    };
    // The values are x, y, width and height. Differences of 0.9 in all four still count as equal,
    // while exactly 1 in the width or in x alone does not. In the first row the right edges lie
    // 1.8 apart (613.8 against 612), so the width is what counts, not the right edge.
    const Case cases[] = {
        {{0, 0, 612, 792}, {0.9, 0.9, 612.9, 791.1}, true},
        {{0, 0, 612, 792}, {0, 0, 611, 792}, false},
        {{0, 0, 612, 792}, {1, 0, 612, 792}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GXPDFRedaction::isEqualTo(c.a, c.b), c.equal);
}

} // namespace redaction_runner_tests
