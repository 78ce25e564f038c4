/*
 * Lets the user pick a PDF in the column browser and brings it down into the documents folder. A
 * click decides whether Open is enabled; Open hands the browser's path to Downloadfile, which puts
 * up the progress sheet and has the client write to a temporary. The client answers through
 * clientLoadedFile, which links the temporary to a free name and tells the facade's delegate, or
 * through clientLoadFileFailed, which leads to an alert. m_temporary marks the running load:
 * success, failure and cancel clear it, and a final answer for another local path is dropped.
 */
#include "MVDownloadWindowController.h"

#include "FileSystemNode.h"
#include "MVCloudferry.h"
#include "MVDBAlert.h"
#include "MVDropBox.h"
#include "MVDropBoxDelegate.h"
#include "MVDropboxProgressWindowController.h"
#include "cloudkit/CKClient.h"
#include "windows/Application.h"

#include <QColumnView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cerrno>
#include <unistd.h>

namespace {

// A static inside a function, returned by reference, so that the static getter and setter share
// one value made on first use. Empty means no override.
QString &documentsOverride()
{
    static QString folder;
    return folder;
}

} // namespace

MVDownloadWindowController::MVDownloadWindowController()
    : MVCloudBrowserWindowController(QStringLiteral("MVDownloadWindow"))
{
}

MVDownloadWindowController *MVDownloadWindowController::defaultDownloadWndCtrl()
{
    static MVDownloadWindowController *controller = new MVDownloadWindowController;
    return controller;
}

QString MVDownloadWindowController::documentsFolder()
{
    if (!documentsOverride().isEmpty())
        return documentsOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void MVDownloadWindowController::setDocumentsFolder(const QString &folder)
{
    documentsOverride() = folder;
}

QWidget *MVDownloadWindowController::windowFromNib(const QString &)
{
    auto *w = new QWidget(nullptr, Qt::Window);
    cloudferry::dressWindow(w, QStringLiteral("MVDownloadWindow"));
    w->setWindowTitle(cloudferry::text(QStringLiteral("MVOpen")));
    w->resize(720, 420);
    QColumnView *columns = makeBrowser(w);
    m_open = new QPushButton(w);
    m_cancel = new QPushButton(w);
    connect(m_open, &QPushButton::clicked, this, [this] { clickOpenFile(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { clickCancel(); });
    // A double click goes the same way as the button, but only while Open is enabled, so folders
    // and other file types do nothing here.
    connect(columns, &QColumnView::doubleClicked, this, [this] {
        if (m_open->isEnabled())
            clickOpenFile();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_open);
    auto *layout = new QVBoxLayout(w);
    layout->addWidget(columns, 1);
    layout->addLayout(buttons);
    return w;
}

void MVDownloadWindowController::windowDidLoad()
{
    m_open->setText(cloudferry::text(QStringLiteral("MVOpen")));
    m_cancel->setText(cloudferry::text(QStringLiteral("MVCancel")));
    m_open->setDefault(true);
    setShowing(false);
    updateUIStatus(false);
}

// Not symmetric: false disables both Open and the browser, while true brings back the browser
// alone. Open then waits for a click on a suitable file.
void MVDownloadWindowController::updateUIStatus(bool enabled)
{
    window();
    if (!enabled)
        m_open->setEnabled(false);
    browser()->setEnabled(enabled);
}

void MVDownloadWindowController::showWindow()
{
    window();
    // The showing flag, not the widget's visibility, decides this. clickCancel clears it, so the
    // next showing lists the tree from the root again, while a repeated command on an open window
    // keeps the current place.
    const bool first = !isShowing();
    if (first)
        loadPathData(QStringLiteral("/"));
    presentWindow(first);
}

void MVDownloadWindowController::listedRoot()
{
    // The listing of the root leaves no chosen file for Open to act on.
    m_open->setEnabled(false);
}

void MVDownloadWindowController::browserClicked(const QModelIndex &index)
{
    FileSystemNode *node = clickBrowserAction(index);
    if (!node)
        return;
    // The suffix test is case-sensitive: "a.pdf" enables Open, while a folder named "a.pdf" does
    // not.
    m_open->setEnabled(!node->isDirectory() && node->displayName().endsWith(QLatin1String(".pdf")));
}

void MVDownloadWindowController::clickOpenFile()
{
    const QString path = selectFile();
    // browserPath gives "/" when nothing is selected, so that counts as no file just like an empty
    // path.
    if (path.isEmpty() || path == QLatin1String("/")) {
        cloudferry::log(QStringLiteral("filename error:%1").arg(path));
        return;
    }
    Downloadfile(path);
}

// Keeps a name from the service inside the target folder: separators of either kind and the two
// dot entries are refused, as is a null character, which would cut the name short in a C path.
// Dots within a name are fine, so "a..b.pdf" passes.
bool MVDownloadWindowController::isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// Only finds a name, without reserving it; another process may take it before use, so the caller
// has to create the file in a way that fails when the name exists. With "report.pdf" and "report
// (1).pdf" taken, the answer is "report (2).pdf".
QString MVDownloadWindowController::freeNameIn(const QString &folder, const QString &name)
{
    const QString first = folder + QLatin1Char('/') + name;
    // exists() follows links and is false for a dangling one, so the link itself is tested too and
    // its name counts as taken.
    if (!QFileInfo::exists(first) && !QFileInfo(first).isSymLink())
        return first;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The last dot splits the name, so "a.tar.pdf" gives stem "a.tar" and extension "pdf". A dot
    // at position 0 does not start an extension.
    const bool hasDot = dot > 0;
    const QString stem = hasDot ? name.left(dot) : name;
    const QString ext = hasDot ? name.mid(dot + 1) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1/%2 (%3).%4").arg(folder, stem).arg(n).arg(ext);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

QString MVDownloadWindowController::destFilePath(const QString &remotePath) const
{
    const QString name = remotePath.section(QLatin1Char('/'), -1);
    if (!isPlainFileName(name))
        return QString();
    return freeNameIn(documentsFolder(), name);
}

// Starts one load. The sheet goes up before the checks, so an early failure can leave through
// downloadFailed, which takes the sheet down again and then shows the alert.
void MVDownloadWindowController::Downloadfile(const QString &remotePath)
{
    m_downloadFileName = remotePath;
    if (!m_progress) {
        m_progress = std::make_unique<MVDropboxProgressWindowController>();
        m_progress->setDelegate(this);
        // Builds the sheet's widgets now; the controller is kept and reused for later downloads.
        m_progress->window();
    }
    m_progress->setLabelText(remotePath, false);
    m_progress->setProgress(0);
    cocoa::Application::beginSheet(m_progress->sheet(), window(), [](int) {});

    // The name comes from the service: only a plain name of Documents is taken.
    const FileSystemNode *node = selectedNode();
    // The node's display name is preferred to the last path component; both come from the service
    // and go through the same check below.
    m_finalName = node ? node->displayName() : remotePath.section(QLatin1Char('/'), -1);
    const QString folder = documentsFolder();
    cloudkit::CKClient *c = client();
    if (!isPlainFileName(m_finalName)) {
        downloadFailed(cloudkit::CKError::BadAnswer, QStringLiteral("the service's name is not a plain file name"));
        return;
    }
    if (folder.isEmpty() || !QDir().mkpath(folder) || !c) {
        downloadFailed(cloudkit::CKError::LocalFile, QStringLiteral("Documents cannot be written"));
        return;
    }
    // The temporary lies in the target folder because a hard link cannot cross file systems. The
    // leading dot hides it, and the process id with a random base 36 number keeps loads apart, as
    // in ".4321.download-k3x9".
    m_temporary = QStringLiteral("%1/.%2.download-%3")
                      .arg(folder, QString::number(QCoreApplication::applicationPid()),
                           QString::number(QRandomGenerator::global()->generate64(), 36));
    c->loadFile(remotePath, m_temporary);
}

void MVDownloadWindowController::clientLoadProgress(cloudkit::CKClient *, double progress, const QString &)
{
    // The client's fraction becomes a percentage here: 0.42 is passed on as 42.
    if (m_progress)
        m_progress->setProgress(progress * 100.0);
}

void MVDownloadWindowController::endProgress()
{
    if (m_progress)
        cocoa::Application::endSheet(m_progress->sheet());
}

void MVDownloadWindowController::removeTemporary()
{
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    // Clearing the name also ends the load as far as the callbacks go: with it empty, a late
    // answer is ignored.
    m_temporary.clear();
}

void MVDownloadWindowController::clientLoadedFile(cloudkit::CKClient *, const QString &localPath,
                                                  const cloudkit::CKMetadata &)
{
    // Drops answers for a load that was cancelled or has already ended.
    if (m_temporary.isEmpty() || localPath != m_temporary)
        return;
    // Linked, never renamed over: a name taken meanwhile moves on to the next.
    QString target;
    // link() fails with EEXIST rather than replacing a file, which closes the gap between finding
    // a name and taking it. Losing that race leads to a new search, up to 1000 times; another
    // error stops at once. In both cases an empty target means failure.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        target = freeNameIn(documentsFolder(), m_finalName);
        if (::link(QFile::encodeName(m_temporary).constData(), QFile::encodeName(target).constData()) == 0)
            break;
        if (errno != EEXIST) {
            target.clear();
            break;
        }
        target.clear();
    }
    // After a successful link the data has two names, and removing the temporary one leaves the
    // target intact. After a failure this discards the download.
    removeTemporary();
    if (target.isEmpty()) {
        downloadFailed(cloudkit::CKError::LocalFile, QStringLiteral("the file cannot be stored in Documents"));
        return;
    }
    m_downloadFileName.clear();
    endProgress();
    // Also clears the showing flag, so the next showing starts at the root. The delegate is told
    // last, when sheet and window are already gone.
    clickCancel();
    cloudferry::log(QStringLiteral("downloaded %1").arg(QFileInfo(target).fileName()));
    if (MVDropBoxDelegate *delegate = MVDropBox::sharedDropBox()->delegate())
        delegate->downloadFinish(target);
}

void MVDownloadWindowController::clientLoadFileFailed(cloudkit::CKClient *, const QString &, const QString &localPath,
                                                      const cloudkit::CKError &error)
{
    if (m_temporary.isEmpty() || localPath != m_temporary)
        return;
    downloadFailed(error);
}

// Every failure of a download ends here. The state is cleared and the sheet ended before the
// alert, because the alert blocks; a signed-out error is left to handleSignedOut and gets no
// second alert.
void MVDownloadWindowController::downloadFailed(const cloudkit::CKError &error)
{
    removeTemporary();
    m_downloadFileName.clear();
    endProgress();
    cloudferry::log(QStringLiteral("download failed: %1").arg(error.description()));
    if (handleSignedOut(error))
        return;
    MVDBAlert::share()->runModalWithTitle(cloudferry::text(QStringLiteral("MVOpenUnable")),
                                          cloudferry::messageForError(error, QStringLiteral("MVDownloadFailed")));
}

// Wraps a failure found on this side as a kit error, so it takes the same path as one from the
// service.
void MVDownloadWindowController::downloadFailed(cloudkit::CKError::Kind kind, const QString &detail)
{
    cloudkit::CKError e;
    e.kind = kind;
    e.endpoint = QStringLiteral("files/download");
    e.detail = detail;
    downloadFailed(e);
}

void MVDownloadWindowController::cancelDownload()
{
    // The client knows the load by its remote path, so it is cancelled before that path is
    // cleared. An empty path means nothing is coming down.
    if (cloudkit::CKClient *c = client(); c && !m_downloadFileName.isEmpty())
        c->cancelFileLoad(m_downloadFileName);
    m_downloadFileName.clear();
    removeTemporary();
}

// Called by the sheet's Cancel. It ends the sheet and the load but leaves the browser window open
// for another choice.
void MVDownloadWindowController::cancelProgress(MVDropboxProgressWindowController *)
{
    endProgress();
    cancelDownload();
}

void MVDownloadWindowController::clickCancel()
{
    close();
    setShowing(false);
}
