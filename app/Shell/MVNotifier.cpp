/*
 * Posts a desktop notice as a one-way D-Bus call. The shared instance is created on first use and
 * never deleted; callers must allow for null from sharedNotifier.
 */
#include "MVNotifier.h"

#include "MVProduct.h"

#include <QDBusMessage>
#include <QVariantMap>

MVNotifier::MVNotifier(const QDBusConnection &connection)
    : m_connection(connection)
{
}

MVNotifier *MVNotifier::sharedNotifier()
{
    static MVNotifier *notifier =
        MVProduct::isGreaterEqualSystemVersion(QStringLiteral("10.8")) ? new MVNotifier(QDBusConnection::sessionBus())
                                                                       : nullptr;
    return notifier;
}

void MVNotifier::notifyUserWithTitleTexts(const QString &title, const QString &text)
{
    if (!m_connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout)
    call << MVProduct::defaultProduct()->productName() << uint(0) << QString() << title << text << QStringList()
         << QVariantMap() << int(-1);
    // No reply is awaited: a missing service answers with an error nobody reads.
    m_connection.send(call);
}
