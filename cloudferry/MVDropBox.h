#pragma once
// The one way into the cloud: configured at launch, asked to upload the open
// document or to open a file of the account, asked whether an account is
// linked, and told to unlink it. Signs in through the browser when no
// account is linked; the user repeats the command afterwards.

#include <QObject>
#include <QString>

class MVDropBoxDelegate;

class MVDropBox : public QObject {
    Q_OBJECT
public:
    static MVDropBox *sharedDropBox();
    ~MVDropBox() override;

    // Makes the shared session from the product settings; a non-empty key
    // or secret given here takes the place of the settings' own.
    void setAppKey(const QString &appKey, const QString &appSecret);
    void uploadFile(const QString &path);
    void DownloadFile();
    bool isLinked() const;
    void unlink();
    bool canAccessDropBoxSite() const;

    MVDropBoxDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVDropBoxDelegate *delegate) { m_delegate = delegate; }

    // Starts the browser sign-in; says why when it cannot start.
    void signIn();

private:
    MVDropBox();
    void authHelperStateChangedNotification();
    // Shows what keeps the command from running; false when nothing does.
    bool refuseCommand() const;

    MVDropBoxDelegate *m_delegate = nullptr;
};
