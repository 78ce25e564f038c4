#pragma once
// A path of move, line, cubic curve and close elements with its stroke
// attributes. QPainterPath has no close element (it only repeats the start
// point), which the engine's point coding needs to tell apart.

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

class QColor;
class QPainter;
class QPen;

namespace cocoa {

class BezierPath {
public:
    enum ElementType { MoveTo, LineTo, CurveTo, ClosePath };
    enum LineCap { ButtCap = 0, RoundCap = 1, SquareCap = 2 };
    enum LineJoin { MiterJoin = 0, RoundJoin = 1, BevelJoin = 2 };

    struct Element {
        ElementType type = MoveTo;
        // MoveTo/LineTo: points[0]; CurveTo: control 1, control 2, end point;
        // ClosePath: points[0] is the start of the subpath it closes.
        QPointF points[3];
    };

    BezierPath() = default;
    static BezierPath fromRect(const QRectF &rect);
    static BezierPath fromOvalInRect(const QRectF &rect);
    // Corners of the radii (at most half the side), drawn as quarter circles.
    static BezierPath fromRoundedRect(const QRectF &rect, double xRadius, double yRadius);
    // QPainterPath's closing line back to a subpath's start reads as a close.
    static BezierPath fromQPainterPath(const QPainterPath &path);

    void moveTo(const QPointF &p);
    // A line or curve without a current point starts at the origin.
    void lineTo(const QPointF &p);
    void curveTo(const QPointF &end, const QPointF &control1, const QPointF &control2);
    void closePath();
    // An arc of a circle; angles in degrees from +x towards +y, run through
    // increasing angles, or decreasing ones when clockwise. With a current
    // point a line joins it to the arc's start, without one a move does.
    void appendArc(const QPointF &centre, double radius, double startAngle, double endAngle, bool clockwise);
    void appendPath(const BezierPath &other);
    void removeAllPoints() { m_elements.clear(); }

    bool isEmpty() const { return m_elements.isEmpty(); }
    int elementCount() const { return int(m_elements.size()); }
    const Element &elementAt(int index) const { return m_elements.at(index); }
    const QList<Element> &elements() const { return m_elements; }
    // Point of the last element (a close answers its subpath's start).
    QPointF currentPoint() const;
    // Smallest rectangle holding every point, control points included.
    QRectF controlPointBounds() const;
    // Tight bounds of the drawn curve (no stroke width).
    QRectF bounds() const;

    void transform(const QTransform &t);
    BezierPath transformed(const QTransform &t) const;
    // The same figure drawn backwards: subpaths in reverse order, each walked
    // from its end to its start; a closed subpath stays closed.
    BezierPath reversed() const;

    QPainterPath toQPainterPath() const;
    // The pen of the stroke attributes: dash lengths are points here but pen
    // widths in QPen, and a miter limit counts from the join there.
    QPen pen(const QColor &color) const;
    // Draw on the painter with the path's own width, join, cap and dash.
    void stroke(QPainter &painter, const QColor &color) const;
    void fill(QPainter &painter, const QColor &color) const;

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double w) { m_lineWidth = w; }
    LineCap lineCapStyle() const { return m_cap; }
    void setLineCapStyle(LineCap c) { m_cap = c; }
    LineJoin lineJoinStyle() const { return m_join; }
    void setLineJoinStyle(LineJoin j) { m_join = j; }
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double m) { m_miterLimit = m; }
    QList<double> lineDash() const { return m_dash; }
    double lineDashPhase() const { return m_dashPhase; }
    void setLineDash(const QList<double> &pattern, double phase)
    {
        m_dash = pattern;
        m_dashPhase = phase;
    }

    bool operator==(const BezierPath &o) const;

private:
    QPointF subpathStart() const;

    QList<Element> m_elements;
    double m_lineWidth = 1.0;
    LineCap m_cap = ButtCap;
    LineJoin m_join = MiterJoin;
    double m_miterLimit = 10.0;
    QList<double> m_dash;
    double m_dashPhase = 0.0;
};

} // namespace cocoa
