#pragma once
// One running program per user: the first one listens on a local socket in
// the user's runtime folder (mode 0700); a later one hands its files (or a
// request to show the window) over it and ends. Only connections from the
// same user are heard.

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;

class MVInstanceChannel : public QObject {
    Q_OBJECT
public:
    // Files (absolute paths, in order; empty: show the running window).
    using Receiver = std::function<void(const QStringList &files)>;

    explicit MVInstanceChannel(QObject *parent = nullptr);
    ~MVInstanceChannel() override;

    // The socket's path for this user.
    static QString socketPath();
    // Hands the files to a running program; true when one took them.
    static bool sendToRunningInstance(const QStringList &files, int timeoutMs = 3000);
    // Starts listening; false when the socket cannot be made.
    bool listen(Receiver receiver);
    // The socket this program listens on, removed (at its end: the channel
    // itself is not destroyed then).
    static void removeListeningSocket();

private:
    void acceptConnection();
    static QString &listeningPath();

    std::unique_ptr<QLocalServer> m_server;
    Receiver m_receiver;
};
