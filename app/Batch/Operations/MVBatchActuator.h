#pragma once
// The base of the batch window's operations. The window calls each
// operation on the main thread; the per-file work runs on a worker thread of
// the operation, which reports one result per file to the window's main
// thread.

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class MVBatchActuator;
class MVBatchFileItem;

// What receives a file's result: YES when the file was processed.
class MVBatchActuatorProtocol {
public:
    virtual ~MVBatchActuatorProtocol() = default;
    virtual void processResult(bool processed) = 0;
};

// The window's services; the workers ask them from their own threads.
class MVBatchActuatorDelegate {
public:
    virtual ~MVBatchActuatorDelegate() = default;
    virtual QString outputFolder(MVBatchActuator *actuator) = 0;
    virtual QString outputFileNameOrigion(MVBatchActuator *actuator, const QString &name) = 0;
    virtual QSizeF paperSize(MVBatchActuator *actuator) = 0;
    virtual bool isLastFileItem(MVBatchActuator *actuator, const std::shared_ptr<MVBatchFileItem> &item) = 0;
};

class MVBatchActuator : public QObject {
    Q_OBJECT
public:
    MVBatchActuator();
    ~MVBatchActuator() override;

    static std::shared_ptr<MVBatchActuator> batchActuator();

    MVBatchActuatorDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVBatchActuatorDelegate *delegate) { m_delegate = delegate; }
    QString outputFolder() const { return m_outputFolder; }
    void setOutputFolder(const QString &folder) { m_outputFolder = folder; }

    virtual QString controllerButtonTitle() const;
    virtual QStringList supportedFileTypes() const;
    virtual void startProcess() {}
    virtual void processNextResult(const std::shared_ptr<MVBatchFileItem> &item, MVBatchActuatorProtocol *receiver);
    virtual void endProcess() {}
    virtual void cancelProcess() {}
    // Whether the window closes after a run that was not cancelled.
    virtual bool closesWindowAfterRun() const { return false; }

    // A fresh subfolder: folder/name, else "name (1)", "name (2)" ...;
    // empty when it cannot be made.
    static QString createSubfolderName(const QString &folder, const QString &name);

protected:
    // One file on a worker; its answer reaches the receiver on the main
    // thread unless the run was cancelled or moved on meanwhile.
    void processOnWorker(const std::shared_ptr<MVBatchFileItem> &item, MVBatchActuatorProtocol *receiver,
                         std::function<bool(const std::shared_ptr<MVBatchFileItem> &)> work);
    void joinWorker();
    // Drops the answer of a file still on the worker.
    void forgetWorker() { ++m_generation; }
    std::atomic<bool> m_cancelled{false};

private:
    MVBatchActuatorDelegate *m_delegate = nullptr;
    QString m_outputFolder;
    std::thread m_thread;
    std::atomic<long> m_generation{0};
};
