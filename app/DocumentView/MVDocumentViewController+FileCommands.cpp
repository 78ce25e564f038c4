// The document commands beyond save and revert: print, mail, and the
// unsaved-changes prompt they share.

#include "MVDocumentViewController.h"

#include "log/GXPDFHeapLog.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "mail/MVSendMail.h"
#include "utils/MVUtils.h"
#include "undo/UndoManager.h"
#include "cloudferry/MVDropBox.h"

#include <QFileInfo>

void MVDocumentViewController::printDocument(QObject *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    // Selected annotation views are deselected here once the annotation tools exist.
    document->printDocument(window());
    GXPDFHeapLog::info(0, QStringLiteral("Print Document"), document->filePath());
}

long MVDocumentViewController::runUnsavedChangesPrompt()
{
    auto document = m_document.lock();
    if (!document || !document->undoManager()->canUndo())
        return 1002;
    const QString name = MVUtils::shortenStringToLength(QFileInfo(document->filePath()).fileName(), 24);
    const QString heading = getLocalizedString(QStringLiteral("Do you want to save the changes you made in the document %@?"))
                                .replace(QStringLiteral("%@"), name);
    auto box = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        heading, getLocalizedString(QStringLiteral("Your changes will be lost if you don't save them.")),
        getLocalizedString(QStringLiteral("Save")), getLocalizedString(QStringLiteral("Cancel")),
        getLocalizedString(QStringLiteral("Don't Save")));
    return box->runModal();
}

bool MVDocumentViewController::saveChangesBeforeCommand()
{
    auto document = m_document.lock();
    if (!document)
        return false;
    if (!document->hasModify())
        return true;
    const long answer = runUnsavedChangesPrompt();
    if (answer == 1001)
        return false;
    if (answer == 1000) {
        // Through the controller, so a document that must get a new name
        // gets one; a failed or cancelled save stops the command.
        saveDocument();
        document = m_document.lock();
        return document && !document->hasModify();
    }
    return true;
}

void MVDocumentViewController::sendEmail()
{
    if (saveChangesBeforeCommand())
        userSendMail();
}

void MVDocumentViewController::userSendMail()
{
    auto document = m_document.lock();
    if (!document)
        return;
    const auto accounts = MVSendMail::getAccounts();
    if (!accounts || accounts->isEmpty()) {
        MVSendMail::openMail();
        return;
    }
    const QString path = document->pdfDocumentPath();
    MVSendMail::sendMail2SubjectMessageFileSendNow(QString(), QFileInfo(path).completeBaseName(), QString(), path,
                                                   false);
}

void MVDocumentViewController::saveToDropBox()
{
    if (saveChangesBeforeCommand())
        uploadDropbox();
}

void MVDocumentViewController::uploadDropbox()
{
    auto document = m_document.lock();
    // A document never saved has no file to send.
    if (document && !document->pdfDocumentPath().isEmpty())
        MVDropBox::sharedDropBox()->uploadFile(document->pdfDocumentPath());
}
