/*
 * Holds pending operations in the order they were added and picks the next by priority only when a
 * turn comes. Adding an operation starts a zero-interval timer, whose timeout runs one operation
 * and then asks for another turn if work is left. m_running marks the operation in progress and
 * keeps a nested event loop inside it from starting a second one. Cancelling sets a flag: pending
 * work is dropped, while a running operation has to look at the flag itself.
 */
#include "OperationQueue.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace cocoa {

// Out-of-range values move to the nearest end, so 20 becomes 8, while 3 stays 3. A change made
// while the operation is pending still counts, since the order is worked out at each pick.
void Operation::setQueuePriority(int priority) { m_priority = std::clamp(priority, int(VeryLow), int(VeryHigh)); }

InvocationOperation::InvocationOperation(QObject *target, QByteArray selector, QVariantList arguments,
                                         std::function<void()> body)
    : m_target(target), m_identity(target), m_selector(std::move(selector)), m_arguments(std::move(arguments)),
      m_body(std::move(body))
{
}

// The identity tells a target that was destroyed from one that was never given: with no target
// from the start, the body runs.
void InvocationOperation::main()
{
    // A target that went away takes its requests with it.
    if (m_identity && !m_target)
        return;
    if (m_body)
        m_body();
}

namespace {
class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : m_block(std::move(block)) {}
    void main() override
    {
        if (m_block)
            m_block();
    }

private:
    std::function<void()> m_block;
};
} // namespace

OperationQueue::OperationQueue(QObject *parent) : QObject(parent)
{
    // One operation per turn of the event loop, so events in between are
    // seen before the next one runs.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { runNextOperation(); });
}

OperationQueue::~OperationQueue() = default;

OperationQueue *OperationQueue::mainQueue()
{
    // The pointer clears itself when the application deletes the queue as its child, so a later
    // call makes a new queue instead of returning a dangling one.
    static QPointer<OperationQueue> queue;
    if (!queue) {
        queue = new OperationQueue(QCoreApplication::instance());
        if (QCoreApplication::instance())
            queue->moveToThread(QCoreApplication::instance()->thread());
    }
    return queue;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    // An operation runs at most once: a finished or running one is ignored, as is one already
    // pending, which keeps its place.
    if (!operation || operation->m_finished || operation->m_executing)
        return;
    if (std::find(m_pending.begin(), m_pending.end(), operation) != m_pending.end())
        return;
    operation->m_sequence = m_nextSequence++;
    m_pending.push_back(std::move(operation));
    schedule();
}

void OperationQueue::addOperationsWaitUntilFinished(const std::vector<std::shared_ptr<Operation>> &operations,
                                                    bool wait)
{
    Q_ASSERT(!wait);
    (void)wait;
    for (const auto &operation : operations)
        addOperation(operation);
}

void OperationQueue::addOperationWithBlock(std::function<void()> block)
{
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

// Sorts a copy with the same rule runNextOperation picks by; the two must stay in step for this
// order to be the real one. Operations cancelled on their own remain listed until the next turn
// drops them.
std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::vector<std::shared_ptr<Operation>> all;
    all.reserve(m_pending.size() + 1);
    if (m_running)
        all.push_back(m_running);
    std::vector<std::shared_ptr<Operation>> pending = m_pending;
    std::stable_sort(pending.begin(), pending.end(), [](const auto &a, const auto &b) {
        return a->m_priority != b->m_priority ? a->m_priority > b->m_priority : a->m_sequence < b->m_sequence;
    });
    all.insert(all.end(), pending.begin(), pending.end());
    return all;
}

qsizetype OperationQueue::operationCount() const { return qsizetype(m_pending.size()) + (m_running ? 1 : 0); }

void OperationQueue::cancelAllOperations()
{
    for (const auto &operation : m_pending)
        operation->cancel();
    if (m_running)
        m_running->cancel();
    m_pending.clear();
}

// The address must be that of the QObject itself, as the comparison is by plain pointer. A running
// match is cancelled but not counted; null matches invocations made without a target.
int OperationQueue::cancelOperationsWithTarget(const void *target)
{
    int count = 0;
    const auto aimed = [target](const std::shared_ptr<Operation> &operation) {
        const auto *invocation = dynamic_cast<const InvocationOperation *>(operation.get());
        return invocation && invocation->targetIdentity() == target;
    };
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (aimed(*it)) {
            (*it)->cancel();
            it = m_pending.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    if (m_running && aimed(m_running))
        m_running->cancel();
    return count;
}

void OperationQueue::setSuspended(bool suspended)
{
    m_suspended = suspended;
    // A turn already asked for runs nothing while suspended.
    if (suspended)
        m_timer.stop();
    schedule();
}

void OperationQueue::schedule()
{
    // While an operation runs no turn is requested; runNextOperation calls this again once it is
    // done.
    if (m_suspended || m_pending.empty() || m_running) {
        return;
    }
    if (!m_timer.isActive())
        m_timer.start();
}

void OperationQueue::removeCancelled()
{
    std::erase_if(m_pending, [](const std::shared_ptr<Operation> &operation) { return operation->isCancelled(); });
}

bool OperationQueue::runNextOperation()
{
    removeCancelled();
    if (m_running || m_pending.empty())
        return false;
    // The comparison puts what runs sooner first, so the minimum is next: of Normal with sequence
    // 1 and High with 2 and 3, the High one with 2 is picked.
    auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const auto &a, const auto &b) {
        return a->m_priority != b->m_priority ? a->m_priority > b->m_priority : a->m_sequence < b->m_sequence;
    });
    std::shared_ptr<Operation> operation = *next;
    m_pending.erase(next);
    m_running = operation;
    operation->m_executing = true;
    if (!operation->isCancelled())
        operation->main();
    operation->m_executing = false;
    operation->m_finished = true;
    // Must come before schedule(), which asks for no turn while m_running is set.
    m_running.reset();
    ++m_executed;
    schedule();
    return true;
}

} // namespace cocoa
