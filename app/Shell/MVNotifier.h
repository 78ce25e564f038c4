#pragma once
// Notices to the user through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Without a bus or a
// service nothing is shown and nothing fails; posting never waits.

#include <QDBusConnection>
#include <QString>

class MVNotifier {
public:
    explicit MVNotifier(const QDBusConnection &connection);

    // The shared notifier on the session bus, made once; null on systems
    // older than 10.8 (none here).
    static MVNotifier *sharedNotifier();

    // Notices show even while the application is in front.
    bool userNotificationCenterShouldPresentNotification() const { return true; }

    void notifyUserWithTitleTexts(const QString &title, const QString &text);

private:
    QDBusConnection m_connection;
};
