// The document view's form tools: the form family's page-event handler and
// the fill permission of the field views.

#include "DocumentView/MVDocumentViewController.h"

#include "MVFormModeEventHandler.h"

#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "document/GXPDFDocSecurity.h"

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
