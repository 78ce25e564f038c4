#pragma once
// The model's face of the OCR plug-in: loads libtextsight from the
// program's folder once per process, keeps its one processor as the shared
// OCR engine and runs OCR jobs on a thread of their own.

#include "core/GXPDFDocObject.h"

#include <vellum/Ocr.h>

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class GXPDFDocument;
class GXPDFOCRManager;
class GXPDFProgress;

// How a run ended; called on the run's thread.
class GXPDFOCRManagerDelegate : public GXPDFDelegate {
public:
    virtual void pdfOCRManagerDocument(GXPDFOCRManager *, GXPDFDocument *) {}
    virtual void pdfOCRManagerCanceledWithDocument(GXPDFOCRManager *, GXPDFDocument *) {}
    virtual void pdfOCRManagerFailedWithDocument(GXPDFOCRManager *, GXPDFDocument *) {}
};

class GXPDFOCRManager : public GXPDFDocObject {
public:
    // The cached manager, loading the plug-in on first use; callers during
    // a load wait for it. Null when the plug-in cannot be loaded.
    static GXPDFOCRManager *pdfObjectWithOwner(GXPDFDocument *owner);
    // Sets sharedOCREngine unless it is set.
    static void startEngineSynchronized();
    // The folder the plug-in is looked for in; the program's folder unless set.
    static void setPluginFolder(const QString &folder);
    static QString pluginFolder();
    // Whether the plug-in at path opens and exports its factory; error
    // gets the loader's words when not.
    static bool canLoadPlugin(const QString &path, QString *error);

    explicit GXPDFOCRManager(nsVellum::IPDFOcrProcessor *processor, GXPDFDocument *owner = nullptr);
    ~GXPDFOCRManager() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFOcrProcessor *processor() const { return pdfObjectAs<nsVellum::IPDFOcrProcessor>(); }

    void setLanguages(const QList<int> &languages);
    QList<int> languages() const;
    void setProgress(const std::shared_ptr<GXPDFProgress> &progress);
    std::shared_ptr<GXPDFProgress> progress() const;
    void reset();

    // Starts the run on a new thread (after the previous run's thread has
    // ended) and answers 0 at once.
    long performOCR(GXPDFDocument *document);
    // The run itself; answers the processor's result (-1 when the
    // languages are refused).
    long threadPerformOCR(GXPDFDocument *document);
    // Cancels the run in progress and returns when its thread has ended.
    void cancel();
    void threadCancel();
    bool isCanceling() const { return m_isCanceling.load(); }
    void setIsCanceling(bool canceling) { m_isCanceling.store(canceling); }

private:
    void joinRun();

    mutable std::mutex m_mutex;
    std::thread m_ocrThread;
    QList<int> m_languages;
    std::shared_ptr<GXPDFProgress> m_progress;
    std::atomic<bool> m_isCanceling{false};
};

// The shared manager, null until the plug-in is loaded; never released.
extern std::atomic<GXPDFOCRManager *> sharedOCREngine;
