/*
 * Plays the Dropbox HTTP API on the loopback address, backed by an in-memory tree of files and
 * folders. A request enters at serve(), goes through the shared failure and token checks in
 * handle(), and on to the token, JSON or content endpoints; their Answer then becomes the server's
 * response in toResponse(). Tree keys are lower-case paths, while the node keeps the spelling
 * given. Switches such as serverError or holdTransfers are read as requests are handled, so a test
 * can change the behaviour between two calls.
 */
#include "FakeCloudService.h"

#include "cloudkit/CKAuthHelper.h"
#include "cloudkit/CKContentHash.h"

#include <QTcpServer>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace qwtest {

FakeCloudService::FakeCloudService()
{
    m_server.setHandler([this](const Seen &request) { return std::optional(serve(request)); }, this);
}

FakeCloudService::~FakeCloudService()
{
    // The handler captures this, so it goes before the members it uses are destroyed.
    m_server.setHandler({});
}

QString FakeCloudService::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.port());
}

cloudkit::CKSettings FakeCloudService::settings(int transferTimeoutMs) const
{
    cloudkit::CKSettings s;
    s.appKey = QStringLiteral("testkey");
    s.apiBase = QUrl(base());
    s.contentBase = QUrl(base());
    s.authorizeBase = QUrl(base());
    s.websiteBase = QUrl(base());
    s.redirect = QUrl(QStringLiteral("http://127.0.0.1:%1/callback").arg(freeLocalPort()));
    s.transferTimeoutMs = transferTimeoutMs;
    return s;
}

quint16 FakeCloudService::freeLocalPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe closes on return, which leaves the port
    // for whoever listens on the redirect.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void FakeCloudService::addFolder(const QString &path)
{
    // /Docs/A is stored under /docs/a, which makes lookups ignore case; an entry already there is
    // replaced.
    tree.insert(path.toLower(), Node{path, true, {}});
}

void FakeCloudService::addFile(const QString &path, const QByteArray &bytes)
{
    tree.insert(path.toLower(), Node{path, false, bytes});
}

QList<QByteArray> FakeCloudService::seenPaths() const
{
    QList<QByteArray> out;
    for (const Seen &s : seen)
        out << s.path;
    return out;
}

LoopbackHttpServer::Response FakeCloudService::serve(Seen request)
{
    // Answered first, since the endpoints need the whole body; the log then keeps at most 64 bytes
    // of it when bytes are being discarded, so large uploads don't fill memory.
    const Answer answer = handle(request);
    if (discardBytes)
        request.body = request.body.left(64);
    seen.append(request);
    return toResponse(answer);
}

LoopbackHttpServer::Response FakeCloudService::toResponse(const Answer &a)
{
    LoopbackHttpServer::Response r;
    // A held answer without a body has nothing to send half of, so the request simply gets no
    // answer.
    if (a.hold && a.body.isEmpty()) {
        r.noAnswer = true;
        return r;
    }
    r.status = a.status;
    r.headers = a.headers;
    bool typed = false;
    for (const auto &h : a.headers)
        typed |= h.first.toLower() == "content-type";
    if (!typed)
        r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    r.body = a.body;
    if (a.hold || a.cut) {
        // Half the body under the whole length: cut, or stalled while held.
        r.announcedLength = a.body.size();
        // A body of 1001 bytes is announced as 1001 and sent as 500.
        r.body = a.body.left(a.body.size() / 2);
        r.hold = a.hold;
    }
    return r;
}

FakeCloudService::Answer FakeCloudService::error(int status, const QString &summary)
{
    Answer a;
    a.status = status;
    const QStringList parts = summary.split(QLatin1Char('/'));
    QJsonObject inner;
    // Built from the innermost part outwards: path/conflict/folder becomes path holding conflict
    // holding folder, each level with its own .tag and the next level under the same name. The
    // last part has nothing below it and gets a .tag alone.
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        QJsonObject level;
        level.insert(QStringLiteral(".tag"), parts[i]);
        if (!inner.isEmpty())
            level.insert(parts[i], inner);
        inner = level;
    }
    QJsonObject o;
    o.insert(QStringLiteral("error_summary"), summary + QStringLiteral("/.."));
    o.insert(QStringLiteral("error"), inner);
    a.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return a;
}

QJsonObject FakeCloudService::metadataOf(const QString &lower) const
{
    const Node n = tree.value(lower);
    QJsonObject o;
    o.insert(QStringLiteral(".tag"), n.folder ? QStringLiteral("folder") : QStringLiteral("file"));
    o.insert(QStringLiteral("name"), n.display.section(QLatin1Char('/'), -1));
    o.insert(QStringLiteral("path_display"), n.display);
    o.insert(QStringLiteral("path_lower"), lower);
    o.insert(QStringLiteral("id"), QStringLiteral("id:") + lower);
    if (!n.folder) {
        // A size of zero or more marks a file whose bytes were discarded; it has no hash, as there
        // is nothing left to compute it from.
        o.insert(QStringLiteral("size"), double(n.size >= 0 ? n.size : n.bytes.size()));
        o.insert(QStringLiteral("rev"), QStringLiteral("0123456789a"));
        if (n.size < 0)
            o.insert(QStringLiteral("content_hash"), cloudkit::CKContentHash::ofBytes(n.bytes));
        o.insert(QStringLiteral("server_modified"), QStringLiteral("2026-12-28T10:00:00Z"));
    }
    return o;
}

FakeCloudService::Answer FakeCloudService::handle(const Seen &r)
{
    // The order matters. Tokens come first, needing no bearer token and working even under
    // serverError, so that an expired access token can be renewed; revoking is counted before the
    // access token is checked.
    if (r.path.startsWith("/oauth2/token"))
        return token(r);
    if (serverError)
        return error(500, QStringLiteral("internal"));
    if (r.path == "/2/auth/token/revoke") {
        ++revokeCount;
        Answer a;
        a.body = "null";
        return a;
    }
    const QByteArray auth = r.headers.value("authorization");
    if (expireAccess)
        return error(401, QStringLiteral("expired_access_token"));
    if (auth != "Bearer " + accessToken.toUtf8())
        return error(401, QStringLiteral("invalid_access_token"));
    // Calls that carry raw bytes in their body or answer put their JSON argument in this header;
    // the others send it as the body.
    if (r.headers.contains("dropbox-api-arg"))
        return content(r);
    return rpc(r);
}

FakeCloudService::Answer FakeCloudService::token(const Seen &r)
{
    const QUrlQuery form{QString::fromLatin1(r.body)};
    const QString grant = form.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded);
    auto tokens = [this](bool withRefresh) {
        QJsonObject o;
        o.insert(QStringLiteral("access_token"), accessToken);
        o.insert(QStringLiteral("token_type"), QStringLiteral("bearer"));
        o.insert(QStringLiteral("expires_in"), 14400);
        if (withRefresh)
            o.insert(QStringLiteral("refresh_token"), refreshToken);
        Answer a;
        a.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
        return a;
    };
    Answer refused;
    refused.status = 400;
    refused.body = R"({"error":"invalid_grant","error_description":"refused"})";
    if (grant == QLatin1String("refresh_token")) {
        ++refreshCount;
        if (refuseRefresh || form.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded) != refreshToken)
            return refused;
        // Makes a new token, so the old one fails the bearer check from here on. The change comes
        // before tokens(), which reads the current value; a refresh answer carries no new refresh
        // token.
        accessToken += QStringLiteral("-r");
        expireAccess = false;
        return tokens(false);
    }
    if (grant == QLatin1String("authorization_code")) {
        // The PKCE check: the challenge computed from this verifier has to equal the one the test
        // expects, and the code has to be the one issued.
        const QByteArray verifier = form.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded).toLatin1();
        if (form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded) != issuedCode
            || QString::fromLatin1(cloudkit::CKAuthHelper::challengeFor(verifier)) != expectedChallenge)
            return refused;
        return tokens(true);
    }
    return refused;
}

FakeCloudService::Answer FakeCloudService::rpc(const Seen &r)
{
    const QJsonObject arg = QJsonDocument::fromJson(r.body).object();
    const QString lower = arg.value(QStringLiteral("path")).toString().toLower();
    Answer a;
    if (r.path == "/2/files/list_folder" || r.path == "/2/files/list_folder/continue") {
        // An empty path is the root, which has no node and so skips the checks for existence and
        // kind.
        QString folder = lower;
        int offset = 0;
        if (r.path.endsWith("/continue")) {
            // A cursor is the folder and the next position joined by a bar, such as /docs|2, so
            // nothing about a listing is kept between calls.
            const QString cursor = arg.value(QStringLiteral("cursor")).toString();
            folder = cursor.section(QLatin1Char('|'), 0, 0);
            offset = cursor.section(QLatin1Char('|'), 1).toInt();
        } else if (!folder.isEmpty() && !tree.contains(folder)) {
            return error(409, QStringLiteral("path/not_found"));
        } else if (!folder.isEmpty() && !tree.value(folder).folder) {
            return error(409, QStringLiteral("path/not_folder"));
        }
        QStringList children;
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            // Compares the part before the last slash, which leaves direct children: /docs/a.pdf
            // has the parent /docs, and /a.pdf has an empty one, the root.
            if (it.key().section(QLatin1Char('/'), 0, -2) == folder)
                children << it.key();
        }
        QJsonArray entries;
        for (int i = offset; i < children.size() && i < offset + pageSize; ++i)
            entries.append(metadataOf(children[i]));
        QJsonObject o;
        o.insert(QStringLiteral("entries"), entries);
        // With 5 children and a pageSize of 2, offsets 0 and 2 report more (2 and 4 are below 5)
        // and offset 4 returns the last one (6 is not).
        o.insert(QStringLiteral("has_more"), offset + pageSize < children.size());
        o.insert(QStringLiteral("cursor"), folder + QLatin1Char('|') + QString::number(offset + pageSize));
        a.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
        return a;
    }
    if (r.path == "/2/files/get_metadata") {
        if (!tree.contains(lower))
            return error(409, QStringLiteral("path/not_found"));
        a.body = QJsonDocument(metadataOf(lower)).toJson(QJsonDocument::Compact);
        return a;
    }
    if (r.path == "/2/files/create_folder_v2") {
        if (tree.contains(lower))
            return error(409, QStringLiteral("path/conflict/folder"));
        addFolder(arg.value(QStringLiteral("path")).toString());
        QJsonObject m = metadataOf(lower);
        m.remove(QStringLiteral(".tag"));
        QJsonObject o;
        o.insert(QStringLiteral("metadata"), m);
        a.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
        return a;
    }
    a.status = 404;
    a.body = "{}";
    return a;
}

FakeCloudService::Answer FakeCloudService::content(const Seen &r)
{
    const QJsonObject arg = QJsonDocument::fromJson(r.headers.value("dropbox-api-arg")).object();
    Answer a;
    auto commit = [&](const QJsonObject &c, QByteArray bytes) -> Answer {
        // Truncated before storing, so when bytes are kept the reported size and hash are those of
        // the half, and a client can notice by comparing.
        if (keepHalfUploads)
            bytes.truncate(bytes.size() / 2);
        const QString path = c.value(QStringLiteral("path")).toString();
        if (insufficientSpace)
            return error(409, QStringLiteral("path/insufficient_space"));
        if (tree.contains(path.toLower()))
            return error(409, QStringLiteral("path/conflict/file"));
        if (discardBytes)
            tree.insert(path.toLower(), Node{path, false, {}, bytes.size()});
        else
            addFile(path, bytes);
        Answer done;
        done.body = QJsonDocument(metadataOf(path.toLower())).toJson(QJsonDocument::Compact);
        return done;
    };
    if (r.path == "/2/files/upload") {
        if (holdTransfers) {
            // The empty body makes toResponse() give no answer, and nothing is stored.
            a.hold = true;
            return a;
        }
        return commit(arg, r.body);
    }
    if (r.path == "/2/files/upload_session/start") {
        const QString id = QStringLiteral("session-%1").arg(m_nextSession++);
        m_sessions.insert(id, discardBytes ? QByteArray() : r.body);
        // Sizes are tracked apart from the bytes, because offsets must still add up when the bytes
        // are discarded.
        m_sessionSizes.insert(id, r.body.size());
        a.body = QJsonDocument(QJsonObject{{QStringLiteral("session_id"), id}}).toJson(QJsonDocument::Compact);
        return a;
    }
    if (r.path == "/2/files/upload_session/append_v2" || r.path == "/2/files/upload_session/finish") {
        const QJsonObject cursor = arg.value(QStringLiteral("cursor")).toObject();
        const QString id = cursor.value(QStringLiteral("session_id")).toString();
        if (!m_sessions.contains(id))
            return error(409, QStringLiteral("not_found"));
        // The offset must equal the bytes received so far: after a start of 4 bytes and an append
        // of 4, finish has to say 8.
        if (qint64(cursor.value(QStringLiteral("offset")).toDouble()) != m_sessionSizes.value(id))
            return error(409, QStringLiteral("incorrect_offset"));
        if (!discardBytes)
            m_sessions[id] += r.body;
        m_sessionSizes[id] += r.body.size();
        if (r.path.endsWith("/finish")) {
            // take() ends the session even if the commit is refused.
            const qint64 size = m_sessionSizes.take(id);
            Answer done = commit(arg.value(QStringLiteral("commit")).toObject(), m_sessions.take(id));
            if (discardBytes && done.status == 200) {
                const QString path = arg.value(QStringLiteral("commit")).toObject().value(QStringLiteral("path")).toString();
                // With bytes discarded, commit() saw an empty buffer and stored size 0; the true
                // size replaces it and the metadata is built again.
                tree[path.toLower()].size = size;
                done.body = QJsonDocument(metadataOf(path.toLower())).toJson(QJsonDocument::Compact);
            }
            return done;
        }
        a.body = "null";
        return a;
    }
    if (r.path == "/2/files/download") {
        const QString lower = arg.value(QStringLiteral("path")).toString().toLower();
        if (!tree.contains(lower) || tree.value(lower).folder)
            return error(409, QStringLiteral("path/not_found"));
        a.body = tree.value(lower).bytes;
        a.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
        a.headers.append(qMakePair(QByteArray("Dropbox-API-Result"), QJsonDocument(metadataOf(lower)).toJson(QJsonDocument::Compact)));
        a.cut = cutDownloads;
        a.hold = holdTransfers;
        return a;
    }
    a.status = 404;
    a.body = "{}";
    return a;
}

} // namespace qwtest
