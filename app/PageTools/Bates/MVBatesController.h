#pragma once
// The multi-file Bates run: the batch window hands over the gathered files,
// the Bates window starts the run with its Bates item, and a worker thread
// numbers the files in list order, the numbers running on from one file to
// the next. The committing sheet counts the files and can cancel the run;
// a cancelled run takes back everything it wrote. The done sheet follows.

#include "MVBatesItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class GXPDFBatesNumber;
class QDialog;
class QLabel;
class QPushButton;

class MVBatesController : public QObject {
    Q_OBJECT
public:
    // The pause after each file, so a long run leaves the desktop room.
    static constexpr std::chrono::microseconds kPauseAfterFile{500000};

    static MVBatesController *sharedBatesController();
    ~MVBatesController() override;

    // The pause and the done sheet's stay; tests and the bench shorten them.
    static void setPauseAfterFile(std::chrono::microseconds pause);
    static std::chrono::microseconds pauseAfterFile();
    static void setDoneSheetDuration(int ms);

    // Refused (NO) while a run is in progress.
    bool initWithBatesItemsOutputFolder(const QList<std::shared_ptr<MVBatesItem>> &items, const QUrl &folder);
    QList<std::shared_ptr<MVBatesItem>> batesItems() const { return m_batesItems; }
    QList<std::shared_ptr<MVBatesItem>> batesNumberItems() const { return m_batesItems; }
    QUrl outputFolder() const { return m_outputFolder; }
    void setOutputFolder(const QUrl &folder) { m_outputFolder = folder; }

    // Each file's first number: the item's start, then the previous file's
    // start plus its pages.
    static void setStartNumbers(const QList<std::shared_ptr<MVBatesItem>> &items, long start);
    // Starts the run and returns at once; NO when one is in progress or
    // there is nothing to number.
    bool startCommitBatesNumber(const std::shared_ptr<GXPDFBatesNumber> &item);
    bool isRunning() const { return m_running; }
    // The committing sheet's Cancel.
    void cancelRun();
    // Cancels a run and waits for its worker; `finish` also takes back what
    // it wrote (the queued end of the run is handled at once).
    void stopWorker(bool finish);

    long batesStartNumber() const { return m_batesStartNumber; }
    long itemCount() const { return m_itemCount; }
    long indexBeingParsed() const { return m_indexBeingParsed; }
    QString fileBeingParsed() const { return m_fileBeingParsed; }
    // Files the last run left numbered, and where.
    long numberedCount() const { return long(m_revealed.size()); }
    QStringList writtenFiles() const { return m_revealed; }
    // "Bates Numbering has been successfully applied to %ld of %ld PDF files. "
    static QString appliedText(long done, long total);

    QDialog *commitingWindow() const;
    QDialog *commitDoneWindow() const;
    QLabel *addInfo() const { return m_addInfo; }
    QLabel *addInfo2() const { return m_addInfo2; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void runFinished(long numbered, long total, bool cancelled);

private:
    MVBatesController();
    void buildSheets();
    void setIndexBeingParsed(long index, const QString &file);
    void runWorker(QList<std::shared_ptr<MVBatesItem>> items, std::shared_ptr<GXPDFBatesNumber> item);
    void finishRun(const QList<MVBatesItem::Written> &written, bool cancelled);
    QWidget *mainWindow() const;

    QList<std::shared_ptr<MVBatesItem>> m_batesItems;
    QUrl m_outputFolder;
    long m_batesStartNumber = 1;
    long m_itemCount = 0;
    long m_indexBeingParsed = 0;
    QString m_fileBeingParsed = QStringLiteral(" ");
    QStringList m_revealed;
    bool m_running = false;
    std::atomic<bool> m_cancel{false};
    std::mutex m_pauseLock;
    std::condition_variable m_pauseWake;
    std::thread m_thread;

    QPointer<QDialog> m_commitingWindow;
    QPointer<QDialog> m_commitDoneWindow;
    QLabel *m_addInfo = nullptr;
    QLabel *m_addInfo2 = nullptr;
    QLabel *m_fileLabel = nullptr;
    QLabel *m_doneInfo = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
