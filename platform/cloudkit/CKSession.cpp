/*
 * Keeps one account's token pair in memory and on disk, and renews or revokes it over the network.
 * The constructor loads the pair; setTokens, unlinkAll and a refused refresh change it, and each
 * then announces the change through postStateChanged. Concurrent refreshes share one request
 * through m_refreshWaiters, whose callbacks run after the tokens have been updated. Token-bearing
 * requests are built by request(), which turns redirects off, and the address is checked before a
 * token is sent from here.
 */
#include "CKSession.h"

#include "CKLog.h"
#include "CKReply.h"

#include "notifications/NotificationCenter.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

#include <sys/stat.h>

namespace cloudkit {

const QString CKSession::AuthStateChangedNotification = QStringLiteral("CKAuthHelperStateChangedNotification");

namespace {
std::unique_ptr<CKSession> &sharedSlot()
{
    // Created on first use and empty until setSharedSession is called, so sharedSession() may
    // return null.
    static std::unique_ptr<CKSession> slot;
    return slot;
}
} // namespace

CKSession::CKSession(const CKSettings &settings, const QString &tokenFile, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_tokenFile(tokenFile.isEmpty() ? defaultTokenFilePath() : tokenFile)
    , m_network(new QNetworkAccessManager(this))
{
    // The service never redirects its API; a redirect could carry the token elsewhere.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    loadTokens();
}

CKSession::~CKSession() = default;

CKSession *CKSession::sharedSession()
{
    return sharedSlot().get();
}

void CKSession::setSharedSession(std::unique_ptr<CKSession> session)
{
    sharedSlot() = std::move(session);
}

QString CKSession::defaultTokenFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/cloudkit/tokens.json");
}

QNetworkRequest CKSession::request(const QUrl &url) const
{
    QNetworkRequest r(url);
    r.setTransferTimeout(m_settings.transferTimeoutMs);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return r;
}

bool CKSession::canReachWebsite(int timeoutMs) const
{
    const QUrl url = m_settings.contactURL();
    if (!CKSettings::isAcceptableAddress(url))
        return false;
    QNetworkRequest r(url);
    r.setTransferTimeout(timeoutMs);
    // This request carries no token, so unlike the others it may follow redirects, though not from
    // https down to http.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(r);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out restarts whenever bytes move, so a trickling answer could outlast it.
    // This timer bounds the whole wait: 10500 ms for the default 10000. With the loop as its
    // context it dies with the loop.
    QTimer::singleShot(timeoutMs + 500, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A reply still running when the loop ends counts as no answer, even if its status has already
    // come.
    const bool answered = reply->isFinished() && replyStatus(reply) > 0;
    logAnswer(QStringLiteral("contact"), replyStatus(reply), QString());
    reply->abort();
    reply->deleteLater();
    return answered;
}

void CKSession::authorize(QNetworkRequest &request) const
{
    request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
}

void CKSession::loadTokens()
{
    QFile file(m_tokenFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A missing file, or one that is not a JSON object, leaves both tokens empty, and the session
    // starts unlinked.
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    m_accessToken = o.value(QLatin1String("access_token")).toString();
    m_refreshToken = o.value(QLatin1String("refresh_token")).toString();
}

bool CKSession::saveTokens()
{
    const QFileInfo info(m_tokenFile);
    QDir().mkpath(info.absolutePath());
    ::chmod(QFile::encodeName(info.absolutePath()).constData(), 0700);
    // The data goes to a temporary file that replaces the old one only in commit(), so a failed
    // save leaves the former tokens on disk.
    QSaveFile file(m_tokenFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner only, before a single byte is written.
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        return false;
    }
    QJsonObject o;
    o.insert(QLatin1String("access_token"), m_accessToken);
    o.insert(QLatin1String("refresh_token"), m_refreshToken);
    file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    // commit() also fails if an earlier write did, which is why the result of write() is not
    // tested.
    return file.commit();
}

void CKSession::forgetTokens()
{
    // Posts nothing itself; the callers announce the change once the tokens are gone.
    m_accessToken.clear();
    m_refreshToken.clear();
    QFile::remove(m_tokenFile);
}

void CKSession::postStateChanged()
{
    // Must run after the tokens have changed: receivers may ask isLinked() at once.
    emit linkChanged(isLinked());
    cocoa::NotificationCenter::defaultCenter().postNotificationName(AuthStateChangedNotification, this);
}

bool CKSession::setTokens(const QString &accessToken, const QString &refreshToken)
{
    m_accessToken = accessToken;
    if (!refreshToken.isEmpty())
        m_refreshToken = refreshToken;
    const bool saved = saveTokens();
    if (!saved)
        qCWarning(lcCloudkit) << "token file could not be written";
    // Sent even when saving failed, because the tokens in memory are in force. A successful
    // refresh passes here too, so receivers can be told "linked" while already linked.
    postStateChanged();
    return saved;
}

void CKSession::unlinkAll()
{
    // The revoke has to be built before forgetTokens(), since authorize() reads the access token.
    // With only a refresh token left, no revoke is sent.
    if (!m_accessToken.isEmpty() && CKSettings::isAcceptableAddress(m_settings.apiBase)) {
        QNetworkRequest r = request(m_settings.apiURL(QStringLiteral("/2/auth/token/revoke")));
        authorize(r);
        QNetworkReply *reply = m_network->post(r, QByteArray());
        // The handler uses the reply alone and nothing of the session, whose tokens are cleared by
        // the time it runs.
        connect(reply, &QNetworkReply::finished, reply, [reply] {
            logAnswer(QStringLiteral("auth/token/revoke"), replyStatus(reply), QString());
            reply->deleteLater();
        });
    }
    // Taken before the tokens go, so unlinking a session that was not linked announces nothing.
    const bool was = isLinked();
    forgetTokens();
    if (was)
        postStateChanged();
}

void CKSession::refreshAccessToken(RefreshDone done)
{
    // The two early failures call `done` before this method returns; otherwise it is called later,
    // from the reply's handler. Callers must cope with both.
    if (m_refreshToken.isEmpty()) {
        CKError e;
        e.kind = CKError::NotLinked;
        e.endpoint = QStringLiteral("oauth2/token");
        done(e);
        return;
    }
    if (!CKSettings::isAcceptableAddress(m_settings.tokenURL())) {
        CKError e;
        e.kind = CKError::Settings;
        e.endpoint = QStringLiteral("oauth2/token");
        done(e);
        return;
    }
    // The first waiter starts the request and later ones only queue: three calls during one
    // refresh make one POST and three callbacks.
    m_refreshWaiters.push_back(std::move(done));
    if (m_refreshWaiters.size() > 1)
        return;

    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), m_refreshToken);
    form.addQueryItem(QStringLiteral("client_id"), m_settings.appKey);
    if (!m_settings.appSecret.isEmpty())
        form.addQueryItem(QStringLiteral("client_secret"), m_settings.appSecret);
    QNetworkRequest r = request(m_settings.tokenURL());
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = m_network->post(r, formBody(form));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        CKAnswer answer = readAnswer(reply, QStringLiteral("oauth2/token"));
        const QString token = answer.json.value(QLatin1String("access_token")).toString();
        // A success without a token must not reach setTokens, which would overwrite the access
        // token with an empty one.
        if (!answer.error.isError() && token.isEmpty()) {
            answer.error.kind = CKError::BadAnswer;
            answer.error.endpoint = QStringLiteral("oauth2/token");
        }
        // Only a 4xx drops the link. After a 503, a time-out or an unreadable answer the tokens
        // stay, and the waiters get that error unchanged.
        if (!answer.error.isError()) {
            setTokens(token, answer.json.value(QLatin1String("refresh_token")).toString());
        } else if (answer.error.kind == CKError::Service && answer.error.httpStatus >= 400
                   && answer.error.httpStatus < 500) {
            // The grant is gone: sign in again.
            forgetTokens();
            postStateChanged();
            answer.error.kind = CKError::NotLinked;
        }
        // The list is emptied before the callbacks run, so one that asks for another refresh
        // starts a new request instead of growing the list being walked.
        auto waiters = std::move(m_refreshWaiters);
        m_refreshWaiters.clear();
        for (auto &w : waiters)
            w(answer.error);
    });
}

} // namespace cloudkit
