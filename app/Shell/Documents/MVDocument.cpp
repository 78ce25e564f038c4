/*
 * Implements the document's life, its window and its saving. A save checks the target, shows a
 * progress sheet and hands the writing to the engine, whose work goes through runBesideEvents: a
 * worker thread writes while the main thread keeps an event loop turning. Progress notifications
 * come from the writing thread and are queued to the main thread, where they move the sheet.
 * Cancel travels the other way, as a flag on the shared progress object. Because events are
 * handled during a save, m_saving guards against a second one starting inside the first.
 */
#include "MVDocument.h"

#include "core/GXPDFFactory.h"
#include "document/GXPDFEngineWork.h"
#include "page/GXPDFPage.h"
#include "progress/GXPDFProgress.h"
#include "display/MVDisplayResolution.h"
#include "MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProgressWindowController.h"
#include "Shell/MVProgressWindowDelegate.h"
#include "utils/MVUtils.h"
#include "panels/FilePanel.h"
#include "notifications/NotificationCenter.h"
#include "operations/OperationQueue.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <thread>

namespace {

// False when there is no application object, which makes runBesideEvents do the work in place.
bool onMainThread() { return qApp && QThread::currentThread() == qApp->thread(); }

// The engine's writing on a worker while this thread handles its events
// but the user's: the window and its other tabs repaint and the progress
// sheet moves, and nothing can edit the document meanwhile. Off the main
// thread, or without an application, it runs here.
const char *const kTakesInputWhileWriting = "qwTakesInputWhileWriting";

// Decides what is held back during writing. Types not listed here, such as paint, timer and queued
// calls, pass to every window, which keeps the repainting and the progress steps going.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Taken once when the writing starts: a window shown or marked later is not in the list, and its
// input is dropped if a filter is in place.
QList<QWidget *> windowsTakingInput()
{
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property(kTakesInputWhileWriting).toBool())
            windows << w;
    return windows;
}

// While the engine writes, user input reaches only the windows that take
// it; the rest is dropped, as a modal window drops it.
class InputOnlyFor : public QObject {
public:
    explicit InputOnlyFor(QList<QWidget *> windows) : m_windows(std::move(windows)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isUserInput(event->type()))
            return false;
        QWidget *window = nullptr;
        // Qt delivers input first to the native QWindow and then to a widget, so both kinds of
        // receiver are traced back to a top-level widget.
        if (auto *widget = qobject_cast<QWidget *>(watched))
            window = widget->window();
        else if (auto *handle = qobject_cast<QWindow *>(watched))
            for (QWidget *w : m_windows)
                if (w->windowHandle() == handle)
                    window = w;
        // True swallows the event. A receiver that matches no listed window leaves the pointer
        // null, so its input is dropped as well.
        return !(window && m_windows.contains(window));
    }

private:
    QList<QWidget *> m_windows;
};

// Returns the work's own result, and only after the worker has ended, so to the engine the call
// looks synchronous.
bool runBesideEvents(const GXPDFEngineWork &work)
{
    if (!onMainThread())
        return work();
    bool result = false;
    QEventLoop loop;
    const QList<QWidget *> taking = windowsTakingInput();
    std::unique_ptr<InputOnlyFor> filter;
    if (!taking.isEmpty()) {
        filter = std::make_unique<InputOnlyFor>(taking);
        qApp->installEventFilter(filter.get());
    }
    // The main queue's operations (thumbnails being drawn) read the
    // document, which the writing holds: they wait for its end rather than
    // stop the window meanwhile.
    cocoa::OperationQueue *queue = cocoa::OperationQueue::mainQueue();
    const bool suspended = queue->isSuspended();
    queue->setSuspended(true);
    std::thread worker([&] {
        result = work();
        // The quit is posted to the loop's thread rather than called from the worker. If the work
        // ends before exec() has begun, the posted call waits and ends the loop once it runs.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // With a filter, all events are processed and the filter drops the unwanted input. Without
    // one, Qt leaves user input in its queue until the writing is over.
    loop.exec(filter ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The join makes the worker's write to result visible here and must come before the thread
    // object is destroyed, since destroying a joinable std::thread terminates the program.
    worker.join();
    if (filter)
        qApp->removeEventFilter(filter.get());
    // Puts back the earlier state instead of always resuming, so a queue that was suspended before
    // the save stays so.
    queue->setSuspended(suspended);
    return result;
}

// Cancel (or Escape) on the save's sheet asks the writing to stop.
class SaveSheetCancel : public MVProgressWindowDelegate {
public:
    // A weak pointer, so the sheet's delegate does not keep the progress object alive; a cancel
    // after it is gone does nothing.
    explicit SaveSheetCancel(std::weak_ptr<GXPDFProgress> progress) : m_progress(std::move(progress)) {}
    void progressWindowClose(qint64 code) override
    {
        if (code == 0)
            if (const auto progress = m_progress.lock())
                progress->setCancelled(true);
    }

private:
    std::weak_ptr<GXPDFProgress> m_progress;
};

} // namespace

// The mark is a dynamic property that is read once, when the writing starts, so it has to be set
// before the save begins.
void MVDocument::setTakesInputWhileWriting(QWidget *window, bool takes)
{
    if (window)
        window->setProperty(kTakesInputWhileWriting, takes);
}

MVDocument::MVDocument(nsVellum::IPDFDocument *pdfObject)
    : GXPDFDocument(pdfObject)
{
    setDeviceDPI(GetDeviceDPI());
    setFileType(QStringLiteral("com.adobe.pdf"));
    // Must exist before the observers below are added, because its address is what they are
    // registered with.
    m_pdfProgress = GXPDFProgress::create();
    auto &center = cocoa::NotificationCenter::defaultCenter();
    const void *progress = m_pdfProgress.get();
    // A save reports from the thread that writes; the sheet moves on this one.
    const auto onMain = [this](void (MVDocument::*step)()) {
        if (onMainThread()) {
            (this->*step)();
            return;
        }
        QMetaObject::invokeMethod(
            qApp,
            [weak = weak_from_this(), step] {
                if (const auto self = weak.lock())
                    (static_cast<MVDocument *>(self.get())->*step)();
            },
            Qt::QueuedConnection);
    };
    center.addObserver(
        this, GXPDFProgressValueNotification,
        [onMain](const cocoa::Notification &) { onMain(&MVDocument::progressValue); }, progress);
    center.addObserver(
        this, GXPDFProgressRangeNotification,
        [onMain](const cocoa::Notification &) { onMain(&MVDocument::progressRange); }, progress);
    // Each document hands over the same function, so repeating the call changes nothing.
    GXPDFSetEngineWorkRunner(runBesideEvents);
}

// The observers go first because their callbacks hold a plain this pointer. The progress
// controller is reset by hand because it was given a raw pointer to m_sheetDelegate, and that
// member, declared later, would otherwise be destroyed before it.
MVDocument::~MVDocument()
{
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    m_documentViewController.reset();
    m_progressController.reset();
    setDelegate(nullptr);
    close();
}

std::shared_ptr<MVDocument> MVDocument::document()
{
    auto factory = GXPDFFactory::shareFactory();
    return factory ? factory->createWrapped<MVDocument>(&nsVellum::IPDFFactory::CreateDocument) : nullptr;
}

std::shared_ptr<MVDocument> MVDocument::sharedDocument()
{
    return std::static_pointer_cast<MVDocument>(shared_from_this());
}

// The view controller is made once and kept on later calls. A document without a file URL gets the
// view controller but no tab.
void MVDocument::makeWindowControllers()
{
    MVDocumentWindowController *windowController = MVDocumentController::share()->currentDocumentWindowController();
    if (!windowController)
        windowController = MVDocumentWindowController::documentWindowController();
    if (!m_documentViewController)
        m_documentViewController = std::make_unique<MVDocumentViewController>(sharedDocument());
    if (!fileURL().isEmpty())
        windowController->makeViewControllers(sharedDocument());
    if (!windowController->window()->isVisible())
        windowController->showWindow();
}

std::shared_ptr<GXPDFPage> MVDocument::currentPage()
{
    if (!m_documentViewController)
        return nullptr;
    // The view controller counts pages from 1 and pageAtIndex from 0, so page 3 is index 2. Zero,
    // a negative number or one past the last page gives null.
    const long number = m_documentViewController->currentPageNumber();
    if (number <= 0 || number > pageCount())
        return nullptr;
    return pageAtIndex(number - 1);
}

bool MVDocument::saveDocument()
{
    return saveToURLOfTypeForSaveOperation(fileURL(), fileType(), SaveOperation);
}

namespace {

void showSaveMessage(const QString &message)
{
    MVMessageBox::showMessageBoxOkMessage(QString(), getLocalizedString(message));
}

} // namespace

bool MVDocument::saveToURLOfTypeForSaveOperation(const QUrl &url, const QString &, int operation)
{
    const QString path = url.toLocalFile();
    // m_saving turns down a save that is asked for while another one is still turning the event
    // loop.
    if (path.isEmpty() || m_saving)
        return false;
    const QFileInfo target(path);
    // The owner-write bit decides, so that a privileged user sees the same answer.
    if (target.exists() && (MVUtils::isReadOnlyFile(path) || !target.isWritable())) {
        showSaveMessage(QStringLiteral("The file may be read-only, or another user may have it open. Please save "
                                       "the document with a different name or in a different folder."));
        return false;
    }
    const QString folder = target.absolutePath();
    if (MVUtils::isReadOnlyFile(folder) || !QFileInfo(folder).isWritable()) {
        showSaveMessage(QStringLiteral("This folder is not writable. You can save to another location."));
        return false;
    }
    // Over its own file the document's URL needs no change after the write; only a successful Save
    // As to another file moves the document there.
    const bool overOwnFile = operation == SaveOperation || url == fileURL();
    if (!overOwnFile && operation != SaveAsOperation)
        return false;

    m_saving = true;
    // The progress object is reused for every save, so a cancel left from an earlier one would
    // stop this one at once.
    m_pdfProgress->setCancelled(false);
    showProgressSheet();
    // Written beside the target and renamed over it: the file that was there
    // stays whole until the new one is complete, and keeps its mode. A
    // cancelled save leaves the target, the partial file's place and the
    // document's edited state as they were.
    const bool ok = saveToPathSecurityProgress(path, docSecurity(), m_pdfProgress);
    // Read before the flag is cleared below. A cancel that arrives too late, when the write has
    // already succeeded, counts as a success; a real cancel is not reported as an error.
    const bool cancelled = !ok && m_pdfProgress->isCancelled();
    m_pdfProgress->setCancelled(false);
    if (ok && !overOwnFile)
        setFileURL(url);
    endProgressSheet();
    m_saving = false;
    if (!ok && !cancelled) {
        const QString name = QFileInfo(overOwnFile ? filePath() : path).fileName();
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral("The document \"%@\" could not be saved.")).replace(
                           QStringLiteral("%@"), name));
    }
    return ok;
}

bool MVDocument::saveToURL(const QUrl &url)
{
    return saveToPath(url.toLocalFile());
}

// Passes no progress object and does not touch the sheet or m_saving.
bool MVDocument::saveToPath(const QString &path)
{
    return saveToPathSecurityProgress(path, docSecurity(), nullptr);
}

// With a forced Save As, /docs/report.pdf is proposed as report_Redacted.pdf where the localized
// word is Redacted. If the path already contains the word, the file name is kept, so it does not
// pile up over repeated saves.
QString MVDocument::proposedSaveName() const
{
    const QFileInfo info(filePath());
    const QString redacted = getLocalizedString(QStringLiteral("Redacted"));
    const QString withoutExtension = info.path() + QLatin1Char('/') + info.completeBaseName();
    if (forceDocumentSaveAs() && !withoutExtension.contains(redacted))
        return QStringLiteral("%1_%2.pdf").arg(info.completeBaseName(), redacted);
    return info.fileName();
}

void MVDocument::showProgressSheet()
{
    // Without a window to attach to there is no sheet, and the save goes on without one.
    if (!m_documentViewController || !m_documentViewController->delegateWindowController())
        return;
    if (!m_progressController)
        m_progressController = std::make_unique<MVProgressWindowController>();
    m_progressController->setWindowController(m_documentViewController->delegateWindowController());
    if (!m_sheetDelegate)
        m_sheetDelegate = std::make_unique<SaveSheetCancel>(m_pdfProgress);
    m_progressController->setDelegate(m_sheetDelegate.get());
    m_progressController->setCancelHidden(false);
    m_progressController->setCancelEnalbe(true);
    setTakesInputWhileWriting(m_progressController->window(), true);
    m_progressController->setOKBtnHidden(true);
    // A reused sheet still holds the last save's final value, and progressValue() ignores anything
    // that is not larger, so the sheet has to start again from 0.
    m_progressController->setProgressValue(0);
    m_progressController->setLabTxtValue(getLocalizedString(QStringLiteral("Save...")));
    // Noted before the sheet appears, since showing it can change the active window.
    m_activeBeforeSheet = QApplication::activeWindow();
    m_progressController->showMVProgressWindow();
}

void MVDocument::endProgressSheet()
{
    if (!m_progressController)
        return;
    m_progressController->setProgressValue(m_progressController->maxValue());
    m_progressController->endSheetInSafelyWay();
    // The sheet, shown while the save ran, hands the keys back to the window
    // it covered when the program had them (no window manager may do it).
    cocoa::WindowController *owner = m_documentViewController ? m_documentViewController->delegateWindowController()
                                                               : nullptr;
    QWidget *window = owner ? owner->window() : nullptr;
    // Activates the covered window only if the program had an active window before the sheet and
    // has none now, so another window of the program that became active meanwhile keeps the focus.
    if (window && window->isVisible() && m_activeBeforeSheet && !QApplication::activeWindow())
        window->activateWindow();
    m_activeBeforeSheet = nullptr;
}

void MVDocument::progressRange()
{
    if (!m_progressController)
        return;
    // The range is a start and a length: location 0 with length 40 gives a minimum of 0 and a
    // maximum of 40.
    const GXPDFRange range = m_pdfProgress->progressRange();
    m_progressController->setMaxValue(double(range.location + range.length));
    m_progressController->setMinValue(double(range.location));
}

void MVDocument::progressValue()
{
    if (!m_progressController)
        return;
    // Rounding to whole steps spares the sheet tiny updates: after 12, a report of 12.4 rounds to
    // 12 and is ignored, while 12.6 moves it to 13.
    const double value = std::round(m_pdfProgress->progressValue());
    // The sheet only moves forward.
    if (value <= m_progressController->progressValue())
        return;
    m_progressController->setProgressValue(value);
    const GXPDFRange range = m_pdfProgress->progressRange();
    // Reaching the end of the range closes the sheet from here, before endProgressSheet runs; with
    // a range ending at 40, a report of 39.7 is enough.
    if (value == double(range.location + range.length))
        m_progressController->endSheetInSafelyWay();
}

bool MVDocument::saveDocumentAs()
{
    cocoa::FilePanel panel(cocoa::FilePanel::SavePanel);
    panel.setAllowedFileTypes({QStringLiteral("pdf")});
    panel.setCanCreateDirectories(true);
    panel.setDirectory(QFileInfo(filePath()).absolutePath());
    panel.setNameFieldStringValue(proposedSaveName());
    if (panel.runModal() != cocoa::FilePanel::OK || panel.path().isEmpty())
        return false;
    QString path = panel.path();
    // The comparison ignores case, so report.PDF is kept as it is, while report becomes report.pdf
    // and notes.txt becomes notes.txt.pdf.
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    // Choosing the document's own file again is treated as a plain Save, so the URL is left alone.
    return saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(path), fileType(),
                                           QUrl::fromLocalFile(path) == fileURL() ? SaveOperation : SaveAsOperation);
}
