/*
 * Carries one document through OCR, either with the engine in this process or at the OCR server,
 * and keeps the state its row shows. In process, start() sets up the shared engine, whose
 * call-backs write the result and finish through endOnMain, which tells the delegate. At the
 * server, packageOcrRequest supplies the request and makeChangesAsReply applies the answers. The
 * call-backs and replies queue their row changes to the item's own thread, while the status is
 * atomic and the result path has a mutex.
 */
#include "MVOCRTaskItem.h"

#include "MVTaskMonitor.h"

#include "common/GXPDFCommon.h"
#include "controls/ImageNamed.h"
#include "localization/MVLocalization.h"
#include "progress/GXPDFProgress.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/MVNotifier.h"
#include "utils/MVUtils.h"
#include "values/strings/GXPDFStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Incremented before use, so the first item gets 1. The server's cancel message names a task by
// this number.
std::atomic<int64_t> g_serialCounter{0};

void notifyEnded()
{
    if (MVNotifier *notifier = MVNotifier::sharedNotifier())
        notifier->notifyUserWithTitleTexts(getLocalizedString(QStringLiteral("OCR")),
                                           getLocalizedString(QStringLiteral("One task ended.")));
}
} // namespace

void MVOCRTaskItem::resetSerialNumbers()
{
    g_serialCounter.store(0);
}

// The document is opened again from its URL and password, so the task works with what the
// controller returns for the file. Without a document the path stays empty, and start() will end
// the task as failed.
MVOCRTaskItem::MVOCRTaskItem(MVDocument *document, const QList<int> &languages)
{
    if (document) {
        m_fullPath = document->filePath();
        m_document = MVDocumentController::share()->openPDFFilePassword(document->fileURL(), document->password());
    }
    m_languages = languages.isEmpty() ? QList<int>{5} : languages;
    if (m_document && m_document->openStatus() == GXPDFDocument::Opened)
        m_pageCount = m_document->pageCount();
    m_progressObject = GXPDFProgress::create();
    m_thumbnail = MVUtils::allocThumbnailByURLWithSize(QUrl::fromLocalFile(m_fullPath), QSizeF(40, 48));
    m_serialNumber = ++g_serialCounter;
    updateUiWhileInit();
}

// The engine outlives the item, so it must forget this delegate or a later call-back would reach a
// destroyed object.
MVOCRTaskItem::~MVOCRTaskItem()
{
    if (GXPDFOCRManager *engine = sharedOCREngine.load())
        engine->removeDelegate(this);
}

// Compares this item's stored path with the path of the other's document; an item without a
// document equals nothing.
bool MVOCRTaskItem::isEqual(const MVOCRTaskItem &other) const
{
    return other.m_document && m_fullPath == other.m_document->filePath();
}

QString MVOCRTaskItem::destPath() const
{
    std::lock_guard<std::mutex> guard(m_destMutex);
    return m_destPath;
}

QImage MVOCRTaskItem::image() const
{
    return cocoa::imageNamed(QStringLiteral("NSNetwork"));
}

QImage MVOCRTaskItem::finderImage() const
{
    return cocoa::imageNamed(QStringLiteral("NSAdvanced"));
}

void MVOCRTaskItem::setInformation(const QString &text)
{
    m_information = text;
    emit changed();
}

// False when the path or password does not fit its field; the request then must not be sent.
bool MVOCRTaskItem::packageOcrRequest(MVIPCMsg_OCRTaskRequest_t *request) const
{
    const QString password = m_document ? m_document->password() : QString();
    return MVOCRMessages::fillRequest(request, m_serialNumber, m_fullPath, password, m_languages);
}

// Queued even when called on the item's own thread, so the step runs after the caller returns and
// in the order of posting. Qt drops the call if the item is destroyed first.
void MVOCRTaskItem::onMain(void (MVOCRTaskItem::*step)())
{
    QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
}

// The last update runs before the delegate is told, so the delegate sees the final state. A null
// lastUpdate means the row is already up to date.
void MVOCRTaskItem::endOnMain(void (MVOCRTaskItem::*lastUpdate)())
{
    // Each task ends once, whichever road reports it.
    QMetaObject::invokeMethod(
        this,
        [this, lastUpdate] {
            if (lastUpdate)
                (this->*lastUpdate)();
            if (m_progressTimer)
                m_progressTimer->stop();
            // exchange gives false to the first call alone: a second report may still update the
            // row, but does not reach the delegate.
            if (!m_ended.exchange(true) && m_delegate)
                m_delegate->oneOCRTaskDidEnd(this);
        },
        Qt::QueuedConnection);
}

// The updateUi functions set the status as well as the row's fields, and for replies from the
// server this is where the status changes. m_canNotShowInFinder must stay the opposite of
// m_canShowInFinder.
void MVOCRTaskItem::updateUiWhileInit()
{
    m_status.store(MVOCRTaskStatusWaiting);
    m_isRunning = false;
    m_information = getLocalizedString(QStringLiteral("Waiting"));
    m_canNotCancel = false;
    m_canNotShowInFinder = true;
    m_canShowInFinder = false;
    emit changed();
}

void MVOCRTaskItem::updateUiWhileStart()
{
    m_status.store(MVOCRTaskStatusRunning);
    m_isRunning = true;
    m_information = getLocalizedString(QStringLiteral("Starting"));
    m_canNotCancel = false;
    m_canNotShowInFinder = true;
    m_canShowInFinder = false;
    emit changed();
}

void MVOCRTaskItem::updateUiWhileRunning(double progress)
{
    m_status.store(MVOCRTaskStatusRunning);
    m_isRunning = true;
    // Pages done, then the page count.
    const QString format = getLocalizedString(QStringLiteral("%ld/%ld"));
    // Two separate replacements, because the format comes from the translation: 3 pages done of 10
    // turns "%ld/%ld" first into "3/%ld", then into "3/10". A format without placeholders is shown
    // as it is.
    const qsizetype first = format.indexOf(QStringLiteral("%ld"));
    QString text = format;
    if (first >= 0) {
        text.replace(first, 3, QString::number(m_pagesDone.load()));
        const qsizetype second = text.indexOf(QStringLiteral("%ld"), first);
        if (second >= 0)
            text.replace(second, 3, QString::number(m_pageCount));
    }
    m_information = text;
    m_canNotCancel = false;
    m_canNotShowInFinder = true;
    m_canShowInFinder = false;
    // Cuts the fraction off: 41.7 is shown as 41.
    m_progress = double(int64_t(progress));
    emit changed();
}

void MVOCRTaskItem::updateUiWhileSuccess()
{
    m_status.store(MVOCRTaskStatusSuccess);
    m_isRunning = false;
    m_information = getLocalizedString(QStringLiteral("Success"));
    m_canNotCancel = true;
    m_canNotShowInFinder = false;
    m_canShowInFinder = true;
    m_progress = 100;
    emit changed();
}

void MVOCRTaskItem::updateUiWhileFailed()
{
    m_status.store(MVOCRTaskStatusFailed);
    m_isRunning = false;
    m_information = getLocalizedString(QStringLiteral("Failed"));
    m_canNotCancel = true;
    m_canNotShowInFinder = true;
    m_canShowInFinder = false;
    emit changed();
}

void MVOCRTaskItem::updateUiWhileCanceled()
{
    m_status.store(MVOCRTaskStatusCanceled);
    m_isRunning = false;
    m_information = getLocalizedString(QStringLiteral("Canceled"));
    m_canNotCancel = true;
    m_canNotShowInFinder = true;
    m_canShowInFinder = false;
    emit changed();
}

void MVOCRTaskItem::start()
{
    m_runsWhere.store(RunsInProcess);
    m_started.store(true);
    // Starting the engine may leave none behind, so the pointer is loaded again afterwards and
    // checked.
    if (!sharedOCREngine.load())
        GXPDFOCRManager::startEngineSynchronized();
    GXPDFOCRManager *engine = sharedOCREngine.load();
    if (!engine || !m_document || m_document->openStatus() != GXPDFDocument::Opened) {
        // No engine or no document: the task fails and the next one starts.
        endOnMain(&MVOCRTaskItem::updateUiWhileFailed);
        return;
    }
    // Set at once rather than with the queued update, so that cancel() takes the engine's road
    // from here on.
    m_status.store(MVOCRTaskStatusRunning);
    onMain(&MVOCRTaskItem::updateUiWhileStart);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The timer is made inside the queued call because a QTimer has to be started in the
            // thread it belongs to. This call is posted before performOCR, so an end reported by
            // the engine comes later in the queue and can stop the timer.
            if (!m_progressTimer) {
                m_progressTimer = new QTimer(this);
                m_progressTimer->setInterval(200);
                connect(m_progressTimer, &QTimer::timeout, this, [this] { progressValue(); });
            }
            if (m_status.load() == MVOCRTaskStatusRunning)
                m_progressTimer->start();
        },
        Qt::QueuedConnection);
    m_progressObject->setCancelled(false);
    // The engine is shared between tasks. Clearing the delegates before adding this one keeps its
    // call-backs from going to an earlier task, and languages and progress must be in place before
    // performOCR.
    engine->reset();
    engine->clearDelegateList();
    engine->addDelegate(this);
    engine->setLanguages(m_languages);
    engine->setProgress(m_progressObject);
    engine->performOCR(m_document.get());
}

void MVOCRTaskItem::progressValue()
{
    if (m_status.load() != MVOCRTaskStatusRunning || m_runsWhere.load() != RunsInProcess)
        return;
    const double value = m_progressObject->progressValue();
    // For 8 pages, 30 percent gives 2.4 and so 2 pages; 5 percent gives 0.4, which is raised to 1.
    m_pagesDone.store(std::max<int64_t>(1, int64_t(double(m_pageCount) * value / 100)));
    updateUiWhileRunning(value);
}

// Needs an open document, which start() has checked. Returns true once m_destPath names the
// finished file.
bool MVOCRTaskItem::writeResult()
{
    const QString folder = MVUtils::userDocumentDir();
    if (!QDir().mkpath(folder))
        return false;
    // The whole result goes to a private name in the same folder first; a
    // complete file then takes the first free name, never replacing one.
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.ocr-XXXXXX"));
    // mkstemp creates the file and writes its real name over the X's, so pattern is the temporary
    // path from here on.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    bool saved = false;
    {
        // The block ends the stream's use here before the file gets its final name.
        std::shared_ptr<GXPDFStream> target = GXPDFStream::pdfObjectOnDescriptor(fd);
        saved = target && m_document->saveAsSecurityProgress(target, m_document->docSecurity(), nullptr);
    }
    if (saved) {
        for (int64_t hint = 0; hint < 100000; ++hint) {
            const QString candidate = MVOCRMessages::resultPath(folder, m_fullPath, hint);
            // link fails with EEXIST when the name is taken, so testing and claiming the name are
            // one step. With scan_OCR.pdf and scan_OCR_1.pdf present, hint 2 gives scan_OCR_2.pdf.
            if (::link(pattern.constData(), QFile::encodeName(candidate).constData()) == 0) {
                ::unlink(pattern.constData());
                std::lock_guard<std::mutex> guard(m_destMutex);
                m_destPath = candidate;
                return true;
            }
            // Another error, such as a file system without hard links, would not go away with the
            // next number.
            if (errno != EEXIST)
                break;
        }
    }
    ::unlink(pattern.constData());
    return false;
}

// The cancel is tested first, because it may arrive while the engine is finishing; no result is
// written then.
void MVOCRTaskItem::pdfOCRManagerDocument(GXPDFOCRManager *, GXPDFDocument *)
{
    // The status changes on the main thread with the end, never here.
    if (m_status.load() == MVOCRTaskStatusCanceled) {
        endOnMain(&MVOCRTaskItem::updateUiWhileCanceled);
    } else if (writeResult()) {
        m_pagesDone.store(m_pageCount);
        endOnMain(&MVOCRTaskItem::updateUiWhileSuccess);
    } else {
        endOnMain(&MVOCRTaskItem::updateUiWhileFailed);
    }
}

void MVOCRTaskItem::pdfOCRManagerCanceledWithDocument(GXPDFOCRManager *, GXPDFDocument *)
{
    m_status.store(MVOCRTaskStatusCanceled);
    endOnMain(&MVOCRTaskItem::updateUiWhileCanceled);
}

void MVOCRTaskItem::pdfOCRManagerFailedWithDocument(GXPDFOCRManager *, GXPDFDocument *)
{
    endOnMain(&MVOCRTaskItem::updateUiWhileFailed);
}

// A task that has ended is left alone. Call it on the main thread, since a waiting task updates
// its row directly.
void MVOCRTaskItem::cancel()
{
    const int32_t status = m_status.load();
    if (status != MVOCRTaskStatusWaiting && status != MVOCRTaskStatusRunning)
        return;
    if (m_runsWhere.load() == RunsAtServer) {
        if (MVTaskMonitor::canSendToServer() && singleTaskMonitor)
            singleTaskMonitor->sendMessage(MVOCRMessages::cancel(m_serialNumber));
        // The task counts as cancelled even when no message could be sent. This road does not go
        // through endOnMain, so the delegate is not told here.
        m_status.store(MVOCRTaskStatusCanceled);
        onMain(&MVOCRTaskItem::updateUiWhileCanceled);
        return;
    }
    if (status == MVOCRTaskStatusWaiting || m_runsWhere.load() != RunsInProcess) {
        // Nothing has begun in the engine, so no call-back will come and the task has to report
        // its own end.
        m_status.store(MVOCRTaskStatusCanceled);
        updateUiWhileCanceled();
        endOnMain();
        return;
    }
    // The engine's cancel returns once its run has stopped: not on the main
    // thread. The row shows "Canceled" when the engine's call-back arrives.
    m_status.store(MVOCRTaskStatusCanceled);
    m_progressObject->setCancelled(true);
    // The thread captures nothing of the item, so the item may go while the engine is still
    // stopping.
    std::thread([] {
        if (GXPDFOCRManager *engine = sharedOCREngine.load())
            engine->cancel();
    }).detach();
}

// The hint is a percentage while running and the number in the result's name on success. At hint
// 30 with 8 pages, x is 240 and 2 pages are shown; at hint 5, x is 40 and 1 is shown. Other
// statuses are ignored, and the delegate is not told from here.
void MVOCRTaskItem::makeChangesAsReply(const MVIPCMsg_OCRTaskReply_t &reply)
{
    const int64_t hint = reply.hint;
    switch (reply.status) {
    case MVOCRTaskStatusRunning: {
        const int64_t x = hint * m_pageCount;
        m_pagesDone.store(x >= 100 ? x / 100 : 1);
        QMetaObject::invokeMethod(this, [this, hint] { updateUiWhileRunning(double(hint)); }, Qt::QueuedConnection);
        break;
    }
    case MVOCRTaskStatusSuccess:
        // The path is set before the success update is queued, so a listener to changed() finds it
        // ready.
        reproduceDestPath(hint);
        onMain(&MVOCRTaskItem::updateUiWhileSuccess);
        QMetaObject::invokeMethod(this, [] { notifyEnded(); }, Qt::QueuedConnection);
        break;
    case MVOCRTaskStatusFailed:
        onMain(&MVOCRTaskItem::updateUiWhileFailed);
        QMetaObject::invokeMethod(this, [] { notifyEnded(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

// The reply carries a number and no path, so the path is rebuilt. It matches when the result was
// written to the same folder under the resultPath rule.
void MVOCRTaskItem::reproduceDestPath(int64_t hint)
{
    const QString path = MVOCRMessages::resultPath(MVUtils::userDocumentDir(), m_fullPath, hint);
    std::lock_guard<std::mutex> guard(m_destMutex);
    m_destPath = path;
}

void MVOCRTaskItem::markAsFailed()
{
    // Stored at once, so a cancel() arriving before the queued update finds an ended task and does
    // nothing.
    m_status.store(MVOCRTaskStatusFailed);
    onMain(&MVOCRTaskItem::updateUiWhileFailed);
}
