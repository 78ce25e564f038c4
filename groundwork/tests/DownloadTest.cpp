/*
 * Runs the URL download and reachability helpers of MVUtils against an HTTP server owned by the
 * fixture. The download tests pass a server URL and a target path in a temporary folder to the
 * helper, then check the returned flag, the bytes on disk or the names left in the folder. Failing
 * cases matter as much as good ones: the target must keep its old bytes and no stray file may
 * appear beside it.
 */
#include "utils/MVUtils.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include "testsupport/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

// One repeat is 24 bytes, so the body is 4800 bytes, well past the 100 that the truncated route
// sends.
const QByteArray kConfig = QByteArray("update=1\nchannel=stable\n").repeated(200);

// The routes the download tests are served.
class LoopbackServer : public qwtest::LoopbackHttpServer {
public:
    LoopbackServer()
    {
        setRoute("/config.txt", 200, kConfig, "text/plain");
        Response redirect;
        redirect.status = 302;
        redirect.headers.append(qMakePair(QByteArray("Location"), QByteArray("/config.txt")));
        setRoute("/redirect", redirect);
        Response truncated; // the connection closes long before the announced length
        truncated.body = kConfig.left(100);
        truncated.announcedLength = 100000;
        setRoute("/truncated", truncated);
    }
    QString url(const char *path) const { return LoopbackHttpServer::url(QLatin1String(path)); }
};

// Port 0 lets the system pick a free port. Once the probe is closed nothing listens on it, so a
// connection to the returned number is refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A file that cannot be opened reads as empty, so compare the result with non-empty content to
// prove that the file exists.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_target = m_dir.filePath(QStringLiteral("config.txt"));
    }
    // The file is closed when f leaves scope, so the old bytes are on disk before the download
    // starts.
    void writeOld()
    {
        QFile f(m_target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    // Hidden files are listed too, so a leftover partial file with a leading dot would show up.
    QStringList folder() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    LoopbackServer m_server;
    QTemporaryDir m_dir;
    QString m_target;
};

} // namespace

TEST_F(DownloadTest, CompleteTransferReplacesTheFile)
{
    writeOld();
    EXPECT_TRUE(MVUtils::downloadURLStringToFile(m_server.url("/config.txt"), m_target));
    EXPECT_EQ(readAll(m_target), kConfig);

    // With the target gone, the bytes found next can only come from the redirected request.
    QFile::remove(m_target);
    EXPECT_TRUE(MVUtils::downloadURLStringToFile(m_server.url("/redirect"), m_target));
    EXPECT_EQ(readAll(m_target), kConfig);
    EXPECT_EQ(folder(), QStringList{QStringLiteral("config.txt")});
}

TEST_F(DownloadTest, FailuresLeaveTheTargetAsItWas)
{
    writeOld();
    // In order: a path without a route, a body shorter than announced, a refused connection, text
    // that is no URL, and a scheme other than HTTP.
    const QString failing[] = {
        m_server.url("/missing"),
        m_server.url("/truncated"),
        QStringLiteral("http://127.0.0.1:%1/config.txt").arg(closedPort()),
        QStringLiteral("not a url at all"),
        QStringLiteral("file:///etc/hostname"),
    };
    for (const QString &url : failing) {
        EXPECT_FALSE(MVUtils::downloadURLStringToFile(url, m_target)) << url.toStdString();
        EXPECT_EQ(readAll(m_target), QByteArray("old content")) << url.toStdString();
        EXPECT_EQ(folder(), QStringList{QStringLiteral("config.txt")}) << url.toStdString();
    }
}

TEST_F(DownloadTest, AbsentArgumentsTouchNothing)
{
    EXPECT_FALSE(MVUtils::downloadURLStringToFile(QString(), m_target));
    EXPECT_FALSE(MVUtils::downloadURLStringToFile(m_server.url("/config.txt"), QString()));
    EXPECT_FALSE(MVUtils::downloadURLStringToFile(m_server.url("/config.txt"),
                                                  m_dir.filePath(QStringLiteral("no-folder/config.txt"))));
    EXPECT_TRUE(folder().isEmpty());
}

TEST_F(DownloadTest, WorksOffTheMainThread)
{
    bool ok = false;
    // The calling thread blocks in wait, so the server has to answer without that thread's event
    // loop. Reading ok afterwards is ordered, because wait returns true once the worker has
    // finished.
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { ok = MVUtils::downloadURLStringToFile(m_server.url("/config.txt"), m_target); }));
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    EXPECT_TRUE(ok);
    EXPECT_EQ(readAll(m_target), kConfig);
}

TEST_F(DownloadTest, ReachabilityIsAnyAnswer)
{
    EXPECT_TRUE(MVUtils::testURLReachability(QUrl(m_server.url("/config.txt"))));
    // An error answer still counts as reachable; a refused connection or an empty URL does not.
    EXPECT_TRUE(MVUtils::testURLReachability(QUrl(m_server.url("/missing"))));
    EXPECT_FALSE(MVUtils::testURLReachability(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()))));
    EXPECT_FALSE(MVUtils::testURLReachability(QUrl()));
}
