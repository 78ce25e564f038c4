#pragma once
// One OCR job over one PDF file: opens it, runs it through the shared OCR
// engine and writes the recognised document beside the user's documents as
// "<name>_OCR.pdf" (or "_OCR_<n>.pdf" when taken).

#include "GXPDFOCRManager.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class GXPDFDocument;
class GXPDFProgress;

class GXPDFOCRTaskItem : public GXPDFOCRManagerDelegate {
public:
    enum Status : int32_t { StatusNew = 0, StatusRunning = 1, StatusDone = 2, StatusFailed = 3, StatusCancelled = 4 };

    // Null when the file does not open (missing, damaged, wrong password);
    // the file is only read.
    static std::unique_ptr<GXPDFOCRTaskItem> initWithPathPasswordLanguages(const QString &path,
                                                                          const QString &password,
                                                                          const QList<int> &languages);
    ~GXPDFOCRTaskItem() override;

    // Starts the run on the shared engine and returns at once; fails the
    // task when there is no engine.
    void start();
    // Ends the task: a running one is cancelled and waited for. A task that
    // already wrote its result stays done.
    void cancel();

    void pdfOCRManagerDocument(GXPDFOCRManager *manager, GXPDFDocument *document) override;
    void pdfOCRManagerFailedWithDocument(GXPDFOCRManager *manager, GXPDFDocument *document) override;
    void pdfOCRManagerCanceledWithDocument(GXPDFOCRManager *manager, GXPDFDocument *document) override;

    // The folder results are written to; the user's Documents folder unless set.
    static void setOutputFolder(const QString &folder);
    static QString outputFolder();

    QString path() const { return m_path; }
    QString outputPath() const;
    GXPDFDocument *document() const { return m_document.get(); }
    int64_t pageCount() const { return m_pageCount; }
    void setPageCount(int64_t count) { m_pageCount = count; }
    QList<int> languages() const { return m_languages; }
    std::shared_ptr<GXPDFProgress> progressObject() const { return m_progressObject; }
    int32_t status() const { return m_status.load(); }
    void setStatus(int32_t status) { m_status.store(status); }
    uint64_t serialNumber() const { return m_serialNumber; }
    void setSerialNumber(uint64_t number) { m_serialNumber = number; }
    bool finalStatusReported() const { return m_finalStatusReported; }
    void setFinalStatusReported(bool reported) { m_finalStatusReported = reported; }
    int64_t outputHint() const { return m_outputHint.load(); }
    int64_t pagesDone() const { return m_pagesDone.load(); }

private:
    GXPDFOCRTaskItem() = default;
    // Writes the document to a free output name without replacing any file.
    bool writeResult();

    QString m_path;
    QString m_outputPath;
    std::shared_ptr<GXPDFDocument> m_document;
    int64_t m_pageCount = 0;
    QList<int> m_languages;
    std::shared_ptr<GXPDFProgress> m_progressObject;
    std::atomic<int32_t> m_status{StatusNew};
    uint64_t m_serialNumber = 0;
    bool m_finalStatusReported = false;
    std::atomic<int64_t> m_outputHint{0};
    std::atomic<int64_t> m_pagesDone{0};
    mutable std::mutex m_outputMutex;
};
