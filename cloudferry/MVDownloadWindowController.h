#pragma once
// The window that opens a PDF of the account: a column browser, Open and
// Cancel. The file comes down into a temporary in Documents and is linked to
// a free name only when every byte arrived; then the window closes and the
// facade's delegate opens it.

#include "MVCloudBrowserWindowController.h"
#include "MVProgressDelegate.h"
#include "cloudkit/CKError.h"

#include <memory>

class MVDropboxProgressWindowController;
class QPushButton;

class MVDownloadWindowController : public MVCloudBrowserWindowController, public MVProgressDelegate {
    Q_OBJECT
public:
    static MVDownloadWindowController *defaultDownloadWndCtrl();

    void showWindow();
    void clickOpenFile();
    void clickCancel();
    void updateUIStatus(bool enabled) override;
    QString selectFile() const { return browserPath(); }
    // The free local name for the remote path's last component.
    QString destFilePath(const QString &remotePath) const;
    void Downloadfile(const QString &remotePath);
    void cancelDownload();
    void cancelProgress(MVDropboxProgressWindowController *) override;

    // The folder downloads go to: the user's Documents unless set (tests).
    static QString documentsFolder();
    static void setDocumentsFolder(const QString &folder);
    // A name the service gave that is a plain file name of this folder.
    static bool isPlainFileName(const QString &name);
    // "name (n).ext" for the first n that is free; the name itself when free.
    static QString freeNameIn(const QString &folder, const QString &name);

    QPushButton *btnOpen() const { return m_open; }
    QPushButton *btnCancel() const { return m_cancel; }
    MVDropboxProgressWindowController *progressController() const { return m_progress.get(); }
    QString downloadFileName() const { return m_downloadFileName; }

    void clientLoadedFile(cloudkit::CKClient *, const QString &localPath, const cloudkit::CKMetadata &metadata) override;
    void clientLoadProgress(cloudkit::CKClient *, double progress, const QString &localPath) override;
    void clientLoadFileFailed(cloudkit::CKClient *, const QString &remotePath, const QString &localPath,
                              const cloudkit::CKError &error) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;
    void browserClicked(const QModelIndex &index) override;
    void listedRoot() override;

private:
    MVDownloadWindowController();
    void endProgress();
    void downloadFailed(const cloudkit::CKError &error);
    void downloadFailed(cloudkit::CKError::Kind kind, const QString &detail);
    void removeTemporary();

    QPushButton *m_open = nullptr;
    QPushButton *m_cancel = nullptr;
    std::unique_ptr<MVDropboxProgressWindowController> m_progress;
    QString m_downloadFileName; // the remote path coming down
    QString m_temporary;        // where its bytes go until they are all here
    QString m_finalName;        // the remote file's own name
};
