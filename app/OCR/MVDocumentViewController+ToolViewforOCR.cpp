/*
 * Runs the OCR commands of the document view. The command for the open file offers to save, shows
 * the modal language window and, if the user goes on, passes a document and the chosen language
 * identifiers to the task list. The multiple-files and settings commands only write a log line.
 */
#include "DocumentView/MVDocumentViewController.h"

#include "MVOCRController.h"
#include "MVOCRTaskWindowController.h"
#include "MVTaskMonitor.h"
#include "MVTaskServer.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "log/GXPDFHeapLog.h"

#include <QDebug>

void MVDocumentViewController::clickOCR_InThisFile(QObject *)
{
    // A save that failed or was cancelled stops here: the task would read
    // the old file although the user asked to save first.
    if (saveChangesBeforeCommand())
        performOCRFunction();
}

void MVDocumentViewController::performOCRFunction()
{
    MVOCRController *languages = MVOCRController::shareWindowController();
    languages->loadOCRLanguages();
    languages->setParentWindow(window());
    if (languages->runModal() != 1)
        return;
    // Read after the modal loop has ended, because clicks in the window change the setting these
    // identifiers come from.
    const QList<int> ids = languages->realOCRLanguageIDs();
    MVOCRTaskWindowController *tasks = MVOCRTaskWindowController::sharedController();
    // The list hears the server's reports before the task is sent.
    if (MVTaskMonitor::isOCRMonitorReady() && MVTaskServer::isOCRServerOK() && singleTaskMonitor)
        singleTaskMonitor->setDelegate(tasks);
    // The current window's focused document comes first; this view's own document, held weakly, is
    // the fallback.
    MVDocumentWindowController *windowController = MVDocumentController::share()->currentDocumentWindowController();
    std::shared_ptr<MVDocument> focused = windowController ? windowController->focusDocument() : nullptr;
    if (!focused)
        focused = m_document.lock();
    if (!focused)
        return;
    // The call gets a raw pointer, so focused has to hold its share of the document until it
    // returns.
    tasks->createTaskByDocumentAndLanguages(focused.get(), ids);
    auto own = m_document.lock();
    GXPDFHeapLog::info(3, QStringLiteral("OCR Document"), own ? own->filePath() : QString());
}

void MVDocumentViewController::clickOCR_InMultipleFiles(QObject *)
{
    qInfo("%s", "clickOCR_InMultipleFiles:");
}

void MVDocumentViewController::clickOCR_Setting(QObject *)
{
    qInfo("%s", "clickOCR_Setting:");
}
