/*
 * Sends messages through MVNotifier over a private bus daemon and checks what a recording object
 * receives. One connection exports the recorder under the desktop's notification name, and a
 * second is handed to the notifier. The notifier is tried before the service exists, after it
 * exists, and on a connection that has no bus. The recorder lives in the test's own thread, so its
 * slot runs when the test spins the event loop.
 */
#include "Shell/MVNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

// A notification service that records what it is sent.
class RecordingNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries;
    QStringList bodies;
    QString appName;

public slots:
    // Qt derives the D-Bus signature from these parameter types, so unused ones must stay: a
    // changed type or order would no longer match the call.
    uint Notify(const QString &app, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        appName = app;
        summaries << summary;
        bodies << body;
        return uint(summaries.size());
    }
};

namespace {

// A private bus of our own, so the test never touches the desktop's.
class PrivateBus {
public:
    // Returns false if the daemon is not found, does not start or prints no address, and the test
    // then skips instead of failing.
    bool start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return false;
        // The stock session configuration, listening on a socket of its own.
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(5000))
            return false;
        // The line may arrive in pieces, and each wait has its own five seconds.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(5000))
                return false;
        }
        address = QString::fromUtf8(m_process.readLine()).trimmed();
        return !address.isEmpty();
    }
    ~PrivateBus()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        // After a kill this waits for the process to end before QProcess is destroyed.
        m_process.waitForFinished(3000);
    }
    QString address;

private:
    QProcess m_process;
};

} // namespace

TEST(NotifierTest, PostsTitleAndTextToTheNotificationService)
{
    PrivateBus bus;
    if (!bus.start())
        GTEST_SKIP() << "dbus-daemon is not available";
    // Declared outside the block so that it outlives the connection objects that export it.
    RecordingNotifications service;
    {
        QDBusConnection serviceBus = QDBusConnection::connectToBus(bus.address, QStringLiteral("qw-notify-service"));
        QDBusConnection clientBus = QDBusConnection::connectToBus(bus.address, QStringLiteral("qw-notify-client"));
        ASSERT_TRUE(serviceBus.isConnected());
        ASSERT_TRUE(clientBus.isConnected());

        // No service yet: nothing is shown and nothing fails.
        MVNotifier notifier(clientBus);
        notifier.notifyUserWithTitleTexts(QStringLiteral("Lost"), QStringLiteral("nobody listens"));

        // The object goes up before the name is claimed, so a call that finds the name also finds
        // the object.
        ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        notifier.notifyUserWithTitleTexts(QStringLiteral("OCR finished"), QString::fromUtf8("3 pages \xe2\x9c\x93"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !service.summaries.isEmpty(); }, 5000));
        // A list of exactly one entry also shows that "Lost" did not arrive late.
        EXPECT_EQ(service.summaries, QStringList{QStringLiteral("OCR finished")});
        EXPECT_EQ(service.bodies, QStringList{QString::fromUtf8("3 pages \xe2\x9c\x93")});
        EXPECT_TRUE(notifier.userNotificationCenterShouldPresentNotification());
        serviceBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("qw-notify-service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("qw-notify-client"));

    // Without a bus at all.
    MVNotifier offline(QDBusConnection(QStringLiteral("qw-no-bus")));
    offline.notifyUserWithTitleTexts(QStringLiteral("t"), QStringLiteral("x"));

}

#include "NotifierTest.moc"
