/*
 * Opening for display goes through openDocument, which answers the entry of m_documents with the
 * same canonical path, or else makes a new entry and, if asked, its window. The two ways that open
 * without a window make no entry themselves. Closing takes the entry out at once but lets go of
 * the document on a later turn; once the list is empty, delayed timers release memory unless a
 * document is listed meanwhile. m_currentDocument is a bare pointer that owns nothing, so removal
 * has to clear it. Recent paths live in user defaults, not in a member.
 */
#include "MVDocumentController.h"

#include "panels/FilePanel.h"
#include "values/strings/GXPDFStream.h"
#include "MVDecryptController.h"
#include "MVDocument.h"
#include "MVDocumentWindowController.h"
#include "MVMemoryPolicy.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProduct.h"
#include "MVUserGuideViewController.h"
#include "notifications/NotificationCenter.h"
#include "defaults/UserDefaults.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

const QString MVCurrentDocumentChangeNotification = QStringLiteral("MVCurrentDocumentChangeNotification");
const QString MVRecentDocumentPathsKey = QStringLiteral("MVRecentDocumentPaths");

namespace {

MVDocumentController *sharedController = nullptr;

// canonicalFilePath() follows symbolic links, so a link and its target compare equal, but it is
// empty for a file that does not exist; the absolute path then keeps a deleted file comparable
// with itself.
QString canonicalPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace

MVDocumentController::MVDocumentController() { MVMemoryPolicy::configureCaches(); }

MVDocumentController::~MVDocumentController()
{
    // The list is copied and emptied first: a window that calls removeDocumentWindowController
    // while it is destroyed finds nothing to remove, so there is no second delete and no
    // lastWindowClosed. The windows go before the list lets go of its documents.
    const auto windows = m_documentWindowControllers;
    m_documentWindowControllers.clear();
    qDeleteAll(windows);
    m_documents.clear();
}

MVDocumentController *MVDocumentController::share()
{
    if (!sharedController)
        sharedController = new MVDocumentController;
    return sharedController;
}

void MVDocumentController::destroyShared()
{
    // sharedController is still set while the destructor runs, so a call to share() from a closing
    // window gets the controller being destroyed and does not make a new one.
    delete sharedController;
    sharedController = nullptr;
}

std::shared_ptr<MVDocument> MVDocumentController::documentForURL(const QUrl &url) const
{
    if (!url.isLocalFile())
        return nullptr;
    const QString wanted = canonicalPath(url.toLocalFile());
    for (const auto &document : m_documents)
        if (!document->filePath().isEmpty() && canonicalPath(document->filePath()) == wanted)
            return document;
    return nullptr;
}

std::shared_ptr<MVDocument> MVDocumentController::openDocumentWithContentsOfURLDisplay(const QUrl &url, bool display)
{
    return openDocument(url, display, QString());
}

std::shared_ptr<MVDocument> MVDocumentController::openAndShowPDFFilePassword(const QUrl &url, const QString &password)
{
    return openDocument(url, true, password);
}

std::shared_ptr<MVDocument> MVDocumentController::openDocument(const QUrl &url, bool display,
                                                               const QString &knownPassword)
{
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return nullptr;
    // An open file answers before anything is made; display and knownPassword have no effect then.
    if (auto open = documentForURL(url))
        return open;
    auto document = MVDocument::document();
    if (!document) {
        qDebug() << "open: the engine gives no document";
        return nullptr;
    }
    document->setFileURL(QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absoluteFilePath()));
    document->setKnownPassword(knownPassword);
    // The platform lists a document as soon as it is made; a tab that fails
    // to open removes it again.
    m_documents.append(document);
    if (display)
        document->makeWindowControllers();
    // The local pointer keeps the document alive even if its tab failed and took it off the list,
    // so the caller may receive a document that documentForURL no longer finds.
    return document;
}

std::shared_ptr<MVDocument> MVDocumentController::openAndShowPDFFile(const QUrl &url)
{
    return openDocumentWithContentsOfURLDisplay(url, true);
}

// Neither looks in m_documents nor adds to it, so the caller has to hold the returned pointer for
// as long as it needs the document.
std::shared_ptr<MVDocument> MVDocumentController::openButNotShowDocument(const QUrl &url)
{
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
        return nullptr;
    auto document = MVDocument::document();
    if (document)
        document->setFileURL(url);
    return document;
}

std::shared_ptr<MVDocument> MVDocumentController::openPDFFilePasswordWillDecrypt(const QUrl &url,
                                                                                const QString &password,
                                                                                bool willDecrypt)
{
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
        return nullptr;
    auto document = MVDocument::document();
    if (!document)
        return nullptr;
    document->setFileURL(url);
    // Read only: the engine works on a private copy, the user's file is only read.
    const long status = document->openPassword(GXPDFStream::pdfObjectMode(url.toLocalFile(), 0), password);
    // Of the failures only a missing password is acted on here; for the others the document is
    // returned just the same, so a non-null answer does not mean that the file opened.
    if (status == GXPDFDocument::OpenNeedPassword && willDecrypt)
        MVDecryptController::share()->decryptWithDocuments({document});
    return document;
}

void MVDocumentController::showFileNotFound(const QString &path)
{
    MVMessageBox::showMessageBoxOkMessage(
        MVProduct::defaultProduct()->fullProductName(),
        getLocalizedString(QStringLiteral("The file \"%@\" could not be opened because it does not exist."))
            .replace(QStringLiteral("%@"), path));
}

void MVDocumentController::addDocument(const std::shared_ptr<MVDocument> &document)
{
    if (!document || document->filePath().isEmpty())
        return;
    // contains() compares pointers, not files. A PDF that openDocument has already listed is not
    // listed twice, but still moves to the head of the recent files.
    if (!m_documents.contains(document))
        m_documents.append(document);
    noteNewRecentDocument(document.get());
}

void MVDocumentController::removeDocument(const std::shared_ptr<MVDocument> &document)
{
    removeDocument(document.get());
}

void MVDocumentController::removeDocument(MVDocument *document)
{
    for (qsizetype i = 0; i < m_documents.size(); ++i)
        if (m_documents[i].get() == document) {
            // Keeps the document alive until the caller's turn is over.
            auto held = m_documents.takeAt(i);
            if (m_currentDocument == document)
                m_currentDocument = nullptr;
            // The queued call carries the reference taken from the list and lets it go on a later
            // turn of the event loop. reset() comes before the check so that the document, unless
            // held elsewhere, is gone before a release is scheduled.
            QMetaObject::invokeMethod(
                this,
                [this, held]() mutable {
                    held.reset();
                    if (m_documents.isEmpty())
                        scheduleMemoryRelease();
                },
                Qt::QueuedConnection);
            return;
        }
}

void MVDocumentController::scheduleMemoryRelease()
{
    // A while after the last close, so that a run of closes is one release
    // and what the closes left to later turns and threads has gone first;
    // once more a little later for what render and copy threads let go of
    // only as they end.
    const quint64 turn = ++m_releaseTurn;
    // The waits are 200 ms and 10 * 200 = 2000 ms, and both timers carry the same turn. Two last
    // documents closed together each find the list empty, so this runs twice: m_releaseTurn goes
    // from 0 to 2 and the timers of turn 1 do nothing.
    for (const int delay : {kMemoryReleaseDelayMs, 10 * kMemoryReleaseDelayMs})
        QTimer::singleShot(delay, this, [this, turn] {
            if (turn == m_releaseTurn && m_documents.isEmpty())
                MVMemoryPolicy::releaseClosedDocumentsMemory();
        });
}

void MVDocumentController::noteNewRecentDocument(MVDocument *document)
{
    if (!document || !document->filePath().toLower().endsWith(QStringLiteral(".pdf")))
        return;
    const QString path = QFileInfo(document->filePath()).absoluteFilePath();
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    QStringList paths = defaults.stringArrayForKey(MVRecentDocumentPathsKey);
    // Removing before prepending moves a known path to the front instead of listing it twice; with
    // 10 others stored, an eleventh drops the last.
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > maximumRecentDocumentCount)
        paths.removeLast();
    defaults.setStringArrayForKey(paths, MVRecentDocumentPathsKey);
}

void MVDocumentController::removeRecentDocumentURL(const QUrl &url)
{
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    QStringList paths = defaults.stringArrayForKey(MVRecentDocumentPathsKey);
    // The path must be made the same way as in noteNewRecentDocument, absolute and not canonical,
    // or the comparison misses the entry. Defaults are written only when something was removed.
    if (paths.removeAll(QFileInfo(url.toLocalFile()).absoluteFilePath()) > 0)
        defaults.setStringArrayForKey(paths, MVRecentDocumentPathsKey);
}

QList<QUrl> MVDocumentController::recentDocumentURLs() const
{
    QList<QUrl> urls;
    for (const QString &path : cocoa::UserDefaults::standardUserDefaults().stringArrayForKey(MVRecentDocumentPathsKey))
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

void MVDocumentController::clearRecentDocuments()
{
    cocoa::UserDefaults::standardUserDefaults().removeObjectForKey(MVRecentDocumentPathsKey);
    relayoutRecentViews();
}

void MVDocumentController::relayoutRecentViews()
{
    for (MVDocumentWindowController *controller : m_documentWindowControllers)
        if (controller->userGuideController())
            controller->userGuideController()->relayoutRecentView();
}

bool MVDocumentController::addDocumentWindowController(MVDocumentWindowController *controller)
{
    if (!controller || m_documentWindowControllers.contains(controller))
        return false;
    m_documentWindowControllers.append(controller);
    return true;
}

bool MVDocumentController::removeDocumentWindowController(MVDocumentWindowController *controller)
{
    if (!controller || !m_documentWindowControllers.removeOne(controller))
        return false;
    // With deleteLater() the controller may call this from its own code and still exists while
    // lastWindowClosed is emitted. A second call finds no entry and returns false, so the signal
    // is not repeated.
    controller->deleteLater();
    if (m_documentWindowControllers.isEmpty())
        emit lastWindowClosed();
    return true;
}

MVDocumentWindowController *MVDocumentController::currentDocumentWindowController() const
{
    QWidget *active = QApplication::activeWindow();
    for (MVDocumentWindowController *controller : m_documentWindowControllers)
        if (active && controller->isWindowLoaded() && controller->window() == active)
            return controller;
    // Reached when a dialog or another program is active; the window added last stands in.
    return m_documentWindowControllers.isEmpty() ? nullptr : m_documentWindowControllers.last();
}

void MVDocumentController::windowDidBecomeMain(MVDocumentWindowController *controller)
{
    MVDocument *focus = controller ? controller->focusDocument().get() : nullptr;
    // Posts on a change and also whenever no document was current, even if focus is null again.
    // The member is set first so that observers read the new document from currentDocument().
    if (focus != m_currentDocument || !m_currentDocument) {
        m_currentDocument = focus;
        cocoa::NotificationCenter::defaultCenter().postNotificationName(MVCurrentDocumentChangeNotification);
    }
}

#include "moc_MVDocumentController.cpp"
