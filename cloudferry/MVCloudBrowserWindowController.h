#pragma once
// What the upload and download windows share: a column browser over the
// account's tree, listed folder by folder through a kit client of their own,
// the current folder, and the showing state.

#include "controllers/WindowController.h"
#include "cloudkit/CKClientDelegate.h"

#include <QPointer>

#include <memory>

class FileSystemNode;
class MVCloudBrowserModel;
class QColumnView;
class QModelIndex;

namespace cloudkit {
class CKSession;
}

class MVCloudBrowserWindowController : public cocoa::WindowController, public cloudkit::CKClientDelegate {
    Q_OBJECT
public:
    explicit MVCloudBrowserWindowController(const QString &nibName);
    ~MVCloudBrowserWindowController() override;

    // "/" resets the tree and the selection.
    void loadPathData(const QString &path);
    // The selected item's path from the display names; "/" when none.
    QString browserPath() const;
    FileSystemNode *selectedNode() const;
    FileSystemNode *rootNode() const { return m_root.get(); }
    FileSystemNode *currentNode() const { return m_current; }
    bool isShowing() const { return m_isShowing; }

    QColumnView *browser() const { return m_browser; }
    MVCloudBrowserModel *browserModel() const { return m_model; }
    // The browser's item at a path of display names ("/a/b"), or null.
    QModelIndex indexForPath(const QString &path) const;

    virtual void updateUIStatus(bool enabled) = 0;

    // The client over the shared session, made again when that changes.
    cloudkit::CKClient *client();

    void clientLoadedMetadata(cloudkit::CKClient *client, const cloudkit::CKMetadata &metadata) override;
    void clientLoadMetadataFailed(cloudkit::CKClient *client, const QString &path, const cloudkit::CKError &error) override;

protected:
    // The browser and its model, to be laid out by the subclass's window.
    QColumnView *makeBrowser(QWidget *parent);
    // A click: ignores invalid places, lists a folder and makes it current;
    // a file makes its folder current. Answers the clicked node.
    FileSystemNode *clickBrowserAction(const QModelIndex &index);
    virtual void browserClicked(const QModelIndex &index) = 0;
    virtual void listedRoot() {}
    // Shows, centres on first showing, raises.
    void presentWindow(bool firstShowing);
    void setShowing(bool showing) { m_isShowing = showing; }
    bool windowShouldClose(QWidget *sender) override;
    // The kit ends its session with a refused refresh: say so once and close.
    bool handleSignedOut(const cloudkit::CKError &error);

private:
    std::unique_ptr<FileSystemNode> m_root;
    FileSystemNode *m_current = nullptr;
    QColumnView *m_browser = nullptr;
    MVCloudBrowserModel *m_model = nullptr;
    std::unique_ptr<cloudkit::CKClient> m_client;
    QPointer<cloudkit::CKSession> m_clientSession;
    bool m_isShowing = false;
};
