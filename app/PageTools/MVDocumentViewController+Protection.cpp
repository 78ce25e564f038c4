// The notice bar's request for the permissions password.

#include "DocumentView/MVDocumentViewController.h"

#include "document/GXPDFDocSecurity.h"
#include "Shell/Documents/MVDecryptController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/NoticeBar/MVFormToolBarController.h"
#include "Panels/DocumentProperties/MVInspectorViewController.h"
#include "Shell/MVStatusCenter.h"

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
    center->setStatusFlag(0xffff);
    center->forceStatusNotice();
    updateToolBoxItems();
    updateFormsStatus();
}
