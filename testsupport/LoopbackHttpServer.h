#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for network tests, in a thread of its
// own so that blocking calls under test cannot serve it by accident. Routes are
// scripted per request target, or a handler answers; every request the routes
// answer is recorded with its body. Unknown targets get 404. Nothing listens beyond the
// loopback address.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QThread>

#include <functional>
#include <optional>

namespace qwtest {

class LoopbackHttpServer : public QThread {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        // Extra header lines, e.g. {"Location", "/other"}.
        QList<QPair<QByteArray, QByteArray>> headers;
        // Content-Length announced; -1 announces the body's own length. A
        // larger value makes a transfer that is cut short.
        qsizetype announcedLength = -1;
        // The connection stays open after what was written: a stalled transfer.
        bool hold = false;
        // Nothing is written at all and the connection stays open.
        bool noAnswer = false;
    };
    struct Request {
        QByteArray method;
        QByteArray target; // path with its query, as sent
        QByteArray path;   // without the query
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    // Answers a request before the routes are looked at; nullopt leaves it
    // to them.
    using Handler = std::function<std::optional<Response>(const Request &)>;

    LoopbackHttpServer();
    // Serves HTTPS with the certificate and key.
    LoopbackHttpServer(const QSslCertificate &certificate, const QSslKey &key);
    ~LoopbackHttpServer() override;

    // A self-signed certificate for 127.0.0.1 made by the openssl tool in
    // `dir`; none when the tool is missing. Clients trust it by adding it to
    // their CA certificates.
    struct Identity {
        QSslCertificate certificate;
        QSslKey key;
    };
    static std::optional<Identity> makeSelfSignedIdentity(const QString &dir);

    quint16 port() const { return m_port; }
    bool isTls() const { return !m_certificate.isNull(); }
    // "http://127.0.0.1:<port><target>" ("https" when serving TLS).
    QString url(const QString &target) const;

    // The answer for a target: matched first with its query, then by path.
    void setRoute(const QByteArray &target, const Response &response);
    void setRoute(const QByteArray &target, int status, const QByteArray &body,
                  const QByteArray &contentType = "text/xml");
    void clearRoutes();
    // With a context the handler runs on the context's thread (the server's
    // thread waits for it), so a fake may keep its state there without locks.
    void setHandler(Handler handler, QObject *context = nullptr);

    QList<Request> requests() const;
    QList<QByteArray> requestedPaths() const;
    void clearRequests();

    static QByteArray reasonPhrase(int status);

protected:
    void run() override;

private:
    Response responseFor(const Request &request);

    mutable QMutex m_mutex;
    QMap<QByteArray, Response> m_routes;
    Handler m_handler;
    QPointer<QObject> m_handlerContext;
    bool m_hasContext = false;
    QList<Request> m_requests;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QSemaphore m_ready;
    quint16 m_port = 0;
};

} // namespace qwtest
