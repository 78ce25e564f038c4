// Signature fields in view mode open the signing or the check window.

#include "DocumentView/MVDocumentViewController.h"

#include "DocumentView/PageList/MVPageView.h"
#include "Forms/MVFieldBaseView.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "PageTools/Signatures/MVSignCheckStatusWindowController.h"
#include "PageTools/Signatures/MVSignDocumentWindowController.h"
#include "Shell/Documents/MVDocument.h"

#include <QCoreApplication>

bool MVDocumentViewController::openSignatureFieldAtPoint(MVPageView *pageView, const QPointF &point)
{
    // A field view on the page takes its own clicks; a signature field's view
    // passes them on to here.
    if (!pageView)
        return false;
    if (const auto *view = pageView->fieldViewAtPoint(point); view && view->formType() != GXPDFPageFieldKindSignature)
        return false;
    const auto page = pageView->pdfPage();
    const auto fields = page ? page->pdfPageFields() : nullptr;
    if (!fields)
        return false;
    for (const auto &field : fields->pageFields()) {
        if (!field || field->kind() != GXPDFPageFieldKindSignature || !field->rect().normalized().contains(point))
            continue;
        // After the click: a signing closes this document's view.
        std::weak_ptr<MVDocument> weak = m_document;
        QMetaObject::invokeMethod(
            qApp,
            [weak, field] {
                auto document = weak.lock();
                const auto value = field->field();
                if (!document || !value)
                    return;
                if (value->signatureValue())
                    MVSignCheckStatusWindowController::share()->showSignCheckStatusWindow(field);
                else
                    MVSignDocumentWindowController::share()->showSignDocumentWindow(document.get(), field);
            },
            Qt::QueuedConnection);
        return true;
    }
    return false;
}
