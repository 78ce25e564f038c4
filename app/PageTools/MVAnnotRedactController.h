#pragma once
// The redaction mark tool: one press-drag-release on a page makes one mark.
// A press near text marks the text the drag selects, line by line; anywhere
// else it marks the rectangle the drag spans. The press handler of comment
// mode has just made the mark (not yet on the page) as the page view's last
// selected annotation view; the drags and the release come through the page
// view's tracker, and the release adds the mark as one undo step.
// Points are the page view's (display space, y down).

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QVariantList>

#include <memory>

class MVGraphicObject;
class MVPageView;
class MVSelectingView;
class MVTextSelector;
class QMouseEvent;

class MVAnnotRedactController {
public:
    MVAnnotRedactController();
    ~MVAnnotRedactController();

    // Starts the gesture; always YES.
    bool mouseDownPageView(QMouseEvent *event, MVPageView *pageView);
    // The tracker's drag and release; the release ends the gesture.
    bool mouseDraggedPageView(QMouseEvent *event, MVPageView *pageView);
    bool mouseUpPageView(QMouseEvent *event, MVPageView *pageView);
    // A release that never came: as a release at the last point.
    bool endGesture();
    bool isTracking() const;

    // The four corners (x, y), (x + w, y), (x, y + h), (x + w, y + h).
    static QVariantList getPointsFromRect(const QRectF &rect);
    // The text being selected, while a drag over text runs; else null.
    MVGraphicObject *graphicObject() const;
    bool needDraw() const { return m_needDraw; }
    MVSelectingView *selectingView() const;

private:
    void finish(const QPointF &end);

    std::unique_ptr<MVTextSelector> m_textSelector;
    QPointer<MVSelectingView> m_selectingView;
    QPointer<MVPageView> m_pageView;
    bool m_needDraw = false;
    QPointF m_downPoint;
    QPointF m_lastPoint;
};
