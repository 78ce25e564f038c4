// Drawing a graphic with the mouse: the drawing tool feeds it the page
// view's events. Positions are the event's position in the page view, which
// is y-down like the page's display space, so they need no conversion.

#include "MVGraphicObject.h"

#include "DocumentView/PageList/MVPageView.h"

#include <QMouseEvent>

// The page view's own count wins when there is a view. Without one, a double-click event counts as
// 2 and anything else, a null event included, as 1.
int MVGraphicObject::clickCountOf(QMouseEvent *event, MVPageView *view)
{
    if (view)
        return view->clickCount();
    return event && event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
}

// Runs again for each click of a shape under way, since m_complete is still false, and so adds one
// vertex per press.
void MVGraphicObject::mouseDownInView(QMouseEvent *event, MVPageView *view)
{
    if (m_complete || !event)
        return;
    const QPointF location = event->position();
    m_beginPoint = location;
    m_endPoint = location;
    m_points->append(location);
    m_drawingStroke = true;
    if (m_markupType == 3)
        mouseDownTextInView(event, view);
    else if (m_markupType == 1)
        mouseDownStickyNoteInView(event, view);
}

bool MVGraphicObject::mouseDraggedInView(QMouseEvent *event, MVPageView *)
{
    if (m_complete || !event)
        return false;
    const QPointF location = event->position();
    m_endPoint = location;
    if (event->modifiers() & Qt::ShiftModifier)
        calculatePointAtShiftKeyDownEndPoint(&m_beginPoint, &m_endPoint);
    if (m_markupType == 1 || m_markupType == 3)
        return false;
    // Type 20 collects the raw pointer position; the Shift adjustment above affects only
    // m_endPoint.
    if (m_markupType == 20)
        m_points->append(location);
    return true;
}

bool MVGraphicObject::mouseMovedInView(QMouseEvent *event, MVPageView *view)
{
    if (m_markupType >= 10 && m_markupType <= 12)
        return mouseMovedPolygonInView(event, view);
    return false;
}

// A release on the press point completes only types 1 and 3; types 10 to 12 hand it to their
// polygon handlers, which may rely on the release point having been appended already. A release
// elsewhere completes the other types.
bool MVGraphicObject::mouseUpInView(QMouseEvent *event, MVPageView *view)
{
    if (m_complete || !event)
        return false;
    m_endPoint = event->position();
    if (event->modifiers() & Qt::ShiftModifier)
        calculatePointAtShiftKeyDownEndPoint(&m_beginPoint, &m_endPoint);
    m_points->append(m_endPoint);
    m_drawingStroke = false;
    bool answer = false;
    if (m_beginPoint == m_endPoint) {
        if (m_markupType == 10 || m_markupType == 12) {
            m_drawingStroke = true;
            answer = mouseUpPolygonInView(event, view);
        } else if (m_markupType == 11) {
            m_drawingStroke = true;
            answer = mouseUpPolygonUnclosedInView(event, view);
        }
    } else {
        m_complete = true;
        if (m_markupType >= 10 && m_markupType <= 12) {
            // A drag adds no vertex: the press's vertex stays.
            m_drawingStroke = true;
            m_complete = false;
            m_points->removeLast();
        } else if (m_markupType == 20 && !m_points->isEmpty()) {
            // The flat points of this press become one stroke, and m_points is replaced by a list
            // of strokes. A press, two drags and a release give four points but a single entry.
            QList<QPointF> stroke;
            for (const QVariant &v : *m_points)
                stroke.append(v.toPointF());
            m_multiPencilPoints.append(stroke);
            auto strokes = std::make_shared<QVariantList>();
            for (const QList<QPointF> &s : m_multiPencilPoints)
                strokes->append(QVariant::fromValue(s));
            m_points = strokes;
        }
        answer = true;
    }
    if (m_markupType == 1 || m_markupType == 3) {
        m_complete = true;
        answer = true;
    }
    // The same value the handle search gives for no hit, so no handle stays active after the
    // release.
    m_handlePointPosition = -1;
    return answer;
}
