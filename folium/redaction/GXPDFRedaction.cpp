/*
 * Burns redaction marks into pages and then removes what each mark covered. Every route uses the
 * same steps: prepareMark gathers the engine objects, the engine burns the mark, and finishMark
 * cleans up the model or reports a failure. The marks run directly, as operations on the main
 * queue, or on a worker thread that touches engine objects only, while preparing and finishing
 * stay on the main thread. A worker run is kept in a process-wide list that also holds the main
 * queue suspended, and its thread must be joined before its results are read.
 */
#include "GXPDFRedaction.h"

#include "GXPDFRedactDelegateImp.h"
#include "annotation/GXPDFAnnot.h"
#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "core/GXPDFFactory.h"
#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "decoration/GXPDFHeaderFooterManager.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "progress/GXPDFProgress.h"
#include "progress/GXPDFProgressImp.h"
#include "text/GXPDFPageLayout.h"

#include "notifications/NotificationCenter.h"
#include "operations/OperationQueue.h"
#include "undo/UndoManager.h"

#include <vellum/Annot.h>
#include <vellum/DocPage.h>
#include <vellum/Ref.h>
#include <vellum/StructTree.h>

#include <QCoreApplication>

#include <cmath>
#include <thread>
#include <vector>

using nsVellum::Ref;

const QString GXPDFRedactionFailedNotification = QStringLiteral("GXPDFRedactionFailedNotification");

namespace {

// One pair of counters for the whole process, not one per document: each start of a run resets
// both.
qint64 s_count = 0;
qint64 s_current = 0;

// One queued mark. It holds its page and mark weakly: a document that closes
// first cancels it, and one that is gone leaves nothing to apply.
class RedactOperation : public cocoa::Operation {
public:
    RedactOperation(std::shared_ptr<GXPDFRedaction> runner, const GXPDFDocument *document,
                    const std::shared_ptr<GXPDFPage> &page, const std::shared_ptr<GXPDFPageAnnot> &annot,
                    bool onlyText, std::shared_ptr<GXPDFProgress> progress)
        : m_runner(std::move(runner)), m_document(document), m_page(page), m_annot(annot), m_onlyText(onlyText),
          m_progress(std::move(progress))
    {
    }
    void main() override
    {
        // The locked pointers keep page and mark alive until the call returns, even though
        // finishMark takes the mark off its page on the way.
        auto page = m_page.lock();
        auto annot = m_annot.lock();
        if (page && annot && m_runner)
            m_runner->doApplyRedaction(page, annot, m_onlyText, m_progress);
    }
    const GXPDFDocument *document() const { return m_document; }

private:
    std::shared_ptr<GXPDFRedaction> m_runner;
    // Used only as an identity to compare in cancelQueuedMarks and not dereferenced here, so a
    // plain pointer is enough.
    const GXPDFDocument *m_document;
    std::weak_ptr<GXPDFPage> m_page;
    std::weak_ptr<GXPDFPageAnnot> m_annot;
    bool m_onlyText;
    std::shared_ptr<GXPDFProgress> m_progress;
};

void setRange(const std::shared_ptr<GXPDFProgress> &progress, qint64 count)
{
    if (progress && progress->progressImp())
        progress->progressImp()->SetRange(0, float(count));
}

void setPosition(const std::shared_ptr<GXPDFProgress> &progress, qint64 position)
{
    if (progress && progress->progressImp())
        progress->progressImp()->SetPos(float(position));
}

QList<std::shared_ptr<GXPDFPageAnnot>> marksOf(const std::shared_ptr<GXPDFPage> &page)
{
    // The answer is a separate list holding its own references, so callers can remove marks from
    // the page while walking it.
    QList<std::shared_ptr<GXPDFPageAnnot>> marks;
    auto annots = page ? GXPDFPageAnnots::pdfObject(page) : nullptr;
    if (!annots)
        return marks;
    for (const auto &annot : annots->annots())
        if (annot && annot->kind() == GXPDFPageAnnotKindRedaction)
            marks.append(annot);
    return marks;
}

bool meets(const QRectF &a, const QRectF &b)
{
    // Normalizing first lets rectangles with negative width or height compare properly. A shared
    // edge gives no overlap: (0, 0, 10, 10) and (10, 0, 5, 5) intersect with width 0, so the
    // answer is false.
    const QRectF r = a.normalized().intersected(b.normalized());
    return r.width() > 0 && r.height() > 0;
}

} // namespace

namespace {

// Answers a reference to the slot itself so that setShare can swap its content in place. The
// factory is asked on the first call only; a null result is kept too and not tried again.
std::shared_ptr<GXPDFRedaction> &sharedRedaction()
{
    // Kept for the life of the process (never destroyed).
    static auto *shared = new std::shared_ptr<GXPDFRedaction>([] {
        auto factory = GXPDFFactory::shareFactory();
        return factory ? factory->createRedaction() : nullptr;
    }());
    return *shared;
}

} // namespace

std::shared_ptr<GXPDFRedaction> GXPDFRedaction::share() { return sharedRedaction(); }

std::shared_ptr<GXPDFRedaction> GXPDFRedaction::setShare(std::shared_ptr<GXPDFRedaction> redaction)
{
    // The by-value parameter receives the former object in the swap, so ownership of it passes to
    // the caller. If nothing was shared before, this call first makes the factory's object and
    // answers that.
    std::swap(sharedRedaction(), redaction);
    return redaction;
}

qint64 GXPDFRedaction::count() { return s_count; }
qint64 GXPDFRedaction::current() { return s_current; }

bool GXPDFRedaction::applyRedaction(GXPDFDocument *document, bool onlyProcessText,
                                    const std::shared_ptr<GXPDFProgress> &progress)
{
    if (!document)
        return false;
    s_count = 0;
    s_current = 0;
    // All marks are gathered before the first is applied, because applying one removes it from its
    // page and would upset a walk over the live annotations.
    QList<std::pair<std::shared_ptr<GXPDFPage>, std::shared_ptr<GXPDFPageAnnot>>> jobs;
    for (long i = 0; i < document->pageCount(); ++i) {
        auto page = document->pageAtIndex(i);
        for (const auto &mark : marksOf(page))
            jobs.append({page, mark});
    }
    s_count = jobs.size();
    setRange(progress, s_count);
    auto self = std::static_pointer_cast<GXPDFRedaction>(shared_from_this());
    for (const auto &[page, mark] : jobs) {
        // A queued operation keeps only weak references to page and mark, so the strong ones in
        // jobs end with this call. The runner is held strongly and lives until its last operation
        // is gone.
        if (progress)
            cocoa::OperationQueue::mainQueue()->addOperation(
                std::make_shared<RedactOperation>(self, document, page, mark, onlyProcessText, progress));
        else
            doApplyRedaction(page, mark, onlyProcessText, nullptr);
    }
    // True means the marks were handed on, not that each was burnt; a mark that fails is reported
    // by GXPDFRedactionFailedNotification.
    return true;
}

bool GXPDFRedaction::applyWithRedactAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot, bool onlyProcessText,
                                          const std::shared_ptr<GXPDFProgress> &progress)
{
    if (!annot || annot->kind() != GXPDFPageAnnotKindRedaction)
        return false;
    auto page = annot->pdfPage();
    if (!page)
        return false;
    s_count = 1;
    s_current = 0;
    if (progress)
        cocoa::OperationQueue::mainQueue()->addOperation(
            std::make_shared<RedactOperation>(std::static_pointer_cast<GXPDFRedaction>(shared_from_this()),
                                              page->pdfDocument(), page, annot, onlyProcessText, progress));
    else
        doApplyRedaction(page, annot, onlyProcessText, nullptr);
    return true;
}


namespace {

// One mark as it is burnt in: the model's objects stay on the main thread,
// the engine's go to the worker.
struct MarkStep {
    std::shared_ptr<GXPDFPage> page;
    std::shared_ptr<GXPDFPageAnnot> annot;
    QRectF markRect;
    bool wholePage = false;
    Ref<nsVellum::IPDFDocPage> enginePage;
    Ref<nsVellum::IPDFAnnot> engineAnnot;
    Ref<nsVellum::GXPDFRedactDelegateImp> delegate;
};

// Main thread: the overlay appearance a mark made elsewhere may lack, and
// what the burn needs. False when there is nothing to burn.
bool prepareMark(MarkStep &step)
{
    GXPDFDocument *document = step.page ? step.page->pdfDocument() : nullptr;
    auto engineAnnot = step.annot ? step.annot->annot() : nullptr;
    // Leaving here keeps the engine references in the step null. burnMark then answers -1, so the
    // mark is treated as failed.
    if (!document || !engineAnnot || !step.page->pdfPageObject())
        return false;
    auto annots = GXPDFPageAnnots::pdfObject(step.page);
    auto ap = step.annot->kind() == GXPDFPageAnnotKindRedaction ? step.annot->annotAP() : nullptr;
    // The appearance has to exist before the burn, which draws the overlay. It is built between
    // closeUndoRedo and openUndoRedo, with no return in between, so the pair stays balanced.
    if (annots && ap && !ap->overlayAppearance()) {
        annots->closeUndoRedo();
        annots->updateAnnotsAppearance({step.annot});
        annots->openUndoRedo();
    }
    // Taken before the burn, so the cleanup works with the area as it was then, whatever happens
    // to the mark meanwhile.
    step.markRect = step.annot->rect();
    step.wholePage = GXPDFRedaction::isEqualTo(step.markRect, step.page->showRect());
    step.enginePage = Ref<nsVellum::IPDFDocPage>::retain(step.page->pdfPageObject());
    step.engineAnnot = Ref<nsVellum::IPDFAnnot>::retain(engineAnnot->pdfAnnot());
    // The new delegate is adopted, as its first reference belongs to this step; the page and
    // annotation are borrowed from the model and so are retained.
    step.delegate = Ref<nsVellum::GXPDFRedactDelegateImp>::adopt(
        new nsVellum::GXPDFRedactDelegateImp(document->pdfDocumentObject(), step.page->pdfPageObject()));
    return step.engineAnnot && step.delegate;
}

// Any thread: the plug-in's burn, engine objects only. 0 on success.
int burnMark(nsVellum::IPDFRedaction *engine, const MarkStep &step, bool onlyProcessText)
{
    // Any missing part gives the same -1 as a failed burn, so callers may pass a step that
    // prepareMark turned down.
    if (!engine || !step.enginePage || !step.engineAnnot || !step.delegate)
        return -1;
    nsVellum::IPDFAnnotRedact *mark = step.engineAnnot.get();
    return engine->ApplyRedaction(step.enginePage.get(), mark, step.delegate.get(), onlyProcessText);
}

} // namespace

// Main thread, after a burn: what the mark covered goes, then the mark.
static void refreshPage(const std::shared_ptr<GXPDFPage> &page)
{
    if (!page)
        return;
    page->updateContent();
    page->updatePageDisplay();
    if (auto layout = page->textLayout())
        layout->updateParagraphs();
}

// On success, removes what the mark covered and then the mark itself, which needs its own removal
// because applyRedactForAnnot skips redaction marks. On failure nothing is removed and the
// notification is posted. Worker runs pass refresh as false and read each changed page again once
// at the end, rather than once per mark.
static void finishMark(GXPDFRedaction *runner, const MarkStep &step, bool applied, bool refresh = true)
{
    const auto &page = step.page;
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    if (applied && document) {
        runner->applyRedactForAnnot(page, step.markRect);
        runner->applyRedactForField(page, step.markRect);
        if (step.wholePage)
            runner->applyRedactForTagged(page, step.markRect);
        if (auto *engine = page->pdfPageObject()) {
            engine->DropUnusedResources();
            engine->RemoveThumbnail();
        }
        if (auto annots = GXPDFPageAnnots::pdfObject(page)) {
            annots->closeUndoRedo();
            annots->removeAnnot(step.annot);
            annots->openUndoRedo();
        }
        // The structure tree would keep the removed annotations in the file.
        if (auto *engine = page->pdfPageObject())
            nsVellum::DropStructureReferencesToRemovedAnnots(engine);
        // Earlier steps refer to content that is gone.
        document->undoManager()->removeAllActions();
        document->setForceDocumentSaveAs(true);
        document->setForceDocumentEdited(true);
    }
    if (refresh)
        refreshPage(page);
    if (!applied && page) {
        // The index counts redaction marks only: on a page with a note followed by two marks, the
        // second mark gives 1, though it stands at 2 among all annotations. It is -1 if the mark
        // is no longer on the page.
        const qsizetype index = marksOf(page).indexOf(step.annot);
        cocoa::NotificationCenter::defaultCenter().postNotificationName(
            GXPDFRedactionFailedNotification, page.get(), {{QStringLiteral("Redact_Annot_Key"), qlonglong(index)}});
    }
}

bool GXPDFRedaction::doApplyRedaction(const std::shared_ptr<GXPDFPage> &page,
                                      const std::shared_ptr<GXPDFPageAnnot> &annot, bool onlyProcessText,
                                      const std::shared_ptr<GXPDFProgress> &progress)
{
    MarkStep step;
    step.page = page;
    step.annot = annot;
    bool applied = false;
    // When preparation fails the burn is skipped, but finishMark still runs and reports the
    // failure, provided there is a page.
    if (prepareMark(step)) {
        nsVellum::IPDFAnnotRedact *mark = step.engineAnnot.get();
        applied = applyRedaction(page, mark, step.delegate.get(), onlyProcessText) == 0;
    }
    // Counts marks dealt with, burnt or not, so the progress reaches its end even when some fail.
    ++s_current;
    setPosition(progress, s_current);
    finishMark(this, step, applied);
    return applied;
}

namespace {

// A worker run: the steps, which of them were burnt, and its thread. Lives
// on the main thread; the worker sees only the engine's part of the steps.
struct WorkerRun {
    const GXPDFDocument *document = nullptr;
    std::shared_ptr<GXPDFRedaction> runner;
    std::shared_ptr<GXPDFProgress> progress;
    std::shared_ptr<std::atomic_bool> cancel;
    std::vector<MarkStep> steps;
    // Shared with the worker, which writes one slot per mark. The main thread reads it only after
    // joining the thread, so no lock is needed.
    std::shared_ptr<std::vector<int>> results; // per step: -2 not run, 0 burnt, -1 failed
    QList<std::shared_ptr<GXPDFPage>> changedPages;
    // Must be joined before the run is destroyed: destroying a std::thread that is still joinable
    // terminates the process.
    std::thread thread;
    // Set by cancelQueuedMarks. Calls already queued for the run check it and then do nothing.
    bool closed = false;
};

// This list is what keeps a run alive while its worker burns, as the worker holds only a weak
// reference. Use it on the main thread only.
QList<std::shared_ptr<WorkerRun>> &workerRuns()
{
    static auto *runs = new QList<std::shared_ptr<WorkerRun>>;
    return *runs;
}

// Whether the main queue was held before the first of the runs going.
bool s_queueWasSuspended = false;

// Queued operations (thumbnails) read the documents: they wait while any run
// goes, whichever ends first.
void enterWorkerRun(const std::shared_ptr<WorkerRun> &run)
{
    // Only the first run to enter records the queue's state. If A starts with the queue running,
    // false is saved; B then finds it suspended but does not overwrite that. When A leaves, B
    // still holds the queue, and when B leaves, it runs again.
    cocoa::OperationQueue *queue = cocoa::OperationQueue::mainQueue();
    if (workerRuns().isEmpty())
        s_queueWasSuspended = queue->isSuspended();
    queue->setSuspended(true);
    workerRuns().append(run);
}

void leaveWorkerRun(const std::shared_ptr<WorkerRun> &run)
{
    // The count of removed entries makes a second call for the same run harmless: it finds nothing
    // to remove and leaves the queue alone.
    if (workerRuns().removeAll(run) > 0 && workerRuns().isEmpty())
        cocoa::OperationQueue::mainQueue()->setSuspended(s_queueWasSuspended);
}

// The main thread's part, a mark or a page at a time with events between,
// so that many marks do not hold the window: what each burnt mark covered,
// the mark, then each changed page read again; the last position at the end.
void finishWorkerRun(const std::shared_ptr<WorkerRun> &run, size_t index)
{
    // Checked at each step, because the document may be closed by an event handled between two of
    // them.
    if (run->closed)
        return;
    // One index runs through both phases. With three marks on two changed pages, 0 to 2 finish the
    // marks, 3 and 4 refresh the pages, and 5 ends the run. The page list is complete by the time
    // index reaches the number of marks.
    const size_t marks = run->steps.size();
    if (index < marks) {
        const int result = (*run->results)[index];
        // A mark not reached stays as it is.
        if (result != -2) {
            finishMark(run->runner.get(), run->steps[index], result == 0, false);
            if (auto &page = run->steps[index].page; page && !run->changedPages.contains(page))
                run->changedPages.append(page);
        }
    } else if (index - marks < size_t(run->changedPages.size())) {
        refreshPage(run->changedPages[qsizetype(index - marks)]);
    } else {
        // The run leaves the list before the last position is given, so code reacting to that
        // position already finds isRunningOnWorker false. The position jumps to the full count
        // even when a cancel left marks unburnt.
        leaveWorkerRun(run);
        s_current = s_count;
        setPosition(run->progress, s_count);
        return;
    }
    // The queued call holds the run strongly, so it survives until the next step.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [run, index] { finishWorkerRun(run, index + 1); }, Qt::QueuedConnection);
}

void endWorkerRun(const std::shared_ptr<WorkerRun> &run)
{
    // The join comes before any look at the results: it makes the worker's writes visible here.
    // When called from the event loop the wait is short, since queuing this call is the worker's
    // last act.
    if (run->thread.joinable())
        run->thread.join();
    if (run->closed)
        return;
    // With no application object there are no events to queue steps on, so all marks are finished
    // in one go, each refreshing its own page.
    if (!QCoreApplication::instance()) {
        for (size_t i = 0; i < run->steps.size(); ++i)
            if ((*run->results)[i] != -2)
                finishMark(run->runner.get(), run->steps[i], (*run->results)[i] == 0);
        leaveWorkerRun(run);
        s_current = s_count;
        setPosition(run->progress, s_count);
        return;
    }
    finishWorkerRun(run, 0);
}

} // namespace

bool GXPDFRedaction::applyRedactionOnWorker(GXPDFDocument *document, bool onlyProcessText,
                                            const std::shared_ptr<GXPDFProgress> &progress,
                                            std::shared_ptr<std::atomic_bool> cancel)
{
    if (!document || isRunningOnWorker(document))
        return false;
    s_count = 0;
    s_current = 0;
    auto run = std::make_shared<WorkerRun>();
    run->document = document;
    run->runner = std::static_pointer_cast<GXPDFRedaction>(shared_from_this());
    run->progress = progress;
    // A run always has a flag, even if the caller gave none, because cancelQueuedMarks needs one
    // to stop the worker.
    run->cancel = cancel ? std::move(cancel) : std::make_shared<std::atomic_bool>(false);
    for (long i = 0; i < document->pageCount(); ++i) {
        auto page = document->pageAtIndex(i);
        for (const auto &mark : marksOf(page)) {
            MarkStep step;
            step.page = page;
            step.annot = mark;
            // The answer is ignored on purpose: a step that could not be prepared stays in the
            // list, burns as -1 and is then reported like any other failure.
            prepareMark(step);
            run->steps.push_back(std::move(step));
        }
    }
    s_count = qint64(run->steps.size());
    setRange(progress, s_count);
    // With no marks there is no thread and the queue is not suspended; the call still counts as a
    // success.
    if (run->steps.empty())
        return true;
    // Sized before the thread starts and not resized afterwards, so the worker can write its slots
    // by index. Marks it does not reach keep -2.
    run->results = std::make_shared<std::vector<int>>(run->steps.size(), -2);
    // What the worker holds: engine objects, the results and the cancel.
    struct Burn {
        Ref<nsVellum::IPDFDocPage> page;
        Ref<nsVellum::IPDFAnnot> annot;
        Ref<nsVellum::GXPDFRedactDelegateImp> delegate;
    };
    // The worker gets its own engine references rather than the steps, so the model's page and
    // annotation objects are not released on its thread.
    auto burns = std::make_shared<std::vector<Burn>>();
    for (const MarkStep &step : run->steps)
        burns->push_back({step.enginePage, step.engineAnnot, step.delegate});
    Ref<nsVellum::IPDFRedaction> engine = Ref<nsVellum::IPDFRedaction>::retain(pdfRedaction());
    // The queue is held before the thread starts, so no further operation begins on it once
    // burning is under way.
    enterWorkerRun(run);
    // A strong reference in the worker could become the last one, and the run would then be
    // destroyed on its own thread with that thread still joinable.
    std::weak_ptr<WorkerRun> weak = run;
    auto *context = QCoreApplication::instance();
    run->thread = std::thread([engine, burns, results = run->results, stop = run->cancel, onlyProcessText, weak,
                               context]() mutable {
        const size_t n = burns->size();
        // The flag is read only between marks, so a burn under way is completed. If it is set
        // during the second of five marks, slots 0 and 1 hold answers and the other three stay at
        // -2.
        for (size_t i = 0; i < n && !stop->load(); ++i) {
            MarkStep step;
            step.enginePage = (*burns)[i].page;
            step.engineAnnot = (*burns)[i].annot;
            step.delegate = (*burns)[i].delegate;
            (*results)[i] = burnMark(engine.get(), step, onlyProcessText);
            // The last position is given once the marks are finished.
            if (i + 1 < n && context)
                QMetaObject::invokeMethod(
                    context,
                    [weak, position = qint64(i + 1)] {
                        // A late position for a run that has ended or been closed is dropped here.
                        // For three marks the worker sends 1 and 2; finishWorkerRun gives 3.
                        if (auto r = weak.lock(); r && !r->closed) {
                            s_current = position;
                            setPosition(r->progress, position);
                        }
                    },
                    Qt::QueuedConnection);
        }
        // The worker lets go of its engine references before it queues the end. The steps still
        // hold theirs, which are released with the run.
        burns.reset();
        engine = Ref<nsVellum::IPDFRedaction>();
        if (context)
            QMetaObject::invokeMethod(
                context,
                [weak] {
                    // If cancelQueuedMarks has already taken the run out of the list, it may be
                    // gone by now and there is nothing to end.
                    if (auto r = weak.lock())
                        endWorkerRun(r);
                },
                Qt::QueuedConnection);
    });
    // Without an application object the call blocks here until the worker is done, so the marks
    // are finished before it returns.
    if (!context) {
        // No event loop to come back to: the run ends here.
        endWorkerRun(run);
    }
    return true;
}

bool GXPDFRedaction::isRunningOnWorker(const GXPDFDocument *document)
{
    // A run stays listed through its finishing steps too, so the answer remains true until the
    // last changed page has been refreshed.
    for (const auto &run : workerRuns())
        if (run->document == document && !run->closed)
            return true;
    return false;
}

void GXPDFRedaction::cancelQueuedMarks(const GXPDFDocument *document)
{
    // Walks a copy, because leaveWorkerRun removes entries from the list inside the loop.
    for (const auto &run : QList<std::shared_ptr<WorkerRun>>(workerRuns())) {
        if (run->document != document)
            continue;
        // The flag goes first so that the join waits for at most the burn under way. It may be the
        // caller's own flag, which then reads true afterwards.
        run->cancel->store(true);
        if (run->thread.joinable())
            run->thread.join();
        run->closed = true;
        // Its end, queued by the worker, finds nothing more to do.
        leaveWorkerRun(run);
    }
    for (const auto &operation : cocoa::OperationQueue::mainQueue()->operations()) {
        // The main queue also carries unrelated work, so only redact operations for this document
        // are cancelled. One that is already executing is left to finish.
        auto *redact = dynamic_cast<RedactOperation *>(operation.get());
        if (redact && redact->document() == document && !redact->isExecuting())
            redact->cancel();
    }
}

int GXPDFRedaction::applyRedaction(const std::shared_ptr<GXPDFPage> &page, nsVellum::IPDFAnnotRedact *redact,
                                   nsVellum::IPDFRedactContentsDel *delegate, bool onlyProcessText)
{
    nsVellum::IPDFRedaction *engine = pdfRedaction();
    if (!engine || !page || !page->pdfPageObject())
        return -1;
    return engine->ApplyRedaction(page->pdfPageObject(), redact, delegate, onlyProcessText);
}

bool GXPDFRedaction::applyRedactForAnnot(const std::shared_ptr<GXPDFPage> &page, const QRectF &region)
{
    auto annots = page ? GXPDFPageAnnots::pdfObject(page) : nullptr;
    if (!annots)
        return false;
    // Collected first and removed afterwards, so the page's annotation list does not change while
    // it is walked. Other redaction marks are passed over even where they overlap, since each has
    // still to be burnt by its own step.
    GXPDFPageAnnotList covered;
    for (const auto &annot : annots->annots())
        if (annot && annot->kind() != GXPDFPageAnnotKindRedaction && meets(annot->rect(), region))
            covered.append(annot);
    if (covered.isEmpty())
        return true;
    annots->closeUndoRedo();
    annots->removePageAnnots(covered);
    annots->openUndoRedo();
    return true;
}

bool GXPDFRedaction::applyRedactForField(const std::shared_ptr<GXPDFPage> &page, const QRectF &region)
{
    auto fields = page ? GXPDFPageFields::pdfObject(page) : nullptr;
    if (!fields)
        return false;
    GXPDFPageFieldList covered;
    // As with annotations, the covered fields are collected before any is removed, so the list
    // being walked stays intact.
    for (const auto &field : fields->pageFields())
        if (field && meets(field->rect(), region))
            covered.append(field);
    if (covered.isEmpty())
        return true;
    fields->closeUndoRedo();
    fields->removePageFields(covered);
    fields->openUndoRedo();
    return true;
}

// The region is not looked at: the whole page loses its decorations. The caller must therefore
// check first that the mark covers the page, as finishMark does with wholePage.
bool GXPDFRedaction::applyRedactForTagged(const std::shared_ptr<GXPDFPage> &page, const QRectF &)
{
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    if (!document)
        return false;
    const long pageNum = page->pageNum();
    if (auto m = document->backgroundManager())
        m->removeAllWithPageNum(pageNum);
    if (auto m = document->watermarkManager())
        m->removeAllWithPageNum(pageNum);
    if (auto m = document->headerFooterManager())
        m->removeAllWithPageNum(pageNum);
    if (auto m = document->batesNumberManager())
        m->removeAllWithPageNum(pageNum);
    return true;
}

bool GXPDFRedaction::isEqualTo(const QRectF &a, const QRectF &b)
{
    // Each value is compared alone and a difference of exactly 1 fails. Widths of 612 and 611.2
    // match, 612 and 611 do not. Since x and width may both be off, by 0.9 each for example, the
    // right edges can lie 1.8 apart and still match.
    return std::fabs(a.x() - b.x()) < 1 && std::fabs(a.y() - b.y()) < 1 && std::fabs(a.width() - b.width()) < 1
        && std::fabs(a.height() - b.height()) < 1;
}
