// The document view's file-size reduction and Create panel commands.

#include "DocumentView/MVDocumentViewController.h"

#include "MVOptimizePDFWindowController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"

#include <QTimer>

// Answer 1001 stops the command and 1000 saves first. Any other answer goes straight to the sheet,
// which works from the file on disk and so without the unsaved changes.
void MVDocumentViewController::optimizeDocument()
{
    if (!m_document.lock())
        return;
    const long answer = runUnsavedChangesPrompt();
    if (answer == 1001)
        return;
    if (answer == 1000) {
        saveDocumentAndOptimizeDocument(nullptr);
        return;
    }
    showOptimizePDFFileWindow();
}

void MVDocumentViewController::saveDocumentAndOptimizeDocument(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    saveDocument();
    // Taken afresh after the save, so the check looks at the document the view holds now.
    document = m_document.lock();
    // A failed or cancelled save stops the command.
    if (!document || document->hasModify())
        return;
    showOptimizePDFFileWindow();
}

void MVDocumentViewController::showOptimizePDFFileWindow()
{
    auto document = m_document.lock();
    if (!document)
        return;
    std::shared_ptr<MVOptimizePDFWindowController> controller(
        MVWindowController::windowController<MVOptimizePDFWindowController>().release());
    // The member keeps the controller alive once this function has returned.
    m_optimizeController = controller;
    QPointer<MVDocumentViewController> self(this);
    MVOptimizePDFWindowController *raw = controller.get();
    // A shared pointer captured here would make the controller own itself and never be freed. The
    // raw one is only compared, so a controller opened in the meantime is not dropped by the end
    // of an older one.
    controller->setEndHandler([self, raw] {
        // Dropped after the sheet's own handler has returned.
        QTimer::singleShot(0, [self, raw] {
            if (self && self->m_optimizeController.get() == raw)
                self->m_optimizeController.reset();
        });
    });
    controller->showOptimizePDFWindow(document);
}

void MVDocumentViewController::clickCreateFile(QAction *)
{
    MVDocumentController::share()->createFileWithDocumentController();
}

void MVDocumentViewController::clickBlankDocument(QAction *) { MVDocumentController::share()->createEmptyDocument(); }
