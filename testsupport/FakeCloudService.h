#pragma once
// A fake of the cloud service on 127.0.0.1 for the cloud tests: an in-memory
// tree behind the HTTP API v2 endpoints the kit calls, with switches for the
// failures the kit must report. Served by a loopback server in a thread of
// its own; the requests are answered on the test's thread, so the tree and the
// switches need no locks.

#include "LoopbackHttpServer.h"

#include "cloudkit/CKSettings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QJsonObject>

#include <functional>

namespace qwtest {

class FakeCloudService : public QObject {
public:
    struct Node {
        QString display;
        bool folder = false;
        QByteArray bytes;
        qint64 size = -1; // when the bytes were not kept
    };
    using Seen = LoopbackHttpServer::Request;

    FakeCloudService();
    ~FakeCloudService() override;

    QString base() const;
    // Every address pointed at this fake; the redirect goes to a free port of its own.
    cloudkit::CKSettings settings(int transferTimeoutMs) const;
    static quint16 freeLocalPort();
    quint16 port() const { return m_server.port(); }

    void addFolder(const QString &path);
    void addFile(const QString &path, const QByteArray &bytes);
    bool has(const QString &path) const { return tree.contains(path.toLower()); }
    QByteArray bytesOf(const QString &path) const { return tree.value(path.toLower()).bytes; }

    QList<QByteArray> seenPaths() const;
    QList<Seen> seen;

    // The tree, keyed by lower-case path ("/a/b.pdf"); the root is implicit.
    QMap<QString, Node> tree;
    int pageSize = 2;

    QString accessToken = QStringLiteral("fake-access-token-7f3a");
    QString refreshToken = QStringLiteral("fake-refresh-token-91c2");
    // Sign-in: the code the fake's "browser" hands out, and the challenge
    // the authorisation address carried.
    QString issuedCode = QStringLiteral("fake-code-55");
    QString expectedChallenge;

    // Switches.
    bool expireAccess = false;   // 401 expired_access_token until refreshed
    bool refuseRefresh = false;  // refresh grant answers 400 invalid_grant
    bool insufficientSpace = false;
    bool serverError = false;    // 500 on every API call
    bool cutDownloads = false;   // half the body, then the connection closes
    bool holdTransfers = false;  // uploads get no answer, downloads send half and stall
    bool keepHalfUploads = false; // an upload keeps only its first half, as a cut transfer would
    // Uploads keep only their size (large-file tests), and requests keep no body.
    bool discardBytes = false;
    int refreshCount = 0;
    int revokeCount = 0;

private:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool hold = false;
        bool cut = false;
    };

    LoopbackHttpServer::Response serve(Seen request);
    Answer handle(const Seen &request);
    Answer rpc(const Seen &request);
    Answer content(const Seen &request);
    Answer token(const Seen &request);
    QJsonObject metadataOf(const QString &lower) const;
    static Answer error(int status, const QString &summary);
    static LoopbackHttpServer::Response toResponse(const Answer &answer);

    LoopbackHttpServer m_server;
    QMap<QString, QByteArray> m_sessions;
    QMap<QString, qint64> m_sessionSizes;
    int m_nextSession = 1;
};

} // namespace qwtest
