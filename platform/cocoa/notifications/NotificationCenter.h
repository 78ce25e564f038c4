#pragma once
// Notifications by name, delivered synchronously on the posting thread.

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace cocoa {

// The posted object is an identity (`object`), compared by address and never
// dereferenced by the centre. A poster whose observers need the object itself
// also hands a shared pointer (`objectRef`), which keeps the object alive
// while a post queued onto the main thread is waiting to be delivered.
struct Notification {
    QString name;
    const void *object = nullptr;
    std::shared_ptr<const void> objectRef;
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // A null name observes every name; a null object every object.
    void addObserver(const void *observer, const QString &name, Handler handler,
                     const void *object = nullptr);
    // Removes every registration of the observer. A call of one of its
    // handlers running on another thread ends before this returns, so the
    // observer may be destroyed right after; its own handler may remove it.
    void removeObserver(const void *observer);
    // Removes the observer's registrations that match the name (null: any)
    // and object (null: any), waiting for running calls as above.
    void removeObserver(const void *observer, const QString &name, const void *object = nullptr);

    // Calls the matching observers in registration order, over a copy of the
    // list; an observer removed during the post is not called afterwards.
    void postNotification(const Notification &notification);
    void postNotificationName(const QString &name, const void *object = nullptr,
                              const QVariantMap &userInfo = {});

    // Queues the post onto the Qt main thread and returns at once. Without an
    // application object there is no main loop, so the post happens here.
    void postOnMainThread(const Notification &notification);

    size_t observerCount() const;

private:
    // One registration's liveness; its calls hold `calling`, so that a
    // removal can wait for a call in progress (recursive: a handler may post
    // to itself or remove itself).
    struct State {
        std::recursive_mutex calling;
        bool alive = true;
    };
    struct Entry {
        const void *observer;
        QString name;
        const void *object;
        Handler handler;
        std::shared_ptr<State> state;
    };
    template <class Match>
    void removeMatching(Match match);
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    // Lets a queued post notice that its centre is gone.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

} // namespace cocoa
