#pragma once
// The program's record of one whole-document OCR task: what to recognise,
// where the result goes, how far it has come and what its row shows. It
// packs the request for the OCR server and applies the server's reports, or
// runs the task on the shared OCR engine in this process.

#include "MVOCRMessages.h"

#include "ocr/GXPDFOCRManager.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class GXPDFProgress;
class MVDocument;
class MVOCRTaskItem;
class QTimer;

class MVOCRTaskItemDelegate {
public:
    virtual ~MVOCRTaskItemDelegate() = default;
    // On the main thread, once per task.
    virtual void oneOCRTaskDidEnd(MVOCRTaskItem *task) = 0;
};

class MVOCRTaskItem : public QObject, public GXPDFOCRManagerDelegate {
    Q_OBJECT
public:
    enum RunsWhere { RunsUndecided, RunsAtServer, RunsInProcess };

    // A new task over a second copy of the document; on the main thread.
    MVOCRTaskItem(MVDocument *document, const QList<int> &languages);
    ~MVOCRTaskItem() override;

    // The counter the next task's number follows (tests).
    static void resetSerialNumbers();

    bool packageOcrRequest(MVIPCMsg_OCRTaskRequest_t *request) const;
    // Runs the task in this process.
    void start();
    // Through the server when the task went there, else in process.
    void cancel();
    void makeChangesAsReply(const MVIPCMsg_OCRTaskReply_t &reply);
    void reproduceDestPath(int64_t hint);
    void markAsFailed();

    void updateUiWhileInit();
    void updateUiWhileStart();
    void updateUiWhileRunning(double progress);
    void updateUiWhileSuccess();
    void updateUiWhileFailed();
    void updateUiWhileCanceled();

    // Engine call-backs of an in-process run, on the engine's thread.
    void pdfOCRManagerDocument(GXPDFOCRManager *manager, GXPDFDocument *document) override;
    void pdfOCRManagerCanceledWithDocument(GXPDFOCRManager *manager, GXPDFDocument *document) override;
    void pdfOCRManagerFailedWithDocument(GXPDFOCRManager *manager, GXPDFDocument *document) override;

    int64_t serialNumber() const { return m_serialNumber; }
    QString fullPath() const { return m_fullPath; }
    QString destPath() const;
    int32_t status() const { return m_status.load(); }
    void setStatus(int32_t status) { m_status.store(status); }
    MVDocument *document() const { return m_document.get(); }
    QList<int> languages() const { return m_languages; }
    int64_t pageCount() const { return m_pageCount; }
    int64_t pagesDone() const { return m_pagesDone.load(); }
    double progress() const { return m_progress; }
    double maxProgress() const { return 100; }
    QString information() const { return m_information; }
    void setInformation(const QString &text);
    QString backupInfomation() const { return m_backupInfomation; }
    void setBackupInfomation(const QString &text) { m_backupInfomation = text; }
    QImage image() const;
    QImage finderImage() const;
    QImage thumbnail() const { return m_thumbnail; }
    bool isRunning() const { return m_isRunning; }
    bool isNotRunning() const { return !m_isRunning; }
    bool canNotCancel() const { return m_canNotCancel; }
    bool canNotShowInFinder() const { return m_canNotShowInFinder; }
    bool canShowInFinder() const { return m_canShowInFinder; }
    RunsWhere runsWhere() const { return m_runsWhere.load(); }
    void setRunsWhere(RunsWhere where) { m_runsWhere.store(where); }
    bool isEqual(const MVOCRTaskItem &other) const;
    // Started here and the engine has not answered yet (also while a
    // cancelled run stops).
    bool isEngineBusy() const { return m_started.load() && !m_ended.load(); }

    void setDelegate(MVOCRTaskItemDelegate *delegate) { m_delegate = delegate; }
    MVOCRTaskItemDelegate *delegate() const { return m_delegate; }

signals:
    // Any row field changed (on the main thread).
    void changed();

private:
    void onMain(void (MVOCRTaskItem::*step)());
    // The last row update and the end run in one main-thread step, so the
    // list never sees a finished task before the next one has started.
    void endOnMain(void (MVOCRTaskItem::*lastUpdate)() = nullptr);
    void progressValue();
    // Writes the recognised document to a free result name, never over a file.
    bool writeResult();

    int64_t m_serialNumber = 0;
    QString m_fullPath;
    QString m_destPath;
    mutable std::mutex m_destMutex;
    std::atomic<int32_t> m_status{MVOCRTaskStatusWaiting};
    std::shared_ptr<MVDocument> m_document;
    QList<int> m_languages;
    int64_t m_pageCount = 0;
    std::atomic<int64_t> m_pagesDone{0};
    double m_progress = 0;
    std::shared_ptr<GXPDFProgress> m_progressObject;
    QString m_information;
    QString m_backupInfomation;
    QImage m_thumbnail;
    bool m_isRunning = false;
    bool m_canNotCancel = false;
    bool m_canNotShowInFinder = true;
    bool m_canShowInFinder = false;
    std::atomic<RunsWhere> m_runsWhere{RunsUndecided};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_started{false};
    MVOCRTaskItemDelegate *m_delegate = nullptr;
    QTimer *m_progressTimer = nullptr;
};
