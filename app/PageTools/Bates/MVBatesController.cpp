/*
 * Numbers a list of PDF files one after another on a worker thread while a sheet shows progress. A
 * run is set up on the controller's own thread, which gives each file its first number and starts
 * the worker. The worker touches no widget: it posts progress and its final result back as queued
 * calls, and the last of these joins the thread, settles the written files and shows the closing
 * sheet. The two sides share an atomic cancel flag and a condition variable that cuts the pause
 * between files short. The file list has to be handed over before a run is started.
 */
#include "MVBatesController.h"

#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "decoration/GXPDFBatesNumber.h"
#include "localization/MVLocalization.h"

#include "operations/OperationQueue.h"

#include "windows/Application.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace batesrun {

// Atomic because the worker reads it through pauseAfterFile() while another thread may set it.
std::atomic<long long> &pauseMicroseconds()
{
    static std::atomic<long long> value{MVBatesController::kPauseAfterFile.count()};
    return value;
}

std::atomic<int> &doneSheetMs()
{
    static std::atomic<int> value{3000};
    return value;
}

} // namespace batesrun

MVBatesController *MVBatesController::sharedBatesController()
{
    // Made on first use, which must come after the QApplication exists, since both connections
    // below need qApp.
    static MVBatesController *shared = [] {
        auto *made = new MVBatesController;
        // Lives as long as the application; a run still going when it
        // quits is cancelled and taken back. Its windows go with the process.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, made, [made] { made->stopWorker(true); });
        // A second stop for an application destroyed with the worker still unjoined; after a
        // normal quit the thread is already joined and stopWorker returns at once.
        QObject::connect(qApp, &QObject::destroyed, [made] { made->stopWorker(false); });
        return made;
    }();
    return shared;
}

MVBatesController::MVBatesController() { buildSheets(); }

MVBatesController::~MVBatesController()
{
    stopWorker(false);
    delete m_commitingWindow;
    delete m_commitDoneWindow;
}

// Sets the flag, wakes a pausing worker, then joins it; without the wake the join could last the
// rest of the pause. A thread that has finished but whose finishRun is still queued is also
// joinable, so that result is picked up here too. If such a worker had already read the flag as
// false, its files are kept rather than taken back.
void MVBatesController::stopWorker(bool finish)
{
    if (!m_thread.joinable())
        return;
    m_cancel = true;
    m_pauseWake.notify_all();
    m_thread.join();
    // The worker's last word is queued; with an event loop left it is read now.
    if (finish)
        QCoreApplication::sendPostedEvents(this);
}

// The worker asks for the value before each pause, so a change during a run counts from the next
// file on.
void MVBatesController::setPauseAfterFile(std::chrono::microseconds pause) { batesrun::pauseMicroseconds() = pause.count(); }

std::chrono::microseconds MVBatesController::pauseAfterFile()
{
    return std::chrono::microseconds(batesrun::pauseMicroseconds().load());
}

// Read when a run ends; a done sheet already showing keeps the time it started with.
void MVBatesController::setDoneSheetDuration(int ms) { batesrun::doneSheetMs() = ms; }

// Fills the two placeholders in turn: with done 2 and total 5 the first search finds the left %ld
// and puts 2 there, so the second search finds the remaining one and puts 5. A translation that
// lacks a placeholder is left as it is at that point.
QString MVBatesController::appliedText(long done, long total)
{
    QString text = getLocalizedString(QStringLiteral("Bates Numbering has been successfully applied to %ld of %ld PDF files. "));
    const qsizetype first = text.indexOf(QLatin1String("%ld"));
    if (first >= 0)
        text.replace(first, 3, QString::number(done));
    const qsizetype second = text.indexOf(QLatin1String("%ld"));
    if (second >= 0)
        text.replace(second, 3, QString::number(total));
    return text;
}

void MVBatesController::buildSheets()
{
    // The QPointers turn null when a sheet is destroyed, for example along with a window that had
    // become its parent. If either is gone both are rebuilt, and the raw label and button pointers
    // are renewed with them.
    if (m_commitingWindow && m_commitDoneWindow)
        return;
    delete m_commitingWindow;
    delete m_commitDoneWindow;
    const auto white = [](QDialog *d) {
        QPalette p = d->palette();
        p.setColor(QPalette::Window, Qt::white);
        d->setPalette(p);
        d->setAutoFillBackground(true);
    };
    m_commitingWindow = new QDialog;
    m_commitingWindow->setObjectName(QStringLiteral("MVBatesCommitingWindow"));
    m_commitingWindow->setWindowTitle(getLocalizedString(QStringLiteral("Bates Numbering")));
    white(m_commitingWindow);
    auto *layout = new QVBoxLayout(m_commitingWindow);
    m_addInfo = new QLabel(m_commitingWindow);
    m_addInfo->setObjectName(QStringLiteral("addInfo"));
    m_addInfo2 = new QLabel(m_commitingWindow);
    m_addInfo2->setObjectName(QStringLiteral("addInfo2"));
    m_fileLabel = new QLabel(m_commitingWindow);
    m_fileLabel->setObjectName(QStringLiteral("fileBeingParsed"));
    layout->addWidget(m_addInfo);
    layout->addWidget(m_fileLabel);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_cancelButton = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), m_commitingWindow);
    m_cancelButton->setObjectName(QStringLiteral("btnCancelRun"));
    row->addWidget(m_cancelButton);
    layout->addLayout(row);
    // Receives the same text as m_addInfo but has no place in the layout, so it stays hidden.
    m_addInfo2->hide();
    m_commitingWindow->setMinimumWidth(460);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelRun(); });
    // Escape or a close is the Cancel button.
    connect(m_commitingWindow, &QDialog::rejected, this, [this] {
        if (m_running)
            cancelRun();
    });

    m_commitDoneWindow = new QDialog;
    m_commitDoneWindow->setObjectName(QStringLiteral("MVBatesCommitDoneWindow"));
    white(m_commitDoneWindow);
    auto *done = new QVBoxLayout(m_commitDoneWindow);
    m_doneInfo = new QLabel(m_commitDoneWindow);
    m_doneInfo->setObjectName(QStringLiteral("doneInfo"));
    done->addWidget(m_doneInfo);
    m_commitDoneWindow->setMinimumWidth(460);
}

QDialog *MVBatesController::commitingWindow() const { return m_commitingWindow; }

QDialog *MVBatesController::commitDoneWindow() const { return m_commitDoneWindow; }

// May be null when no document window is current and no window is active; callers then show their
// dialog on its own instead of as a sheet.
QWidget *MVBatesController::mainWindow() const
{
    if (auto *current = MVDocumentController::share()->currentDocumentWindowController())
        if (QWidget *w = current->window())
            return w;
    return QApplication::activeWindow();
}

bool MVBatesController::initWithBatesItemsOutputFolder(const QList<std::shared_ptr<MVBatesItem>> &items,
                                                       const QUrl &folder)
{
    if (m_running)
        return false;
    m_batesItems.clear();
    m_batesItems = items;
    m_outputFolder = folder;
    return true;
}

// Passes the running number down the list: start 1 with files of 3, 5 and 2 pages gives 1, 4 and
// 9. A file whose page count is 0 takes no numbers, so the next file gets the same start.
void MVBatesController::setStartNumbers(const QList<std::shared_ptr<MVBatesItem>> &items, long start)
{
    long next = start;
    for (const auto &item : items) {
        item->setBatesStartNumber(next);
        next += item->pageCount();
    }
}

void MVBatesController::setIndexBeingParsed(long index, const QString &file)
{
    m_indexBeingParsed = index;
    m_fileBeingParsed = file;
    const QString text = appliedText(index, m_itemCount);
    m_addInfo->setText(text);
    m_addInfo2->setText(text);
    m_fileLabel->setText(file);
}

// Must be called on the controller's thread, as it builds and shows widgets. Start numbers, count
// and flags are all set before the thread exists, so the worker never sees them half prepared.
bool MVBatesController::startCommitBatesNumber(const std::shared_ptr<GXPDFBatesNumber> &item)
{
    if (m_running || !item || m_batesItems.isEmpty())
        return false;
    // Assigning to a std::thread that is still joinable ends the program, so an old worker is
    // joined first.
    if (m_thread.joinable())
        m_thread.join();
    buildSheets();
    // Closing a document reaches the main queue; it is made here, on its thread.
    cocoa::OperationQueue::mainQueue();
    m_batesStartNumber = item->startNumber();
    setStartNumbers(m_batesItems, m_batesStartNumber);
    // Set before setIndexBeingParsed, which puts this count into its text.
    m_itemCount = m_batesItems.size();
    m_revealed.clear();
    setIndexBeingParsed(0, QStringLiteral(" "));
    m_cancel = false;
    m_running = true;
    m_cancelButton->setEnabled(true);
    if (QWidget *host = mainWindow())
        cocoa::Application::beginSheet(m_commitingWindow, host);
    else
        m_commitingWindow->show();
    // The worker's own list and item: a hand-over or an edit cannot reach them.
    auto own = std::static_pointer_cast<GXPDFBatesNumber>(item->clone());
    m_thread = std::thread([this, items = m_batesItems, own] { runWorker(items, own); });
    return true;
}

// Only asks for the end and returns; the sheet stays up until the worker notices the flag and
// finishRun arrives. The button is enabled again by the next start.
void MVBatesController::cancelRun()
{
    if (!m_running)
        return;
    m_cancel = true;
    m_cancelButton->setEnabled(false);
    m_pauseWake.notify_all();
}

// Runs on the worker thread. A file that cannot be numbered is left out of the result and the run
// goes on with the next one.
void MVBatesController::runWorker(QList<std::shared_ptr<MVBatesItem>> items, std::shared_ptr<GXPDFBatesNumber> item)
{
    QList<MVBatesItem::Written> written;
    QPointer<MVBatesController> self(this);
    const long total = items.size();
    for (long i = 0; i < total && !m_cancel; ++i) {
        const auto &file = items[i];
        // The name is copied here on the worker and the label is changed later on the controller's
        // thread; the QPointer is tested there, in case the controller has gone by then.
        QMetaObject::invokeMethod(this, [self, i, name = file->filename()] {
            if (self)
                self->setIndexBeingParsed(i + 1, name);
        }, Qt::QueuedConnection);
        MVBatesItem::Written w;
        if (file->commitBatesNumber(item, &m_cancel, &w))
            written << w;
        std::unique_lock<std::mutex> lock(m_pauseLock);
        // Also waits after the last file, so a cancel during that final pause still counts as a
        // cancelled run.
        m_pauseWake.wait_for(lock, pauseAfterFile(), [this] { return m_cancel.load(); });
    }
    const bool cancelled = m_cancel;
    // Posted after the progress calls to the same object, so it is handled after them.
    QMetaObject::invokeMethod(this, [self, written, cancelled] {
        if (self)
            self->finishRun(written, cancelled);
    }, Qt::QueuedConnection);
}

// Ends a run on the controller's thread, whether it completed or was cancelled. After stopWorker
// the thread is already joined, hence the test before the join.
void MVBatesController::finishRun(const QList<MVBatesItem::Written> &written, bool cancelled)
{
    if (m_thread.joinable())
        m_thread.join();
    if (cancelled) {
        // All or nothing: what the run wrote goes, the originals come back.
        for (const auto &w : written) {
            // The numbered file has to go first, because QFile::rename does not overwrite an
            // existing target. An empty backup marks a file written to the output folder, where
            // removal is enough.
            QFile::remove(w.path);
            if (!w.backup.isEmpty())
                QFile::rename(w.backup, w.path);
        }
    } else {
        // Only the paths are kept; backups of files numbered in place stay on disk after a
        // completed run.
        for (const auto &w : written)
            m_revealed << w.path;
    }
    // Cleared before the sheet is closed, so a rejected signal from the closing dialog is not
    // taken for a Cancel.
    m_running = false;
    // The sheet may have been destroyed with its host window during the run; this makes the
    // pointers below valid again.
    buildSheets();
    cocoa::Application::endSheet(m_commitingWindow, cancelled ? 0 : 1);
    m_commitingWindow->hide();
    // A sheet leaves the window it was shown on, which may close before it.
    m_commitingWindow->setParent(nullptr, m_commitingWindow->windowFlags());
    if (!m_revealed.isEmpty())
        cocoa::Workspace::sharedWorkspace().selectFiles(m_revealed);
    // After a cancel m_revealed is still empty from the start of the run, so five files give "0 of
    // 5".
    m_doneInfo->setText(appliedText(numberedCount(), m_itemCount));
    if (QWidget *host = mainWindow())
        cocoa::Application::beginSheet(m_commitDoneWindow, host);
    else
        m_commitDoneWindow->show();
    // The dialog may be deleted before the timer fires, so the timer holds a QPointer instead of
    // the bare pointer.
    QPointer<QDialog> done(m_commitDoneWindow);
    QTimer::singleShot(batesrun::doneSheetMs().load(), this, [done] {
        if (done) {
            cocoa::Application::endSheet(done, 1);
            done->hide();
            done->setParent(nullptr, done->windowFlags());
        }
    });
    // Sent with m_running already false, so a receiver can hand over a new list.
    emit runFinished(numberedCount(), m_itemCount, cancelled);
}

#include "moc_MVBatesController.cpp"
