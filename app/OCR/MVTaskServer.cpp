/*
 * Runs the OCR server process: it starts the engine, connects back to the parent's socket and then
 * leaves the work to two detached threads, while the main thread's event loop watches the parent.
 * The reader thread turns commands into changes of m_tasks; the worker thread walks that list,
 * starts waiting tasks in order and reports running and ended ones. m_tasksMutex guards the list,
 * and m_writeMutex the socket, as both threads send replies. Without an engine or a connection the
 * process ends before either thread starts.
 */
#include "MVTaskServer.h"

#include "MVTaskMonitor.h"

#include "ocr/GXPDFOCRManager.h"
#include "ocr/GXPDFOCRTaskItem.h"
#include "progress/GXPDFProgress.h"
#include "system/MVSystemFunctions.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

MVTaskServer *MVTaskServer::sharedOCRServer()
{
    static MVTaskServer *server = new MVTaskServer;
    return server;
}

// Answered from the pid that the monitor of this process recorded; unlike canSendToServer it does
// not ask for the ready flag.
bool MVTaskServer::isOCRServerOK()
{
    const pid_t pid = MVTaskMonitor::ocrServerPid();
    return pid > 0 && MVOCRMessages::processIsHealthy(pid);
}

int MVTaskServer::startOCRService(int argc, char **argv)
{
    // The parent as it was at the start: under a subreaper an orphan does
    // not become a child of process 1.
    m_parent = ::getppid();
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brightfold"));
    QCoreApplication::setApplicationName(QStringLiteral("Quireworks"));
    m_log = MVOCRMessages::openLog("srv_ocr.log");
    if (m_log < 0)
        std::perror("server open log");
    GXPDFOCRManager::startEngineSynchronized();
    // Returning 0 hides nothing from the watchdog: it ignores the exit status and counts an end
    // without a ready message as an early death.
    if (!sharedOCREngine.load())
        return 0;
    if (!connectToOCRMonitor())
        return 0;
    // Both threads loop until the process ends, so this object must outlive them; the shared
    // instance is not deleted.
    std::thread(&MVTaskServer::threadReader, this).detach();
    std::thread(&MVTaskServer::threadPerformOCR, this).detach();
    QTimer parentWatch;
    QObject::connect(&parentWatch, &QTimer::timeout, [this] {
        // When the parent dies, the kernel gives this process a new one and getppid changes. _exit
        // leaves at once, without running destructors under the two threads that may still be
        // working.
        if (::getppid() != m_parent)
            ::_exit(0);
    });
    parentWatch.start(600);
    app.exec();
    return 0;
}

bool MVTaskServer::connectToOCRMonitor()
{
    // The listener derives its path from its own pid with the same function, so the parent's pid
    // leads to the same socket.
    const QByteArray path = QFile::encodeName(MVOCRMessages::socketPathForPid(m_parent));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    if (::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return false;
    }
    // Paths and passwords go only to the program that started this server.
    ucred peer {};
    socklen_t length = sizeof(peer);
    if (::getsockopt(m_socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid != m_parent
        || peer.uid != ::getuid()) {
        mv_write_log(m_log, "listener is not the parent process; closed.\n");
        ::close(m_socket);
        m_socket = -1;
        return false;
    }
    // Goes out before the threads start, so it is the first message the monitor gets. The monitor
    // compares this pid with the one it spawned.
    sendMessage(MVOCRMessages::ready(int32_t(::getpid())));
    return true;
}

void MVTaskServer::sendMessage(const QByteArray &bytes)
{
    // A refusal from the reader thread and a progress report from the worker may fall together;
    // the lock keeps their bytes apart.
    std::lock_guard<std::mutex> guard(m_writeMutex);
    if (::send(m_socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
        mv_write_log(m_log, "write to monitor failed.\n");
}

void MVTaskServer::threadReader()
{
    MVOCRMessages::StreamReader reader(
        {MVIPC_CMD_OCR_ADD, MVIPC_CMD_OCR_CANCEL, MVPIC_CMD_OCR_CLEAR, MVIPC_CMD_OCR_EXIT},
        [this](int32_t code, const char *message, size_t dropped) { handleMessage(code, message, dropped); });
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_socket, buffer, sizeof(buffer));
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            // End of stream does not end the thread; it tries again every 600 ms, and the parent
            // watch ends the process once the program is gone.
            pause(600);
            continue;
        }
        reader.append(buffer, size_t(got));
        pause(300);
    }
}

void MVTaskServer::handleMessage(int32_t code, const char *message, size_t dropped)
{
    if (!message) {
        mv_write_log(m_log, "unknown message code %d, %zu bytes dropped\n", code, dropped);
        return;
    }
    switch (code) {
    case MVIPC_CMD_OCR_ADD:
        handleAdd(message);
        break;
    case MVIPC_CMD_OCR_CANCEL: {
        const int64_t serial = MVOCRMessages::readCancelSerial(message);
        mv_write_log(m_log, "Request from monitor: MVIPC_CMD_OCR_CANCEL; SN: %ld\n", long(serial));
        GXPDFOCRTaskItem *found = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_tasksMutex);
            for (const auto &task : m_tasks)
                if (int64_t(task->serialNumber()) == serial) {
                    found = task.get();
                    break;
                }
        }
        // Tasks leave the list only on this thread (by a clear), so the
        // task stays while it is cancelled outside the lock.
        if (found && found->status() != GXPDFOCRTaskItem::StatusCancelled)
            found->cancel();
        break;
    }
    case MVPIC_CMD_OCR_CLEAR: {
        mv_write_log(m_log, "Request from monitor: MVPIC_CMD_OCR_CLEAR\n");
        // Declared outside the locked block, so the tasks are destroyed after the mutex is
        // released and the worker does not wait for that.
        std::list<std::unique_ptr<GXPDFOCRTaskItem>> removed;
        {
            std::lock_guard<std::mutex> guard(m_tasksMutex);
            for (auto it = m_tasks.begin(); it != m_tasks.end();) {
                // A task that ended since the last walk keeps its place
                // until its end is reported, or its row would run for good.
                const int32_t status = (*it)->status();
                const bool endUnreported
                    = (status == GXPDFOCRTaskItem::StatusDone || status == GXPDFOCRTaskItem::StatusFailed)
                      && !(*it)->finalStatusReported();
                // With 1 running, 2 done but unreported, 3 done and reported and 4 new, a clear
                // removes 3 and 4.
                if (status != GXPDFOCRTaskItem::StatusRunning && !endUnreported) {
                    removed.push_back(std::move(*it));
                    it = m_tasks.erase(it);
                } else {
                    ++it;
                }
            }
        }
        break;
    }
    case MVIPC_CMD_OCR_EXIT:
        ::_exit(0);
    default:
        break;
    }
}

// Runs on the reader thread. The request is decoded and the file opened without the list lock, so
// a slow file does not hold up the worker's reports.
void MVTaskServer::handleAdd(const char *message)
{
    const MVOCRMessages::DecodedRequest request = MVOCRMessages::decodeRequest(message);
    std::unique_ptr<GXPDFOCRTaskItem> task;
    QString error = request.error;
    if (error.isEmpty()) {
        task = GXPDFOCRTaskItem::initWithPathPasswordLanguages(request.path, request.password, request.languages);
        if (!task)
            error = QStringLiteral("file does not open");
    }
    if (!task) {
        // A refused task is told so: its row would wait for good.
        mv_write_log(m_log, "Refused MVIPC_CMD_OCR_ADD; SN: %ld: %s\n", long(request.serialNumber),
                     error.toUtf8().constData());
        sendMessage(MVOCRMessages::reply({request.serialNumber, MVOCRTaskStatusFailed, 0}));
        return;
    }
    // Set before the task enters the list, since replies and cancels find a task by this number
    // and the worker may start it as soon as it is listed.
    task->setSerialNumber(uint64_t(request.serialNumber));
    mv_write_log(m_log, "Request from monitor: MVIPC_CMD_OCR_ADD\n");
    char block[2048];
    int used = std::snprintf(block, sizeof(block), "--OCR request content:\nserial_number: %lu\npath: %s\nlanguages: ",
                             static_cast<unsigned long>(request.serialNumber), request.path.toUtf8().constData());
    // snprintf returns the length it would have needed, so used can exceed the block. A path of
    // 3000 bytes puts it above 2048; languages and end line are then skipped, and the block stays
    // terminated.
    for (int language : request.languages)
        if (used >= 0 && size_t(used) < sizeof(block))
            used += std::snprintf(block + used, sizeof(block) - size_t(used), "%d ", language);
    if (used >= 0 && size_t(used) < sizeof(block))
        std::snprintf(block + used, sizeof(block) - size_t(used), "\n--OCR request content end.\n");
    mv_write_log(m_log, "%s", block);
    std::lock_guard<std::mutex> guard(m_tasksMutex);
    m_tasks.push_back(std::move(task));
}

// What the hint holds depends on the status: the progress value while running (0 without a
// progress object), the output hint when done, the pages done when failed. Other statuses, such as
// new or cancelled, send nothing. The status is read once, so hint and status belong together.
void MVTaskServer::sendReport(const GXPDFOCRTaskItem &task)
{
    const int32_t status = task.status();
    int64_t hint = 0;
    if (status == GXPDFOCRTaskItem::StatusRunning)
        hint = int64_t(task.progressObject() ? task.progressObject()->progressValue() : 0);
    else if (status == GXPDFOCRTaskItem::StatusDone)
        hint = task.outputHint();
    else if (status == GXPDFOCRTaskItem::StatusFailed)
        hint = task.pagesDone();
    else
        return;
    sendMessage(MVOCRMessages::reply({int64_t(task.serialNumber()), status, hint}));
}

// Each pass goes through the list from the front and stops at the first running task. With A done,
// B running and C new, it reports A if that is still due, then B, and C waits for a later pass.
void MVTaskServer::threadPerformOCR()
{
    for (;;) {
        bool runningSeen = false;
        {
            std::unique_lock<std::mutex> guard(m_tasksMutex);
            for (const auto &task : m_tasks) {
                const int32_t status = task->status();
                if (status == GXPDFOCRTaskItem::StatusNew) {
                    task->start();
                    sendReport(*task);
                    // Started: the next walk finds it running.
                    runningSeen = task->status() == GXPDFOCRTaskItem::StatusRunning;
                    // A task that is not running after start() does not end the pass, so the next
                    // new one gets its turn at once.
                    if (runningSeen)
                        break;
                } else if (status == GXPDFOCRTaskItem::StatusRunning) {
                    sendReport(*task);
                    runningSeen = true;
                    break;
                } else if ((status == GXPDFOCRTaskItem::StatusDone || status == GXPDFOCRTaskItem::StatusFailed)
                           && !task->finalStatusReported()) {
                    sendReport(*task);
                    // Sends this report of the end just once and lets a later clear remove the
                    // task.
                    task->setFinalStatusReported(true);
                }
            }
        }
        // Slept without the lock, so that the reader can add, cancel or clear between two passes.
        pause(runningSeen ? 800 : 500);
    }
}
