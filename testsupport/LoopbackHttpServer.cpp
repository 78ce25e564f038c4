/*
 * Runs a tiny HTTP server inside a QThread, whose constructor blocks until run() has tried to bind
 * a port. On the server thread, a socket's bytes gather in a buffer until takeRequest() finds a
 * whole request; responseFor() then asks the handler, next the routes, and run()'s lambda writes
 * the result. Routes, handler and request record are shared with the calling threads under
 * m_mutex, while the sockets stay on the server thread. The destructor ends the event loop and
 * waits for the thread.
 */
#include "LoopbackHttpServer.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

namespace qwtest {

namespace {

// Takes one whole request, head and body, off the front of the buffer; false
// while it is incomplete.
bool takeRequest(QByteArray &buffer, LoopbackHttpServer::Request &request)
{
    // Heads are short: a large body is never scanned for their end.
    const qsizetype end = QByteArrayView(buffer).first(std::min<qsizetype>(buffer.size(), 65536)).indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes off
    // below.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    // The query is cut off: "/a?x=1" gives the path "/a", and a target without a question mark is
    // taken whole.
    request.path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                         : request.target.indexOf('?'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // With the head's end at 50 and a length of 10, 64 bytes are needed, 4 of them for the blank
    // line. Until then the buffer is left untouched, so the next call parses the head again from
    // the start.
    if (buffer.size() < end + 4 + length)
        return false;
    request.body = buffer.mid(end + 4, length);
    buffer.remove(0, end + 4 + length);
    return true;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    start();
    // Without this wait port() could still return 0, as run() sets it on the other thread.
    m_ready.acquire();
}

LoopbackHttpServer::LoopbackHttpServer(const QSslCertificate &certificate, const QSslKey &key)
    : m_certificate(certificate)
    , m_key(key)
{
    // The certificate must be in place before the thread starts, because run() picks TLS or plain
    // TCP by isTls().
    start();
    m_ready.acquire();
}

std::optional<LoopbackHttpServer::Identity> LoopbackHttpServer::makeSelfSignedIdentity(const QString &dir)
{
    const QString certPath = QDir(dir).filePath(QStringLiteral("loopback-cert.pem"));
    const QString keyPath = QDir(dir).filePath(QStringLiteral("loopback-key.pem"));
    const int rc = runTool(QStringLiteral("openssl"),
                           {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                            QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                            QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath});
    QFile certFile(certPath), keyFile(keyPath);
    if (rc != 0 || !certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The key algorithm given here has to match the rsa:2048 asked of openssl above.
    Identity identity{QSslCertificate(certFile.readAll(), QSsl::Pem), QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem)};
    if (identity.certificate.isNull() || identity.key.isNull())
        return std::nullopt;
    return identity;
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The server thread may be blocked in invokeMethod() on a context that lives on this thread,
    // and would then never get back to its event loop to quit. Hence the short waits with event
    // processing between them: one unbounded wait() could deadlock.
    quit();
    // A handler call waiting for this thread is let through meanwhile.
    while (!wait(10))
        if (m_hasContext)
            QCoreApplication::processEvents();
}

QString LoopbackHttpServer::url(const QString &target) const
{
    // The target is filled in last, so an escape in it such as %20 is not taken for a place
    // marker.
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(isTls() ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port)
        .arg(target);
}

void LoopbackHttpServer::setRoute(const QByteArray &target, const Response &response)
{
    QMutexLocker lock(&m_mutex);
    m_routes.insert(target, response);
}

void LoopbackHttpServer::setRoute(const QByteArray &target, int status, const QByteArray &body,
                                  const QByteArray &contentType)
{
    Response r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    setRoute(target, r);
}

void LoopbackHttpServer::setHandler(Handler handler, QObject *context)
{
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
    m_handlerContext = context;
    // Kept apart from the pointer, which turns null when the context is destroyed: the flag still
    // tells that case from a handler set without a context.
    m_hasContext = context != nullptr;
}

void LoopbackHttpServer::clearRoutes()
{
    QMutexLocker lock(&m_mutex);
    m_routes.clear();
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<QByteArray> LoopbackHttpServer::requestedPaths() const
{
    QList<QByteArray> paths;
    for (const Request &r : requests())
        paths << r.path;
    return paths;
}

void LoopbackHttpServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

QByteArray LoopbackHttpServer::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 409: return "Conflict";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

LoopbackHttpServer::Response LoopbackHttpServer::responseFor(const Request &request)
{
    Handler handler;
    QPointer<QObject> context;
    bool hasContext = false;
    {
        // Copies are taken so that the lock is free while the handler runs; a handler calling
        // setRoute() or requests() would otherwise deadlock on the mutex.
        QMutexLocker lock(&m_mutex);
        handler = m_handler;
        context = m_handlerContext;
        hasContext = m_hasContext;
    }
    if (handler) {
        std::optional<Response> answer;
        // Without a context the handler runs right here on the server thread. With a live one it
        // runs on the context's thread while this thread blocks, which needs that thread to
        // process events. If the context is gone the handler is skipped and the routes answer.
        if (!hasContext)
            answer = handler(request);
        else if (context)
            QMetaObject::invokeMethod(
                context.data(), [&] { answer = handler(request); }, Qt::BlockingQueuedConnection);
        // The handler keeps its own record: bodies can be large.
        if (answer)
            return *answer;
    }
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    // The full target wins over the path: "/a?x=1" is looked up as such first, then as "/a". A
    // request that matches neither is still recorded.
    if (m_routes.contains(request.target))
        return m_routes.value(request.target);
    if (m_routes.contains(request.path))
        return m_routes.value(request.path);
    Response missing;
    missing.status = 404;
    missing.body = "no such file";
    return missing;
}

void LoopbackHttpServer::run()
{
    std::unique_ptr<QTcpServer> owned;
    if (isTls()) {
        auto tls = std::make_unique<QSslServer>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(m_certificate);
        config.setPrivateKey(m_key);
        tls->setSslConfiguration(config);
        owned = std::move(tls);
    } else {
        owned = std::make_unique<QTcpServer>();
    }
    QTcpServer &server = *owned;
    // Port 0 lets the system choose a free one, which is read back on the next line.
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    // This signal comes once a connection is in the pending queue, which for QSslServer is after
    // the TLS handshake.
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this, &server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            // A request may arrive over several readyRead signals, so the buffer is shared with
            // the lambda and lives as long as its connection.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                Request request;
                if (!takeRequest(*buffer, request))
                    return;
                buffer->clear();
                const Response r = responseFor(request);
                if (r.noAnswer)
                    return;
                // A 10-byte body announced as 20 leaves the client waiting for 10 more bytes when
                // the connection closes.
                QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status)
                                  + "\r\nContent-Length: "
                                  + QByteArray::number(r.announcedLength < 0 ? r.body.size() : r.announcedLength)
                                  + "\r\nConnection: close\r\n";
                for (const auto &h : r.headers)
                    head += h.first + ": " + h.second + "\r\n";
                // A HEAD request gets the same head, length included, but no body.
                socket->write(head + "\r\n" + (request.method == "HEAD" ? QByteArray() : r.body));
                socket->flush();
                if (!r.hold)
                    socket->disconnectFromHost();
            });
        }
    });
    // Released only after the port is stored and the signal connected, so the constructor returns
    // to a server ready for clients.
    m_ready.release();
    exec();
}

} // namespace qwtest
