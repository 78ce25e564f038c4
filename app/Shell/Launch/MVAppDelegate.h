#pragma once
// The application delegate of the user-interface role: creates the document
// controller and the crash reporter before launch finishes, shows the main
// window when launch has finished, opens files handed over from the desktop
// and runs the quit sequence.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class MVDocumentController;
class MVDocumentViewController;
class MVProductTipsManager;
class QSessionManager;

class MVAppDelegate : public QObject {
    Q_OBJECT
public:
    enum TerminateReply { TerminateCancel = 0, TerminateNow = 1 };

    MVAppDelegate();
    ~MVAppDelegate() override;

    static MVAppDelegate *share();

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // Files from the desktop: each opens in a tab on a later turn of the
    // main loop, in the order given.
    void applicationOpenFiles(const QStringList &paths);
    int applicationShouldTerminate();
    // Flushes the user defaults and the log, then ends the process at once.
    void applicationWillTerminate();
    // Every quit road: asks applicationShouldTerminate, ends on its YES.
    void terminate();
    // SIGTERM, SIGINT, SIGHUP: ends as Quit does, asking nothing; the
    // documents close without saving, their private copies go.
    void terminateOnSignal(int signal);

    // First launch: "isFirstRun" and "fristRunDatetime" are stored and the
    // welcome carousel is due; later launches follow the preference.
    void processFirstRun();
    // The cloud session from the product settings (key and addresses).
    void setDropboxAppKey();
    bool shouldShowWelcome() const { return m_shouldShowWelcome; }
    // Fills and runs the welcome carousel modally; clears shouldShowWelcome.
    void ShowWelcomeWindow();

    // The special offer: automatic after a new tab (at most once per run) or
    // on request. The network steps run on a worker, one attempt at a time;
    // the window shows on the main thread.
    void popupTipsWindowAuto(bool automatic);
    void popupWindowOnMainThread(const QUrl &url);
    void closeSpecialOffer();
    // The offer page of a day window (jump page n + 5); empty for none.
    QUrl tipsURLwithTimes(long times) const;
    // Any web page in a large modal window, from any thread.
    void showWebPage(const QUrl &url);
    void showWebPageOnMainThread(const QUrl &url);
    QString tipsConfigFile() const { return m_tipsConfigFile; }
    std::shared_ptr<MVProductTipsManager> ptManager() const { return m_ptManager; }
    static bool tipsOfferPoped();
    bool isTipsAttemptRunning() const { return m_tipsAttemptRunning; }
    // The network steps' time limit (10 s).
    static void setTipsNetworkTimeout(int milliseconds);

    void openDocumentTask(const QString &path);
    MVDocumentViewController *currentDocumentViewController() const;
    // The Dock-click road: shows the running window, or makes one.
    void showMainWindow();

    // Whether an OCR task runs; the OCR task window answers once it exists.
    void setBusyQuery(std::function<bool()> query) { m_busyQuery = std::move(query); }
    // Replaces the process end (tests).
    void setExitHandler(std::function<void()> handler) { m_exitHandler = std::move(handler); }
    bool isLaunched() const { return m_launched; }
    // Off: no fatal-signal handler is installed (tests keep their own).
    void setInstallsCrashReporter(bool installs) { m_installsCrashReporter = installs; }

private:
    void commitData(QSessionManager &manager);
    void openPendingFiles();

    MVDocumentController *m_docController = nullptr;
    std::function<bool()> m_busyQuery;
    std::function<void()> m_exitHandler;
    bool m_launched = false;
    bool m_terminating = false;
    bool m_terminated = false;
    bool m_installsCrashReporter = true;
    QStringList m_pendingFiles;
    bool m_openingFiles = false;
    bool m_shouldShowWelcome = false;
    QString m_tipsConfigFile;
    std::shared_ptr<MVProductTipsManager> m_ptManager;
    bool m_tipsAttemptRunning = false;
    QPointer<QWidget> m_tipsWindow;
    void tipsConfigurationReady(bool automatic);
    void tipsAttemptEnded() { m_tipsAttemptRunning = false; }
};
