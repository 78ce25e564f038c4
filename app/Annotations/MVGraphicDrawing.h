#pragma once
// The drawing tool: follows one press to its release on a page view, feeding
// the events to its current graphic, which decides the shape and when it is
// complete. A complete graphic is written into its annotation, which is then
// added to the page as the one undo step of its creation. A polygon,
// polyline, cloud or callout under way stays current from click to click.
//
// The press takes the page view's tracker: the drags and the release come
// back here and reach nothing else.

#include <QPointF>
#include <QVariant>

#include <memory>

class MVGraphicObject;
class MVPageView;
class QMouseEvent;

class MVGraphicDrawing {
public:
    MVGraphicDrawing();
    ~MVGraphicDrawing();

    const std::shared_ptr<MVGraphicObject> &currentGraphic() const { return m_currentGraphic; }
    void setCurrentGraphic(const std::shared_ptr<MVGraphicObject> &graphic) { m_currentGraphic = graphic; }
    qint64 toolType() const { return m_toolType; }
    // The data is not used.
    void setToolTypeWithData(qint64 kind, const QVariant &data);

    // Starts a stroke and tracks it to the release.
    void mouseDownPageView(QMouseEvent *event, MVPageView *pageView);
    void mouseMovePageView(QMouseEvent *event, MVPageView *pageView);
    // Each answers whether the page view must redisplay.
    bool mouseDraggedByMouseDownMouseDownPointPreDisplayPointPageView(QMouseEvent *event, const QPointF &downPoint,
                                                                     QPointF *prePoint, MVPageView *pageView);
    bool mouseUpByMouseDownMouseDownPointPreDisplayPointPageView(QMouseEvent *event, const QPointF &downPoint,
                                                                 QPointF *prePoint, MVPageView *pageView);

    // Writes a complete graphic back and adds its annotation to the page
    // view's page (one undo step); a polygon-family shape whose points are
    // all one point is dropped instead. Answers whether it was added.
    static bool addGraphicToPage(const std::shared_ptr<MVGraphicObject> &graphic, MVPageView *pageView);
    // Drops the graphic under way: its view leaves the page view, and its
    // annotation, never added, goes with the last reference.
    void dropCurrentGraphic(MVPageView *pageView);
    // The page view among those given whose annotation layer holds the graphic.
    static MVPageView *pageViewHolding(const std::shared_ptr<MVGraphicObject> &graphic,
                                       const QList<MVPageView *> &pageViews);

private:
    void releaseStep(QMouseEvent *event, int clickCount, MVPageView *pageView);

    std::shared_ptr<MVGraphicObject> m_currentGraphic;
    qint64 m_toolType = 0;
    QPointF m_mouseDownPoint;
    QPointF m_preDisplayPoint;
};
