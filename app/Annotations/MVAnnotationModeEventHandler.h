#pragma once
// The page events of comment mode and link mode: from the status and what
// lies under the pointer it picks the tool that acts (selection, a creating
// tool, the eraser, the text selector, stamp placement) and what follows the
// tool (appearances, the tool kept or dropped, the panels, the menus).
//
// A press that starts a gesture takes the page view's tracker; the drags
// and the release reach the tool through it, and what follows the tool runs
// when the release comes. Until then the other page events leave the tools
// alone. Every operation has a variant for annotations shown and one for
// annotations hidden.

#include "MVPageEventHandler.h"

#include <QPointF>

#include <functional>
#include <memory>

class MVAnnotBaseView;
class MVPageView;
class QPainter;

class MVAnnotationModeEventHandler : public MVPageEventHandler,
                                     public std::enable_shared_from_this<MVAnnotationModeEventHandler> {
public:
    using Controller = MVDocumentViewController;
    using Pages = MVPageViewController;

    // The last annotation-mode press, in its page view's coordinates; one for
    // the whole program.
    static QPointF stMouseDownPoint();

    // MVPageEventHandler: each to the operation of its name.
    void pageViewMouseDownPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseDownForAnnotationModePageIndexEvent(c, p, i, e);
    }
    void pageViewMouseUpPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseUpForAnnotationModePageIndexEvent(c, p, i, e);
    }
    void pageViewMouseMovedPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseMovedForAnnotationModePageIndexEvent(c, p, i, e);
    }
    void pageViewMouseDraggedPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseDraggedForAnnotationModePageIndexEvent(c, p, i, e);
    }
    void pageViewMouseEnteredPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseEnteredForAnnotationModePageIndexEvent(c, p, i, e);
    }
    void pageViewMouseExitedPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseExitedForAnnotationModePageIndexEvent(c, p, i, e);
    }
    void pageViewRightMouseDownPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewRightMouseDownForAnnotationModePageIndexEvent(c, p, i, e);
    }
    void pageViewKeyDownPageIndexEvent(Controller *c, Pages *p, qint64 i, QKeyEvent *e) override
    {
        pageViewKeyDownForAnnotationModePageIndexEvent(c, p, i, e);
    }
    void pageViewWillDrawRectPageIndexRect(Controller *c, Pages *p, qint64 i, const QRectF &r) override
    {
        pageViewWillDrawRectForAnnotationModePageIndexRect(c, p, i, r);
    }
    void pageViewDidDrawRectPageIndexRect(Controller *c, Pages *p, qint64 i, const QRectF &r) override
    {
        pageViewDidDrawRectForAnnotationModePageIndexRect(c, p, i, r);
    }

    void pageViewMouseDownForAnnotationModePageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e);
    void pageViewMouseDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                     QMouseEvent *e);
    void pageViewMouseDownForAnnotationMode_HideAnnotPageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                     QMouseEvent *e);
    void pageViewMouseMovedForAnnotationModePageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e);
    void pageViewMouseMovedForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                      QMouseEvent *e);
    void pageViewMouseMovedForAnnotationMode_HideAnnotPageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                      QMouseEvent *e);
    void pageViewMouseEnteredForAnnotationModePageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e);
    void pageViewMouseEnteredForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                        QMouseEvent *e);
    void pageViewMouseEnteredForAnnotationMode_HideAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *)
    {
    }
    void pageViewMouseExitedForAnnotationModePageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e);
    void pageViewMouseExitedForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                       QMouseEvent *e);
    void pageViewMouseExitedForAnnotationMode_HideAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *)
    {
    }
    void pageViewKeyDownForAnnotationModePageIndexEvent(Controller *c, Pages *p, qint64 i, QKeyEvent *e);
    void pageViewKeyDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c, Pages *p, qint64 i, QKeyEvent *e);
    void pageViewKeyDownForAnnotationMode_HideAnnotPageIndexEvent(Controller *, Pages *, qint64, QKeyEvent *) {}
    void pageViewRightMouseDownForAnnotationModePageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e);
    void pageViewRightMouseDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                          QMouseEvent *e);
    void pageViewRightMouseDownForAnnotationMode_HideAnnotPageIndexEvent(Controller *c, Pages *p, qint64 i,
                                                                          QMouseEvent *e);
    void pageViewDidDrawRectForAnnotationModePageIndexRect(Controller *c, Pages *p, qint64 i, const QRectF &r);
    void pageViewDidDrawRectForAnnotationMode_ShowAnnotPageIndexRect(Controller *c, Pages *p, qint64 i,
                                                                      const QRectF &r);
    void pageViewDidDrawRectForAnnotationMode_HideAnnotPageIndexRect(Controller *c, Pages *p, qint64 i,
                                                                      const QRectF &r);
    // Drags and releases reach the tools through the page view's tracker.
    void pageViewMouseUpForAnnotationModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *) {}
    void pageViewMouseDraggedForAnnotationModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *) {}
    void pageViewWillDrawRectForAnnotationModePageIndexRect(Controller *, Pages *, qint64, const QRectF &) {}

    // A gesture of one of the tools is under way (press given, release not
    // yet), or the page view is tracking one.
    bool isGestureUnderWay(Controller *c, MVPageView *pageView) const;
    // Ends what a gesture left open when its release never came: a release
    // at its last point, the eraser's as Escape; then what follows it.
    void endOpenGestures(Controller *c);

    // The user was told once why this document's annotations do not change.
    bool hasToldMissingRights() const { return m_toldMissingRights; }

private:
    // Selection (link selection or the selection tool).
    void selectionMouseDown(Controller *c, Pages *p, MVPageView *pageView, QMouseEvent *e, bool linkSelection,
                            bool annotationsShown);
    void selectionDidEnd(Controller *c, Pages *p, MVPageView *pageView, bool linkSelection);
    // The creating tools.
    void creationMouseDown(Controller *c, MVPageView *pageView, QMouseEvent *e, qint64 kind, qint64 mode);
    void creationDidEnd(Controller *c, MVPageView *pageView, qint64 kind);
    // A press of the text selector, its drags and release through the tracker.
    static void textSelectionMouseDown(Controller *c, MVPageView *pageView, QMouseEvent *e);
    void eraserMouseDown(Controller *c, MVPageView *pageView, QMouseEvent *e);
    // Redaction marks whose overlay flag is not `overlay` == (view == under)
    // get it switched, and their appearance regenerated together.
    static void updateRedactOverlays(MVPageView *pageView, MVAnnotBaseView *under);
    void popUpMenu(Controller *c, MVPageView *pageView, QMouseEvent *e, bool annotationsShown);
    // Says once why nothing changes: the permissions notice.
    void tellMissingRights(Controller *c);

    // The drags and the release of a press to the tool; `lost` ends it when
    // the release never comes.
    static void track(MVPageView *pageView, std::function<void(QMouseEvent *)> dragged,
                      std::function<void(QMouseEvent *)> released, std::function<void()> lost);
    // What follows the tool, at the release (at once without a gesture).
    void whenGestureEnds(MVPageView *pageView, std::function<void()> ending);
    void runGestureEnd(quint64 serial);

    bool m_toldMissingRights = false;
    quint64 m_gestureSerial = 0;
    std::function<void()> m_gestureEnd;
};
