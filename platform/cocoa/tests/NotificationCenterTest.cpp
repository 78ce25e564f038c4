/*
 * Checks who gets called when a notification is posted, in what order and on which thread.
 * Observers are registered under an address that serves as their identity, with a name and an
 * optional sender as filters; the handlers write to local variables that the tests then compare.
 * Posts run their handlers directly, except those sent to the main thread, which wait for its
 * event loop. The later tests cover posts that outlive their centre and removal while a handler is
 * running.
 */
#include "notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using cocoa::Notification;
using cocoa::NotificationCenter;

TEST(NotificationCenter, FiltersByNameAndObjectInRegistrationOrder)
{
    NotificationCenter center;
    QStringList calls;
    int a = 0, b = 0, c = 0, d = 0;
    int sender = 0, other = 0;
    center.addObserver(&a, QStringLiteral("N"), [&](const Notification &) { calls << "a"; });
    // A null name matches every name, so this observer hears both "N" and "M".
    center.addObserver(&b, QString(), [&](const Notification &n) { calls << "b:" + n.name; });
    // The last argument limits this observer to posts from that sender, which is why the post from
    // the other one skips it.
    center.addObserver(&c, QStringLiteral("N"), [&](const Notification &) { calls << "c"; }, &sender);
    center.addObserver(&d, QStringLiteral("M"), [&](const Notification &) { calls << "d"; });

    center.postNotificationName(QStringLiteral("N"), &sender, {{"k", 1}});
    EXPECT_EQ(calls, QStringList({"a", "b:N", "c"}));
    calls.clear();
    center.postNotificationName(QStringLiteral("N"), &other);
    EXPECT_EQ(calls, QStringList({"a", "b:N"}));
    calls.clear();

    // Removal with a name drops only registrations under that name; without one, as for the next
    // observer, the name does not matter. Three of the four remain afterwards.
    center.removeObserver(&b, QStringLiteral("X")); // no such registration
    center.removeObserver(&a);
    center.postNotificationName(QStringLiteral("M"));
    EXPECT_EQ(calls, QStringList({"b:M", "d"}));
    EXPECT_EQ(center.observerCount(), 3u);
}

TEST(NotificationCenter, ChangesDuringAPost)
{
    NotificationCenter center;
    QStringList calls;
    int a = 0, b = 0, late = 0;
    center.addObserver(&a, QStringLiteral("N"), [&](const Notification &) {
        calls << "a";
        center.removeObserver(&b);
        center.addObserver(&late, QStringLiteral("N"), [&](const Notification &) { calls << "late"; });
    });
    center.addObserver(&b, QStringLiteral("N"), [&](const Notification &) { calls << "b"; });
    center.postNotificationName(QStringLiteral("N"));
    EXPECT_EQ(calls, QStringList({"a"})) << "removed observers are not called; added ones wait for the next post";
    calls.clear();
    // This handler would add another late observer each time it runs, so it is removed before the
    // second post. The late one then stands registered once and is called once.
    center.removeObserver(&a);
    center.postNotificationName(QStringLiteral("N"));
    EXPECT_EQ(calls, QStringList({"late"}));
}

TEST(NotificationCenter, PostOnMainThreadIsQueuedToTheMainThread)
{
    // This centre is shared by the whole process, so the observer must be removed before the
    // locals its handler refers to go out of scope.
    auto &center = NotificationCenter::defaultCenter();
    int observer = 0;
    std::vector<QThread *> threads;
    QVariantMap info;
    center.addObserver(&observer, QStringLiteral("QueuedTest"), [&](const Notification &n) {
        threads.push_back(QThread::currentThread());
        info = n.userInfo;
    });
    std::thread worker([&] {
        center.postOnMainThread(Notification{QStringLiteral("QueuedTest"), nullptr, nullptr, {{"step", 7}}});
    });
    // The worker has finished posting before the check, so an empty list shows that the handler
    // did not run on the worker thread.
    worker.join();
    EXPECT_TRUE(threads.empty()) << "the post waits for the main loop";
    QCoreApplication::processEvents();
    // Comes before the assertion, since a failing ASSERT returns from the test and would leave the
    // handler registered with references to dead locals.
    center.removeObserver(&observer);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], QCoreApplication::instance()->thread());
    EXPECT_EQ(info.value("step").toInt(), 7);
}

TEST(NotificationCenter, QueuedPostOfADestroyedCentreIsDropped)
{
    int calls = 0;
    {
        NotificationCenter center;
        int observer = 0;
        center.addObserver(&observer, QString(), [&](const Notification &) { ++calls; });
        // Still queued when the block ends and the centre goes; the counter lives outside the
        // block so that it can be read after the events are processed.
        center.postOnMainThread(Notification{QStringLiteral("N"), nullptr, nullptr, {}});
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, RemovalWaitsForACallInProgressOnAnotherThread)
{
    cocoa::NotificationCenter center;
    std::atomic<bool> running{false};
    std::atomic<bool> entered{false};
    int observer = 0;
    center.addObserver(&observer, QStringLiteral("Tick"), [&](const cocoa::Notification &) {
        // Set before the other flag, so once the main thread sees that the handler was entered,
        // this one is already true. It stays true through the 100 ms pause, and a removal that
        // returned early would find it so.
        running = true;
        entered = true;
        QThread::msleep(100);
        running = false;
    });
    std::thread poster([&] { center.postNotificationName(QStringLiteral("Tick")); });
    while (!entered)
        QThread::msleep(1);
    center.removeObserver(&observer);
    // Once removed, the observer may go: nothing of it runs any more.
    EXPECT_FALSE(running);
    poster.join();

    // A handler that removes itself does not wait for itself.
    int self = 0;
    int calls = 0;
    // Waiting for the running call here would mean waiting for itself, a deadlock. The second post
    // shows that the removal still took effect.
    center.addObserver(&self, QStringLiteral("Once"), [&](const cocoa::Notification &) {
        ++calls;
        center.removeObserver(&self);
    });
    center.postNotificationName(QStringLiteral("Once"));
    center.postNotificationName(QStringLiteral("Once"));
    EXPECT_EQ(1, calls);
}
