#include "MVFormModeEventHandler.h"

#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

void MVFormModeEventHandler::pageViewMouseDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *pages,
                                                             qint64 index, QMouseEvent *event)
{
    MVPageView *pageView = pages ? pages->pageViewAtIndex(index) : nullptr;
    if (!pageView || !event)
        return;
    // The tab-order tool numbers fields with its clicks and keeps the selection.
    if (MVStatusCenter::share()->handleType() == MVHandleTypeTabOrder)
        return;
    pageView->removeAllSelectedFieldViews();
}
