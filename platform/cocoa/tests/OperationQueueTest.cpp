/*
 * Checks a queue that runs its operations from the event loop, one per turn, by priority and then
 * by order of arrival. Each test queues operations that append their name to a log, lets the loop
 * run and compares the log. Adding only lists an operation, which leaves time to inspect, cancel
 * or suspend before the loop turns. The last test covers operations that must leave the queue
 * without running.
 */
#include "operations/OperationQueue.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using cocoa::InvocationOperation;
using cocoa::Operation;
using cocoa::OperationQueue;

namespace {
// Builds an operation that logs its name when run. The log is held by reference and must still
// exist when the operation runs; the name is held by value.
std::shared_ptr<InvocationOperation> call(QObject *target, QStringList &log, const QString &name, int priority)
{
    auto op = std::make_shared<InvocationOperation>(target, "run:", QVariantList{name}, [&log, name] { log << name; });
    op->setQueuePriority(priority);
    return op;
}
} // namespace

TEST(OperationQueue, HighestPriorityFirstAndInOrderWithinOne)
{
    struct Case {
        const char *what;
        QList<QPair<QString, int>> added;
        QStringList ran;
    };
    // In the clamping row, -100 and -8 end up equal, so "c" runs before "d" in order of arrival;
    // unclamped, "d" would come first.
    const Case cases[] = {
        {"one priority keeps the order", {{"a", 0}, {"b", 0}, {"c", 0}}, {"a", "b", "c"}},
        {"higher overtakes", {{"a", -8}, {"b", -4}, {"c", 8}, {"d", 4}}, {"c", "d", "b", "a"}},
        {"ties after the higher", {{"a", 4}, {"b", 8}, {"c", 4}, {"d", 8}}, {"b", "d", "a", "c"}},
        {"clamped to the range", {{"a", 100}, {"b", 8}, {"c", -100}, {"d", -8}}, {"a", "b", "c", "d"}},
    };
    QObject target;
    for (const Case &c : cases) {
        OperationQueue queue;
        QStringList log;
        std::vector<std::shared_ptr<Operation>> batch;
        for (const auto &[name, priority] : c.added)
            batch.push_back(call(&target, log, name, priority));
        // Does not wait, so the whole batch is still listed when the count is checked on the next
        // line.
        queue.addOperationsWaitUntilFinished(batch, false);
        EXPECT_EQ(queue.operationCount(), c.added.size()) << c.what;
        // Runs the event loop until the queue is empty, for at most two seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return queue.operationCount() == 0; }, 2000)) << c.what;
        EXPECT_EQ(log, c.ran) << c.what;
    }
}

TEST(OperationQueue, OneOperationPerTurnAndListedUntilRun)
{
    OperationQueue queue;
    QObject target;
    QStringList log;
    auto a = call(&target, log, "a", 0), b = call(&target, log, "b", 0);
    queue.addOperation(a);
    queue.addOperation(b);
    queue.addOperation(a); // already queued: once only
    ASSERT_EQ(queue.operations().size(), 2u);
    EXPECT_EQ(queue.operations()[0], a);
    // The queue lists operations by their base type; the target, selector and arguments are
    // reached only through the derived one.
    const auto *listed = dynamic_cast<InvocationOperation *>(queue.operations()[1].get());
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->target(), &target);
    EXPECT_EQ(listed->selector(), "run:");
    EXPECT_EQ(listed->arguments().value(0).toString(), "b");
    // Nothing runs inside the call that queued it.
    EXPECT_TRUE(log.isEmpty());
    // One pass of the event loop runs one operation, so "b" needs the second pass below.
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{"a"});
    EXPECT_TRUE(a->isFinished());
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"a", "b"}));
}

TEST(OperationQueue, CancelledByTargetOrWithTheTargetGone)
{
    OperationQueue queue;
    QStringList log;
    QObject kept;
    auto gone = std::make_unique<QObject>();
    // Kept only as an identity to compare with; the object behind it is deleted before the last
    // use.
    const void *goneId = gone.get();
    queue.addOperation(call(&kept, log, "kept", 0));
    queue.addOperation(call(gone.get(), log, "gone", 0));
    queue.addOperation(call(&kept, log, "cancelled", 0));
    // Cancels the operation added just above, so it has to come before the next ones are added at
    // the back.
    queue.operations().back()->cancel();
    auto other = std::make_unique<QObject>();
    queue.addOperation(call(other.get(), log, "other1", 0));
    queue.addOperation(call(other.get(), log, "other2", 0));
    // Answers how many operations were cancelled. A null target matches none.
    EXPECT_EQ(queue.cancelOperationsWithTarget(other.get()), 2);
    EXPECT_EQ(queue.cancelOperationsWithTarget(nullptr), 0);
    // The target goes while its operation is still queued. That operation leaves the queue without
    // running, so the log holds only "kept".
    gone.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue.operationCount() == 0; }, 2000));
    EXPECT_EQ(log, QStringList{"kept"});
    EXPECT_EQ(queue.cancelOperationsWithTarget(goneId), 0);

    // Suspended, nothing runs; a block runs once resumed.
    bool ran = false;
    queue.setSuspended(true);
    queue.addOperationWithBlock([&] { ran = true; });
    // Lets the event loop turn, so that an operation not held back by the suspension would have
    // had the chance to run.
    QTest::qWait(20);
    EXPECT_FALSE(ran);
    queue.setSuspended(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 2000));
    EXPECT_EQ(OperationQueue::mainQueue(), OperationQueue::mainQueue());
}
