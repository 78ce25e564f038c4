// Drawing and hit codes of a callout.

#include "MVAnnotCalloutView.h"

#include "MVCalloutTextView.h"

#include <QPainter>

namespace {

const QColor kHandleBlue(32, 58, 249);

// The platform rule: minimum edges inside, maximum edges outside.
bool calloutPointIn(const QPointF &p, const QRectF &r)
{
    // Half open, so a 6 by 6 handle centred on x = 10 takes x from 7 up to but not including 13.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

QPen dashedPen(const QColor &color, double width, const QList<double> &dashes)
{
    QPen pen(color, width);
    // The width test also guards the division. Dashes of 4 and 2 units with a width of 2 become
    // the pattern 2, 1.
    if (!dashes.isEmpty() && width > 0) {
        // QPen counts dashes in pen widths.
        QList<qreal> pattern;
        for (double d : dashes)
            pattern.append(d / width);
        pen.setDashPattern(pattern);
    }
    return pen;
}

} // namespace

QList<QPointF> MVAnnotCalloutView::boxHandlePoints() const
{
    // In code order 0..7: top-left, left, bottom-left, top-right, right,
    // bottom-right, top, bottom.
    const QRectF R = boxRect();
    const double midX = R.center().x(), midY = R.center().y();
    return {R.topLeft(),  {R.left(), midY},  R.bottomLeft(), R.topRight(),
            {R.right(), midY}, R.bottomRight(), {midX, R.top()}, {midX, R.bottom()}};
}

// Returns 0 to 7 for the box handles, 8 for the box itself, 9 for the rest of the view, 11 for the
// knee and 12 for the end. The order of the tests settles overlaps: knee and end win over the box
// handles, and those win over the box interior they partly cover.
int MVAnnotCalloutView::handleOfPoint(const QPointF &point) const
{
    if (calloutPointIn(point, ovalRectAtCenterPoint(m_K)))
        return 11;
    if (calloutPointIn(point, ovalRectAtCenterPoint(m_E)))
        return 12;
    const QList<QPointF> handles = boxHandlePoints();
    for (int code : {0, 1, 2, 6, 7, 3, 4, 5})
        if (calloutPointIn(point, ovalRectAtCenterPoint(handles[code])))
            return code;
    if (calloutPointIn(point, boxRect()))
        return 8;
    return 9;
}

QString MVAnnotCalloutView::cursorNameOfHandle(int handle)
{
    // Opposite corners resize along the same diagonal and so share a cursor: 0 with 5, and 2 with
    // 3.
    switch (handle) {
    case 10: case 11: case 12: return QStringLiteral("annotation_select.png");
    case 0: case 5: return QStringLiteral("cursor_resize_left.png");
    case 1: case 4: return QStringLiteral("cursor_resize_horizontal.png");
    case 2: case 3: return QStringLiteral("cursor_resize_right.png");
    case 6: case 7: return QStringLiteral("cursor_resize_vertical.png");
    case 8: return QStringLiteral("system_IBeamCursor");
    default: return QStringLiteral("cursor_move.png");
    }
}

// The widget sits on whole pixels while m_frame may not. With a frame starting at x = 10.4 the
// widget starts at 10, and drawing is shifted by 0.4.
void MVAnnotCalloutView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame may sit off whole pixels; draw in the view's exact space.
    p.translate(m_frame.topLeft() - QPointF(geometry().topLeft()));
    drawFrame(p);
    drawGraphic(p);
    if (!isEditable() && !m_isCreating)
        drawDragHandle(p);
}

void MVAnnotCalloutView::drawFrame(QPainter &p)
{
    // The inset of 3 puts the outline halfway into the 6 units of room kept around the callout. It
    // is dashed while typing and solid while selected.
    const QRectF r(3, 3, m_frame.width() - 6, m_frame.height() - 6);
    p.setPen(isEditable() ? dashedPen(kHandleBlue, 1, {4, 2}) : QPen(kHandleBlue, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 4, 4);
}

void MVAnnotCalloutView::drawGraphic(QPainter &p)
{
    cocoa::BezierPath leader;
    leader.moveTo(m_S);
    leader.lineTo(m_K);
    leader.lineTo(m_E);
    // The width must be set before the head is added, because the head's length is computed from
    // it.
    leader.setLineWidth(m_borderWidth);
    setBezierPathEndCapStyleStyle(leader, m_arrowStyle);
    const QRectF R = boxRect();
    // The fill goes first so that border and leader are painted over it.
    if (m_fillColor.alpha() != 0)
        p.fillRect(R, m_fillColor);
    // Without a border neither the leader nor its head is drawn, just the fill.
    if (m_borderWidth <= 0)
        return;
    // Leader and head are one path, so both take the same dashes.
    QPen pen = dashedPen(m_borderColor, m_borderWidth, dashArraysWithDashStyle(m_borderStyle));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(leader.toQPainterPath());
    p.drawRect(R);
}

void MVAnnotCalloutView::drawDragHandle(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kHandleBlue);
    QList<QPointF> points = {m_K, m_E};
    points += boxHandlePoints();
    for (const QPointF &pt : points)
        p.drawEllipse(ovalRectAtCenterPoint(pt));
    const QRectF R = boxRect();
    QPointF from;
    // The guide line starts at the middle of the outer box edge on the side the leader leaves
    // from, not at m_S itself, which may lie half a border further in.
    switch (edgeAreaOfPointRect(m_S, m_F)) {
    case Top: from = {R.center().x(), R.top()}; break;
    case Bottom: from = {R.center().x(), R.bottom()}; break;
    case Right: from = {R.right(), R.center().y()}; break;
    default: from = {R.left(), R.center().y()}; break;
    }
    QPainterPath path;
    // Box and leader share one path; the moveTo after the rectangle keeps them from being joined
    // by a line.
    path.addRect(R);
    path.moveTo(from);
    path.lineTo(m_K);
    path.lineTo(m_E);
    p.setPen(dashedPen(kHandleBlue, 1, {4, 2}));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
