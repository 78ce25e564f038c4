#include "MVUtils.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

const QByteArray kConfig = QByteArray("update=1\nchannel=stable\n").repeated(200);

// A small HTTP/1.1 server on 127.0.0.1, in a thread of its own so that the
// blocking calls under test cannot serve it by accident.
class LoopbackServer : public QThread {
public:
    LoopbackServer() { start(); m_ready.acquire(); }
    ~LoopbackServer() override
    {
        quit();
        wait();
    }
    quint16 port() const { return m_port; }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, request] {
                    *request += socket->readAll();
                    if (!request->contains("\r\n\r\n"))
                        return;
                    answer(socket, request->split(' ').value(1));
                    request->clear();
                });
            }
        });
        m_ready.release();
        exec();
    }

private:
    static void answer(QTcpSocket *socket, const QByteArray &path)
    {
        auto send = [socket](const QByteArray &status, const QByteArray &headers, const QByteArray &body,
                             qsizetype announced) {
            socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(announced)
                          + "\r\nConnection: close\r\n" + headers + "\r\n" + body);
            socket->flush();
            socket->disconnectFromHost();
        };
        if (path == "/config.txt")
            send("200 OK", "Content-Type: text/plain\r\n", kConfig, kConfig.size());
        else if (path == "/redirect")
            send("302 Found", "Location: /config.txt\r\n", QByteArray(), 0);
        else if (path == "/truncated") // the connection closes long before the announced length
            send("200 OK", QByteArray(), kConfig.left(100), 100000);
        else
            send("404 Not Found", QByteArray(), "no such file", 12);
    }

    QSemaphore m_ready;
    quint16 m_port = 0;
};

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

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
    void writeOld()
    {
        QFile f(m_target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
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

    QFile::remove(m_target);
    EXPECT_TRUE(MVUtils::downloadURLStringToFile(m_server.url("/redirect"), m_target));
    EXPECT_EQ(readAll(m_target), kConfig);
    EXPECT_EQ(folder(), QStringList{QStringLiteral("config.txt")});
}

TEST_F(DownloadTest, FailuresLeaveTheTargetAsItWas)
{
    writeOld();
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
    EXPECT_TRUE(MVUtils::testURLReachability(QUrl(m_server.url("/missing"))));
    EXPECT_FALSE(MVUtils::testURLReachability(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()))));
    EXPECT_FALSE(MVUtils::testURLReachability(QUrl()));
}
