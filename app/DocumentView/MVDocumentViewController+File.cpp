/*
 * Saves the document behind this view, also under another name, has it reverted, jumps to a page
 * by number, and pushes the document's state to the shared status center. The methods that touch
 * the document first lock m_document and give up when it is gone. Saving may turn into saving
 * under a new name, and reverting is left to the delegate.
 */
#include "MVDocumentViewController.h"

#include "DocumentView/Toolbars/MVCustomToolBarController.h"
#include "DocumentView/PageList/MVPageViewController.h"

#include "document/GXPDFDocSecurity.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "utils/MVUtils.h"
#include "undo/UndoManager.h"

#include <QFileInfo>

bool MVDocumentViewController::saveDocument()
{
    auto document = m_document.lock();
    if (!document)
        return false;
    // saveDocumentAs writes its own log line, so returning here keeps the command from being
    // logged twice.
    if (document->forceDocumentSaveAs())
        return saveDocumentAs();
    const bool saved = document->saveDocument();
    GXPDFHeapLog::info(0, QStringLiteral("Save Document"), document->filePath());
    return saved;
}

void MVDocumentViewController::revertDocument()
{
    auto document = m_document.lock();
    if (!document)
        return;
    // The locked pointer keeps the document alive through the delegate's call, so its path can
    // still be read for the log.
    if (m_delegate)
        m_delegate->viewControllerRevert(this, document.get());
    GXPDFHeapLog::info(0, QStringLiteral("Revert Document"), document->filePath());
}

// Page numbers start at 1 and the page list's indexes at 0, so page 5 goes out as index 4.
void MVDocumentViewController::gotoPageNumber(long number)
{
    // The page list clamps the number to its pages.
    if (m_pageViewController)
        m_pageViewController->jumpToPointedPageView(number - 1);
}

void MVDocumentViewController::updateDocumentToolBar()
{
    auto document = m_document.lock();
    MVStatusCenter *center = MVStatusCenter::share();
    auto status = center->currentStatus();
    if (!document || !status)
        return;
    const double scale = document->scale();
    const long pageNumber = currentPageNumber();
    status->setCanSave(document->isDocumentEdited());
    status->setCanOpen(true);
    status->setCanEmail(true);
    status->setCanCustomerService(true);
    status->setCanOCR(true);
    status->setCanConvert(true);
    status->setLeftSidebarHidden(false);
    status->setRightSidebarHidden(false);
    status->setScale(scale);
    status->setPageNumber(pageNumber);
    status->setCanUndo(document->undoManager()->canUndo());
    status->setCanRedo(document->undoManager()->canRedo());
    status->setCanZoomIn(scale < 64);
    status->setCanZoomOut(scale > 0.01);
    // Page numbers count from 1: on page 1 of 5 rolling up is off and rolling down on, on page 5
    // the reverse.
    status->setCanRollUp(pageNumber > 1);
    status->setCanRollDown(pageNumber < document->pageCount());
    auto security = document->docSecurity();
    status->setCanPrint(security && security->canPrint());
    const bool isPDF = QFileInfo(document->filePath()).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
    if (isPDF && security) {
        const bool canChange = security->canChangeDoc();
        const bool canComment = canChange && security->canAddNotes();
        // Only these two bits change and the rest of the flag is kept. With 0x21, changes allowed
        // and notes forbidden, the first line gives 0x23 and the second 0x3.
        qint64 flag = status->statusFlag();
        flag = canChange ? (flag | 0x2) : (flag & ~qint64(0x2));
        flag = canComment ? (flag | 0x20) : (flag & ~qint64(0x20));
        status->setStatusFlag(flag);
        auto *window = dynamic_cast<MVDocumentWindowController *>(m_delegate);
        if (MVCustomToolBarController *modeBar = window ? window->customToolBarController() : nullptr) {
            modeBar->setCanEdit(canChange);
            modeBar->setCanAddComments(canComment);
            modeBar->setCanAddForms(canChange);
        }
    }
    // Comes after all the setters, so that the notice goes out with the full new state.
    center->forceStatusNotice();
    if (isPDF) {
        auto *windowController = dynamic_cast<MVDocumentWindowController *>(m_delegate);
        if (windowController && windowController->isWindowLoaded())
            windowController->window()->setWindowTitle(MVDocumentWindowController::pageTitle(document.get(), pageNumber));
    }
}

bool MVDocumentViewController::saveDocumentAs()
{
    auto document = m_document.lock();
    if (!document)
        return false;
    const bool saved = document->saveDocumentAs();
    // The delegate hears of the new URL only when the save worked and left no edits pending.
    if (saved && !document->isDocumentEdited() && m_delegate)
        m_delegate->viewControllerSaveAs(this, document->fileURL());
    GXPDFHeapLog::info(0, QStringLiteral("Save As Document"), document->filePath());
    return saved;
}
