#pragma once
// The program's end of the OCR task protocol: listens on a private socket
// for the OCR server it spawned itself, reads the server's reports and hands
// them to its delegate, and a watchdog replaces a server that died or hangs.

#include "MVOCRMessages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/types.h>

class MVTaskMonitorDelegate {
public:
    virtual ~MVTaskMonitorDelegate() = default;
    // On the monitor thread.
    virtual void monitoredOneOCRTaskDidUpdated(const MVIPCMsg_OCRTaskReply_t &reply) = 0;
    // On the watchdog thread, before a new server is started.
    virtual void monitoredOCRServerAborted() = 0;
};

class MVTaskMonitor {
public:
    static MVTaskMonitor *sharedMonitor();
    ~MVTaskMonitor();

    // Starts the monitor thread (listening) unless it runs.
    void startMonitorOCR();
    // Closes both sockets, ends the monitor thread and starts a new one.
    void restartOCRMonitor();
    // Spawns "<program> -ocrserver"; false when it cannot be started or
    // servers kept dying before announcing themselves.
    bool startServer();
    // At quit: kills the spawned server while it is our child running our
    // program, and reaps it.
    void killServer();
    // Ends the threads and the server (tests).
    void stop();

    static bool isOCRMonitorReady();
    // The pid the server announced itself with; -1 before.
    static pid_t ocrServerPid();
    pid_t spawnedPid() const { return m_spawned.load(); }
    // Servers that ended before announcing themselves, in a row.
    int earlyDeaths() const { return m_earlyDeaths.load(); }
    // Whether requests may go to the server now.
    static bool canSendToServer();

    void setDelegate(MVTaskMonitorDelegate *delegate) { m_delegate.store(delegate); }
    MVTaskMonitorDelegate *delegate() const { return m_delegate.load(); }

    // One write of the whole message to the server; false when not sent.
    bool sendMessage(const QByteArray &bytes);

    // The program and environment the server is spawned with (tests); the
    // running program and its environment unless set.
    void setServerProgram(const QString &program, const QStringList &environment = {});
    // The watchdog's period (2 s unless set).
    void setWatchdogInterval(int milliseconds) { m_watchdogInterval.store(milliseconds); }

private:
    MVTaskMonitor() = default;
    void threadMonitor();
    void threadOCRRestarter();
    void handleMessage(int32_t code, const char *message, size_t dropped);
    bool waitStopped(std::unique_lock<std::mutex> &lock, int milliseconds);
    void closeSockets();
    bool reapSpawned();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopMonitor = false;
    bool m_stopAll = false;
    std::thread m_monitor;
    std::thread m_watchdog;
    int m_listening = -1;
    int m_accepted = -1;
    std::mutex m_writeMutex;
    int m_log = -1;
    bool m_readFailureLogged = false;
    std::atomic<pid_t> m_spawned{-1};
    std::atomic<bool> m_announced{false};
    std::atomic<int> m_earlyDeaths{0};
    std::atomic<int> m_watchdogInterval{2000};
    std::atomic<MVTaskMonitorDelegate *> m_delegate{nullptr};
    QString m_program;
    QStringList m_environment;
};

// The monitor main keeps for the program's life; null in the server role
// and in an App Store build.
extern MVTaskMonitor *singleTaskMonitor;
