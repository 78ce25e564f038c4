// One 12-page scan recognised as one task by the real "-ocrserver" child,
// and as one task in this process on the same engine, in pages per minute.
//
//   ocr_server_bench

#include "OCR/MVOCRMessages.h"
#include "OCR/MVTaskMonitor.h"
#include "testsupport/ScanFixture.h"

#include "ocr/GXPDFOCRManager.h"
#include "ocr/GXPDFOCRTaskItem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace {

// Holds how the one task ended: -1 until then, afterwards the final status. The main thread sleeps
// between looks at it and handles no events, so the value is atomic for a callback on another
// thread.
class Ended : public MVTaskMonitorDelegate {
public:
    void monitoredOneOCRTaskDidUpdated(const MVIPCMsg_OCRTaskReply_t &reply) override
    {
        // Anything below MVOCRTaskStatusSuccess is progress and leaves -1 in place, so the wait in
        // main goes on.
        if (reply.status >= MVOCRTaskStatusSuccess)
            status.store(reply.status);
    }
    // An aborted server sends no final reply; without this the wait in main, which has no time
    // limit, would not end.
    void monitoredOCRServerAborted() override { status.store(MVOCRTaskStatusFailed); }
    std::atomic<int32_t> status{-1};
};

} // namespace

int main(int argc, char **argv)
{
    ::setenv("OMP_THREAD_LIMIT", "1", 0);
    QTemporaryDir dir;
    for (const char *sub : {"home/Documents", "config", "data", "run"})
        QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
    // The XDG rules want the runtime directory open to its owner alone, mode 0700.
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Set before QApplication exists and before the environment is copied for the server, so both
    // sides use the same throwaway directories.
    qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath(QStringLiteral("run"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QList<qwtest::ScanPage> pages;
    for (int i = 0; i < 12; ++i) {
        qwtest::ScanPage page;
        page.shown = QSizeF(612, 792);
        for (int line = 0; line < 20; ++line)
            page.lines << QStringLiteral("Page %1 line %2 of the quarterly report and its figures").arg(i + 1).arg(line + 1);
        pages << page;
    }
    const QString scan = dir.filePath(QStringLiteral("Bench.pdf"));
    {
        // The block closes the file, so its bytes are flushed before the server opens it by path.
        QFile out(scan);
        if (!out.open(QIODevice::WriteOnly) || out.write(qwtest::scannedPdf(pages, 200).pdf) <= 0)
            return 1;
    }

    // The server: started and announced before the clock runs.
    MVTaskMonitor *monitor = MVTaskMonitor::sharedMonitor();
    singleTaskMonitor = monitor;
    Ended ended;
    monitor->setDelegate(&ended);
    monitor->setServerProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/Quireworks"),
                              QProcessEnvironment::systemEnvironment().toStringList());
    monitor->startMonitorOCR();
    if (!monitor->startServer())
        return 1;
    QElapsedTimer wait;
    wait.start();
    // The wait ends on readiness or after 60 seconds; the check below tells which.
    while (!MVTaskMonitor::canSendToServer() && wait.elapsed() < 60000)
        QThread::msleep(20);
    MVIPCMsg_OCRTaskRequest_t request;
    // The same scan, empty password and language list go to the in-process task, so both sides do
    // the same work.
    if (!MVTaskMonitor::canSendToServer()
        || !MVOCRMessages::fillRequest(&request, 1, scan, QString(), {5}))
        return 1;
    QElapsedTimer clock;
    clock.start();
    monitor->sendMessage(MVOCRMessages::add(request));
    // Looks every 20 ms, as the in-process wait does, so both times carry the same rounding.
    while (ended.status.load() < 0)
        QThread::msleep(20);
    const double serverSeconds = clock.elapsed() / 1000.0;
    const bool serverDone = ended.status.load() == MVOCRTaskStatusSuccess;
    monitor->stop();

    // The engine is started outside the timing, as the server was.
    GXPDFOCRManager::startEngineSynchronized();
    auto task = GXPDFOCRTaskItem::initWithPathPasswordLanguages(scan, QString(), {5});
    if (!task)
        return 1;
    clock.restart();
    task->start();
    // Relies on the enum's order: values up to StatusRunning mean not ended yet.
    while (task->status() <= GXPDFOCRTaskItem::StatusRunning)
        QThread::msleep(20);
    const double localSeconds = clock.elapsed() / 1000.0;
    const bool localDone = task->status() == GXPDFOCRTaskItem::StatusDone;

    const double serverRate = 12 * 60 / serverSeconds;
    const double localRate = 12 * 60 / localSeconds;
    std::printf("server: %.1f pages/min (%.2f s)%s\n", serverRate, serverSeconds, serverDone ? "" : " FAILED");
    std::printf("in-process: %.1f pages/min (%.2f s)%s\n", localRate, localSeconds, localDone ? "" : " FAILED");
    // With 50 s for the server and 40 s here the rates are 14.4 and 18, so the ratio is 0.80;
    // above 1 the server is faster.
    std::printf("ratio: server/in-process %.2f (goal >= 0.95)\n", serverRate / localRate);
    // Only completion decides the exit code; a ratio under the goal still returns 0.
    return serverDone && localDone ? 0 : 1;
}
