#pragma once
// The highlight, underline and strike-out tool: a press on the page starts a
// gesture, every drag step asks the page's text layout for the
// quadrilaterals between the press point and the pointer and shows them on
// the selected annotation view's graphic, and the release writes them into
// that view's annotation and adds it to the page (the one undo step).
// Points are the page view's (display space, y down).

#include <QPointF>
#include <QPointer>

#include <memory>

class GXPDFPageLayout;
class MVAnnotBaseView;
class MVPageView;
class QMouseEvent;

class MVAnnotTextMarkup {
public:
    MVAnnotTextMarkup();
    ~MVAnnotTextMarkup();

    int toolType() const { return m_toolType; }
    // A press is under way (between its mouse-down and its release).
    bool isTracking() const { return m_textReader != nullptr; }

    // Starts the gesture over the page view's first selected annotation
    // view (the one the press handler just made). Answers NO: nothing to
    // redisplay yet; without a text layout no gesture starts.
    bool mouseDownToolTypePageView(QMouseEvent *event, int toolType, MVPageView *pageView);
    // The dispatcher's drag and release events of the press; they redisplay
    // the page view when the step asks for it. The release ends the gesture.
    bool mouseDraggedPageView(QMouseEvent *event, MVPageView *pageView);
    bool mouseUpPageView(QMouseEvent *event, MVPageView *pageView);
    // A release that never came: the gesture ends as a release at its last point.
    bool endGesture();

    // One drag step; YES when the quadrilaterals are not empty.
    bool mouseDraggedByMouseDownMouseDragPointPageView(const QPointF &start, const QPointF &current,
                                                       MVPageView *pageView);
    // The release step; always NO. Adds nothing for a click, a drag over no
    // text, or a document whose notes may not change.
    bool mouseUpByMouseDownMouseUpPointPageView(const QPointF &start, const QPointF &end, MVPageView *pageView);

private:
    MVAnnotBaseView *markupView(MVPageView *pageView) const;
    void finish();

    int m_toolType = 13;
    std::shared_ptr<GXPDFPageLayout> m_textReader;
    QPointer<MVPageView> m_pageView;
    QPointF m_downPoint;
    QPointF m_lastPoint;
};
