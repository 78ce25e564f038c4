#pragma once
// A client of the service's HTTP API v2 over one session: lists folders
// (following /continue), reads metadata, makes folders, uploads (single up to
// the limit, else in sessions of chunks read one at a time from the file) and
// downloads (into a file committed only when every byte arrived). An answer
// 401 expired_access_token refreshes the token once and repeats the request.

#include "CKClientDelegate.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <list>
#include <memory>

namespace cloudkit {

class CKSession;

class CKClient : public QObject {
    Q_OBJECT
public:
    explicit CKClient(CKSession *session, QObject *parent = nullptr);
    ~CKClient() override;

    void setDelegate(CKClientDelegate *delegate) { m_delegate = delegate; }
    CKClientDelegate *delegate() const { return m_delegate; }

    // A folder's listing ("/" or "" is the root); a file's path gives its record.
    void loadMetadata(const QString &path);
    void createFolder(const QString &path);
    // Uploads `fromPath` as `toFolder` + "/" + `filename`; never replaces
    // an existing file (a conflict is reported).
    void uploadFile(const QString &filename, const QString &toFolder, const QString &fromPath);
    // By the destination path given to (or made by) uploadFile.
    void cancelFileUpload(const QString &destPath);
    // Writes to `intoPath` only when the whole file arrived.
    void loadFile(const QString &remotePath, const QString &intoPath);
    void cancelFileLoad(const QString &remotePath);

    int pendingCount() const { return int(m_ops.size()); }

    // "" for the root, else one leading "/" and no trailing one.
    static QString apiPath(const QString &path);

private:
    struct Op;
    struct Call;
    using OpPtr = std::shared_ptr<Op>;

    void send(const OpPtr &op, const Call &call);
    void finishOp(const OpPtr &op);
    void fail(const OpPtr &op, const CKError &error);

    void listPage(const OpPtr &op);
    void onListed(const OpPtr &op, const QJsonObject &json);
    void uploadNext(const OpPtr &op);
    void onUploadStep(const OpPtr &op, const QJsonObject &json);

    CKSession *m_session;
    CKClientDelegate *m_delegate = nullptr;
    std::list<OpPtr> m_ops;
};

} // namespace cloudkit
