// The document view's form tools: the form family's page-event handler.

#include "DocumentView/MVDocumentViewController.h"

#include "MVFormModeEventHandler.h"

void MVDocumentViewController::initFormTool()
{
    if (!pageEventHandler(MVPageEventFamily::Form))
        setPageEventHandler(MVPageEventFamily::Form, std::make_shared<MVFormModeEventHandler>());
}
