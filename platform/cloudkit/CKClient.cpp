/*
 * Carries out file operations against the Dropbox HTTP API and reports to a delegate. A public
 * method creates an Op, adds it to m_ops and passes a Call to send(), which posts it and handles
 * the reply. One Op may need several Calls: further listing pages, upload chunks, or a repeat
 * after the access token was refreshed. finishOp() marks an Op done and takes it off the list; the
 * reply handlers check that mark, so signals that come late, for instance from an abort, are
 * ignored.
 */
#include "CKClient.h"

#include "CKLog.h"
#include "CKReply.h"
#include "CKSession.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>

namespace cloudkit {

// One HTTP request in full. The finished handler keeps a copy, so the same request can be sent
// again after a token refresh.
struct CKClient::Call {
    QString endpoint; // "files/list_folder", for logs and errors
    QUrl url;
    QJsonObject arg;  // the JSON body of an RPC call, or Dropbox-API-Arg
    bool content = false;
    QByteArray bytes;          // a content body held in memory
    QString streamFrom;        // or one read from this file
    // Allows one repeat per request. Later pages and chunks start with a fresh Call and may
    // refresh again.
    bool retried = false;
};

// One operation as the caller sees it, living across its requests. The list and the reply handlers
// share it, so it outlasts its removal from m_ops while a handler still holds it.
struct CKClient::Op {
    enum Type { List, Metadata, CreateFolder, Upload, Download } type;
    QString path;  // listed / created folder; upload destination; download source
    QString local; // upload source; download target
    QPointer<QNetworkReply> reply;
    // Set once and never cleared; whoever sets it has the last word on the operation.
    bool done = false;
    // listing
    CKMetadata folder;
    // upload
    qint64 total = 0;
    // Bytes the service has taken in earlier requests of the session; `sending` is the part in the
    // request now under way. The offset moves on only when that request is answered.
    qint64 offset = 0;
    qint64 sending = 0;
    QString sessionId;
    // The highest fraction passed to the delegate so far.
    double reported = 0;
    // download
    std::unique_ptr<QSaveFile> out;
    CKMetadata result;
    qint64 received = 0;
};

namespace {

// Compares normalised paths without regard to case, so "docs/a.txt/" matches "/Docs/A.txt".
bool samePath(const QString &a, const QString &b)
{
    return CKClient::apiPath(a).compare(CKClient::apiPath(b), Qt::CaseInsensitive) == 0;
}

CKError localError(const QString &endpoint, const QString &detail)
{
    CKError e;
    e.kind = CKError::LocalFile;
    e.endpoint = endpoint;
    e.detail = detail;
    return e;
}

} // namespace

CKClient::CKClient(CKSession *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

CKClient::~CKClient()
{
    // abort() can emit finished at once, while the handlers are still connected. Marking the
    // operation done beforehand makes them return, so the delegate hears nothing from a client
    // being destroyed.
    auto ops = std::move(m_ops);
    for (auto &op : ops) {
        op->done = true;
        if (op->reply)
            op->reply->abort();
        if (op->out)
            op->out->cancelWriting();
    }
}

// Gives the form the API expects: a leading slash, no trailing one, and the empty string for the
// root. "a/b/" becomes "/a/b", and "/" or blank text becomes "". Spaces in any other path are
// kept.
QString CKClient::apiPath(const QString &path)
{
    QString p = path.trimmed().isEmpty() ? QString() : path;
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (!p.isEmpty() && !p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return p;
}

// Checks the session and address, posts the request and wires up its reply. The early checks fail
// synchronously, so the delegate may be called before the public method that started the operation
// has returned.
void CKClient::send(const OpPtr &op, const Call &call)
{
    if (op->done)
        return;
    if (!m_session || !m_session->isLinked()) {
        CKError e;
        e.kind = CKError::NotLinked;
        e.endpoint = call.endpoint;
        fail(op, e);
        return;
    }
    if (!CKSettings::isAcceptableAddress(call.url)) {
        // The token never travels in the clear.
        CKError e;
        e.kind = CKError::Settings;
        e.endpoint = call.endpoint;
        e.detail = QStringLiteral("the service address must be https");
        fail(op, e);
        return;
    }
    QNetworkRequest request = m_session->request(call.url);
    m_session->authorize(request);
    QNetworkReply *reply = nullptr;
    if (call.content) {
        // The body of a content call is file data, so its JSON arguments travel in this header
        // instead.
        request.setRawHeader("Dropbox-API-Arg", headerJson(call.arg));
        if (op->type == Op::Download) {
            reply = m_session->network()->post(request, QByteArray());
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
            if (!call.streamFrom.isEmpty()) {
                auto *file = new QFile(call.streamFrom);
                if (!file->open(QIODevice::ReadOnly)) {
                    delete file;
                    fail(op, localError(call.endpoint, QStringLiteral("the file cannot be read")));
                    return;
                }
                reply = m_session->network()->post(request, file);
                // The network layer reads the file while it sends, so the file must live as long
                // as the reply; as its child it is deleted with it.
                file->setParent(reply);
            } else {
                reply = m_session->network()->post(request, call.bytes);
            }
        }
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = m_session->network()->post(request, QJsonDocument(call.arg).toJson(QJsonDocument::Compact));
    }
    // Replaced on each request of the operation, so a cancel aborts the one now running.
    op->reply = reply;

    if (op->type == Op::Upload) {
        connect(reply, &QNetworkReply::uploadProgress, this, [this, op](qint64 sent, qint64) {
            if (op->done || op->total <= 0)
                return;
            // Turns progress of this request into progress of the whole file. With a total of 10,
            // an offset of 4 and 2 of 4 bytes sent, the result is 0.6.
            const double fraction = std::min(1.0, double(op->offset + std::min(sent, op->sending)) / double(op->total));
            // A repeated request counts from zero again; passing on only higher values keeps the
            // delegate's progress from running backwards.
            if (fraction > op->reported) {
                op->reported = fraction;
                if (m_delegate)
                    m_delegate->clientUploadProgress(this, fraction, op->path, op->local);
            }
        });
    }
    if (op->type == Op::Download) {
        connect(reply, &QNetworkReply::readyRead, this, [this, op, reply] {
            // The body of an error answer is left unread here, for the finished handler to parse.
            if (op->done || replyStatus(reply) != 200)
                return;
            // Opened with the first data of a 200 answer, so a refused download never touches the
            // target. QSaveFile writes to a temporary file and replaces the target only on
            // commit().
            if (!op->out) {
                op->result = CKMetadata::fromJson(
                    QJsonDocument::fromJson(reply->rawHeader("Dropbox-API-Result")).object());
                op->out = std::make_unique<QSaveFile>(op->local);
                if (!op->out->open(QIODevice::WriteOnly)) {
                    op->out.reset();
                    reply->abort();
                    fail(op, localError(QStringLiteral("files/download"), QStringLiteral("the file cannot be written")));
                    return;
                }
            }
            const QByteArray chunk = reply->readAll();
            if (op->out->write(chunk) != chunk.size()) {
                reply->abort();
                fail(op, localError(QStringLiteral("files/download"), QStringLiteral("the file cannot be written")));
                return;
            }
            op->received += chunk.size();
            // The size in the metadata comes first, then Content-Length. With neither above zero
            // no progress is reported, which also avoids a division by zero.
            const qint64 total = op->result.size > 0 ? op->result.size : reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (total > 0 && m_delegate)
                m_delegate->clientLoadProgress(this, std::min(1.0, double(op->received) / double(total)), op->local);
        });
    }

    connect(reply, &QNetworkReply::finished, this, [this, op, reply, call] {
        reply->deleteLater();
        if (op->done)
            return;
        const int status = replyStatus(reply);
        if (op->type == Op::Download && status == 200 && reply->error() == QNetworkReply::NoError) {
            logAnswer(call.endpoint, status, QString());
            if (!op->out) { // an empty file
                op->result = CKMetadata::fromJson(
                    QJsonDocument::fromJson(reply->rawHeader("Dropbox-API-Result")).object());
                op->out = std::make_unique<QSaveFile>(op->local);
                if (!op->out->open(QIODevice::WriteOnly)) {
                    op->out.reset();
                    fail(op, localError(call.endpoint, QStringLiteral("the file cannot be written")));
                    return;
                }
            }
            // Takes whatever arrived without a readyRead of its own, then counts from the file
            // itself.
            op->out->write(reply->readAll());
            op->received = op->out->size();
            // A size that differs from the metadata means an incomplete file. fail() then discards
            // the temporary file and an existing target stays as it was.
            if (op->result.size > 0 && op->received != op->result.size) {
                CKError e;
                e.kind = CKError::Network;
                e.endpoint = call.endpoint;
                e.detail = QStringLiteral("the transfer was cut");
                fail(op, e);
                return;
            }
            if (!op->out->commit()) {
                op->out.reset();
                fail(op, localError(call.endpoint, QStringLiteral("the file cannot be written")));
                return;
            }
            op->out.reset();
            // Finished before the delegate is told, so a delegate that starts or cancels something
            // meets a list without this operation.
            finishOp(op);
            if (m_delegate)
                m_delegate->clientLoadedFile(this, op->local, op->result);
            return;
        }
        CKAnswer answer;
        if (op->type == Op::Download) {
            answer.error = errorOf(reply, call.endpoint, reply->readAll());
            // An answer other than 200 that carries no error is still no file. Marking it
            // BadAnswer sends it to fail() below.
            if (!answer.error.isError()) {
                answer.error.kind = CKError::BadAnswer;
                answer.error.endpoint = call.endpoint;
            }
        } else {
            answer = readAnswer(reply, call.endpoint);
        }
        // Only an expired token is worth a refresh; another 401, or a second one for the same
        // call, is reported as a failure.
        if (answer.error.kind == CKError::Service && answer.error.httpStatus == 401
            && answer.error.hasTag(QStringLiteral("expired_access_token")) && !call.retried) {
            // The repeat fetches the file from its start, so what was written so far must go.
            if (op->out) {
                op->out->cancelWriting();
                op->out.reset();
                op->received = 0;
            }
            // The client may be deleted or the operation cancelled before the refresh answers,
            // hence the guarded pointer and the check of `done`.
            m_session->refreshAccessToken([self = QPointer<CKClient>(this), op, call](const CKError &refreshError) {
                if (!self || op->done)
                    return;
                CKClient *client = self;
                if (refreshError.isError()) {
                    client->fail(op, refreshError);
                    return;
                }
                Call again = call;
                again.retried = true;
                client->send(op, again);
            });
            return;
        }
        // Entries already collected prove that the path is a folder, so the switch is made only
        // while there are none.
        if (answer.error.isError() && op->type == Op::List && op->folder.contents.isEmpty()
            && answer.error.hasTag(QStringLiteral("not_folder"))) {
            // A file's path: its own record.
            op->type = Op::Metadata;
            Call meta;
            meta.endpoint = QStringLiteral("files/get_metadata");
            meta.url = m_session->settings().apiURL(QStringLiteral("/2/files/get_metadata"));
            meta.arg.insert(QLatin1String("path"), op->path);
            send(op, meta);
            return;
        }
        if (answer.error.isError()) {
            fail(op, answer.error);
            return;
        }
        switch (op->type) {
        case Op::List:
            onListed(op, answer.json);
            break;
        case Op::Metadata:
            finishOp(op);
            if (m_delegate)
                m_delegate->clientLoadedMetadata(this, CKMetadata::fromJson(answer.json));
            break;
        case Op::CreateFolder: {
            CKMetadata m = CKMetadata::fromJson(answer.json.value(QLatin1String("metadata")).toObject());
            m.isFolder = true;
            finishOp(op);
            if (m_delegate)
                m_delegate->clientCreatedFolder(this, m);
            break;
        }
        case Op::Upload:
            onUploadStep(op, answer.json);
            break;
        case Op::Download:
            break;
        }
    });
}

// Ends the operation without telling anyone; callers notify the delegate afterwards.
void CKClient::finishOp(const OpPtr &op)
{
    op->done = true;
    m_ops.remove(op);
}

// Ends the operation with an error. The first call wins, since later ones find it done. An
// unfinished download is discarded, and a Cancelled error is logged but not passed to the
// delegate.
void CKClient::fail(const OpPtr &op, const CKError &error)
{
    if (op->done)
        return;
    if (op->out) {
        op->out->cancelWriting();
        op->out.reset();
    }
    finishOp(op);
    qCInfo(lcCloudkit).noquote() << error.description();
    if (error.kind == CKError::Cancelled || !m_delegate)
        return;
    switch (op->type) {
    case Op::List:
    case Op::Metadata:
        m_delegate->clientLoadMetadataFailed(this, op->path, error);
        break;
    case Op::CreateFolder:
        m_delegate->clientCreateFolderFailed(this, op->path, error);
        break;
    case Op::Upload:
        m_delegate->clientUploadFileFailed(this, op->path, op->local, error);
        break;
    case Op::Download:
        m_delegate->clientLoadFileFailed(this, op->path, op->local, error);
        break;
    }
}

// Listing ------------------------------------------------------------------

void CKClient::loadMetadata(const QString &path)
{
    auto op = std::make_shared<Op>();
    op->type = Op::List;
    op->path = apiPath(path);
    // The listing answers hold the entries but not the folder itself, so its record is built from
    // the path: "/a/b" gets the name "b".
    if (op->path.isEmpty()) {
        op->folder = CKMetadata::root();
    } else {
        op->folder.isFolder = true;
        op->folder.pathDisplay = op->path;
        op->folder.pathLower = op->path.toLower();
        op->folder.name = op->path.section(QLatin1Char('/'), -1);
    }
    // Added before sending, because send() may fail at once and fail() takes the operation off the
    // list.
    m_ops.push_back(op);
    listPage(op);
}

// Asks for the first page of direct children; onListed() fetches the rest by cursor.
void CKClient::listPage(const OpPtr &op)
{
    Call call;
    call.endpoint = QStringLiteral("files/list_folder");
    call.url = m_session->settings().apiURL(QStringLiteral("/2/files/list_folder"));
    call.arg.insert(QLatin1String("path"), op->path);
    call.arg.insert(QLatin1String("recursive"), false);
    call.arg.insert(QLatin1String("include_deleted"), false);
    send(op, call);
}

// Gathers entries page by page in op->folder and asks for the next page while the service says
// there is more. The delegate is called once, with the complete folder.
void CKClient::onListed(const OpPtr &op, const QJsonObject &json)
{
    const QJsonArray entries = json.value(QLatin1String("entries")).toArray();
    for (const QJsonValue &v : entries) {
        const CKMetadata m = CKMetadata::fromJson(v.toObject());
        if (!m.isDeleted)
            op->folder.contents.append(m);
    }
    const QString cursor = json.value(QLatin1String("cursor")).toString();
    if (json.value(QLatin1String("has_more")).toBool()) {
        // Without a cursor the next page cannot be asked for, and reporting a partial folder as
        // whole would mislead the delegate.
        if (cursor.isEmpty()) {
            CKError e;
            e.kind = CKError::BadAnswer;
            e.endpoint = QStringLiteral("files/list_folder/continue");
            fail(op, e);
            return;
        }
        Call call;
        call.endpoint = QStringLiteral("files/list_folder/continue");
        call.url = m_session->settings().apiURL(QStringLiteral("/2/files/list_folder/continue"));
        call.arg.insert(QLatin1String("cursor"), cursor);
        send(op, call);
        return;
    }
    finishOp(op);
    if (m_delegate)
        m_delegate->clientLoadedMetadata(this, op->folder);
}

// Folders ------------------------------------------------------------------

void CKClient::createFolder(const QString &path)
{
    auto op = std::make_shared<Op>();
    op->type = Op::CreateFolder;
    op->path = apiPath(path);
    m_ops.push_back(op);
    Call call;
    call.endpoint = QStringLiteral("files/create_folder_v2");
    call.url = m_session->settings().apiURL(QStringLiteral("/2/files/create_folder_v2"));
    call.arg.insert(QLatin1String("path"), op->path);
    // A name already taken comes back as an error instead of a folder under another name.
    call.arg.insert(QLatin1String("autorename"), false);
    send(op, call);
}

// Upload -------------------------------------------------------------------

void CKClient::uploadFile(const QString &filename, const QString &toFolder, const QString &fromPath)
{
    auto op = std::make_shared<Op>();
    op->type = Op::Upload;
    // The root normalises to "", so "a.txt" put into "/" becomes "/a.txt" with a single slash.
    op->path = apiPath(toFolder) + QLatin1Char('/') + filename;
    op->local = fromPath;
    m_ops.push_back(op);
    QFile file(fromPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(op, localError(QStringLiteral("files/upload"), QStringLiteral("the file cannot be read")));
        return;
    }
    // Fixed for the whole upload: the choice between one request and a session, the chunk bounds
    // and the progress all rest on it.
    op->total = file.size();
    uploadNext(op);
}

// Sends the next request of an upload. A file up to the limit goes in one request; a larger one
// goes through a session of start, append and finish. With 10 bytes and a chunk of 4, start
// carries 4, append 4 and finish 2.
void CKClient::uploadNext(const OpPtr &op)
{
    const CKSettings &s = m_session->settings();
    QJsonObject commit;
    commit.insert(QLatin1String("path"), op->path);
    // Together with autorename off, an existing file with other content is neither overwritten nor
    // sidestepped with a new name; the service reports a conflict.
    commit.insert(QLatin1String("mode"), QStringLiteral("add"));
    commit.insert(QLatin1String("autorename"), false);
    commit.insert(QLatin1String("mute"), false);

    Call call;
    call.content = true;
    if (op->total <= s.singleUploadLimit) {
        call.endpoint = QStringLiteral("files/upload");
        call.url = s.contentURL(QStringLiteral("/2/files/upload"));
        call.arg = commit;
        call.streamFrom = op->local;
        op->sending = op->total;
        send(op, call);
        return;
    }

    // Sessions: one chunk in memory at a time, read where the last one ended.
    QFile file(op->local);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(op->offset)) {
        fail(op, localError(QStringLiteral("files/upload_session"), QStringLiteral("the file cannot be read")));
        return;
    }
    // At least one byte, or a chunk size of zero would never move the offset forward.
    const qint64 chunk = std::max<qint64>(1, s.chunkSize);
    const qint64 left = op->total - op->offset;
    // The first request must be a start, even when the file fits in one chunk. The finish then
    // follows with no bytes left to carry.
    const bool last = !op->sessionId.isEmpty() && left <= chunk;
    const qint64 length = std::min(left, chunk);
    call.bytes = file.read(length);
    // A file that shrank since its size was taken gives a short read; going on would break the
    // offsets.
    if (call.bytes.size() != length) {
        fail(op, localError(QStringLiteral("files/upload_session"), QStringLiteral("the file changed while uploading")));
        return;
    }
    op->sending = length;
    QJsonObject cursor;
    cursor.insert(QLatin1String("session_id"), op->sessionId);
    cursor.insert(QLatin1String("offset"), double(op->offset));
    if (op->sessionId.isEmpty()) {
        call.endpoint = QStringLiteral("files/upload_session/start");
        call.url = s.contentURL(QStringLiteral("/2/files/upload_session/start"));
        call.arg.insert(QLatin1String("close"), false);
    } else if (!last) {
        call.endpoint = QStringLiteral("files/upload_session/append_v2");
        call.url = s.contentURL(QStringLiteral("/2/files/upload_session/append_v2"));
        call.arg.insert(QLatin1String("cursor"), cursor);
        call.arg.insert(QLatin1String("close"), false);
    } else {
        call.endpoint = QStringLiteral("files/upload_session/finish");
        call.url = s.contentURL(QStringLiteral("/2/files/upload_session/finish"));
        call.arg.insert(QLatin1String("cursor"), cursor);
        call.arg.insert(QLatin1String("commit"), commit);
    }
    send(op, call);
}

// Handles the answer to an upload request. It relies on `offset` and `sending` still describing
// that request, so they are changed only after the test for the end.
void CKClient::onUploadStep(const OpPtr &op, const QJsonObject &json)
{
    const bool single = op->total <= m_session->settings().singleUploadLimit;
    // Worked out before the session id is stored below, so the answer to a start never counts as
    // the end. If 3 bytes all went with the start, the offset becomes 3, an empty finish follows,
    // and 3 + 0 >= 3 then ends the upload.
    const bool finished = single || (!op->sessionId.isEmpty() && op->offset + op->sending >= op->total);
    if (op->sessionId.isEmpty() && !single) {
        op->sessionId = json.value(QLatin1String("session_id")).toString();
        if (op->sessionId.isEmpty()) {
            CKError e;
            e.kind = CKError::BadAnswer;
            e.endpoint = QStringLiteral("files/upload_session/start");
            fail(op, e);
            return;
        }
    }
    if (!finished) {
        op->offset += op->sending;
        op->sending = 0;
        uploadNext(op);
        return;
    }
    const CKMetadata m = CKMetadata::fromJson(json);
    // A stored file has a path; an answer without one does not confirm the upload.
    if (m.pathLower.isEmpty()) {
        CKError e;
        e.kind = CKError::BadAnswer;
        e.endpoint = QStringLiteral("files/upload");
        fail(op, e);
        return;
    }
    finishOp(op);
    if (m_delegate) {
        // An empty file reports no progress on the way, so the closing 1.0 is sent here, before
        // the delegate hears that the upload is complete.
        if (op->reported < 1.0)
            m_delegate->clientUploadProgress(this, 1.0, op->path, op->local);
        m_delegate->clientUploadedFile(this, op->path, op->local, m);
    }
}

void CKClient::cancelFileUpload(const QString &destPath)
{
    // finishOp() removes from m_ops, so the loop runs over a copy, which also keeps the operation
    // alive for the abort.
    const auto ops = m_ops;
    for (const auto &op : ops) {
        if (op->type != Op::Upload || !samePath(op->path, destPath))
            continue;
        // Before abort(), so the finished handler sees the operation as done and the delegate gets
        // no failure call. An upload waiting for a token refresh is stopped by the same mark.
        finishOp(op);
        if (op->reply)
            op->reply->abort();
    }
}

// Download -----------------------------------------------------------------

void CKClient::loadFile(const QString &remotePath, const QString &intoPath)
{
    auto op = std::make_shared<Op>();
    op->type = Op::Download;
    op->path = apiPath(remotePath);
    op->local = intoPath;
    m_ops.push_back(op);
    Call call;
    call.endpoint = QStringLiteral("files/download");
    call.url = m_session->settings().contentURL(QStringLiteral("/2/files/download"));
    call.content = true;
    call.arg.insert(QLatin1String("path"), op->path);
    send(op, call);
}

void CKClient::cancelFileLoad(const QString &remotePath)
{
    const auto ops = m_ops;
    for (const auto &op : ops) {
        if (op->type != Op::Download || !samePath(op->path, remotePath))
            continue;
        // Discards the temporary file, so a file already at the target path stays untouched.
        if (op->out) {
            op->out->cancelWriting();
            op->out.reset();
        }
        finishOp(op);
        if (op->reply)
            op->reply->abort();
    }
}

} // namespace cloudkit
