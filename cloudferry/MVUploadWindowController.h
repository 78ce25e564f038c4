#pragma once
// The window that puts the open PDF into a folder of the account: a column
// browser to choose the folder, the name to store under, New Folder, Upload
// under a progress sheet, and a success sheet that closes the window. The
// upload counts only when the service's record has the file's size and
// content hash.

#include "MVCloudBrowserWindowController.h"
#include "MVCreateFolderProtocol.h"
#include "MVProgressDelegate.h"

#include <future>
#include <memory>

class MVCreateDirWindowController;
class MVDropboxProgressWindowController;
class QLineEdit;
class QPushButton;

class MVUploadWindowController : public MVCloudBrowserWindowController,
                                 public MVProgressDelegate,
                                 public MVCreateFolderProtocol {
    Q_OBJECT
public:
    static MVUploadWindowController *defaultUploadWndCtrl();

    void showWindowWithFile(const QString &path);
    void clickUpload();
    void clickCreateFolder();
    void clickCancel();
    void updateUIStatus(bool enabled) override;
    // The folder to upload into, with a trailing "/".
    QString selectDir() const;
    // The name to store under.
    QString uploadFile() const;
    void setFileName(const QString &path);
    QString fileName() const { return m_fileName; }

    void cancelProgress(MVDropboxProgressWindowController *) override;
    bool canUserDirName(const QString &name) override;

    QLineEdit *edtFileName() const { return m_name; }
    QPushButton *btnUpdate() const { return m_upload; }
    QPushButton *btnCreateFolder() const { return m_createFolder; }
    QPushButton *btnCancel() const { return m_cancel; }
    MVDropboxProgressWindowController *progressController() const { return m_progress.get(); }
    MVCreateDirWindowController *createDirWindowCtrl() const { return m_createDir.get(); }

    void clientUploadedFile(cloudkit::CKClient *, const QString &destPath, const QString &srcPath,
                            const cloudkit::CKMetadata &metadata) override;
    void clientUploadProgress(cloudkit::CKClient *, double progress, const QString &destPath,
                              const QString &srcPath) override;
    void clientUploadFileFailed(cloudkit::CKClient *, const QString &destPath, const QString &srcPath,
                                const cloudkit::CKError &error) override;
    void clientCreatedFolder(cloudkit::CKClient *, const cloudkit::CKMetadata &metadata) override;
    void clientCreateFolderFailed(cloudkit::CKClient *, const QString &path, const cloudkit::CKError &error) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;
    void browserClicked(const QModelIndex &index) override;

private:
    MVUploadWindowController();
    void endProgress();
    void uploadFailed(const cloudkit::CKError &error);
    void uploadSucceeded(const QString &destPath, const cloudkit::CKMetadata &metadata);
    void createFolderNamed(const QString &name);
    void refreshUploadButton();

    QLineEdit *m_name = nullptr;
    QPushButton *m_upload = nullptr;
    QPushButton *m_createFolder = nullptr;
    QPushButton *m_cancel = nullptr;
    std::unique_ptr<MVDropboxProgressWindowController> m_progress;
    std::unique_ptr<MVCreateDirWindowController> m_createDir;
    QString m_fileName;
    QString m_uploadingTo; // the destination path of the running upload
    std::shared_future<QString> m_localHash;
    bool m_controlsEnabled = false;
};
