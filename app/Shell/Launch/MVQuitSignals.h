#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, kill, a closed terminal) end the
// program as Quit does, without asking. The handler only writes the signal's
// number into a pipe; the main loop reads it and calls the receiver.

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class MVQuitSignals : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(int signal)>;

    // One at a time: a second one installs nothing.
    explicit MVQuitSignals(Receiver receiver, QObject *parent = nullptr);
    ~MVQuitSignals() override;

    bool isInstalled() const { return m_installed; }
    // The signals caught.
    static QList<int> signalNumbers();

private:
    void readPipe();

    Receiver m_receiver;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_read = -1;
    bool m_installed = false;
};
