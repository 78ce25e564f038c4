#pragma once
// Operations run one at a time on the main thread, between events. The
// highest queue priority goes first, first in first out within a priority.
// An invocation operation keeps its target, selector name and arguments so
// that callers can look through the queue for work already asked for.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace cocoa {

class Operation {
public:
    enum QueuePriority : int { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

    virtual ~Operation() = default;

    // The work itself; not called once cancelled.
    virtual void main() = 0;

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    bool isExecuting() const { return m_executing; }
    bool isFinished() const { return m_finished; }
    int queuePriority() const { return m_priority; }
    // Clamped to the range from VeryLow to VeryHigh.
    void setQueuePriority(int priority);

private:
    friend class OperationQueue;
    bool m_cancelled = false;
    bool m_executing = false;
    bool m_finished = false;
    int m_priority = Normal;
    quint64 m_sequence = 0;
};

class InvocationOperation : public Operation {
public:
    // The body runs only while a QObject target still exists.
    InvocationOperation(QObject *target, QByteArray selector, QVariantList arguments, std::function<void()> body);

    QObject *target() const { return m_target; }
    // The target's identity, kept after the target is gone.
    const void *targetIdentity() const { return m_identity; }
    const QByteArray &selector() const { return m_selector; }
    const QVariantList &arguments() const { return m_arguments; }

    void main() override;

private:
    QPointer<QObject> m_target;
    const void *m_identity = nullptr;
    QByteArray m_selector;
    QVariantList m_arguments;
    std::function<void()> m_body;
};

class OperationQueue : public QObject {
    Q_OBJECT
public:
    explicit OperationQueue(QObject *parent = nullptr);
    ~OperationQueue() override;

    // The queue of the main thread, made on first use.
    static OperationQueue *mainQueue();

    void addOperation(std::shared_ptr<Operation> operation);
    // Adds in one batch; waiting would block the main thread, so it is refused.
    void addOperationsWaitUntilFinished(const std::vector<std::shared_ptr<Operation>> &operations, bool wait);
    void addOperationWithBlock(std::function<void()> block);

    // The operations not yet finished, the running one first, then in the
    // order they will run.
    std::vector<std::shared_ptr<Operation>> operations() const;
    qsizetype operationCount() const;

    void cancelAllOperations();
    // Cancels and removes every invocation operation aimed at the target;
    // answers how many.
    int cancelOperationsWithTarget(const void *target);

    void setSuspended(bool suspended);
    bool isSuspended() const { return m_suspended; }

    // Runs the next operation now; answers whether one ran. For tests.
    bool runNextOperation();
    // Operations run since the queue was made.
    qint64 executedCount() const { return m_executed; }

private:
    void schedule();
    void removeCancelled();

    std::vector<std::shared_ptr<Operation>> m_pending;
    std::shared_ptr<Operation> m_running;
    QTimer m_timer;
    quint64 m_nextSequence = 1;
    bool m_suspended = false;
    qint64 m_executed = 0;
};

} // namespace cocoa
