// Drawing a graphic on the page view's painter: the annotation shape, the
// selection decoration, handles and the edit-mode shadows.

#include "MVGraphicObject.h"

#include "common/GXPDFCommon.h"

#include <QPainter>

namespace {

cocoa::BezierPath rectanglePath(const QRectF &r)
{
    return cocoa::BezierPath::fromRect(r);
}

} // namespace

// An empty pattern leaves the path's dash untouched, so a solid style needs no special case in the
// callers.
void MVGraphicObject::setLineDash(cocoa::BezierPath &path) const
{
    const QList<float> dash = GXPDFCommon::dashArraysWithDashStyle(m_lineStyle);
    if (dash.isEmpty())
        return;
    QList<double> pattern;
    for (float d : dash)
        pattern.append(double(d));
    path.setLineDash(pattern, 0);
}

void MVGraphicObject::drawContents(QPainter &painter)
{
    if (m_markupType == ParagraphShadow || m_markupType == ElementShadow || m_markupType == EditedLineParagraph) {
        drawParagraphShadowContent(painter);
        drawHandles(painter);
        return;
    }
    drawAnnotContent(painter);
}

// Paints in layers: fill, then the text of type 3, then the outline on top. The types excluded
// from filling are only stroked.
void MVGraphicObject::drawAnnotContent(QPainter &painter)
{
    std::optional<cocoa::BezierPath> path = getBezierPathGraphicObj();
    const int type = m_markupType;
    if (path) {
        path->setLineWidth(m_lineWidth);
        path->setLineJoinStyle(cocoa::BezierPath::RoundJoin);
        if (type != 20 && type != 7 && type != 6 && type != 12 && type != 1)
            path->fill(painter, m_fillColor);
    }
    if (type == 3)
        drawText(painter);
    if (path) {
        setLineDash(*path);
        // The opacity goes into a copy, so m_lineColor keeps its own alpha.
        QColor stroke = m_lineColor;
        stroke.setAlphaF(float(m_opacity));
        path->stroke(painter, stroke);
    }
    // Between the clicks of types 10 to 12 the release handler leaves m_drawingStroke set, which
    // keeps this decoration visible until the shape is finished.
    if ((m_drawingStroke || !m_complete) && (type == 10 || type == 11 || type == 12 || type == 4))
        drawPolygonFocus(painter);
}

void MVGraphicObject::drawHandleAtPoint(QPainter &painter, const QPointF &point)
{
    const cocoa::BezierPath disc = cocoa::BezierPath::fromOvalInRect(rectPointAtWidthWidth(point, 8));
    disc.fill(painter, Qt::blue);
    disc.stroke(painter, Qt::white);
}

// Draws nothing unless the graphic has CanHandle. Type 4 gets its eight handles around the text
// box rather than the bounds, plus one at its first point.
void MVGraphicObject::drawHandles(QPainter &painter)
{
    if (!(m_objprop & CanHandle))
        return;
    QRectF r = m_bounds;
    if (m_markupType == 4) {
        r = m_calloutTextRect;
        drawHandleAtPoint(painter, pointAt(*m_points, 0));
    }
    // Bounds can have a negative width or height. A rectangle at x = 100 with width -40 becomes
    // left 60 and right 100, so the edges and their middles come out in order.
    r = r.normalized();
    const double x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    // Only the left and right edges get a handle here.
    if (m_markupType == EditedLineParagraph) {
        drawHandleAtPoint(painter, {x0, ym});
        drawHandleAtPoint(painter, {x1, ym});
        return;
    }
    for (const QPointF &p : {QPointF(x0, y0), QPointF(xm, y0), QPointF(x1, y0), QPointF(x0, ym), QPointF(x1, ym),
                             QPointF(x0, y1), QPointF(xm, y1), QPointF(x1, y1)})
        drawHandleAtPoint(painter, p);
}

// The type decides what is outlined: the shape's own path, its bounds, or both. Types outside the
// listed cases also get handles. A type that relies on its path alone shows no outline when there
// is none.
void MVGraphicObject::drawFocus(QPainter &painter)
{
    std::optional<cocoa::BezierPath> decoration;
    switch (m_markupType) {
    case 1:
    case 5:
    case 13:
    case 14:
    case 16:
    case 23: decoration = getBezierPathGraphicObj(); break;
    case 6:
    case 10:
    case 11:
    case 12:
        drawPolygonFocus(painter);
        decoration = getBezierPathGraphicObj();
        // An empty path stands in when the shape has none yet, so that the bounds are still
        // outlined.
        if (!decoration)
            decoration.emplace();
        decoration->appendPath(rectanglePath(m_bounds));
        break;
    case 2:
    case 4: decoration = rectanglePath(m_bounds); break;
    default:
        drawHandles(painter);
        decoration = rectanglePath(m_bounds);
        break;
    }
    if (!decoration)
        return;
    decoration->setLineDash({3, 2}, 0);
    decoration->setLineWidth(1);
    decoration->stroke(painter, Qt::blue);
}

// The line style's dash applies only while the graphic is selected; otherwise the outline keeps
// the path's own dash setting.
void MVGraphicObject::drawParagraphShadowContent(QPainter &painter)
{
    std::optional<cocoa::BezierPath> path = bezierPathForDrawingRectangle();
    if (!path)
        return;
    if (m_selected)
        setLineDash(*path);
    path->stroke(painter, m_lineColor);
}

// Fills a rectangle for ParagraphShadow and a polygon for ElementShadow; other types draw nothing.
void MVGraphicObject::drawElementShadowContent(QPainter &painter)
{
    std::optional<cocoa::BezierPath> path;
    if (m_markupType == ParagraphShadow)
        path = bezierPathForDrawingRectangle();
    else if (m_markupType == ElementShadow)
        path = bezierPathForDrawingPolygon();
    if (!path)
        return;
    // fill() saves and restores the painter, antialiasing included.
    path->fill(painter, m_fillColor);
}

// Unlike drawHandles, this does not ask for CanHandle, and it places the two handles according to
// the rotation.
void MVGraphicObject::drawEditedParagraph(QPainter &painter, int rotation)
{
    drawParagraphShadowContent(painter);
    if (m_markupType != EditedLineParagraph)
        return;
    const QRectF r = m_bounds.normalized();
    const double x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    // The remainder of a negative angle is negative in C++, so a full turn is added: -90 becomes
    // 270 and puts the handles at top and bottom, while -180 becomes 180 and keeps them left and
    // right.
    const int turn = ((rotation % 360) + 360) % 360;
    if (turn == 0 || turn == 180) {
        drawHandleAtPoint(painter, {x0, ym});
        drawHandleAtPoint(painter, {x1, ym});
    } else {
        drawHandleAtPoint(painter, {xm, y0});
        drawHandleAtPoint(painter, {xm, y1});
    }
}
