/*
 * Drives a progress through the engine's interface, mostly from a worker thread, and checks what
 * the main thread sees. Reports become notifications that wait in the event queue, so the tests
 * call processEvents before counting them. The last two tests cover lifetime: the engine's side
 * may outlive the progress, and an observer may still read a progress its owner has dropped.
 */
#include "progress/GXPDFProgress.h"
#include "progress/GXPDFProgressImp.h"
#include "notifications/NotificationCenter.h"

#include <vellum/Ref.h>

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
// Counts the notifications that reach the main thread for one progress.
struct Posts {
    // The observers are registered for this one progress and capture this, so a Posts must stay in
    // place until its destructor removes them.
    explicit Posts(const GXPDFProgress *progress)
    {
        auto &center = cocoa::NotificationCenter::defaultCenter();
        for (const QString &name : {GXPDFProgressValueNotification, GXPDFProgressRangeNotification}) {
            center.addObserver(this, name, [this, name](const cocoa::Notification &) {
                (name == GXPDFProgressValueNotification ? values : ranges)++;
                // Once set the flag stays set, so a single delivery on a wrong thread is enough to
                // fail the test.
                offMainThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
            }, progress);
        }
    }
    ~Posts() { cocoa::NotificationCenter::defaultCenter().removeObserver(this); }
    int values = 0;
    int ranges = 0;
    bool offMainThread = false;
};

// Runs the engine's side of a report on a worker thread, as the engine does.
template <class F>
void onWorker(F f)
{
    // Joining before returning keeps locals captured by reference valid and guarantees the report
    // was made before the caller checks it.
    std::thread worker(f);
    worker.join();
}
} // namespace

TEST(GXPDFProgressTest, ReportsOncePerWholeUnitAndAlwaysTheEnds)
{
    struct Step {
        float position;
        bool posts;
    };
    // In the first run 0.4 and 0.9 stay within unit 0 and post nothing, while 1.0 enters a new
    // unit. 99.5 to 100 posts, and so does a repeated 0, because the ends are reported regardless.
    const std::vector<std::vector<Step>> runs = {
        {{0, true}, {0.4f, false}, {0.9f, false}, {1.0f, true}, {1.5f, false}, {2.2f, true}, {100, true}},
        {{99.5f, true}, {100, true}},
        {{50, true}, {0, true}, {0, true}},
    };
    for (const auto &run : runs) {
        auto progress = GXPDFProgress::create();
        Posts posts(progress.get());
        nsVellum::IPDFProgress *engine = progress->progressImp();
        double lastPosted = 0;
        for (const Step &step : run) {
            onWorker([&] { engine->SetPos(step.position); });
            // Taken after the report but before events run, so a notification delivered straight
            // from the worker would not be counted and the check would fail.
            const int before = posts.values;
            QCoreApplication::processEvents();
            EXPECT_EQ(posts.values - before, step.posts ? 1 : 0) << step.position;
            if (step.posts)
                lastPosted = step.position;
            // The readable value moves only with a post: after 0.9 it is still 0.
            EXPECT_DOUBLE_EQ(progress->progressValue(), lastPosted);
        }
        EXPECT_FALSE(posts.offMainThread);
    }
}

TEST(GXPDFProgressTest, RangeTruncatesTowardZero)
{
    struct Case {
        float minimum, maximum;
        GXPDFRange range;
    };
    // A range is a start and a length. The length is the truncated difference, not the difference
    // of truncated ends: 10.7 to 20.2 spans 9.5 and gives 9, not 10. A reversed range gets length
    // 0.
    const Case cases[] = {
        {0, 100, {0, 100}},
        {10.7f, 20.2f, {10, 9}},
        {5, 5, {5, 0}},
        {-3, 10, {0, 13}}, // nothing below zero in an unsigned range
        {20, 10, {20, 0}},
    };
    for (const Case &c : cases) {
        auto progress = GXPDFProgress::create();
        Posts posts(progress.get());
        onWorker([&] { progress->progressImp()->SetRange(c.minimum, c.maximum); });
        // Read before events run: the range is up to date without waiting for its notification.
        EXPECT_EQ(progress->progressRange(), c.range) << c.minimum << ".." << c.maximum;
        QCoreApplication::processEvents();
        EXPECT_EQ(posts.ranges, 1);
    }
}

TEST(GXPDFProgressTest, PauseFlagSeenByTheEngine)
{
    auto progress = GXPDFProgress::create();
    nsVellum::IPDFProgress *engine = progress->progressImp();
    EXPECT_FALSE(engine->NeedToPauseNow());
    progress->setNeedToPause(true);
    bool seen = false;
    onWorker([&] { seen = engine->NeedToPauseNow(); });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(progress->needToPause());
    progress->setNeedToPause(false);
    EXPECT_FALSE(engine->NeedToPauseNow());
}

TEST(GXPDFProgressTest, EngineMayOutliveTheProgress)
{
    auto progress = GXPDFProgress::create();
    // This extra reference keeps the engine's side alive after the progress is reset.
    auto engine = nsVellum::Ref<nsVellum::IPDFProgress>::retain(progress->progressImp());
    std::atomic<bool> stop{false};
    // The engine keeps reporting on its thread while the progress goes away.
    std::thread worker([&] {
        float p = 0;
        while (!stop.load()) {
            engine->SetPos(p);
            engine->SetRange(0, p);
            p = p >= 100 ? 0 : p + 1;
        }
    });
    QThread::msleep(20);
    progress.reset();
    QThread::msleep(20);
    stop = true;
    worker.join();
    engine->SetPos(100); // reports to nobody
    QCoreApplication::processEvents();
    // AddRef returns the new count. 2 means that only the reference held here was left, so the
    // progress has released its own; the Release below restores the balance.
    EXPECT_EQ(engine->AddRef(), 2);
    engine->Release();
}

TEST(GXPDFProgressTest, AnObserverMayReadTheProgressAfterItsOwnerLetGo)
{
    auto progress = GXPDFProgress::create();
    const GXPDFProgress *watched = progress.get();
    auto engine = nsVellum::Ref<nsVellum::IPDFProgress>::retain(progress->progressImp());
    std::vector<double> read;
    int handler = 0;
    // The address of handler serves only as the key for removing the observer.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        &handler, GXPDFProgressValueNotification,
        [&](const cocoa::Notification &n) { read.push_back(static_cast<const GXPDFProgress *>(n.object)->progressValue()); },
        watched);
    // No events are processed before the reset, so the notifications are still queued when the
    // owner lets go.
    onWorker([&] {
        engine->SetRange(0, 100);
        engine->SetPos(100);
    });
    // The save finished and its owner dropped the progress before the
    // queued posts reached the main thread.
    progress.reset();
    QCoreApplication::processEvents();
    cocoa::NotificationCenter::defaultCenter().removeObserver(&handler);
    EXPECT_EQ(std::vector<double>({100}), read);
}
