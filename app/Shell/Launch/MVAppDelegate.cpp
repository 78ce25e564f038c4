/*
 * Carries the program from launch to exit. Launching has two steps: applicationWillFinishLaunching
 * prepares settings and subscriptions, then applicationDidFinishLaunching shows the first window
 * and posts the notification subscribed to before. Paths to open gather in m_pendingFiles and are
 * taken one at a time on later turns of the main loop. Quits from the windows, a signal or the
 * session manager meet in applicationWillTerminate, which saves what is left and ends the process
 * or calls the exit handler.
 */
#include "MVAppDelegate.h"

#include "form/GXPDFFieldGroup.h"
#include "localization/MVLocalization.h"

#include "windows/Application.h"
#include "application/ApplicationNotifications.h"
#include "log/GXPDFHeapLog.h"
#include "MVCrashReporter.h"
#include "MVInstanceChannel.h"
#include "OCR/MVOCRTaskWindowController.h"
#include "OCR/MVTaskMonitor.h"
#include "Shell/MVProduct.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Controls/Fonts/MVFontManager.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "Stamps/MVStampGroupMgr.h"
#include "notifications/NotificationCenter.h"
#include "defaults/UserDefaults.h"
#include "cloudferry/MVDropBox.h"
#include "cloudkit/CKSettings.h"
#include "refreshbay/Refreshbay.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {
// The delegate constructed last, not owned; null before the first one and after its destruction.
MVAppDelegate *sharedDelegate = nullptr;
}

MVAppDelegate::MVAppDelegate()
{
    sharedDelegate = this;
    // Both handlers hold this object by bare pointer, so the destructor has to take them back.
    MVDocumentWindowController::setQuitHandler([this] { terminate(); });
    MVDocumentWindowController::setDroppedFilesHandler([this](const QStringList &paths) { applicationOpenFiles(paths); });
    // Without a GUI application the cast gives null and no session signal is connected. The
    // connection is direct because the session manager must be answered before its signal returns.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &m) { commitData(m); },
                Qt::DirectConnection);
}

MVAppDelegate::~MVAppDelegate()
{
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    MVDocumentWindowController::setQuitHandler({});
    MVDocumentWindowController::setDroppedFilesHandler({});
    // A delegate made later has taken the place over and keeps it.
    if (sharedDelegate == this)
        sharedDelegate = nullptr;
}

MVAppDelegate *MVAppDelegate::share()
{
    return sharedDelegate;
}

void MVAppDelegate::applicationWillFinishLaunching()
{
    // Decides m_shouldShowWelcome, which applicationDidFinishLaunching reads.
    processFirstRun();
    setDropboxAppKey();
    // New fields are named in the user's language ("Signature" is not).
    for (const char *base : {"Text Field", "Check Box", "Group", "List Box", "Dropdown", "Button"})
        GXPDFFieldGroup::setFieldLocalizedNameLocalizedName(QString::fromLatin1(base),
                                                            getLocalizedString(QString::fromLatin1(base)));
    m_docController = MVDocumentController::share();
    // Must come before applicationDidFinishLaunching, which posts this notification once; a later
    // observer would miss it.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        m_docController, cocoa::NSApplicationDidFinishLaunchingNotification,
        [](const cocoa::Notification &) { MVDocumentController::share()->applicationDidFinishLaunching(); });
    if (m_installsCrashReporter)
        MVCrashReporter::install(MVCrashReporter::defaultReportFolder(),
                                 GXPDFHeapLog::defaultFolderPath() + QStringLiteral("/Log/Log.txt"));
    // The last window closing is a quit road of its own.
    connect(m_docController, &MVDocumentController::lastWindowClosed, this, [this] { terminate(); },
            Qt::QueuedConnection);
}

void MVAppDelegate::applicationDidFinishLaunching()
{
    // The monitor listens already (main started it); App Store builds have none.
    if (singleTaskMonitor && !MVProduct::isAppStore())
        singleTaskMonitor->startServer();
    MVOCRTaskWindowController *tasks = MVOCRTaskWindowController::sharedController();
    tasks->loadWindowHidden();
    // The quit question asks through this function and not the OCR window itself, so setBusyQuery
    // can put another test in its place.
    setBusyQuery([tasks] { return tasks->isBusy(); });
    // Early, so that the previews are drawn before a font menu first opens.
    MVFontManager::defaultFontManager();
    // Opening files may have made a window already; only without one is a fresh window shown.
    if (!MVDocumentController::share()->currentDocumentWindowController())
        MVDocumentWindowController::documentWindowController()->showWindow();
    GXPDFHeapLog::info(18, QStringLiteral("Program Startup Succeed!"), QVariant());
    m_launched = true;
    // Once the first window is up.
    if (m_shouldShowWelcome)
        QMetaObject::invokeMethod(this, [this] { ShowWelcomeWindow(); }, Qt::QueuedConnection);
    // Posted last, so the document controller's own launch step finds the first window in place.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(cocoa::NSApplicationDidFinishLaunchingNotification);
}

void MVAppDelegate::applicationOpenFiles(const QStringList &paths)
{
    // A request that comes during a modal run is dropped, not kept. The wait in openPendingFiles
    // is for modal windows that appear after the paths were accepted.
    if (cocoa::Application::modalWindow() || QApplication::activeModalWidget())
        return;
    if (!MVDocumentController::share()->currentDocumentWindowController())
        MVDocumentWindowController::documentWindowController()->showWindow();
    // Each request queues a call of its own; calls that find the list empty simply return.
    m_pendingFiles += paths;
    QMetaObject::invokeMethod(this, [this] { openPendingFiles(); }, Qt::QueuedConnection);
}

void MVAppDelegate::openPendingFiles()
{
    // One after another, and none while a modal window runs (as the main
    // queue waits out a modal session): a password prompt then stands over
    // its own document's tab until it is answered.
    if (m_openingFiles || m_pendingFiles.isEmpty())
        return;
    if (cocoa::Application::modalWindow() || QApplication::activeModalWidget()) {
        // The paths stay in the list, and the test repeats every 50 ms until the modal window is
        // gone.
        QTimer::singleShot(50, this, [this] { openPendingFiles(); });
        return;
    }
    // Opening may run an event loop, for a password prompt say, in which another queued call can
    // arrive. The flag turns that call away, so openings never nest.
    m_openingFiles = true;
    openDocumentTask(m_pendingFiles.takeFirst());
    m_openingFiles = false;
    // Takes up the remaining paths and also those added during the opening, whose own calls may
    // have been turned away.
    if (!m_pendingFiles.isEmpty())
        QMetaObject::invokeMethod(this, [this] { openPendingFiles(); }, Qt::QueuedConnection);
}

void MVAppDelegate::openDocumentTask(const QString &path)
{
    // Folders fail this test as well as missing paths.
    if (!QFileInfo(path).isFile()) {
        MVDocumentController::showFileNotFound(path);
        return;
    }
    MVDocumentController *controller = MVDocumentController::share();
    // Noted before the opening, so that afterwards only a different window needs to be brought
    // forward.
    MVDocumentWindowController *noted = controller->currentDocumentWindowController();
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    const auto document = controller->openDocumentWithContentsOfURLDisplay(url, true);
    if (!document) {
        qWarning().noquote() << "The file could not be opened:" << path;
        return;
    }
    // All windows are searched, because the document may stand in another window than the current
    // one.
    for (MVDocumentWindowController *windowController : controller->allDocumentWindowControllers()) {
        const int index = windowController->indexOfDocument(document.get());
        if (index < 0)
            continue;
        if (windowController != noted) {
            windowController->window()->raise();
            windowController->window()->activateWindow();
        }
        windowController->selectTabAtIndex(index);
        return;
    }
}

MVDocumentViewController *MVAppDelegate::currentDocumentViewController() const
{
    MVDocumentWindowController *controller = MVDocumentController::share()->currentDocumentWindowController();
    return controller ? controller->focusDocViewController() : nullptr;
}

void MVAppDelegate::showMainWindow()
{
    MVDocumentWindowController *controller = MVDocumentController::share()->currentDocumentWindowController();
    if (!controller)
        controller = MVDocumentWindowController::documentWindowController();
    QWidget *window = controller->window();
    window->show();
    window->raise();
    window->activateWindow();
}

// Asks whatever has to be asked and returns TerminateNow or TerminateCancel; it does not end the
// process itself. The OCR question comes first, then each window in turn, and the first refusal
// stops the round.
int MVAppDelegate::applicationShouldTerminate()
{
    // Quitting ends the OCR task; the unsaved documents are still asked about.
    if (m_busyQuery && m_busyQuery()) {
        const int answer = MVMessageBox::showMessageBoxMessageFirstButtonSecondButtonThirdButton(
            getLocalizedString(QStringLiteral("It is performing OCR!")),
            getLocalizedString(
                QStringLiteral("Are you sure you want to quit? If you quit now, the OCR process will be cancelled.")),
            getLocalizedString(QStringLiteral("Quit")), getLocalizedString(QStringLiteral("Don't Quit")), QString());
        // Any answer other than 1000 keeps the program running.
        if (answer != 1000)
            return TerminateCancel;
    }
    // The loop walks a copy, since closing can change the controller's own list. Each pointer is
    // looked up in the current list before use, because an earlier step may have removed that
    // window.
    const auto windows = MVDocumentController::share()->allDocumentWindowControllers();
    for (MVDocumentWindowController *controller : windows) {
        if (!MVDocumentController::share()->allDocumentWindowControllers().contains(controller))
            continue;
        if (!controller->windowShouldClose(controller->window())) {
            // Written now; the next use loads it again.
            MVStampGroupMgr::ReleaseShareStampGroupMgr();
            return TerminateCancel;
        }
        controller->window()->hide();
    }
    MVStampGroupMgr::ReleaseShareStampGroupMgr();
    GXPDFHeapLog::info(18, QStringLiteral("Program End!"), QVariant());
    return TerminateNow;
}

void MVAppDelegate::terminate()
{
    // The questions below run an event loop in which a second quit can arrive, for example from
    // lastWindowClosed. m_terminating turns it away; m_terminated does so once the end has begun.
    if (m_terminating || m_terminated)
        return;
    m_terminating = true;
    const int reply = applicationShouldTerminate();
    m_terminating = false;
    if (reply == TerminateNow)
        applicationWillTerminate();
}

// Ends the program without questions, even while terminate() is waiting for an answer, so only
// m_terminated is tested. It works on windows and allocates memory, so it has to be called from
// the main thread's normal flow and not from inside a signal handler.
void MVAppDelegate::terminateOnSignal(int signal)
{
    if (m_terminated)
        return;
    qInfo("signal %d: quitting; unsaved changes are not kept", signal);
    // Nothing is asked, whatever runs now (a prompt or sheet is left behind
    // unanswered: the process ends before it returns).
    const auto windows = MVDocumentController::share()->allDocumentWindowControllers();
    for (MVDocumentWindowController *controller : windows) {
        // As in applicationShouldTerminate, a window may have gone since the copy was made.
        if (!MVDocumentController::share()->allDocumentWindowControllers().contains(controller))
            continue;
        controller->closeWithoutAsking();
        controller->window()->hide();
    }
    MVStampGroupMgr::ReleaseShareStampGroupMgr();
    GXPDFHeapLog::info(18, QStringLiteral("Program End!"), QVariant());
    applicationWillTerminate();
}

void MVAppDelegate::applicationWillTerminate()
{
    // Set first, so that a quit request arriving during the steps below is ignored.
    m_terminated = true;
    // Asked first because defaultFontManager() would otherwise be called just to write data nobody
    // has used.
    if (MVFontManager::hasDefaultFontManager())
        MVFontManager::defaultFontManager()->writeFontGroupDataToFile();
    // The settings are written out here because _exit below runs no destructors or exit handlers
    // that could do it later.
    cocoa::UserDefaults::standardUserDefaults().synchronize();
    // Only our own child still running our program is killed.
    if (singleTaskMonitor)
        singleTaskMonitor->killServer();
    // With an exit handler the function returns: the temporary files, the listening socket and the
    // process itself are then left to that handler.
    if (m_exitHandler) {
        m_exitHandler();
        return;
    }
    // Documents still open are not destroyed: their private copies go here.
    GXPDFDocument::removeAllTempFiles();
    // The next program listens anew; a later start must not find this one.
    MVInstanceChannel::removeListeningSocket();
    // The log writes each record with one write(2); nothing is buffered.
    ::_exit(0);
}

void MVAppDelegate::commitData(QSessionManager &manager)
{
    // No question may be shown in this case, so only the settings are saved and the program keeps
    // running.
    if (!manager.allowsInteraction()) {
        cocoa::UserDefaults::standardUserDefaults().synchronize();
        return;
    }
    const int reply = applicationShouldTerminate();
    // Gives the right to interact back once the questions are answered. Cancelling then stops the
    // logout, while any other reply ends the program here.
    manager.release();
    if (reply == TerminateCancel)
        manager.cancel();
    else
        applicationWillTerminate();
}

void MVAppDelegate::setDropboxAppKey()
{
    // Both values come from the product settings, and they are set before the first document
    // window is made.
    MVDropBox::sharedDropBox()->setAppKey(Refreshbay::productSetting(cloudkit::CKSettings::AppKeyKey).toString(),
                                          Refreshbay::productSetting(cloudkit::CKSettings::AppSecretKey).toString());
}

#include "moc_MVAppDelegate.cpp"
