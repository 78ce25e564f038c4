#pragma once
// One print of a document: the print dialog with the "PDF" tab, the
// preview it offers, and the print view that draws the pages once the
// dialog is accepted. The pages are drawn on a printing thread while a
// progress sheet with Cancel shows over the document window, which keeps
// repainting.

#include "Shell/MVProgressWindowDelegate.h"

#include <QObject>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include <atomic>
#include <memory>

class GXPDFRenderPause;
class MVDocument;
class MVProgressWindowController;
class MVPDFPrintView;
class MVPrintAccessoryController;
class QPrinter;
class QWidget;

class MVPrintOperation : public QObject, public MVProgressWindowDelegate {
    Q_OBJECT
public:
    // The printer is the document's and keeps the settings chosen here.
    MVPrintOperation(MVDocument *document, QPrinter *printInfo, QWidget *parent);
    ~MVPrintOperation() override;

    static constexpr int kPreviewResolution = 150;

    QPrintDialog *printPanel() const { return m_printPanel; }
    MVPrintAccessoryController *accessoryController() const { return m_accessory; }
    MVPDFPrintView *printView() const { return m_printView.get(); }
    QPrinter *printInfo() const { return m_printInfo; }

    // Runs the dialog; prints when it is accepted. Answers whether pages
    // were printed.
    bool runOperation();
    // Prints with the printer's settings as they are: the progress sheet
    // shows "Printing page n of N" while a printing thread draws the pages.
    // A print to a file writes a temporary file beside it and puts it in
    // place at the end, so that a cancelled or failed print leaves no file.
    // False when cancelled or failed.
    bool printWithProgress();
    // As the sheet's Cancel: the print stops inside the page being drawn.
    void cancelPrint();
    bool wasCancelled() const { return m_cancelled.load(); }
    MVProgressWindowController *progressController() const { return m_progress.get(); }
    static QString progressText(int number, int count);

    void progressWindowClose(qint64 code) override;

    // The pages as they would print now, at 150 dpi, in a modal preview.
    void showPreview();
    QPrintPreviewDialog *previewDialog() const { return m_preview; }

signals:
    // On the main thread as each page starts (from 1).
    void pageStarted(int number, int count);

private:
    MVDocument *m_document = nullptr;
    QPrinter *m_printInfo = nullptr;
    QPointer<QPrintDialog> m_printPanel;
    MVPrintAccessoryController *m_accessory = nullptr;
    std::unique_ptr<MVPDFPrintView> m_printView;
    QPointer<QPrintPreviewDialog> m_preview;
    std::unique_ptr<MVProgressWindowController> m_progress;
    std::shared_ptr<GXPDFRenderPause> m_pause;
    std::atomic<bool> m_cancelled{false};
    bool m_printing = false;
};
