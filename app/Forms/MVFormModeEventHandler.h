#pragma once
// Form design's page events, those that land on no field view (or, with the
// tab-order tool, on one): placing a new field with a field tool, the rubber
// band of the selection tool, Delete, the context menu and the tab-order
// clicks. A press on the page in the other modes clears the page's field
// selection, so a click beside a focused field blurs (and commits) it.

#include "DocumentView/MVPageEventHandler.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>

class MVMessageBox;
class MVPageView;
class MVSelectingView;

class MVFormModeEventHandler : public MVPageEventHandler {
public:
    MVFormModeEventHandler();
    ~MVFormModeEventHandler() override;

    void pageViewMouseDownPageIndexEvent(MVDocumentViewController *controller, MVPageViewController *pages,
                                         qint64 index, QMouseEvent *event) override;
    void pageViewMouseUpPageIndexEvent(MVDocumentViewController *controller, MVPageViewController *pages,
                                       qint64 index, QMouseEvent *event) override;
    void pageViewMouseDraggedPageIndexEvent(MVDocumentViewController *controller, MVPageViewController *pages,
                                            qint64 index, QMouseEvent *event) override;
    void pageViewMouseMovedPageIndexEvent(MVDocumentViewController *controller, MVPageViewController *pages,
                                          qint64 index, QMouseEvent *event) override;
    void pageViewMouseEnteredPageIndexEvent(MVDocumentViewController *controller, MVPageViewController *pages,
                                            qint64 index, QMouseEvent *event) override;
    void pageViewMouseExitedPageIndexEvent(MVDocumentViewController *controller, MVPageViewController *pages,
                                           qint64 index, QMouseEvent *event) override;
    void pageViewRightMouseDownPageIndexEvent(MVDocumentViewController *controller, MVPageViewController *pages,
                                              qint64 index, QMouseEvent *event) override;
    void pageViewKeyDownPageIndexEvent(MVDocumentViewController *controller, MVPageViewController *pages,
                                       qint64 index, QKeyEvent *event) override;

    void removeSelectingViewFromSuperView();
    // The rubber band or placement preview; null when none is showing.
    MVSelectingView *selectingView() const;
    // The number the next tab-order click gives.
    qint64 fieldViewTab() const { return m_fieldViewTab; }
    void setFieldViewTab(qint64 tab) { m_fieldViewTab = tab; }
    // The completion question while it is asked.
    MVMessageBox *tabOrderAlert() const { return m_tabOrderAlert; }

private:
    void createField(MVDocumentViewController *controller, MVPageView *pageView, qint64 index, const QPointF &point);
    void endRubberBand(MVDocumentViewController *controller, MVPageView *pageView);
    void clickForTabOrder(MVPageView *pageView);

    QPointer<MVSelectingView> m_selectingView;
    QRectF m_bandRect;
    QPointF m_mouseDownPoint;
    qint64 m_fieldViewTab = 1;
    MVMessageBox *m_tabOrderAlert = nullptr;
};
