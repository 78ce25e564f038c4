/*
 * Lets the user pick a cloud folder and a name, uploads one local file there and checks what the
 * service stored. clickUpload puts up the progress sheet, starts hashing the local file on another
 * thread and hands the file to the client, whose callbacks then drive the rest. A non-empty
 * m_uploadingTo marks a running upload; success, failure and cancel each clear it, and the end
 * callbacks ignore replies that come while it is empty. A good upload leads to the success sheet,
 * whose end closes the window, while a failed one leaves the window open unless the session has
 * ended.
 */
#include "MVUploadWindowController.h"

#include "FileSystemNode.h"
#include "MVCloudferry.h"
#include "MVCreateDirWindowController.h"
#include "MVDBAlert.h"
#include "MVDropboxProgressWindowController.h"
#include "MVUploadSuccessWindowController.h"
#include "cloudkit/CKClient.h"
#include "cloudkit/CKContentHash.h"
#include "windows/Application.h"

#include <QColumnView>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

MVUploadWindowController::MVUploadWindowController()
    : MVCloudBrowserWindowController(QStringLiteral("MVUploadWnd"))
{
}

// One controller serves the whole process, so the chosen file, the typed name and the loaded
// folders outlive a single showing of the window.
MVUploadWindowController *MVUploadWindowController::defaultUploadWndCtrl()
{
    static MVUploadWindowController *controller = new MVUploadWindowController;
    return controller;
}

QWidget *MVUploadWindowController::windowFromNib(const QString &)
{
    auto *w = new QWidget(nullptr, Qt::Window);
    cloudferry::dressWindow(w, QStringLiteral("MVUploadWnd"));
    w->setWindowTitle(cloudferry::text(QStringLiteral("MVUpload")));
    w->resize(720, 440);

    QColumnView *columns = makeBrowser(w);
    m_name = new QLineEdit(w);
    m_name->setObjectName(QStringLiteral("edtFileName"));
    m_upload = new QPushButton(w);
    m_createFolder = new QPushButton(w);
    m_cancel = new QPushButton(w);
    connect(m_upload, &QPushButton::clicked, this, [this] { clickUpload(); });
    connect(m_createFolder, &QPushButton::clicked, this, [this] { clickCreateFolder(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { clickCancel(); });
    // Every change of the name, typed or set by code, rechecks the Upload button.
    connect(m_name, &QLineEdit::textChanged, this, [this] { refreshUploadButton(); });

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_createFolder);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_upload);
    auto *layout = new QVBoxLayout(w);
    layout->addWidget(columns, 1);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);
    return w;
}

// Runs after windowFromNib has made the widgets and gives them their texts. The controls start
// disabled and wait for a later updateUIStatus(true).
void MVUploadWindowController::windowDidLoad()
{
    m_name->setText(QFileInfo(m_fileName).fileName());
    m_upload->setText(cloudferry::text(QStringLiteral("MVUpload")));
    m_createFolder->setText(cloudferry::text(QStringLiteral("MVNewFolder")));
    m_cancel->setText(cloudferry::text(QStringLiteral("MVCancel")));
    m_upload->setDefault(true);
    setShowing(false);
    updateUIStatus(false);
}

void MVUploadWindowController::updateUIStatus(bool enabled)
{
    // Makes sure the widgets exist before the pointers below are used.
    window();
    m_controlsEnabled = enabled;
    browser()->setEnabled(enabled);
    m_createFolder->setEnabled(enabled);
    refreshUploadButton();
}

void MVUploadWindowController::refreshUploadButton()
{
    // An empty name, or one with a path separator, names no file in the folder.
    const QString name = m_name->text().trimmed();
    // Both conditions are needed: typing a good name while the controls are disabled must not
    // enable Upload.
    m_upload->setEnabled(m_controlsEnabled && !name.isEmpty() && !name.contains(QLatin1Char('/')));
}

void MVUploadWindowController::setFileName(const QString &path)
{
    m_fileName = path;
    // Before the window is built there is no field to fill; windowDidLoad then takes the name from
    // m_fileName.
    if (m_name)
        m_name->setText(QFileInfo(path).fileName());
}

void MVUploadWindowController::showWindowWithFile(const QString &path)
{
    window();
    // While the window is showing, a second request only brings it forward: the first file, the
    // typed name and the chosen folder stay. clickCancel resets the flag, so the next request
    // takes its own file.
    const bool first = !isShowing();
    if (first) {
        setFileName(path);
        loadPathData(QStringLiteral("/"));
    }
    presentWindow(first);
}

void MVUploadWindowController::browserClicked(const QModelIndex &index)
{
    clickBrowserAction(index);
}

QString MVUploadWindowController::selectDir() const
{
    // With "/Work" selected the result is "/Work/", and with "/Work/report.pdf" it is also
    // "/Work/". A file in the root, such as "/file2.pdf", gives "/", without a second slash.
    const FileSystemNode *node = selectedNode();
    QString folder = browserPath();
    // A selected file stands for the folder it is in.
    if (node && !node->isDirectory())
        folder = QFileInfo(folder).path();
    if (folder == QLatin1String("/") || folder.isEmpty())
        return QStringLiteral("/");
    return folder + QLatin1Char('/');
}

QString MVUploadWindowController::uploadFile() const
{
    const QString name = m_name ? m_name->text() : QString();
    // The test for the ending ignores case and the typed name is kept: "report" becomes
    // "report.pdf", "report.PDF" stays, and "a.pdf.txt" becomes "a.pdf.txt.pdf".
    return name.toLower().endsWith(QLatin1String(".pdf")) ? name : name + QStringLiteral(".pdf");
}

void MVUploadWindowController::clickUpload()
{
    // The method can also be called directly, without the button, so the name and state rules are
    // checked here too.
    if (!m_upload->isEnabled())
        return;
    cloudkit::CKClient *c = client();
    if (!c)
        return;
    if (!m_progress) {
        m_progress = std::make_unique<MVDropboxProgressWindowController>();
        m_progress->setDelegate(this);
    }
    // The progress controller is reused, so the bar would otherwise start where the last upload
    // left it.
    m_progress->setProgress(0);
    cocoa::Application::beginSheet(m_progress->sheet(), window(), [](int) {});
    const QString stored = uploadFile();
    if (!m_fileName.isEmpty())
        m_progress->setLabelText(stored, true);
    const QString folder = selectDir();
    // The folder already ends in "/", so "/Work/" and "Q4.pdf" give "/Work/Q4.pdf". Set before the
    // client starts, because the callbacks drop replies while it is empty.
    m_uploadingTo = folder + stored;
    // The hash is read while the bytes go up, off the main thread.
    const QString local = m_fileName;
    // The path is captured by value, so the worker thread never reads m_fileName.
    m_localHash = std::async(std::launch::async, [local] { return cloudkit::CKContentHash::ofFile(local); }).share();
    c->uploadFile(stored, folder, m_fileName);
}

void MVUploadWindowController::clientUploadProgress(cloudkit::CKClient *, double progress, const QString &, const QString &)
{
    // The client reports a fraction and the bar wants percent: 0.25 shows as 25.
    if (m_progress)
        m_progress->setProgress(progress * 100.0);
}

void MVUploadWindowController::endProgress()
{
    if (m_progress)
        cocoa::Application::endSheet(m_progress->sheet());
}

void MVUploadWindowController::clientUploadedFile(cloudkit::CKClient *, const QString &destPath, const QString &,
                                                  const cloudkit::CKMetadata &metadata)
{
    // A cancelled upload may still be answered; its path is cleared, so the answer is dropped.
    if (m_uploadingTo.isEmpty())
        return;
    // Wait for the local hash without holding the window.
    auto check = std::make_shared<std::function<void()>>();
    *check = [this, destPath, metadata, check] {
        // Asks without waiting and tries again in 10 ms, so the event loop keeps running while a
        // large file is hashed. With no hash started it goes straight on, and uploadSucceeded then
        // treats the missing hash as a failure.
        if (m_localHash.valid() && m_localHash.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            QTimer::singleShot(10, this, [check] { (*check)(); });
            return;
        }
        // The function holds a shared pointer to itself through its capture; emptying it after
        // this call breaks that cycle and lets it be freed.
        uploadSucceeded(destPath, metadata);
        *check = nullptr;
    };
    (*check)();
}

void MVUploadWindowController::uploadSucceeded(const QString &destPath, const cloudkit::CKMetadata &metadata)
{
    const QString localHash = m_localHash.valid() ? m_localHash.get() : QString();
    const qint64 localSize = QFileInfo(m_fileName).size();
    // An empty local hash counts as a mismatch, so a file that could not be hashed is never
    // reported as stored. If 10000 of 20000 bytes arrived, the size alone already decides.
    if (localHash.isEmpty() || metadata.size != localSize || metadata.contentHash.compare(localHash, Qt::CaseInsensitive) != 0) {
        cloudkit::CKError e;
        // Reported as a network error, so the user gets the same advice as for a broken
        // connection.
        e.kind = cloudkit::CKError::Network;
        e.endpoint = QStringLiteral("files/upload");
        e.detail = QStringLiteral("the stored file differs from the local one");
        uploadFailed(e);
        return;
    }
    m_uploadingTo.clear();
    // The progress sheet must leave the window before the success sheet begins on it.
    endProgress();
    cloudferry::log(QStringLiteral("uploaded %1").arg(destPath));
    MVUploadSuccessWindowController *success = MVUploadSuccessWindowController::defaultWindowCtrl();
    success->setFilePath(destPath);
    success->initBeforeShow();
    cocoa::Application::beginSheet(success->sheet(), window(), [this](int) { clickCancel(); });
}

void MVUploadWindowController::clientUploadFileFailed(cloudkit::CKClient *, const QString &, const QString &,
                                                      const cloudkit::CKError &error)
{
    if (m_uploadingTo.isEmpty())
        return;
    uploadFailed(error);
}

void MVUploadWindowController::uploadFailed(const cloudkit::CKError &error)
{
    m_uploadingTo.clear();
    endProgress();
    cloudferry::log(QStringLiteral("upload failed: %1").arg(error.description()));
    // When this returns true the lost session has been dealt with, and a second alert about the
    // upload would only repeat it.
    if (handleSignedOut(error))
        return;
    MVDBAlert::share()->runModalWithTitle(cloudferry::text(QStringLiteral("MVUploadFailed")),
                                          cloudferry::messageForError(error, QStringLiteral("MVVerifyNetwork")));
}

void MVUploadWindowController::cancelProgress(MVDropboxProgressWindowController *)
{
    // The client finds the upload by its destination path, so this comes before the path is
    // cleared.
    if (cloudkit::CKClient *c = client(); c && !m_uploadingTo.isEmpty())
        c->cancelFileUpload(m_uploadingTo);
    m_uploadingTo.clear();
    endProgress();
    clickCancel();
}

void MVUploadWindowController::clickCancel()
{
    close();
    setShowing(false);
}

bool MVUploadWindowController::canUserDirName(const QString &name)
{
    // Only the checks use the trimmed copy; the folder is created under the name as typed. With
    // "Drafts" in the folder, "  DRAFTS" is refused, while a file of the same name does not count
    // because only folder names are compared.
    QString trimmed = name;
    while (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char(' ') || trimmed.front() == QLatin1Char('\t')))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char(' ') || trimmed.back() == QLatin1Char('\t')))
        trimmed.chop(1);
    // A separator would make a folder somewhere else.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')))
        return false;
    if (const FileSystemNode *current = currentNode())
        for (const QString &dir : current->childrenDirNames())
            if (dir.compare(trimmed, Qt::CaseInsensitive) == 0)
                return false;
    return true;
}

void MVUploadWindowController::clickCreateFolder()
{
    if (!m_createDir) {
        m_createDir = std::make_unique<MVCreateDirWindowController>();
        m_createDir->setDelegate(this);
    }
    m_createDir->setFolderName(QStringLiteral("New Folder"));
    // Only code 1 creates the folder; any other end of the sheet does nothing.
    cocoa::Application::beginSheet(m_createDir->sheet(), window(), [this](int code) {
        if (code == 1)
            createFolderNamed(m_createDir->folderName());
    });
}

void MVUploadWindowController::createFolderNamed(const QString &name)
{
    const FileSystemNode *current = currentNode();
    const QString base = current ? current->path() : QStringLiteral("/");
    // The root is dropped from the front, so a folder there becomes "/Plans" and not "//Plans".
    const QString path = (base == QLatin1String("/") ? QString() : base) + QLatin1Char('/') + name;
    if (cloudkit::CKClient *c = client())
        c->createFolder(path);
}

void MVUploadWindowController::clientCreatedFolder(cloudkit::CKClient *, const cloudkit::CKMetadata &metadata)
{
    // Lists the parent again so the new folder shows up: for "/Work/Plans" that is "/Work".
    const QString parent = QFileInfo(metadata.path()).path();
    loadPathData(parent.isEmpty() ? QStringLiteral("/") : parent);
}

void MVUploadWindowController::clientCreateFolderFailed(cloudkit::CKClient *, const QString &path,
                                                        const cloudkit::CKError &error)
{
    cloudferry::log(QStringLiteral("creating %1 failed: %2").arg(path, error.description()));
    handleSignedOut(error);
}
