#pragma once
// The link to one account: the settings, the network access and the tokens.
// The tokens live in a file of their own (mode 0600), never in the settings,
// and are never logged, shown or put in an address.

#include "CKError.h"
#include "CKSettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkRequest;

namespace cloudkit {

class CKSession : public QObject {
    Q_OBJECT
public:
    // Posted on the default notification centre whenever the link changes
    // (signed in, unlinked, sign-in given up or refused).
    static const QString AuthStateChangedNotification;

    // `tokenFile` empty: "cloudkit/tokens.json" in the application data folder.
    explicit CKSession(const CKSettings &settings, const QString &tokenFile = QString(),
                       QObject *parent = nullptr);
    ~CKSession() override;

    static CKSession *sharedSession();
    // Takes ownership; replaces (and deletes) the former shared session.
    static void setSharedSession(std::unique_ptr<CKSession> session);

    const CKSettings &settings() const { return m_settings; }
    QNetworkAccessManager *network() const { return m_network; }
    QString tokenFilePath() const { return m_tokenFile; }
    static QString defaultTokenFilePath();

    bool isLinked() const { return !m_accessToken.isEmpty() || !m_refreshToken.isEmpty(); }
    // Revokes the access token at the service (answer not awaited), forgets
    // the tokens and removes their file.
    void unlinkAll();

    // Stores a new pair (an empty refresh token keeps the old one). False
    // when the token file could not be written; the tokens are kept in
    // memory for this run all the same.
    bool setTokens(const QString &accessToken, const QString &refreshToken);
    // Puts the bearer token on a request of the kit.
    void authorize(QNetworkRequest &request) const;

    // One refresh at a time; callers during a refresh wait for its outcome.
    // A refused refresh unlinks the session (tokens and file gone) and
    // reports NotLinked; a network failure keeps the link.
    using RefreshDone = std::function<void(const CKError &error)>;
    void refreshAccessToken(RefreshDone done);

    // Whether the service's website answers its "/contact" page at all (any
    // HTTP status counts). Synchronous: waits at most `timeoutMs` with user
    // input held back meanwhile.
    bool canReachWebsite(int timeoutMs = 10000) const;

    // A prepared request to the service with the kit's time limit.
    QNetworkRequest request(const QUrl &url) const;

signals:
    void linkChanged(bool linked);

private:
    void loadTokens();
    bool saveTokens();
    void forgetTokens();
    void postStateChanged();

    CKSettings m_settings;
    QString m_tokenFile;
    QNetworkAccessManager *m_network = nullptr;
    QString m_accessToken;
    QString m_refreshToken;
    std::vector<RefreshDone> m_refreshWaiters;
};

} // namespace cloudkit
