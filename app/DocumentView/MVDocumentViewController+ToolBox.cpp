// The document view's side of the tool box.

#include "MVDocumentViewController.h"

#include "DocumentView/ToolBox/MVToolBox.h"
#include "DocumentView/ToolBox/MVToolsItemController.h"

void MVDocumentViewController::updateToolBoxItems()
{
    if (m_toolBox && m_toolBox->toolsItemController())
        m_toolBox->toolsItemController()->reset();
}
