/*
 * Runs the cloud browser window. A click on a folder makes it m_current and requests its listing
 * through loadPathData; the answer comes back to clientLoadedMetadata, which puts the children
 * into the model, or to clientLoadMetadataFailed. m_root owns the node tree, while m_current and
 * the model only point into it, so both must let go before the tree is freed. The first answer
 * after a reset becomes the new root.
 */
#include "MVCloudBrowserWindowController.h"

#include "FileSystemNode.h"
#include "MVCloudBrowserModel.h"
#include "MVCloudferry.h"
#include "MVDBAlert.h"
#include "cloudkit/CKClient.h"
#include "cloudkit/CKSession.h"

#include <QColumnView>
#include <QGuiApplication>
#include <QScreen>

MVCloudBrowserWindowController::MVCloudBrowserWindowController(const QString &nibName)
    : cocoa::WindowController(nibName)
{
}

MVCloudBrowserWindowController::~MVCloudBrowserWindowController() = default;

// Created on first use and again whenever the shared session is a different object, so a client
// never outlasts a change of session here. Gives null while there is no session.
cloudkit::CKClient *MVCloudBrowserWindowController::client()
{
    cloudkit::CKSession *session = cloudkit::CKSession::sharedSession();
    if (!session)
        return nullptr;
    if (!m_client || m_clientSession != session) {
        m_client = std::make_unique<cloudkit::CKClient>(session);
        m_client->setDelegate(this);
        m_clientSession = session;
    }
    return m_client.get();
}

QColumnView *MVCloudBrowserWindowController::makeBrowser(QWidget *parent)
{
    m_browser = new QColumnView(parent);
    m_browser->setObjectName(QStringLiteral("browser"));
    // The view is the model's parent, so Qt deletes the two together.
    m_model = new MVCloudBrowserModel(m_browser);
    m_browser->setModel(m_model);
    m_browser->setResizeGripsVisible(false);
    connect(m_browser, &QColumnView::clicked, this, [this](const QModelIndex &index) { browserClicked(index); });
    return m_browser;
}

void MVCloudBrowserWindowController::loadPathData(const QString &path)
{
    // Called for its effect only: m_model and m_browser are used unchecked below, so makeBrowser
    // must have run by then.
    window();
    if (path == QLatin1String("/")) {
        // The model drops its pointers before m_root frees the nodes; the other way round, the
        // view could reach deleted ones.
        m_model->setRootNode(nullptr);
        m_current = nullptr;
        m_root.reset();
        m_browser->selectionModel()->clearSelection();
    }
    if (cloudkit::CKClient *c = client())
        c->loadMetadata(path);
}

void MVCloudBrowserWindowController::clientLoadedMetadata(cloudkit::CKClient *, const cloudkit::CKMetadata &metadata)
{
    if (!m_root) {
        // This node is built from the very metadata being handled, so it passes the check below
        // and gets its children in the same call.
        m_root = std::make_unique<FileSystemNode>(metadata);
        m_current = m_root.get();
        m_model->setRootNode(m_root.get());
    }
    // A listing for a folder the user has left is of no use.
    if (!m_current || !(metadata == m_current->metadata()))
        return;
    FileSystemNode::Children children;
    // Keys are lower-case paths, made from path() if the record has none: "/Docs/A.txt" becomes
    // "/docs/a.txt". Of two entries with the same key the later one stays. The nodes start without
    // a parent; replaceChilds sets it.
    for (const cloudkit::CKMetadata &entry : metadata.contents)
        children[entry.pathLower.isEmpty() ? entry.path().toLower() : entry.pathLower] =
            std::make_unique<FileSystemNode>(entry);
    m_model->replaceChildren(m_current, std::move(children));
    if (m_current == m_root.get())
        listedRoot();
    updateUIStatus(true);
}

void MVCloudBrowserWindowController::clientLoadMetadataFailed(cloudkit::CKClient *, const QString &path,
                                                              const cloudkit::CKError &error)
{
    cloudferry::log(QStringLiteral("listing %1 failed: %2").arg(path, error.description()));
    // The status is updated first, since handleSignedOut may close the window and show a modal
    // alert.
    updateUIStatus(false);
    handleSignedOut(error);
}

FileSystemNode *MVCloudBrowserWindowController::selectedNode() const
{
    if (!m_browser)
        return nullptr;
    const QModelIndex index = m_browser->currentIndex();
    // With nothing selected this gives null, whereas nodeAt alone would return the root.
    return index.isValid() ? m_model->nodeAt(index) : nullptr;
}

QString MVCloudBrowserWindowController::browserPath() const
{
    QStringList names;
    // Climbs from the selection to just below the root, so "b" inside "a" gives "/a/b" and no
    // selection gives "/".
    for (const FileSystemNode *node = selectedNode(); node && node != m_root.get(); node = node->parent())
        names.prepend(node->displayName());
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
}

QModelIndex MVCloudBrowserWindowController::indexForPath(const QString &path) const
{
    QModelIndex at;
    // Walks one level per name and only through folders already listed. Both "/" and a path that
    // isn't found return an invalid index, so callers can't tell them apart by the result.
    for (const QString &name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const FileSystemNode *node = m_model->nodeAt(at);
        if (!node)
            return QModelIndex();
        QModelIndex next;
        // The match is case-sensitive, and the loop doesn't stop at a hit, so the last of several
        // equal names wins.
        for (int row = 0; row < node->children().size(); ++row)
            if (node->children().at(row)->displayName() == name)
                next = m_model->index(row, 0, at);
        if (!next.isValid())
            return QModelIndex();
        at = next;
    }
    return at;
}

FileSystemNode *MVCloudBrowserWindowController::clickBrowserAction(const QModelIndex &index)
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0)
        return nullptr;
    FileSystemNode *node = m_model->nodeAt(index);
    if (!node)
        return nullptr;
    if (node->isDirectory()) {
        // Must be set before the request, because clientLoadedMetadata discards a listing that
        // doesn't match m_current.
        m_current = node;
        loadPathData(node->path());
    } else if (node->parent()) {
        // Clicking a file makes its folder current, so a listing of that folder is still accepted
        // when it arrives.
        m_current = node->parent();
    }
    return node;
}

void MVCloudBrowserWindowController::presentWindow(bool firstShowing)
{
    QWidget *w = window();
    // Centred only the first time; later showings leave the window where it was.
    if (firstShowing) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
        }
    }
    m_isShowing = true;
    w->show();
    w->raise();
    w->activateWindow();
}

bool MVCloudBrowserWindowController::windowShouldClose(QWidget *)
{
    m_isShowing = false;
    return true;
}

// Acts only on the NotLinked error and returns true when it did; other errors are left to the
// caller.
bool MVCloudBrowserWindowController::handleSignedOut(const cloudkit::CKError &error)
{
    if (error.kind != cloudkit::CKError::NotLinked)
        return false;
    // The window is closed and marked hidden before the alert, so neither waits for the user to
    // dismiss it.
    close();
    m_isShowing = false;
    MVDBAlert::share()->runModalWithTitle(QString(), cloudferry::text(QStringLiteral("MVSignInExpired")));
    return true;
}
