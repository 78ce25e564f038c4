// The document view's form tools: the form family's page-event handler, the
// field views' edit and fill modes as form mode comes and goes, the
// tab-order numbering and its commit, and the fill permission.

#include "DocumentView/MVDocumentViewController.h"

#include "MVFieldBaseView.h"
#include "MVFormItemController.h"
#include "MVFormModeEventHandler.h"

#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/ToolBox/MVToolBox.h"
#include "FieldProperties/Window/MVFormsPropertiesWindowController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "document/GXPDFDocSecurity.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"

#include <algorithm>

namespace {

constexpr long kFormModeLogModule = 6;

QList<MVPageView *> formModePageViews(MVPageViewController *pages)
{
    MVPageListView *list = pages ? pages->pageListView() : nullptr;
    return list ? list->existingPageViews() : QList<MVPageView *>();
}

} // namespace

void MVDocumentViewController::initFormTool()
{
    if (!pageEventHandler(MVPageEventFamily::Form))
        setPageEventHandler(MVPageEventFamily::Form, std::make_shared<MVFormModeEventHandler>());
}

void MVDocumentViewController::updateFormsStatus()
{
    const auto document = m_document.lock();
    if (!document || !m_pageViewController)
        return;
    const auto security = document->originalDocSecurity() ? document->originalDocSecurity() : document->docSecurity();
    const bool canFill = !security || security->canFillForm();
    // Every page whose views are loaded: a page scrolled into sight keeps what the focused one has.
    const qint64 count = m_pageViewController->countOfPageViews();
    for (qint64 i = 0; i < count; ++i)
        if (MVPageView *page = m_pageViewController->pageViewAtIndex(i); page && page->hasLoadedForm())
            page->updateFieldViewsEnabled(canFill);
}

void MVDocumentViewController::updateFormMode(const std::shared_ptr<MVStatus> &newStatus)
{
    MVStatusCenter *center = MVStatusCenter::share();
    const std::shared_ptr<MVStatus> old = center->currentStatus();
    if (!old)
        return;
    const qint64 oldMode = old->mainMode();
    const QList<MVPageView *> pages = formModePageViews(m_pageViewController.get());
    auto *handler = dynamic_cast<MVFormModeEventHandler *>(pageEventHandler(MVPageEventFamily::Form));
    MVFormItemController *panel = m_toolBox ? m_toolBox->formItemController() : nullptr;

    if (newStatus && oldMode != MVMainModeForm && m_pageViewController) {
        MVPageListView *list = m_pageViewController->pageListView();
        if (MVPageView *focus = list ? list->existingPageViewAtIndex(list->indexOfFocusPageView()) : nullptr)
            focus->removeAllSelectedFieldViews();
    }

    if (oldMode == MVMainModeForm && (!newStatus || newStatus->mainMode() != MVMainModeForm)) {
        if (old->handleType() == MVHandleTypeTabOrder)
            exitSetTabNumber();
        if (handler)
            handler->removeSelectingViewFromSuperView();
        for (MVPageView *page : pages) {
            page->setFieldMode(0);
            for (MVFieldBaseView *v : page->fieldViews())
                v->setNeedHighlightView(m_needHighLightFormFields);
        }
        if (auto *w = MVFormsPropertiesWindowController::existingShare())
            w->clickCloseBtn(nullptr);
        if (!newStatus)
            return;
        if (panel)
            panel->reloadWithForms(std::nullopt);
        if (newStatus->mainMode() == MVMainModeView && m_toolBox)
            m_toolBox->restoreView();
        GXPDFHeapLog::info(kFormModeLogModule, QStringLiteral("Exit Form Main Mode"), QVariant());
        return;
    }
    if (!newStatus)
        return;
    if (oldMode != MVMainModeForm && newStatus->mainMode() == MVMainModeForm) {
        for (MVPageView *page : pages)
            page->setFieldMode(1);
        if (m_toolBox)
            m_toolBox->switchViewAtIndex(2);
        if (panel)
            panel->expandRootItemAtIndex(-1);
        GXPDFHeapLog::info(kFormModeLogModule, QStringLiteral("Enter Form Main Mode"), QVariant());
        return;
    }
    if (oldMode != MVMainModeForm || newStatus->mainMode() != MVMainModeForm)
        return;
    if (old->handleType() == MVHandleTypeTabOrder && newStatus->handleType() != MVHandleTypeTabOrder)
        exitSetTabNumber();
    if (newStatus->handleType() == MVHandleTypeTabOrder) {
        if (handler && old->handleType() != MVHandleTypeTabOrder)
            handler->setFieldViewTab(1);
        for (MVPageView *page : pages) {
            qint64 number = 1;
            for (MVFieldBaseView *v : page->fieldViews()) {
                v->setTabNumberStringOnEditMode(QString::number(number++));
                v->setNeedsDisplay();
            }
            page->removeAllSelectedFieldViews();
        }
    }
    if (newStatus->handleType() == MVHandleTypeCreate || newStatus->handleObject() == MVHandleObjectNone)
        for (MVPageView *page : pages)
            page->removeAllSelectedFieldViews();
}

void MVDocumentViewController::setTabOrderCommand(QAction *)
{
    MVStatusCenter *center = MVStatusCenter::share();
    if (auto *handler = dynamic_cast<MVFormModeEventHandler *>(pageEventHandler(MVPageEventFamily::Form)))
        handler->setFieldViewTab(1);
    center->setHandleType(center->handleType() == MVHandleTypeTabOrder ? MVHandleTypeSelect : MVHandleTypeTabOrder);
}

void MVDocumentViewController::exitSetTabNumber()
{
    const auto document = m_document.lock();
    for (MVPageView *page : formModePageViews(m_pageViewController.get())) {
        // A page out of sight has no views to read an order from: it keeps its own.
        QList<MVFieldBaseView *> views = page->fieldViews();
        if (views.isEmpty() || !page->pdfPage())
            continue;
        std::stable_sort(views.begin(), views.end(), [](MVFieldBaseView *a, MVFieldBaseView *b) {
            return a->tabNumber().toLongLong() < b->tabNumber().toLongLong();
        });
        GXPDFPageFieldList order;
        for (MVFieldBaseView *v : views)
            if (v->pdfPageField())
                order.append(v->pdfPageField());
        if (auto list = GXPDFPageFields::pdfObject(page->pdfPage()))
            list->reorderPageFields(order);
        if (document)
            document->setForceDocumentEdited(true);
        for (MVFieldBaseView *v : page->fieldViews()) {
            v->setTabNumberStringOnEditMode(QString());
            v->setNeedsDisplay();
        }
    }
}
