/*
 * Runs one browser sign-in at a time as a small state machine: Idle, Waiting for the browser,
 * Exchanging the code. authenticate() opens a local listener and then the browser; the redirect
 * comes back through onConnection() and onRequest(), which hands the code to exchange() for the
 * tokens. The verifier and the state token are made afresh for a sign-in and tie these steps
 * together. An answer, a failure or a timeout goes through end(), which resets with cancel() and
 * then reports; cancel() alone reports nothing.
 */
#include "CKAuthHelper.h"

#include "CKLog.h"
#include "CKReply.h"
#include "CKSession.h"

#include "notifications/NotificationCenter.h"
#include "workspace/Workspace.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace cloudkit {

namespace {

// Gives URL-safe text, not the raw bytes: 3 bytes become 4 characters, so 24 bytes give 32. The
// text goes into a query string as it is, hence no padding.
QByteArray randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator *g = QRandomGenerator::system();
    for (char &c : raw)
        c = char(g->bounded(256));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// ORs the differences of all bytes together instead of stopping at the first one, so the time
// taken does not tell how much of a guess matched. Empty input never matches, so a cleared state
// token cannot equal a missing "state" parameter.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

CKAuthHelper::CKAuthHelper(CKSession *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { end(Outcome::TimedOut); });
}

CKAuthHelper::~CKAuthHelper() = default;

CKAuthHelper *CKAuthHelper::sharedAuthHelper()
{
    // The helper is a child of its session and dies with it, which clears this pointer. That also
    // covers a new session that happens to get the old one's address, where comparing `over` alone
    // would see no change.
    static QPointer<CKAuthHelper> helper;
    static CKSession *over = nullptr;
    CKSession *session = CKSession::sharedSession();
    if (!session)
        return nullptr;
    if (!helper || over != session) {
        delete helper.data();
        helper = new CKAuthHelper(session, session);
        over = session;
    }
    return helper;
}

QByteArray CKAuthHelper::makeVerifier()
{
    // 48 random bytes: 64 characters, inside the 43..128 that PKCE allows.
    return randomToken(48);
}

QByteArray CKAuthHelper::challengeFor(const QByteArray &verifier)
{
    // Hashes the verifier's text, not the random bytes behind it, since the text is what
    // exchange() sends later. The 32-byte digest becomes 43 characters.
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool CKAuthHelper::authenticate()
{
    // Drops a sign-in still under way, with its listener and secrets, before new ones are made. It
    // emits no finished() for the old one.
    cancel();
    const CKSettings &s = m_session->settings();
    m_problem = s.problem();
    if (!m_problem.isEmpty()) {
        qCWarning(lcCloudkit).noquote() << "sign-in:" << m_problem;
        return false;
    }
    m_server = new QTcpServer(this);
    // QHostAddress takes a numeric address and does no name lookup, so "localhost" has to be
    // turned into one here. Listening comes before the browser opens, so the redirect cannot
    // arrive at a closed port.
    if (!m_server->listen(QHostAddress(s.redirect.host() == QLatin1String("localhost")
                                           ? QStringLiteral("127.0.0.1") : s.redirect.host()),
                          quint16(s.redirect.port()))) {
        m_problem = QStringLiteral("cannot listen on the redirect address");
        qCWarning(lcCloudkit).noquote() << "sign-in:" << m_problem;
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &CKAuthHelper::onConnection);

    m_verifier = makeVerifier();
    m_stateToken = randomToken(24);
    QUrl url = s.authorizeURL();
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    q.addQueryItem(QStringLiteral("client_id"), s.appKey);
    q.addQueryItem(QStringLiteral("redirect_uri"), s.redirect.toString(QUrl::FullyEncoded));
    q.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challengeFor(m_verifier)));
    q.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    q.addQueryItem(QStringLiteral("token_access_type"), QStringLiteral("offline"));
    q.addQueryItem(QStringLiteral("state"), QString::fromLatin1(m_stateToken));
    url.setQuery(QString::fromLatin1(formBody(q)));
    m_authorizeURL = url;
    // Set before the browser opens, because onRequest() answers 404 in any other state.
    m_state = State::Waiting;
    m_timeout.start(s.signInTimeoutMs);
    // Unlike the two earlier failures, this one goes through end(), so finished(Failed) is emitted
    // before false is returned.
    if (!cocoa::Workspace::sharedWorkspace().openURL(url)) {
        m_problem = QStringLiteral("the browser could not be opened");
        end(Outcome::Failed);
        return false;
    }
    return true;
}

// Resets to Idle without a signal. m_problem and m_authorizeURL stay readable afterwards. A token
// request in flight is not aborted; an answer that lands while the state is Idle is dropped by the
// check in exchange().
void CKAuthHelper::cancel()
{
    m_timeout.stop();
    if (m_server) {
        m_server->close();
        // Deferred, because this can run inside onRequest(), called by a socket that the server
        // owns as a child.
        m_server->deleteLater();
        m_server = nullptr;
    }
    m_state = State::Idle;
    m_verifier.clear();
    m_stateToken.clear();
}

void CKAuthHelper::onConnection()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied
    // here.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequest(socket); });
    }
}

void CKAuthHelper::onRequest(QTcpSocket *socket)
{
    // Only the request line and headers matter; a browser sends no body here.
    if (socket->property("qwAnswered").toBool())
        return;
    // A request may arrive in pieces, so what has been read so far is kept on the socket itself
    // until the blank line that ends the headers. The size limit stops a peer that never sends
    // that line from growing the buffer without end.
    QByteArray head = socket->property("qwHead").toByteArray() + socket->readAll();
    if (head.size() > 16384) {
        answerBrowser(socket, 400, QStringLiteral("Bad request."));
        return;
    }
    socket->setProperty("qwHead", head);
    if (!head.contains("\r\n\r\n"))
        return;
    // "GET /cb?code=x HTTP/1.1" splits into three parts; the middle one is the target with its
    // query.
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    if (line.size() < 3 || line[0] != "GET") {
        answerBrowser(socket, 400, QStringLiteral("Bad request."));
        return;
    }
    const QUrl target(QString::fromLatin1(line[1]));
    // A browser asks for "/" when the address has no path, so an empty path in the settings must
    // match that. Other requests, such as one for an icon, get 404 and leave the sign-in waiting.
    const QString wanted = m_session->settings().redirect.path().isEmpty() ? QStringLiteral("/")
                                                                             : m_session->settings().redirect.path();
    if (target.path() != wanted || m_state != State::Waiting) {
        answerBrowser(socket, 404, QStringLiteral("Not found."));
        return;
    }
    const QUrlQuery q(target);
    const QByteArray state = q.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toLatin1();
    if (!sameSecret(state, m_stateToken)) {
        // Not our sign-in (or forged): refuse and keep waiting for ours.
        qCWarning(lcCloudkit) << "sign-in: an answer with a wrong state was refused";
        answerBrowser(socket, 400, QStringLiteral("This sign-in answer was refused."));
        return;
    }
    const QString code = q.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // Reached only with the right state token, so a missing code is a real answer to this sign-in,
    // such as the user declining, and ends it as Refused.
    if (code.isEmpty()) {
        answerBrowser(socket, 200, QStringLiteral("Sign-in was not completed. You can close this window."));
        logAnswer(QStringLiteral("oauth2/authorize"), 0, q.queryItemValue(QStringLiteral("error")).left(64));
        end(Outcome::Refused);
        return;
    }
    answerBrowser(socket, 200, QStringLiteral("Signed in. You can close this window and return to Quireworks."));
    exchange(code);
}

void CKAuthHelper::answerBrowser(QTcpSocket *socket, int status, const QString &text)
{
    // Set first, so that further data on this socket is ignored by onRequest() and no second
    // answer is written.
    socket->setProperty("qwAnswered", true);
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Quireworks</title></head>"
                            "<body><p>" + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n"
                  "Content-Type: text/html; charset=utf-8\r\n"
                  "Cache-Control: no-store\r\n"
                  "Connection: close\r\n"
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Closes once the written data has gone out; the disconnected signal then deletes the socket.
    socket->disconnectFromHost();
}

void CKAuthHelper::exchange(const QString &code)
{
    // From here a second redirect gets 404, so a code is exchanged once. The timeout keeps running
    // and covers this step as well.
    m_state = State::Exchanging;
    if (m_server) {
        // Only closed, not deleted: the socket being answered belongs to the server, and end()
        // deletes both later through cancel().
        m_server->close();
    }
    const CKSettings &s = m_session->settings();
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("client_id"), s.appKey);
    // Must be the same text as in the authorisation request, since the token service compares the
    // two.
    form.addQueryItem(QStringLiteral("redirect_uri"), s.redirect.toString(QUrl::FullyEncoded));
    form.addQueryItem(QStringLiteral("code_verifier"), QString::fromLatin1(m_verifier));
    if (!s.appSecret.isEmpty())
        form.addQueryItem(QStringLiteral("client_secret"), s.appSecret);
    QNetworkRequest r = m_session->request(s.tokenURL());
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = m_session->network()->post(r, formBody(form));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A timeout or cancel() may have ended the sign-in while the request ran; its tokens must
        // then not be stored.
        if (m_state != State::Exchanging)
            return;
        const CKAnswer answer = readAnswer(reply, QStringLiteral("oauth2/token"));
        const QString access = answer.json.value(QLatin1String("access_token")).toString();
        if (answer.error.isError() || access.isEmpty()) {
            end(answer.error.isNetwork() ? Outcome::Failed : Outcome::Refused);
            return;
        }
        m_session->setTokens(access, answer.json.value(QLatin1String("refresh_token")).toString());
        end(Outcome::Linked);
    });
}

// Resets first and emits last, so a receiver of finished() finds the helper Idle and can call
// authenticate() again at once.
void CKAuthHelper::end(Outcome outcome)
{
    cancel();
    // setTokens posted the change already when linked.
    if (outcome != Outcome::Linked)
        cocoa::NotificationCenter::defaultCenter().postNotificationName(CKSession::AuthStateChangedNotification,
                                                                          m_session);
    emit finished(outcome);
}

} // namespace cloudkit
