// The protection commands of the Tools panel and the notice bar's request
// for the permissions password.

#include "DocumentView/MVDocumentViewController.h"

#include "document/GXPDFDocSecurity.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "localization/MVLocalization.h"
#include "PageTools/Security/MVPasswordWindowController.h"
#include "Panels/DocumentProperties/MVInspectorViewController.h"
#include "Shell/Documents/MVDecryptController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/NoticeBar/MVFormToolBarController.h"

namespace {

// The permissions password when the document needs it; false when the user
// did not give it.
bool protectionOwnerUnlocked(const std::shared_ptr<MVDocument> &document)
{
    const auto security = document->docSecurity();
    // No security object, or one that needs no owner password, counts as unlocked and no prompt
    // appears.
    if (!security || !security->isNeedOwnerPassword())
        return true;
    MVDecryptController *prompt = MVDecryptController::share();
    prompt->decryptOwnerWithDocuments({document});
    // The prompt is shared and reports its outcome as a list, so the answer is whether this very
    // document is in it. A cancelled prompt leaves it out and gives false.
    return prompt->succeedDocuments().contains(document);
}

} // namespace

void MVDocumentViewController::clickEncryptPassword(QAction *)
{
    auto document = m_document.lock();
    if (!document || !protectionOwnerUnlocked(document))
        return;
    // Only unlocked here: the security changes on the dialog's OK, so a
    // cancelled dialog leaves the document protected as it was.
    if (m_formtoolbarController)
        m_formtoolbarController->showFormToolBarShowType(false, 0);
    // Recorded after the unlocking and before the dialog, so the stored security is the unlocked
    // one that the dialog starts from.
    document->setOriginalDocSecurity(document->docSecurity());
    if (m_inspectorViewController)
        m_inspectorViewController->reloadView();
    MVPasswordWindowController::share()->showPasswordWindowWithDocument(document.get());
    // Reloaded a second time because the first reload shows the unlocked state and this one shows
    // what the dialog may have changed.
    if (m_inspectorViewController)
        m_inspectorViewController->reloadView();
    updateDocumentToolBar();
}

void MVDocumentViewController::clickRemoveSecurity(QAction *)
{
    auto document = m_document.lock();
    // The open status is tested before the unlocking, so a document in another state never brings
    // up the password prompt.
    if (!document || document->openStatus() != 1 || !protectionOwnerUnlocked(document))
        return;
    const auto security = document->docSecurity();
    // On failure the recorded security and the change count stay as they were, so the document is
    // not marked as edited by this command.
    if (!security || !security->removePassword()) {
        updateDocumentToolBar();
        MVMessageBox::showMessageBoxOkMessage(getLocalizedString(QStringLiteral("Note:")),
                                              getLocalizedString(QStringLiteral("Removal completed unsuccessfully.")));
        return;
    }
    document->setOriginalDocSecurity(security);
    updateToolBoxItems();
    if (m_inspectorViewController)
        m_inspectorViewController->reloadView();
    if (m_formtoolbarController)
        m_formtoolbarController->showFormToolBarShowType(false, 0);
    // Marks the document as changed, because the removal reaches the file only when it is saved,
    // as the message below tells the user.
    document->updateChangeCount(cocoa::Document::ChangeDone);
    updateDocumentToolBar();
    MVMessageBox::showMessageBoxOkMessage(
        getLocalizedString(QStringLiteral("Removal completed successfully.")),
        getLocalizedString(QStringLiteral("Security settings will not be applied to the document until you save the "
                                          "document. You will be able to continue to change security settings until "
                                          "you close the document.")));
}

void MVDocumentViewController::clickPermissionDetails(QAction *)
{
    // The side bar is switched first, then the inspector inside it. Either may be missing, and the
    // other is still switched.
    if (m_leftSideBarController)
        m_leftSideBarController->selectType(3);
    if (m_inspectorViewController)
        m_inspectorViewController->switchDisplayMode(1);
}

// Asks for the password without first testing whether it is needed, unlike
// protectionOwnerUnlocked(). When it is not given, the notice bar and all other state stay
// unchanged.
void MVDocumentViewController::clickRequireOwnerpassword(QObject *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    MVDecryptController *prompt = MVDecryptController::share();
    prompt->decryptOwnerWithDocuments({document});
    if (!prompt->succeedDocuments().contains(document))
        return;
    document->setOriginalDocSecurity(document->docSecurity());
    if (m_formtoolbarController)
        m_formtoolbarController->showFormToolBarShowType(false, 0);
    if (m_inspectorViewController)
        m_inspectorViewController->reloadView();
    MVStatusCenter *center = MVStatusCenter::share();
    // The flag is set before the notice is forced, so that observers are told with all sixteen
    // bits already raised.
    center->setStatusFlag(0xffff);
    center->forceStatusNotice();
    // Comes after the unlocking, so the tools and form state are worked out from the permissions
    // the document has now.
    updateToolBoxItems();
    updateFormsStatus();
}
