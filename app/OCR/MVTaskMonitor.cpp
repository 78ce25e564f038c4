/*
 * Listens on a Unix socket and keeps one OCR child process, using two threads. The monitor thread
 * binds the socket, accepts just the process startServer spawned and turns its bytes into delegate
 * calls; the watchdog polls the child and, when it is gone or unhealthy, tells the delegate,
 * restarts the monitor and spawns again. m_mutex guards stop flags, descriptors and thread
 * handles; where m_writeMutex is needed too, it is taken second. Stopping means setting a flag,
 * shutting the sockets down to wake blocked calls, joining, and only then closing the descriptors.
 */
#include "MVTaskMonitor.h"

#include "system/MVSystemFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

MVTaskMonitor *singleTaskMonitor = nullptr;

namespace {

// Turns true when a verified server has connected and false again in stop(). A monitor restart
// leaves it as it is, so canSendToServer relies on the announced pid as well.
std::atomic<bool> g_monitorReady{false};
std::atomic<pid_t> g_serverPid{-1};
constexpr int maximumEarlyDeaths = 3;

// canonicalFilePath is empty for a path that does not exist; the path then stands for itself.
QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

} // namespace

MVTaskMonitor *MVTaskMonitor::sharedMonitor()
{
    static MVTaskMonitor *monitor = new MVTaskMonitor;
    return monitor;
}

MVTaskMonitor::~MVTaskMonitor()
{
    stop();
}

bool MVTaskMonitor::isOCRMonitorReady()
{
    return g_monitorReady.load();
}

pid_t MVTaskMonitor::ocrServerPid()
{
    return g_serverPid.load();
}

bool MVTaskMonitor::canSendToServer()
{
    // Read once, so that the range check and the health check concern the same process.
    const pid_t pid = g_serverPid.load();
    return g_monitorReady.load() && pid > 0 && MVOCRMessages::processIsHealthy(pid);
}

void MVTaskMonitor::setServerProgram(const QString &program, const QStringList &environment)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_program = program;
    m_environment = environment;
}

void MVTaskMonitor::startMonitorOCR()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // A thread that returned by itself, say after a failed bind, is still joinable: this call then
    // does nothing until restartOCRMonitor or stop has joined it.
    if (m_monitor.joinable())
        return;
    m_stopMonitor = false;
    m_stopAll = false;
    m_monitor = std::thread(&MVTaskMonitor::threadMonitor, this);
}

// Call with m_mutex held through the lock; it is released during the wait and held again on
// return. True means a stop was asked for, false that the time ran out.
bool MVTaskMonitor::waitStopped(std::unique_lock<std::mutex> &lock, int milliseconds)
{
    return m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stopMonitor || m_stopAll; });
}

void MVTaskMonitor::threadMonitor()
{
    if (m_log < 0) {
        m_log = MVOCRMessages::openLog("mon_ocr.log");
    } else {
        struct stat st {};
        // The truncation runs inside the condition, and just when fstat worked and the log is over
        // 2097152 bytes (2 MiB); the body has nothing left to do.
        if (::fstat(m_log, &st) == 0 && st.st_size > 2097152 && ::ftruncate(m_log, 0) != 0) {
        }
    }
    if (m_log < 0)
        std::perror("monitor open log");

    const QString path = MVOCRMessages::socketPathForPid(::getpid());
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray folderBytes = QFile::encodeName(folder);
    QDir().mkpath(folder);
    struct stat st {};
    // Only a folder of ours that nobody else can enter.
    if (::stat(folderBytes.constData(), &st) != 0 || st.st_uid != ::getuid()
        || ((st.st_mode & 0077) != 0 && ::chmod(folderBytes.constData(), 0700) != 0)) {
        mv_write_log(m_log, "bind() failed.\n");
        return;
    }
    const QByteArray pathBytes = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The >= keeps one byte for the terminating zero, which the zeroed address already holds: with
    // a sun_path of 108 bytes, 107 fit and 108 are refused.
    if (size_t(pathBytes.size()) >= sizeof(address.sun_path)) {
        mv_write_log(m_log, "bind() failed.\n");
        return;
    }
    std::memcpy(address.sun_path, pathBytes.constData(), size_t(pathBytes.size()));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0)
        return;
    {
        // Published under the lock so that restartOCRMonitor and stop can shut it down and so wake
        // accept4.
        std::lock_guard<std::mutex> guard(m_mutex);
        m_listening = listening;
    }
    // A file left by an earlier program of this pid.
    ::unlink(pathBytes.constData());
    // bind creates the socket file under this mask: 0777 without 0177 leaves 0600, so others have
    // no access even before the chmod.
    const mode_t mask = ::umask(0177);
    const int bound = ::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    ::umask(mask);
    if (bound != 0) {
        mv_write_log(m_log, "bind() failed.\n");
        return;
    }
    ::chmod(pathBytes.constData(), 0600);
    if (::listen(listening, 1) != 0) {
        mv_write_log(m_log, "listen() failed.\n");
        return;
    }
    int accepted = -1;
    for (;;) {
        accepted = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        {
            // A shut down listener makes accept4 fail, so the stop flags are looked at before the
            // error is.
            std::lock_guard<std::mutex> guard(m_mutex);
            if (m_stopMonitor || m_stopAll) {
                if (accepted >= 0)
                    ::close(accepted);
                return;
            }
        }
        if (accepted < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            mv_write_log(m_log, "accept() failed.\n");
            return;
        }
        ucred peer {};
        socklen_t length = sizeof(peer);
        bool ours = false;
        if (::getsockopt(accepted, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0) {
            // startServer holds m_mutex from before the spawn until m_spawned is stored. A server
            // that connects at once is therefore compared with its own pid and not with the old
            // value.
            std::lock_guard<std::mutex> guard(m_mutex);
            ours = peer.uid == ::getuid() && peer.pid > 0 && peer.pid == m_spawned.load();
        }
        if (ours)
            break;
        // Anyone else who found the socket gets nothing and can say nothing.
        mv_write_log(m_log, "connection from pid %d refused: not the OCR server.\n", int(peer.pid));
        ::close(accepted);
    }
    {
        // stop reads m_accepted under m_mutex and sendMessage under m_writeMutex, so changing it
        // takes both.
        std::lock_guard<std::mutex> guard(m_mutex);
        std::lock_guard<std::mutex> writing(m_writeMutex);
        m_accepted = accepted;
    }
    g_monitorReady.store(true);

    // One reader serves the whole connection, because a read may end in the middle of a message.
    MVOCRMessages::StreamReader reader(
        {MVIPC_STATUS_OCR_SERVER_READY, MVIPC_REPLY_OCR_TASK_UPDATED},
        [this](int32_t code, const char *message, size_t dropped) { handleMessage(code, message, dropped); });
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(accepted, buffer, sizeof(buffer));
        std::unique_lock<std::mutex> lock(m_mutex);
        // Checked before the result: the shutdown of a stop makes read return 0, which would
        // otherwise be logged as a failure.
        if (m_stopMonitor || m_stopAll)
            return;
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            // A closed connection does not end the thread. It comes round about every 300 ms until
            // a restart or stop, and the flag keeps that to one log line.
            if (!m_readFailureLogged) {
                m_readFailureLogged = true;
                mv_write_log(m_log, "read server reply failed.\n");
            }
        } else {
            // The delegate is called from within append. With m_mutex still held, a delegate that
            // called startServer would lock up on it.
            lock.unlock();
            reader.append(buffer, size_t(got));
            lock.lock();
        }
        // At most one read of 4096 bytes per 300 ms; what arrives meanwhile waits in the socket.
        if (waitStopped(lock, 300))
            return;
    }
}

void MVTaskMonitor::handleMessage(int32_t code, const char *message, size_t dropped)
{
    if (!message) {
        mv_write_log(m_log, "unknown message code %d, %zu bytes dropped\n", code, dropped);
        return;
    }
    if (code == MVIPC_STATUS_OCR_SERVER_READY) {
        mv_write_log(m_log, "get server reply: MVIPC_STATUS_OCR_SERVER_READY\n");
        const pid_t pid = MVOCRMessages::readReadyPid(message);
        // Only the server this program spawned, which is the connected peer.
        if (pid > 0 && pid == m_spawned.load()) {
            // From here canSendToServer can be true. m_announced keeps a later death from counting
            // as an early one, and the row of early deaths starts again at 0.
            g_serverPid.store(pid);
            m_announced.store(true);
            m_earlyDeaths.store(0);
        }
        return;
    }
    const MVIPCMsg_OCRTaskReply_t reply = MVOCRMessages::readReply(message);
    mv_write_log(m_log, "get server reply: MVIPC_REPLY_OCR_TASK_UPDATED\n");
    char block[2048];
    std::snprintf(block, sizeof(block),
                  "--OCR reply content start:\nserial_number: %ld\nstatus: %d\nhint: %ld\n--OCR reply content end.\n",
                  long(reply.serialNumber), int(reply.status), long(reply.hint));
    mv_write_log(m_log, "%s", block);
    if (MVTaskMonitorDelegate *target = m_delegate.load())
        target->monitoredOneOCRTaskDidUpdated(reply);
}

// The mutex is held for the whole send, so messages from two threads do not mix and closeSockets
// cannot close the descriptor meanwhile. A short send counts as not sent, and MSG_NOSIGNAL turns a
// vanished server into an error instead of a SIGPIPE.
bool MVTaskMonitor::sendMessage(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> writing(m_writeMutex);
    if (m_accepted < 0)
        return false;
    return ::send(m_accepted, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

// Both callers join the monitor thread first; closed earlier, a descriptor number could be reused
// while that thread still reads from it.
void MVTaskMonitor::closeSockets()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::lock_guard<std::mutex> writing(m_writeMutex);
    if (m_accepted >= 0)
        ::close(m_accepted);
    if (m_listening >= 0)
        ::close(m_listening);
    m_accepted = -1;
    m_listening = -1;
    ::unlink(QFile::encodeName(MVOCRMessages::socketPathForPid(::getpid())).constData());
}

// Must not run on the monitor thread, so not from monitoredOneOCRTaskDidUpdated, as it would join
// itself. The handle is moved out under the lock but joined without it, because the old thread
// needs m_mutex to see the flag; the flag is cleared only after the join.
void MVTaskMonitor::restartOCRMonitor()
{
    std::thread old;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopMonitor = true;
        // Wakes accept and read; the thread then sees the stop.
        if (m_accepted >= 0)
            ::shutdown(m_accepted, SHUT_RDWR);
        if (m_listening >= 0)
            ::shutdown(m_listening, SHUT_RDWR);
        old = std::move(m_monitor);
    }
    m_wake.notify_all();
    if (old.joinable())
        old.join();
    closeSockets();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_stopMonitor = false;
    if (!m_stopAll)
        m_monitor = std::thread(&MVTaskMonitor::threadMonitor, this);
}

bool MVTaskMonitor::startServer()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The pid of a dead server must be reset to -1 before this call, or it counts as still
    // running.
    if (m_stopAll || m_earlyDeaths.load() >= maximumEarlyDeaths || m_spawned.load() > 0)
        return false;
    const QByteArray program =
        QFile::encodeName(m_program.isEmpty() ? QCoreApplication::applicationFilePath() : m_program);
    if (program.isEmpty())
        return false;
    QByteArray role("-ocrserver");
    char *argv[] = {const_cast<char *>(program.constData()), role.data(), nullptr};
    // envp points into the byte arrays of envBytes, so these are complete before the first pointer
    // is taken and live until after the spawn.
    std::vector<QByteArray> envBytes;
    std::vector<char *> envp;
    if (!m_environment.isEmpty()) {
        for (const QString &entry : m_environment)
            envBytes.push_back(entry.toLocal8Bit());
        for (QByteArray &entry : envBytes)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Nothing of the program's but the standard output and error.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int result = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv,
                                     envp.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, hence strerror on the result and not on errno.
    if (result != 0) {
        mv_write_log(m_log, "server spawn failed: %s\n", std::strerror(result));
        return false;
    }
    m_spawned.store(pid);
    m_announced.store(false);
    // The first spawn starts the watchdog, which then serves all later servers. While stop() has
    // moved the handle away, m_stopAll has already made this method return false.
    if (!m_watchdog.joinable())
        m_watchdog = std::thread(&MVTaskMonitor::threadOCRRestarter, this);
    return true;
}

// True when there is no child left to wait for: none spawned, just reaped here, or already reaped
// elsewhere (ECHILD). After true the pid may belong to another process and must not be signalled.
bool MVTaskMonitor::reapSpawned()
{
    const pid_t pid = m_spawned.load();
    if (pid <= 0)
        return true;
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
}

void MVTaskMonitor::threadOCRRestarter()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Tests m_stopAll alone, so the wake-up of a monitor restart does not end the
            // watchdog. A changed interval counts from the next round.
            if (m_wake.wait_for(lock, std::chrono::milliseconds(m_watchdogInterval.load()), [this] { return m_stopAll; }))
                return;
        }
        const pid_t pid = m_spawned.load();
        if (pid <= 0)
            continue;
        bool gone = reapSpawned();
        if (!gone) {
            if (MVOCRMessages::processIsHealthy(pid))
                continue;
            // Stopped, traced or a zombie not yet reaped: it serves nobody.
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // Three servers that die unannounced bring this to 1, 2 and 3; after the third,
        // startServer refuses, m_spawned stays -1 and the loop just idles.
        if (!m_announced.load())
            m_earlyDeaths.fetch_add(1);
        // Both pids are cleared before the delegate hears of it, so canSendToServer is already
        // false during the callback.
        g_serverPid.store(-1);
        m_spawned.store(-1);
        if (MVTaskMonitorDelegate *target = m_delegate.load())
            target->monitoredOCRServerAborted();
        // A monitor thread takes one server connection and then only reads, so the next server
        // needs a fresh listener.
        restartOCRMonitor();
        startServer();
    }
}

void MVTaskMonitor::killServer()
{
    const pid_t pid = m_spawned.load();
    if (pid <= 0)
        return;
    int status = 0;
    // Still our child, and still running the program we started in it.
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        const QString program = m_program.isEmpty() ? QCoreApplication::applicationFilePath() : m_program;
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        // When the link cannot be read or leads to another program, the process is left alone and
        // merely forgotten below.
        if (!exe.isEmpty() && canonical(exe) == canonical(program)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    m_spawned.store(-1);
    g_serverPid.store(-1);
}

// Both threads are joined before the server is killed, or the watchdog would take the kill for a
// crash and spawn anew. Not for delegate callbacks, which run on those threads. The resets at the
// end allow a new start.
void MVTaskMonitor::stop()
{
    std::thread monitor;
    std::thread watchdog;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stopAll = true;
        if (m_accepted >= 0)
            ::shutdown(m_accepted, SHUT_RDWR);
        if (m_listening >= 0)
            ::shutdown(m_listening, SHUT_RDWR);
        monitor = std::move(m_monitor);
        watchdog = std::move(m_watchdog);
    }
    m_wake.notify_all();
    if (monitor.joinable())
        monitor.join();
    if (watchdog.joinable())
        watchdog.join();
    closeSockets();
    killServer();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_stopAll = false;
    m_stopMonitor = false;
    m_readFailureLogged = false;
    m_earlyDeaths.store(0);
    m_announced.store(false);
    g_monitorReady.store(false);
    g_serverPid.store(-1);
}
