#pragma once
// The ink eraser: a press on the page starts a gesture that hides the
// page's ink annotations (recording closed: hiding is no edit) and draws
// their strokes itself; every sampled pointer position cuts the strokes at
// a circle of radius 30 around it; the release writes the cut strokes back
// in one undo step and deletes inks left with almost nothing; Escape ends
// the press with every ink as it was. Points are the page view's.

#include <QList>
#include <QPointF>
#include <QPointer>

#include <memory>

class GXPDFPageAnnot;
class MVAnnotBaseView;
class MVPageView;
class QKeyEvent;
class QMouseEvent;
class QPainter;

class MVGraphicEraser {
public:
    using Stroke = QList<QPointF>;
    using Strokes = QList<Stroke>;
    static constexpr double kRadius = 30;

    MVGraphicEraser();
    ~MVGraphicEraser();

    // A press is under way.
    bool isTracking() const { return !m_points.isEmpty(); }

    // Starts the gesture; nothing starts when the document's notes may not change.
    void mouseDownInView(QMouseEvent *event, MVPageView *pageView);
    // The dispatcher's steps of the press; YES: redisplay.
    bool mouseDraggedInView(QMouseEvent *event, MVPageView *pageView);
    bool mouseUpInView(QMouseEvent *event, MVPageView *pageView);
    // Keys of the press: Escape cancels it, every other key is dropped.
    // Answers whether the key was taken (always, while a press runs).
    bool keyDownInView(QKeyEvent *event, MVPageView *pageView);
    // Ends the press as Escape does (a release that never came).
    void cancelInView(MVPageView *pageView);

    void erase(const QPointF &center);
    // Appends to `out` the segments of the stroke outside the circle around `center`.
    static void splitLineIntoByCircleCenter(const Stroke &stroke, Strokes &out, const QPointF &center);
    // Where the segment from `current` to `previous` crosses the circle.
    static QPointF calcIntersectionByPointCircleCenterRadius(const QPointF &current, const QPointF &previous,
                                                             const QPointF &center, double radius);
    // No strokes, or 5 points or fewer in all.
    static bool isLineErasered(const Strokes &strokes);
    // The circle and the remaining strokes, while a press runs.
    void drawContents(QPainter &painter) const;
    static MVAnnotBaseView *annotBaseViewPageView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView);

    const QList<std::shared_ptr<GXPDFPageAnnot>> &annotItems() const { return m_annotItems; }
    const QList<Strokes> &eraserItems() const { return m_eraserItems; }
    QPointF lastPoint() const { return m_lastPoint; }

private:
    static void setHiddenUnrecorded(GXPDFPageAnnot &annot, bool hidden);
    void finish(MVPageView *pageView);

    QList<std::shared_ptr<GXPDFPageAnnot>> m_annotItems;
    QList<Strokes> m_eraserItems;
    // Parallel to annotItems: the stroke lists as pressed, and each ink's own Hidden flag.
    QList<Strokes> m_originalItems;
    QList<bool> m_wasHidden;
    QList<QPointF> m_points;
    QPointF m_lastPoint;
    bool m_isESCKeyDown = false;
    QPointer<MVPageView> m_pageView;
};
