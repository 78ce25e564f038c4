// The notice bar's request for the permissions password.

#include "MVDocumentViewController.h"

#include "GXPDFDocSecurity.h"
#include "MVDecryptController.h"
#include "MVDocument.h"
#include "MVFormToolBarController.h"
#include "MVInspectorViewController.h"
#include "MVStatusCenter.h"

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
