/*
 * Asks for a web address or a local HTML file and hands the delegate the path of a file on disk.
 * start shows the address sheet; when it ends with 1, a local file is passed on directly and
 * anything else goes to startDownload. That shows a second sheet and runs curl on a detached
 * thread, which reports back through downloadFinished on the main thread. A Run object shared by
 * both threads carries the address, the output path and the cancel state. Comparing a Run with
 * m_run tells whether a result still belongs to the current download.
 */
#include "MVWebPageDownloader.h"

#include "windows/Application.h"
#include "panels/FilePanel.h"
#include "common/GXPDFCommon.h"
#include "MVDocumentController.h"
#include "MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "MVWebPageDownloaderDelegate.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <csignal>
#include <thread>

namespace {

// A sheet lives on a window while it shows; the shared sheets must outlive
// that window, so they are taken back when they end.
void takeBack(QDialog *sheet)
{
    // The flags are passed along because setParent without them resets the window flags, and the
    // sheet has to stay a dialog.
    if (sheet && sheet->parentWidget())
        sheet->setParent(nullptr, sheet->windowFlags());
}

} // namespace

// One download: shared by the main thread and the download thread.
struct MVWebPageDownloader::Run {
    // Guards pid and cancelled, which both threads use. The other fields are set before the thread
    // starts and not changed afterwards.
    QMutex mutex;
    qint64 pid = 0;         // the running curl, 0 when none
    bool cancelled = false; // the user cancelled: nothing is handed on
    QString address;
    QString output;
    QPointer<MVWebPageDownloader> owner;
};

MVWebPageDownloader::MVWebPageDownloader() = default;

// Ends a running curl but does not wait for the thread, which keeps its own reference to the Run.
// The result it queues then finds the owner pointer null and is dropped.
MVWebPageDownloader::~MVWebPageDownloader()
{
    if (m_run) {
        QMutexLocker lock(&m_run->mutex);
        m_run->cancelled = true;
        if (m_run->pid > 0)
            ::kill(pid_t(m_run->pid), SIGTERM);
    }
    delete m_downloadWindow;
}

MVWebPageDownloader *MVWebPageDownloader::sharedDownloader()
{
    return shareWindowController<MVWebPageDownloader>();
}

QDialog *MVWebPageDownloader::addressSheet() const { return qobject_cast<QDialog *>(loadedWindow()); }

// Builds both sheets at once but returns only the address sheet. The download sheet has no parent
// at first, so the destructor deletes it.
QWidget *MVWebPageDownloader::windowFromNib(const QString &nibName)
{
    auto *sheet = new QDialog;
    sheet->setObjectName(nibName);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 18, 20, 14);
    auto *prompt = new QLabel(getLocalizedString(QStringLiteral("Enter the address of a web page:")), sheet);
    layout->addWidget(prompt);
    auto *row = new QHBoxLayout;
    m_urlTextField = new QLineEdit(sheet);
    m_urlTextField->setObjectName(QStringLiteral("urlTextField"));
    m_urlTextField->setMinimumWidth(360);
    row->addWidget(m_urlTextField, 1);
    m_chooseButton = new QPushButton(getLocalizedString(QStringLiteral("Choose...")), sheet);
    m_chooseButton->setObjectName(QStringLiteral("chooseLocalFile"));
    row->addWidget(m_chooseButton);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancelButton = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), sheet);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    auto *continueButton = new QPushButton(getLocalizedString(QStringLiteral("Continue")), sheet);
    continueButton->setObjectName(QStringLiteral("goon"));
    continueButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(continueButton);
    layout->addLayout(buttons);
    connect(continueButton, &QPushButton::clicked, this, [this] { goon(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_chooseButton, &QPushButton::clicked, this, [this] { chooseLocalFile(); });

    m_downloadWindow = new QDialog;
    m_downloadWindow->setObjectName(QStringLiteral("downloadWindow"));
    auto *downloadLayout = new QVBoxLayout(m_downloadWindow);
    downloadLayout->setContentsMargins(20, 18, 20, 14);
    m_downloadStatusLabel = new QLabel(m_downloadWindow);
    m_downloadStatusLabel->setObjectName(QStringLiteral("downloadStatus"));
    m_downloadStatusLabel->setMinimumWidth(280);
    downloadLayout->addWidget(m_downloadStatusLabel);
    auto *cancelDownloadButton = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), m_downloadWindow);
    cancelDownloadButton->setObjectName(QStringLiteral("cancelDownload"));
    downloadLayout->addWidget(cancelDownloadButton, 0, Qt::AlignRight);
    connect(cancelDownloadButton, &QPushButton::clicked, this, [this] { cancelDownload(); });
    return sheet;
}

// Asking for the window first makes sure the text field exists. Dropping the Run turns a late
// result of an earlier download into a stale one, which downloadFinished keeps away from the
// sheet.
void MVWebPageDownloader::reset()
{
    window();
    m_urlTextField->clear();
    m_run.reset();
}

bool MVWebPageDownloader::isLocalURL(const QUrl &url)
{
    return url.isLocalFile();
}

// The sheet ends with 1 from goon and 0 from cancel. With no document window open, it is shown
// without a parent.
void MVWebPageDownloader::start()
{
    reset();
    MVDocumentWindowController *main = MVDocumentController::share()->currentDocumentWindowController();
    QPointer<MVWebPageDownloader> self(this);
    cocoa::Application::beginSheet(addressSheet(), main ? main->window() : nullptr, [self](int code) {
        if (!self)
            return;
        takeBack(self->addressSheet());
        self->startSheetDidEndReturnCode(code);
    });
    m_urlTextField->setFocus();
}

// An address of nothing but spaces beeps and leaves the sheet open for another try.
void MVWebPageDownloader::goon()
{
    if (m_urlTextField->text().trimmed().isEmpty()) {
        QApplication::beep();
        return;
    }
    cocoa::Application::endSheet(addressSheet(), 1);
}

void MVWebPageDownloader::cancel()
{
    cocoa::Application::endSheet(addressSheet(), 0);
}

void MVWebPageDownloader::chooseLocalFile()
{
    // The panel is a member because it must outlive this method: the handler reads the chosen URL
    // from it later.
    m_localPanel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    m_localPanel->setCanChooseFiles(true);
    m_localPanel->setCanChooseDirectories(false);
    m_localPanel->setAllowsMultipleSelection(false);
    m_localPanel->setAllowedFileTypes({QStringLiteral("html"), QStringLiteral("htm")});
    QPointer<MVWebPageDownloader> self(this);
    m_localPanel->beginSheetModalForWindow(addressSheet(), [self](int result) {
        // The field receives a full file URL, which isLocalURL recognises when the sheet ends.
        // Encoding keeps characters such as spaces or # from being misread when the text is parsed
        // again.
        if (self && result == cocoa::FilePanel::OK)
            self->m_urlTextField->setText(self->m_localPanel->URL().toString(QUrl::FullyEncoded));
    });
}

void MVWebPageDownloader::startSheetDidEndReturnCode(int code)
{
    if (code != 1)
        return;
    const QString text = m_urlTextField->text().trimmed();
    const QUrl url(text);
    if (isLocalURL(url)) {
        // A local address that names no file has nothing to hand on.
        if (!QFileInfo(url.toLocalFile()).isFile())
            QApplication::beep();
        else if (m_wpdDelegate)
            m_wpdDelegate->webPageDownloaderDoneWithPath(url.toLocalFile());
        return;
    }
    startDownload();
}

// With --fail an HTTP error such as 404 gives a nonzero exit instead of a saved error page. The =
// sign limits the protocols to exactly the two listed, for the first request and for redirects
// alike. Passing the address as the value of --url keeps one that begins with a dash from being
// read as an option.
QStringList MVWebPageDownloader::curlArgumentsForAddressOutput(const QString &address, const QString &output)
{
    return {QStringLiteral("--silent"),      QStringLiteral("--show-error"), QStringLiteral("--fail"),
            QStringLiteral("--location"),    QStringLiteral("--max-redirs"), QStringLiteral("10"),
            QStringLiteral("--proto"),       QStringLiteral("=http,https"),  QStringLiteral("--proto-redir"),
            QStringLiteral("=http,https"),   QStringLiteral("--output"),     output,
            QStringLiteral("--url"),         address};
}

// Derives a file name from the last part of the path. A path of /docs/report.pdf gives report.pdf,
// /docs/page/ gives page.html, and a bare host a.b gives a.b.html. If neither path nor host is
// left, the result is index.html.
QString MVWebPageDownloader::fileNameForAddress(const QString &address)
{
    QString rest = address.trimmed();
    if (const qsizetype scheme = rest.indexOf(QStringLiteral("://")); scheme >= 0)
        rest = rest.mid(scheme + 3);
    // Query and fragment go before the search for slashes, because they may contain slashes of
    // their own.
    for (const QChar end : {QLatin1Char('#'), QLatin1Char('?')})
        if (const qsizetype at = rest.indexOf(end); at >= 0)
            rest.truncate(at);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString host = slash >= 0 ? rest.left(slash) : rest;
    QString path = slash >= 0 ? rest.mid(slash) : QString();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = host;
    if (name.isEmpty())
        name = QStringLiteral("index");
    // The host is compared by name because its last label would pass for a suffix: a.b seems to
    // have the suffix b and would otherwise get no .html.
    if (name == host || QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".html");
    return name;
}

void MVWebPageDownloader::setDownloadStatus(const QString &status)
{
    m_downloadStatus = status;
    if (m_downloadStatusLabel)
        m_downloadStatusLabel->setText(status);
    emit downloadStatusChanged(status);
}

// Shows the progress sheet before the work starts, so even an immediate failure has a sheet to
// report in and to close.
void MVWebPageDownloader::startDownload()
{
    m_isDownloading = true;
    setDownloadStatus(QStringLiteral("Downloading..."));
    MVDocumentWindowController *main = MVDocumentController::share()->currentDocumentWindowController();
    QPointer<MVWebPageDownloader> self(this);
    cocoa::Application::beginSheet(m_downloadWindow, main ? main->window() : nullptr, [self](int) {
        if (self)
            takeBack(self->m_downloadWindow);
    });
    auto run = std::make_shared<Run>();
    run->address = m_urlTextField->text().trimmed();
    const QFileInfo name(fileNameForAddress(run->address));
    // The whole name: a host name's dots are not an extension.
    run->output = GXPDFCommon::tempPathByNameAndTypeWithToken(name.fileName(), name.suffix(), QString());
    run->owner = this;
    // Must be set before downloadFinished can run, since a Run other than m_run is treated as
    // stale.
    m_run = run;
    // Without an output path no thread is started; the failure takes the usual way, with an empty
    // path so that there is nothing to remove.
    if (run->output.isNull()) {
        downloadFinished(run, false, QString());
        return;
    }
    std::thread(&MVWebPageDownloader::threadDownloadWebpage, run).detach();
}

// Runs off the main thread, so it touches only the Run and leaves the sheets and members to the
// queued call at the end.
void MVWebPageDownloader::threadDownloadWebpage(std::shared_ptr<Run> run)
{
    bool succeeded = false;
    {
        QProcess curl;
        curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        curl.setStandardOutputFile(QProcess::nullDevice());
        curl.start(QStringLiteral("curl"), curlArgumentsForAddressOutput(run->address, run->output));
        if (curl.waitForStarted()) {
            {
                // A cancel that comes before the process id is known can only set the flag, so the
                // flag is checked here under the same lock. Either this code sees the flag, or
                // cancelDownload sees the id.
                QMutexLocker lock(&run->mutex);
                if (run->cancelled)
                    curl.kill();
                else
                    run->pid = curl.processId();
            }
            // The lock is not held while waiting, or cancelDownload would block until curl ended.
            // Setting the id back to 0 afterwards keeps a later cancel from sending a signal.
            curl.waitForFinished(-1);
            QMutexLocker lock(&run->mutex);
            run->pid = 0;
        }
        // A clean exit alone does not count as success; the output file has to exist as well.
        succeeded = curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0
                    && QFileInfo::exists(run->output);
    }
    // Back on the main thread; the downloader may have gone meanwhile.
    QMetaObject::invokeMethod(
        qApp,
        [run, succeeded] {
            if (run->owner)
                run->owner->downloadFinished(run, succeeded, run->output);
        },
        Qt::QueuedConnection);
}

// Runs on the main thread. A cancel outweighs success: if curl finished just before the user
// cancelled, the file is still removed and the delegate hears nothing.
void MVWebPageDownloader::downloadFinished(const std::shared_ptr<Run> &run, bool succeeded, const QString &path)
{
    bool cancelled = false;
    {
        QMutexLocker lock(&run->mutex);
        cancelled = run->cancelled;
    }
    if (!succeeded || cancelled) {
        // Nothing half-fetched stays behind.
        if (!path.isEmpty())
            QFile::remove(path);
        // A newer request has replaced this one, so the status and the sheet are no longer its to
        // change.
        if (run != m_run)
            return;
        m_isDownloading = false;
        setDownloadStatus(QStringLiteral("Download failed"));
        // cancelDownload has already ended the sheet, so there is nothing left to close.
        if (cancelled)
            return;
        // The status stays readable for a second.
        QPointer<MVWebPageDownloader> self(this);
        // The same sheet serves every download, so after the second has passed the Run is compared
        // again, to avoid closing the sheet of a newer one.
        QTimer::singleShot(1000, this, [self, run] {
            if (self && self->m_run == run)
                cocoa::Application::endSheet(self->m_downloadWindow, 1);
        });
        return;
    }
    if (run != m_run)
        return;
    setDownloadStatus(QStringLiteral("Download succeeded"));
    m_isDownloading = false;
    // The sheet ends before the delegate gets the path, so it is out of the way of whatever the
    // delegate opens.
    cocoa::Application::endSheet(m_downloadWindow, 1);
    if (m_wpdDelegate)
        m_wpdDelegate->webPageDownloaderDoneWithPath(path);
}

// Closes the sheet at once and leaves m_run in place. The thread still reports when curl has
// ended, and downloadFinished then removes the partial file and sets the failed status.
void MVWebPageDownloader::cancelDownload()
{
    if (m_run) {
        QMutexLocker lock(&m_run->mutex);
        m_run->cancelled = true;
        if (m_run->pid > 0)
            ::kill(pid_t(m_run->pid), SIGTERM);
    }
    m_isDownloading = false;
    cocoa::Application::endSheet(m_downloadWindow, 0);
}

#include "moc_MVWebPageDownloader.cpp"
