#pragma once
// The converter's one runner: converts a list of files in order on a worker
// thread of its own and reports to its delegate on the main thread.

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class DVConverterObjectDelegate;
class DVFileItem;
class QObject;

namespace transmute {
class ConvertRun;
}

class DVConvertObject {
public:
    static DVConvertObject &shareInstance();
    ~DVConvertObject();
    DVConvertObject(const DVConvertObject &) = delete;
    DVConvertObject &operator=(const DVConvertObject &) = delete;

    void setDelegate(DVConverterObjectDelegate *delegate) { m_delegate = delegate; }
    DVConverterObjectDelegate *delegate() const { return m_delegate; }
    void setFileList(const QList<std::shared_ptr<DVFileItem>> &files) { m_files = files; }
    const QList<std::shared_ptr<DVFileItem>> &fileList() const { return m_files; }

    // NO during a run or for an empty list; the settings of every item and
    // of DVConfig are copied now.
    bool start();
    // The run stops at its next page and deletes what it had written.
    void cancel();
    bool isRunning() const { return m_running; }
    // Frees the recognition models (at quit).
    void releaseOCRModel();

    // "512 B", "1.50 KB", "2.00 MB", "1.25 GB" (powers of 1000).
    static QString stringWithFileSize(long long bytes);

    // For tests: called on the worker before each page (1-based page number).
    void setPageHook(std::function<void(int)> hook) { m_pageHook = std::move(hook); }

private:
    friend class transmute::ConvertRun;
    DVConvertObject();
    void join();

    DVConverterObjectDelegate *m_delegate = nullptr;
    QList<std::shared_ptr<DVFileItem>> m_files;
    QObject *m_mainContext;
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    bool m_running = false;
    std::function<void(int)> m_pageHook;
};
