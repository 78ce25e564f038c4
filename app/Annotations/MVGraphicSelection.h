#pragma once
// The selection tool: a press selects annotation views of the page (Shift
// or Ctrl adds the one under the pointer), and as a gesture moves the
// selected ones by their bodies, stretches one by a handle, or draws a
// rubber band that selects what it covers; the release writes the moved or
// stretched graphics back in one undo step. Hovering sets the handle
// cursors. Highlights, underlines, strike-outs and redaction marks are hit
// only as a whole and never moved or stretched. Points are the page view's.

#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

class MVGraphicObject;
class MVPageView;
class MVSelectingView;
class QMouseEvent;

class MVGraphicSelection {
public:
    MVGraphicSelection();
    ~MVGraphicSelection();

    int hitPos() const { return m_hitPos; }
    const std::shared_ptr<MVGraphicObject> &curGraphic() const { return m_curGraphic; }
    MVSelectingView *selectingView() const;
    bool isTracking() const { return m_tracking; }

    // Selects and starts the gesture.
    void mouseDownPageView(QMouseEvent *event, MVPageView *pageView);
    // The dispatcher's drag and release events of the press; both redisplay
    // the page view when their step asks for it. The release ends the gesture.
    bool mouseDraggedPageView(QMouseEvent *event, MVPageView *pageView);
    bool mouseUpPageView(QMouseEvent *event, MVPageView *pageView);
    // A release that never came: the gesture ends as a release at its last point.
    bool endGesture();
    void mouseMovePageView(QMouseEvent *event, MVPageView *pageView);
    // Keeps only links in link mode, only other kinds in comment mode.
    void processSelectedAnnotViews(MVPageView *pageView);
    void updateHandlePointCursorIsFlipped(int handle, bool flipped);

    // Steps of the press: the previous point goes in and out.
    bool mouseDraggedByMouseDownMouseDownPointPreDisplayPointPageView(QMouseEvent *event, const QPointF &downPoint,
                                                                       QPointF *preDisplayPoint, MVPageView *pageView);
    bool mouseUpByMouseDownMouseDownPointPreDisplayPointPageView(QMouseEvent *event, const QPointF &downPoint,
                                                                 const QPointF &preDisplayPoint, MVPageView *pageView);
    bool mouseDragSelectRegionEndPointPageView(const QPointF &start, const QPointF &end, MVPageView *pageView);
    bool mouseDragGraphicEndPointPageView(const QPointF &from, const QPointF &to, MVPageView *pageView);
    void regionSelectShawdowGraphicsMouseUpPointPageView(const QPointF &start, const QPointF &end,
                                                         MVPageView *pageView);

    // 13, 14, 16 and 23.
    static bool isAnchoredKind(quint32 kind);

private:
    void hitTestSelection(const QPointF &point, MVPageView *pageView);
    // A corner of a stamp keeps the stamp's proportions against the fixed corner.
    QPointF proportionalCorner(const QPointF &point) const;

    int m_hitPos = -1;
    std::shared_ptr<MVGraphicObject> m_curGraphic;
    QPointer<MVSelectingView> m_selectingView;
    QPointer<MVPageView> m_pageView;
    bool m_tracking = false;
    QPointF m_downPoint;
    QPointF m_preDisplayPoint;
    std::optional<QPointF> m_fixedCorner;
    double m_heightPerWidth = 0;
};
