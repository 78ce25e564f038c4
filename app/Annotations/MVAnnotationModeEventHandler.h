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

#include "DocumentView/MVPageEventHandler.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <type_traits>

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

    // MVPageEventHandler: each to the operation of its name. Drags, releases
    // and the drawing before the page keep the interface's empty defaults:
    // they reach the tools through the page view's tracker.
    void pageViewMouseDownPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseDownForAnnotationModePageIndexEvent(c, p, i, e);
    }
    void pageViewMouseMovedPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseMovedForAnnotationModePageIndexEvent(c, p, i, e);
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
    void pageViewDidDrawRectPageIndexRect(Controller *c, Pages *p, qint64 i, const QRectF &r) override
    {
        pageViewDidDrawRectForAnnotationModePageIndexRect(c, p, i, r);
    }

    // Each operation passes to its variant for annotations shown or hidden.
    void pageViewMouseDownForAnnotationModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseDownForAnnotationMode_HideAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseMovedForAnnotationModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseMovedForAnnotationMode_ShowAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseMovedForAnnotationMode_HideAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseEnteredForAnnotationModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseEnteredForAnnotationMode_ShowAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseEnteredForAnnotationMode_HideAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *) {}
    void pageViewMouseExitedForAnnotationModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseExitedForAnnotationMode_ShowAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseExitedForAnnotationMode_HideAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *) {}
    void pageViewKeyDownForAnnotationModePageIndexEvent(Controller *, Pages *, qint64, QKeyEvent *);
    void pageViewKeyDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *, Pages *, qint64, QKeyEvent *);
    void pageViewKeyDownForAnnotationMode_HideAnnotPageIndexEvent(Controller *, Pages *, qint64, QKeyEvent *) {}
    void pageViewRightMouseDownForAnnotationModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewRightMouseDownForAnnotationMode_ShowAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewRightMouseDownForAnnotationMode_HideAnnotPageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewDidDrawRectForAnnotationModePageIndexRect(Controller *, Pages *, qint64, const QRectF &);
    void pageViewDidDrawRectForAnnotationMode_ShowAnnotPageIndexRect(Controller *, Pages *, qint64, const QRectF &);
    void pageViewDidDrawRectForAnnotationMode_HideAnnotPageIndexRect(Controller *, Pages *, qint64, const QRectF &);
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
    // The chosen tool as the status bus holds it; `kind` is the annotation
    // kind of its handle object (0 for none).
    struct ToolStatus {
        qint64 mainMode;
        qint64 handleType;
        qint64 kind;
    };
    static ToolStatus toolStatus();

    // Each operation to its variant for annotations shown or hidden.
    using Handler = MVAnnotationModeEventHandler;
    template <class Event>
    using Variant = void (Handler::*)(Controller *, Pages *, qint64, Event);
    template <class Event>
    void byAnnotationsShown(Variant<Event> shown, Variant<Event> hidden, Controller *c, Pages *p, qint64 i,
                            std::type_identity_t<Event> e)
    {
        (this->*(annotationsShown(c) ? shown : hidden))(c, p, i, e);
    }
    static bool annotationsShown(Controller *c);

    static MVPageView *pageViewAt(Pages *p, qint64 i);
    // The page view of index `i`, or null while a gesture is under way.
    MVPageView *restingPageViewAt(Controller *c, Pages *p, qint64 i) const;
    static QPointF pointIn(MVPageView *pageView, QMouseEvent *event);
    static quint32 kindOf(const MVAnnotBaseView *view);
    // Text the text selector can start on lies at `at` and no annotation is
    // selected; the caller checks that none lies there.
    static bool textToSelectAt(Controller *c, MVPageView *pageView, const QPointF &at);

    // What every press does first: ends what an earlier gesture left open,
    // keeps the press point, ends the annotation editors (annotations shown)
    // and drops the text selection. Null without a page view or event.
    MVPageView *beginPress(Controller *c, Pages *p, qint64 i, QMouseEvent *e, bool annotationsShown);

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
    // The same for a tool that takes them in a page view (mouseDraggedPageView,
    // mouseUpPageView, endGesture); `dragging` runs before each drag.
    template <class Gesture>
    static void trackInPageView(MVPageView *pageView, Gesture *tool, std::function<void()> dragging = {});
    // What follows the tool, at the release (at once without a gesture).
    void whenGestureEnds(MVPageView *pageView, std::function<void()> ending);
    void runGestureEnd(quint64 serial);

    bool m_toldMissingRights = false;
    quint64 m_gestureSerial = 0;
    std::function<void()> m_gestureEnd;
};
