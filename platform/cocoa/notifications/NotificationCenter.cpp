/*
 * Keeps a list of registrations and calls the matching handlers for each post. m_mutex guards the
 * list and the alive flags, while a registration's calling lock is held for the length of a
 * handler call. A post takes calling first and m_mutex inside it; a removal lets go of m_mutex
 * before it takes calling, so the two never wait on each other in opposite order. The post does
 * not hold m_mutex while a handler runs, which lets the handler add, remove or post in turn.
 */
#include "NotificationCenter.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace cocoa {

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: posts may still arrive while statics are torn down.
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(const void *observer, const QString &name, Handler handler,
                                     const void *object)
{
    if (!observer || !handler)
        return;
    std::lock_guard lock(m_mutex);
    // Registrations are not merged: an observer added twice for the same name is called twice.
    m_entries.push_back(Entry{observer, name, object, std::move(handler), std::make_shared<State>()});
}

template <class Match>
void NotificationCenter::removeMatching(Match match)
{
    std::vector<std::shared_ptr<State>> removed;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [&](const Entry &e) {
            if (!match(e))
                return false;
            // Entries already copied by a running post share this state, so clearing the flag
            // reaches them too.
            e.state->alive = false;
            removed.push_back(e.state);
            return true;
        });
    }
    // Waits out calls in progress on other threads; never under m_mutex.
    for (const auto &state : removed)
        std::lock_guard wait(state->calling);
}

void NotificationCenter::removeObserver(const void *observer)
{
    removeMatching([&](const Entry &e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void *observer, const QString &name, const void *object)
{
    removeMatching([&](const Entry &e) {
        return e.observer == observer && (name.isNull() || e.name == name) && (!object || e.object == object);
    });
}

void NotificationCenter::postNotification(const Notification &notification)
{
    std::vector<Entry> snapshot;
    {
        std::lock_guard lock(m_mutex);
        for (const Entry &e : m_entries) {
            // Only a null name is a wildcard; an empty but non-null one is compared like other
            // names.
            if ((e.name.isNull() || e.name == notification.name) && (!e.object || e.object == notification.object))
                snapshot.push_back(e);
        }
    }
    for (const Entry &e : snapshot) {
        // Held from the alive check until the handler returns: a removal on another thread is
        // either seen here or waits for the call to end.
        std::lock_guard call(e.state->calling);
        bool alive;
        {
            std::lock_guard lock(m_mutex);
            alive = e.state->alive;
        }
        if (alive)
            e.handler(notification);
    }
}

void NotificationCenter::postNotificationName(const QString &name, const void *object, const QVariantMap &userInfo)
{
    postNotification(Notification{name, object, nullptr, userInfo});
}

void NotificationCenter::postOnMainThread(const Notification &notification)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        postNotification(notification);
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [this, token = std::weak_ptr<int>(m_token), notification] {
            if (token.lock())
                postNotification(notification);
        },
        Qt::QueuedConnection);
}

size_t NotificationCenter::observerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace cocoa
