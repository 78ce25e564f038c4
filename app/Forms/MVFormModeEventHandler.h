#pragma once
// The form family's page events: what a press or key on a page that lands
// on no field view does in form design and while filling in. For now a
// press on the page clears that page's field selection, so a click beside
// a focused field blurs (and commits) it.

#include "DocumentView/MVPageEventHandler.h"

class MVFormModeEventHandler : public MVPageEventHandler {
public:
    void pageViewMouseDownPageIndexEvent(MVDocumentViewController *controller, MVPageViewController *pages,
                                         qint64 index, QMouseEvent *event) override;
};
