/*
 * Sets up a linked session and client against the fake service for each test and gathers Qt's log
 * messages while it runs. Tests start work on the client and then call waitIdle(), which turns the
 * event loop until nothing is pending. The client points to the session, so it is dropped first
 * wherever either is replaced or destroyed. The captured lines live in globals, because a Qt
 * message handler is a plain function.
 */
#include "CloudkitFixture.h"

#include <QFile>
#include <QMutex>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace cktest {

namespace {
QMutex logMutex;
QStringList logLines;
// There is one slot, so only one LogCapture may exist at a time.
QtMessageHandler previousHandler = nullptr;

// Messages aren't passed on to the previous handler. The lock is needed because Qt may log from
// any thread.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&logMutex);
        logLines << message;
    }
    Q_UNUSED(type);
    Q_UNUSED(context);
}
} // namespace

int RecordingDelegate::calls() const
{
    // The destination and local path lists are left out: they grow together with uploaded and
    // loaded and would count those calls twice.
    return int(listed.size() + errors.size() + created.size() + uploaded.size() + uploadProgress.size()
               + loaded.size() + loadProgress.size());
}

LogCapture::LogCapture()
{
    QMutexLocker lock(&logMutex);
    logLines.clear();
    previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
}

QStringList LogCapture::lines()
{
    QMutexLocker lock(&logMutex);
    return logLines;
}

cloudkit::CKSettings CloudkitTest::settingsForFake() const
{
    return fake.settings(5000);
}

void CloudkitTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // Comes first so that messages from building the session are captured too.
    log = std::make_unique<LogCapture>();
    useSettings(settingsForFake());
}

void CloudkitTest::useSettings(const cloudkit::CKSettings &settings)
{
    client.reset();
    session = std::make_unique<cloudkit::CKSession>(settings, dir.filePath(QStringLiteral("tokens.json")));
    session->setTokens(fake.accessToken, fake.refreshToken);
    client = std::make_unique<cloudkit::CKClient>(session.get());
    client->setDelegate(&rec);
}

void CloudkitTest::TearDown()
{
    client.reset();
    session.reset();
    log.reset();
}

bool CloudkitTest::waitIdle(int ms)
{
    // A real event loop: QTest::qWaitFor sleeps between turns, which throttles
    // a large transfer to a crawl.
    if (client->pendingCount() == 0)
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (client->pendingCount() == 0)
            loop.quit();
    });
    poll.start(2);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    // Read again to tell an idle client from an expired wait.
    return client->pendingCount() == 0;
}

QString CloudkitTest::writeLocal(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

} // namespace cktest
