#pragma once
// The page events of edit mode (text and images): what a press, a drag, a
// hover, a key or a right click on a page means to the page's paragraph
// manager. A press that drags takes the page view's tracker: its drags and
// its release reach the drag loop, nothing else reaches edit mode until
// the release, and the press with its drag is one undo step.

#include "DocumentView/MVPageEventHandler.h"

#include <QPointF>
#include <QPointer>

#include <memory>

class GXPDFObject;
class MVPageView;
class MVParagraphsManager;
class MVSelectingView;
class QMenu;
struct GXPDFParagraphFont;

class MVTextElementModeEventHandler : public MVPageEventHandler {
public:
    using Controller = MVDocumentViewController;
    using Pages = MVPageViewController;

    ~MVTextElementModeEventHandler() override;

    // The last edit-mode press, in its page view's coordinates; one for the
    // whole program.
    static QPointF stMouseDownPoint();

    void pageViewMouseDownPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseDownForTextElementModePageIndexEvent(c, p, i, e);
    }
    void pageViewMouseUpPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseUpForTextElementModePageIndexEvent(c, p, i, e);
    }
    void pageViewMouseMovedPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewMouseMovedForTextElementModePageIndexEvent(c, p, i, e);
    }
    void pageViewRightMouseDownPageIndexEvent(Controller *c, Pages *p, qint64 i, QMouseEvent *e) override
    {
        pageViewRightMouseDownForTextElementModePageIndexEvent(c, p, i, e);
    }
    void pageViewKeyDownPageIndexEvent(Controller *c, Pages *p, qint64 i, QKeyEvent *e) override
    {
        pageViewKeyDownForTextElementModePageIndexEvent(c, p, i, e);
    }

    // Mouse.
    void pageViewMouseDownForTextElementModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void pageViewMouseMovedForTextElementModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    // Only the log line: every drag ends inside the press.
    void pageViewMouseUpForTextElementModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    void appendNewParagraphPosition(Controller *c, MVPageView *pageView, const QPointF &point);
    void doMouseDownCycleEvent(Controller *c, MVPageView *pageView, QMouseEvent *event);
    void dragEditingTextParagraphBorderMouseDragPoint(MVPageView *pageView, const QPointF &point);
    void dragSetectedParagraphsBorder_SelectedViewMouseDragPoint(MVPageView *pageView, const QPointF &point);
    void moveSetectedParagraphs_SelectedViewMouseDragPoint(MVPageView *pageView, const QPointF &point);
    // The rectangle grown by the distance on every side.
    static QRectF offsetRectOffset(const QRectF &rect, double offset);
    static void updateHandlePointCursorIsEdited(qint64 handle, bool edited);
    static void correctHandleRotate(qint64 *handle, qint64 angle);
    // Keys and the context menu.
    void pageViewKeyDownForTextElementModePageIndexEvent(Controller *, Pages *, qint64, QKeyEvent *);
    void pageViewRightMouseDownForTextElementModePageIndexEvent(Controller *, Pages *, qint64, QMouseEvent *);
    // A key with this text types it: printable, without Ctrl, Alt or Meta.
    static bool isTypedKey(QKeyEvent *event);

    // The feedback rectangle of the drag under way, if any.
    QWidget *selectingView() const { return m_selectingView; }
    // The menu the last right click opened (null when none did).
    QMenu *lastMenu() const { return m_lastMenu; }

private:
    static MVPageView *pageViewAt(Pages *p, qint64 i);
    MVSelectingView *feedback(MVPageView *pageView, const QRectF &frame);
    void dropFeedback();
    // Widens a paragraph double-clicked outside editing towards the page edge.
    static void widenParagraph(MVParagraphsManager *m, const std::shared_ptr<GXPDFObject> &object);

    QPointer<QWidget> m_selectingView;
    QPointer<QMenu> m_lastMenu;
    Controller *m_controller = nullptr;
};
