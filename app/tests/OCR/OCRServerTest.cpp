// The real "-ocrserver" child of this process: its private socket and peer
// checks, tasks, refusals, logs, and the watchdog that replaces it.

#include "OCRTestSupport.h"

#include "OCR/MVTaskServer.h"

#include <QFileInfo>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ocr_server_tests {

// A packed message's field as a value: gtest binds references, and the
// replies' fields are not aligned.
template <typename T> T field(T value) { return value; }

using namespace ocrtests;

namespace {

// Adds nothing to the shared fixture; the class of its own gives these tests their own suite name.
class OcrServerTest : public OcrProcessFixture {};

// Returns a connected descriptor that the caller must close, or -1 when the connection is refused,
// in which case the descriptor is already closed.
int connectTo(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    // The address was zeroed, so the copied path is followed by its terminating zero. The path has
    // to be shorter than sun_path.
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Takes the parent from the "PPid:" line of the process's status, or gives -1 without such a line.
// In "PPid:\t1234" the five characters of the label are skipped, the rest up to the line's end is
// cut out, and trimming removes the tab.
pid_t parentOf(pid_t pid)
{
    const QByteArray status = readAll(QStringLiteral("/proc/%1/status").arg(pid));
    const qsizetype at = status.indexOf("PPid:");
    return at < 0 ? -1 : pid_t(status.mid(at + 5, status.indexOf('\n', at) - at - 5).trimmed().toInt());
}

} // namespace

TEST_F(OcrServerTest, OnlyTheSpawnedServerIsHeardOnAPrivateSocket)
{
    m_monitor->startMonitorOCR();
    // The socket's path is derived from this process's pid, so the test can find it without asking
    // the monitor.
    const QString path = MVOCRMessages::socketPathForPid(::getpid());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(path); }, 5000));
    struct stat socketStat {}, folderStat {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &socketStat), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folderStat), 0);
    // The mask strips the file type bits. What remains is read and write for the owner on the
    // socket, and for the folder access by the owner alone.
    EXPECT_EQ(socketStat.st_mode & 0777, 0600u);
    EXPECT_EQ(folderStat.st_mode & 0777, 0700u);

    // Another process of ours (this one) is closed before it hears anything.
    const int intruder = connectTo(path);
    // Connecting succeeds, as the same user owns the socket; the refusal comes after that, when
    // the peer is looked at.
    ASSERT_GE(intruder, 0);
    char byte = 0;
    // A return of 0 means the other side closed without sending a byte. A greeting would give 1
    // and an error -1.
    EXPECT_EQ(::recv(intruder, &byte, 1, 0), 0);
    ::close(intruder);
    EXPECT_FALSE(MVTaskMonitor::isOCRMonitorReady());

    ASSERT_TRUE(m_monitor->startServer());
    ASSERT_TRUE(waitFor([] { return MVTaskMonitor::ocrServerPid() > 0; }));
    // The pid the monitor reports must be that of the child it started, and the kernel's own
    // record must name this process as the parent.
    EXPECT_EQ(MVTaskMonitor::ocrServerPid(), m_monitor->spawnedPid());
    EXPECT_EQ(parentOf(MVTaskMonitor::ocrServerPid()), ::getpid());
    EXPECT_TRUE(MVTaskServer::isOCRServerOK());
    // Nothing of ours but 0-2 went along; stdin is /dev/null.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(MVTaskMonitor::ocrServerPid()));
    EXPECT_EQ(QFile::symLinkTarget(fds.filePath(QStringLiteral("0"))), QStringLiteral("/dev/null"));
}

TEST_F(OcrServerTest, TasksRunInOrderAndNameTheirResults)
{
    const QString scan = writeBytes(file(QStringLiteral("Scan.pdf")),
                                    scanOf({{QStringLiteral("Harbour lights")}, {QStringLiteral("Copper kettle")}}));
    const QString other = writeBytes(file(QStringLiteral("Other.pdf")), scanOf({{QStringLiteral("Walnut table")}}));
    ASSERT_TRUE(startServer());

    // Two requests in one write, and a third cancelled while it waits.
    ASSERT_TRUE(m_monitor->sendMessage(addMessage(1, scan) + addMessage(2, other) + addMessage(3, other)));
    // Task 3 stands behind 1 and 2 in the queue, so the cancel reaches it before its turn.
    ASSERT_TRUE(m_monitor->sendMessage(MVOCRMessages::cancel(3)));
    // Task 2 is the last one that can end, so once it has, the replies for task 1 are complete as
    // well.
    ASSERT_TRUE(waitFor([&] { return m_recorder.ended(2, MVOCRTaskStatusSuccess); }, 60000));
    const auto replies = m_recorder.replies();
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(field(replies.front().serialNumber), 1);
    EXPECT_EQ(field(replies.front().status), MVOCRTaskStatusRunning);
    const auto first = m_recorder.repliesFor(1);
    EXPECT_EQ(field(first.back().status), MVOCRTaskStatusSuccess);
    EXPECT_EQ(field(first.back().hint), 0);
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < first.size(); ++i)
        EXPECT_EQ(field(first[i].status), MVOCRTaskStatusRunning);
    // Task 2 started only after 1 had ended.
    size_t endOfFirst = 0, startOfSecond = 0;
    // Index 0 doubles as "not found yet" for task 2. That works because the very first reply
    // belongs to task 1, as checked above.
    for (size_t i = 0; i < replies.size(); ++i) {
        if (replies[i].serialNumber == 1 && replies[i].status == MVOCRTaskStatusSuccess)
            endOfFirst = i;
        if (replies[i].serialNumber == 2 && startOfSecond == 0)
            startOfSecond = i;
    }
    EXPECT_LT(endOfFirst, startOfSecond);
    // A task cancelled while waiting leaves without a single reply, not even one about the cancel.
    EXPECT_TRUE(m_recorder.repliesFor(3).empty());
    const QString text = pdfText(documents() + QStringLiteral("/Scan_OCR.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Harbour"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("kettle"))) << text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(documents() + QStringLiteral("/Other_OCR.pdf")));

    // A second result of the same name takes the next free one; a clear
    // keeps the running task and drops the waiting one.
    ASSERT_TRUE(m_monitor->sendMessage(addMessage(4, scan) + addMessage(5, other)));
    // The clear may go out only after task 4 has replied. Sent earlier, it could find 4 still
    // waiting and drop it too.
    ASSERT_TRUE(waitFor([&] { return !m_recorder.repliesFor(4).empty(); }));
    ASSERT_TRUE(m_monitor->sendMessage(MVOCRMessages::clear()));
    ASSERT_TRUE(waitFor([&] { return m_recorder.ended(4, MVOCRTaskStatusSuccess); }, 60000));
    // The hint of a success tells which name was taken: 0 for Scan_OCR.pdf before, and 1 now for
    // Scan_OCR_1.pdf.
    EXPECT_EQ(field(m_recorder.repliesFor(4).back().hint), 1);
    EXPECT_TRUE(QFileInfo::exists(documents() + QStringLiteral("/Scan_OCR_1.pdf")));
    // That nothing happens can only be seen by waiting: task 5 gets time to report, and must not.
    QTest::qWait(1500);
    EXPECT_TRUE(m_recorder.repliesFor(5).empty());
}

TEST_F(OcrServerTest, MalformedRequestsGetAClearErrorAndTheServerGoesOn)
{
    const QString scan = writeBytes(file(QStringLiteral("Good.pdf")), scanOf({{QStringLiteral("Velvet morning")}}));
    ASSERT_TRUE(startServer());
    // Kept for the comparison further down: the same pid after the refusals proves the server was
    // not restarted in between.
    const pid_t server = MVTaskMonitor::ocrServerPid();

    // The first four bytes are 0x63 in little-endian order, so code 99. With the four behind it
    // the message is the 8 bytes that the log counts.
    ASSERT_TRUE(m_monitor->sendMessage(QByteArray::fromHex("63000000deadbeef")));
    // The pause lets these bytes be read on their own, apart from the request that follows.
    QTest::qWait(400);
    QByteArray tooLong = addMessage(11, scan);
    const int64_t length = 5000;
    // Overwrites the eight bytes of the path length at offset 12. The message itself stays short
    // and merely claims 5000 bytes, over the limit of 1023.
    std::memcpy(tooLong.data() + 12, &length, 8);
    ASSERT_TRUE(m_monitor->sendMessage(tooLong));
    ASSERT_TRUE(add(12, file(QStringLiteral("missing.pdf")), QStringLiteral("sekrit-pässwort")));
    // Both refusals must come back under their own serial numbers, so that the sender can tell
    // which request failed.
    ASSERT_TRUE(waitFor([&] { return m_recorder.ended(11, MVOCRTaskStatusFailed) && m_recorder.ended(12, MVOCRTaskStatusFailed); }));
    ASSERT_TRUE(add(13, scan, QStringLiteral("sekrit-pässwort")));
    ASSERT_TRUE(waitFor([&] { return m_recorder.ended(13, MVOCRTaskStatusSuccess); }, 60000));
    EXPECT_EQ(MVTaskMonitor::ocrServerPid(), server);

    const QByteArray log = readAll(serverLog());
    EXPECT_TRUE(log.contains("unknown message code 99, 8 bytes dropped\n")) << log.constData();
    EXPECT_TRUE(log.contains("Refused MVIPC_CMD_OCR_ADD; SN: 11: path length 5000 over 1023\n"));
    EXPECT_TRUE(log.contains("Refused MVIPC_CMD_OCR_ADD; SN: 12: file does not open\n"));
    // The logged request names the serial number, the path and the languages. It carries no line
    // for the password that went with it.
    const QByteArray request = "Request from monitor: MVIPC_CMD_OCR_ADD\n--OCR request content:\nserial_number: 13\npath: "
                               + QFile::encodeName(scan) + "\nlanguages: 5 \n--OCR request content end.\n";
    EXPECT_TRUE(log.contains(request)) << log.constData();
    const QByteArray monitorLog = readAll(MVOCRMessages::logPath("mon_ocr.log"));
    EXPECT_TRUE(monitorLog.contains("get server reply: MVIPC_STATUS_OCR_SERVER_READY\n"));
    EXPECT_TRUE(monitorLog.contains("get server reply: MVIPC_REPLY_OCR_TASK_UPDATED\n--OCR reply content start:\n"
                                    "serial_number: 13\nstatus: 2\nhint: 0\n--OCR reply content end.\n"));
    for (const QString &path : {serverLog(), MVOCRMessages::logPath("mon_ocr.log")}) {
        SCOPED_TRACE(path.toStdString());
        // Just the ASCII part of the password is looked for, so the check doesn't depend on how
        // its umlaut is encoded.
        EXPECT_FALSE(readAll(path).contains("sekrit"));
        // Qt's permission flags hold one hex digit per class of user, and report the owner both as
        // Owner and as User. The value equals mode 0600, with nothing for group or others.
        EXPECT_EQ(QFileInfo(path).permissions() & 0x7777,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }
}

TEST_F(OcrServerTest, WithoutAListeningParentTheServerExitsAndOversizedLogsAreEmptied)
{
    // The limit is 2097152 bytes, or 2 MiB: a log of exactly that size is kept, and one byte more
    // gets it emptied.
    const struct {
        qint64 size;
        bool emptied;
    } cases[] = {{2097153, true}, {2097152, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_FALSE(writeBytes(serverLog(), QByteArray(c.size, 'x')).isEmpty());
        QProcess server;
        server.setProcessEnvironment(environment());
        // The program is started directly and this test runs no monitor, so the child finds no
        // parent listening. It must end by itself with code 0.
        server.start(QStringLiteral(QW_PROGRAM_PATH), {QStringLiteral("-ocrserver")});
        ASSERT_TRUE(server.waitForFinished(30000));
        EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(server.exitCode(), 0);
        // A log that was kept can only have grown by new lines, so a smaller size than before
        // means it was emptied.
        EXPECT_EQ(QFileInfo(serverLog()).size() < c.size, c.emptied);
    }
}

TEST_F(OcrServerTest, AHungServerIsReplacedAndEarlyDeathsStopRestarts)
{
    ASSERT_TRUE(startServer());
    // SIGSTOP freezes the process without ending it, so its silence is the one sign that something
    // is wrong.
    const pid_t first = MVTaskMonitor::ocrServerPid();
    ::kill(first, SIGSTOP);
    // Between the two servers there may be no pid at all, so a positive one is asked for as well
    // as a different one.
    ASSERT_TRUE(waitFor([&] { return MVTaskMonitor::ocrServerPid() > 0 && MVTaskMonitor::ocrServerPid() != first; }));
    // A killed child keeps its /proc entry until its parent has collected it, so this shows both
    // that it was ended and that it was reaped.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(first)));
    EXPECT_EQ(m_recorder.aborted(), 1);

    // Servers that end before announcing themselves: three, then no more.
    m_monitor->stop();
    // This program ends at once and successfully without a word to the monitor, which makes every
    // start an early death.
    m_monitor->setServerProgram(QStringLiteral("/bin/true"));
    m_monitor->startMonitorOCR();
    ASSERT_TRUE(m_monitor->startServer());
    ASSERT_TRUE(waitFor([&] { return m_monitor->earlyDeaths() == 3; }, 10000));
    // Time for a fourth start, which must not come. Then no child is left and a further
    // startServer() is refused.
    QTest::qWait(700);
    EXPECT_EQ(m_monitor->spawnedPid(), -1);
    EXPECT_FALSE(m_monitor->startServer());
}

} // namespace ocr_server_tests
