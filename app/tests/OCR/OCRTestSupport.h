/*
 * Builds the private world in which OCR tests run a real server child and records what it sends
 * back. The fixture redirects the environment of this process and the child into one temporary
 * folder, then points the shared task monitor at the server program and at a Recorder. A test
 * calls startServer() first, queues work with add(), and polls the Recorder through waitFor(),
 * since replies arrive later. The monitor is shared by the whole process, so TearDown puts back
 * its settings and drops its pointer to the Recorder.
 */
#pragma once
// Pieces of the OCR server and task list tests: a private home, Documents,
// data and runtime folder for this process and the server child, scanned
// fixtures, a recording monitor delegate and bounded waits.

#include "OCR/MVOCRMessages.h"
#include "OCR/MVTaskMonitor.h"
#include "testsupport/ScanFixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

namespace ocrtests {

// Polls about every 20 ms, and qWait keeps the event loop running so that queued work can make the
// condition true. The check after the loop catches a condition met during the last wait; with ms =
// 0 it is the only check.
inline bool waitFor(const std::function<bool()> &condition, int ms = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        QTest::qWait(20);
    }
    return condition();
}

// Empty bytes stand for an unreadable file as well as for an empty one.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces old content. A null string reports a failed open or
// a short write; on success the path comes back, so the call can be used as an argument.
inline QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// A scan of `pages` pages, each with its own words.
inline QByteArray scanOf(const QList<QStringList> &pages)
{
    // Each inner list becomes one page and its strings the lines: {{"a", "b"}, {"c"}} gives two
    // pages.
    QList<qwtest::ScanPage> scan;
    for (const QStringList &lines : pages) {
        qwtest::ScanPage page;
        page.lines = lines;
        scan.append(page);
    }
    return qwtest::scannedPdf(scan, 150).pdf;
}

inline QString pdfText(const QString &path)
{
    QProcess tool;
    // The "-" makes pdftotext write to standard output instead of a file beside the PDF. A tool
    // that cannot start or runs past 30 seconds gives a null string.
    tool.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!tool.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Keeps replies in order of arrival under a mutex, so callbacks may come on another thread while
// the test reads.
class Recorder : public MVTaskMonitorDelegate {
public:
    void monitoredOneOCRTaskDidUpdated(const MVIPCMsg_OCRTaskReply_t &reply) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_replies.push_back(reply);
    }
    void monitoredOCRServerAborted() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_aborted;
    }
    // Returns a copy, so callers can walk it without holding the lock while new replies come in.
    std::vector<MVIPCMsg_OCRTaskReply_t> replies() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_replies;
    }
    // Takes its data through replies() and must not lock m_mutex itself: the mutex is not
    // recursive.
    std::vector<MVIPCMsg_OCRTaskReply_t> repliesFor(int64_t serial) const
    {
        std::vector<MVIPCMsg_OCRTaskReply_t> found;
        for (const auto &reply : replies())
            if (reply.serialNumber == serial)
                found.push_back(reply);
        return found;
    }
    // True once some reply for the serial has carried this status, even if later replies carry
    // another.
    bool ended(int64_t serial, int32_t status) const
    {
        for (const auto &reply : repliesFor(serial))
            if (reply.status == status)
                return true;
        return false;
    }
    int aborted() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_aborted;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<MVIPCMsg_OCRTaskReply_t> m_replies;
    int m_aborted = 0;
};

// This process and its server child see the same private folders.
class OcrProcessFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *sub : {"home/Documents", "config", "data", "run", "files"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(sub)));
        // The runtime folder must be open to its owner only, as the XDG rules ask.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A variable that was not set is saved as a null value, which TearDown tells apart from an
        // empty one.
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            m_saved.append({QByteArray(name), qgetenv(name)});
        qputenv("HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("run"))));
        m_monitor = MVTaskMonitor::sharedMonitor();
        m_monitor->setServerProgram(QStringLiteral(QW_PROGRAM_PATH), environment().toStringList());
        m_monitor->setWatchdogInterval(250);
        // The monitor outlives the fixture, so this pointer has to be taken back in TearDown.
        m_monitor->setDelegate(&m_recorder);
        singleTaskMonitor = m_monitor;
    }
    void TearDown() override
    {
        m_monitor->stop();
        m_monitor->setDelegate(nullptr);
        m_monitor->setServerProgram(QString());
        m_monitor->setWatchdogInterval(2000);
        singleTaskMonitor = nullptr;
        for (const auto &[name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    // Environment of the server child. Without the display variables it cannot reach a desktop
    // session. XDG_DATA_HOME is set here only, which puts the child's data where serverLog()
    // looks.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        return env;
    }
    QString documents() const { return m_dir.filePath(QStringLiteral("home/Documents")); }
    QString file(const QString &name) const { return m_dir.filePath(QStringLiteral("files/") + name); }
    QString serverLog() const { return m_dir.filePath(QStringLiteral("data/Brightfold/Quireworks/srv_ocr.log")); }
    // Starts listening and a server; true once the server announced itself.
    bool startServer()
    {
        // Listening comes first, so the announcement of the new server finds a listener.
        m_monitor->startMonitorOCR();
        if (!m_monitor->startServer())
            return false;
        return waitFor([this] { return MVTaskMonitor::ocrServerPid() > 0 && MVTaskMonitor::canSendToServer(); });
    }
    // True means the request was filled and sent, not that the task finished; wait for that with
    // ended(). Nothing is sent when filling fails.
    bool add(int64_t serial, const QString &path, const QString &password = QString(), const QList<int> &langs = {5})
    {
        MVIPCMsg_OCRTaskRequest_t request;
        return MVOCRMessages::fillRequest(&request, serial, path, password, langs)
               && m_monitor->sendMessage(MVOCRMessages::add(request));
    }
    // Gives the bytes of an add message without sending them, for tests that deliver them
    // themselves.
    static QByteArray addMessage(int64_t serial, const QString &path)
    {
        MVIPCMsg_OCRTaskRequest_t request;
        MVOCRMessages::fillRequest(&request, serial, path, QString(), {5});
        return MVOCRMessages::add(request);
    }

    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved;
    MVTaskMonitor *m_monitor = nullptr;
    Recorder m_recorder;
};

} // namespace ocrtests
