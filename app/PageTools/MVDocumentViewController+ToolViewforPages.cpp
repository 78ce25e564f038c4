// The Tools panel's page actions: the thumbnails panel and the split, which
// splits the file as stored.

#include "DocumentView/MVDocumentViewController.h"

#include "PageTools/Pages/MVSplitPagesWindowController.h"

#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "localization/MVLocalization.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPageManager.h"

#include <QFileInfo>

void MVDocumentViewController::clickThumbnailButton(QAction *)
{
    if (m_leftSideBarController)
        m_leftSideBarController->selectType(0);
}

void MVDocumentViewController::clickSplitDocumentButton(QAction *sender)
{
    auto document = m_document.lock();
    if (!document)
        return;
    const long answer = runUnsavedChangesPrompt();
    if (answer == 1001)
        return;
    if (answer == 1000) {
        saveDocumentAndSplitDocument(sender);
        return;
    }
    // Don't Save, or nothing to save: a second, unshown copy of the stored file.
    auto *split = MVWindowController::shareWindowController<MVSplitPagesWindowController>();
    split->setSelectedPages(selectPages());
    const QString path = document->filePath();
    if (!QFileInfo(path).isFile()) {
        MVDocumentController::showFileNotFound(path);
        return;
    }
    auto stored = MVDocumentController::share()->openPDFFilePassword(QUrl::fromLocalFile(path), document->password());
    if (!stored || stored->openStatus() != GXPDFDocument::Opened) {
        if (stored)
            stored->close();
        MVPageSheetWindowController::showMessage(
            QString(), getLocalizedString(QStringLiteral("Read file failed.\n Make sure file is exist and readable.")));
        return;
    }
    split->setHostWindow(window());
    split->showSplitPagesWindowDocument(nullptr, stored.get());
    split->setHostWindow(nullptr);
    GXPDFHeapLog::info(0, QStringLiteral("Split Document"), stored->description());
    stored->close();
    makePagesFirstResponder();
}

void MVDocumentViewController::saveDocumentAndSplitDocument(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    // A failed or cancelled save stops the command.
    saveDocument();
    document = m_document.lock();
    if (!document || document->hasModify())
        return;
    auto *split = MVWindowController::shareWindowController<MVSplitPagesWindowController>();
    auto manager = document->pageManager();
    auto first = manager ? manager->pageAtIndex(0) : nullptr;
    split->setSelectedPages(first ? QList<std::shared_ptr<GXPDFPage>>{first} : QList<std::shared_ptr<GXPDFPage>>());
    split->showSplitPagesWindowDocument(nullptr, document.get());
    makePagesFirstResponder();
}
