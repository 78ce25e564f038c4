#pragma once
// Sign-in by OAuth 2 with PKCE (S256): the authorisation address opens in the
// browser, a listener on the loopback redirect address takes the answer,
// checks its state and exchanges the code with the verifier for an access and
// a refresh token. No secret is needed. Gives up after the settings' time.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace cloudkit {

class CKSession;

class CKAuthHelper : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Waiting, Exchanging };
    enum class Outcome { Linked, Refused, TimedOut, Failed };

    explicit CKAuthHelper(CKSession *session, QObject *parent = nullptr);
    ~CKAuthHelper() override;

    // Over the shared session (made again when that session changes).
    static CKAuthHelper *sharedAuthHelper();

    // Opens the listener and the browser. False when sign-in cannot start:
    // the settings are incomplete, or the redirect address cannot be listened
    // on (`problem()` says which). A running sign-in starts over.
    bool authenticate();
    void cancel();
    State state() const { return m_state; }
    QString problem() const { return m_problem; }
    // The address opened in the browser (empty before authenticate).
    QUrl authorizeURL() const { return m_authorizeURL; }

    static QByteArray makeVerifier();
    // base64url(SHA-256(verifier)) without padding.
    static QByteArray challengeFor(const QByteArray &verifier);

signals:
    void finished(cloudkit::CKAuthHelper::Outcome outcome);

private:
    void onConnection();
    void onRequest(QTcpSocket *socket);
    void answerBrowser(QTcpSocket *socket, int status, const QString &text);
    void exchange(const QString &code);
    void end(Outcome outcome);

    CKSession *m_session;
    QTcpServer *m_server = nullptr;
    QTimer m_timeout;
    State m_state = State::Idle;
    QString m_problem;
    QByteArray m_verifier;
    QByteArray m_stateToken;
    QUrl m_authorizeURL;
};

} // namespace cloudkit
