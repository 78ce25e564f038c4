/*
 * Builds the border, fill and symbol paths of a form field and paints them. drawBorderStyle sets
 * the style, puts the colours for an interaction state into the members and has bezierBorderPath
 * build and paint from them. graphicDictionary collects the same geometry and colours without
 * painting, flipped into the model's upward y axis. Frame, border width, shape, comb count and
 * colours are shared members, so they must be set before either call. Shape 1 means a circle in a
 * centred square; other shapes use the rectangle.
 */
#include "MVFieldGraphicCreator.h"

#include "form/GXPDFFieldGraphic.h"

#include <QPainter>

#include <cmath>

namespace {

// Serves as both sine and cosine of 45 degrees.
constexpr double kSin45 = 0.70710678118654752440;

// A frame of 240 by 40 at the origin gives a side of 40 placed at x 100, y 0.
QRectF centredSquare(const QRectF &r)
{
    const double side = std::min(r.width(), r.height());
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

// Makes an opaque grey: 0 is black, 1 is white.
QColor white(double v) { return QColor::fromRgbF(float(v), float(v), float(v), 1.0f); }

} // namespace

MVFieldGraphicCreator::MVFieldGraphicCreator(const QRectF &frame) : m_borderRect(frame) {}

// ---- geometry ----

QRectF MVFieldGraphicCreator::borderRectWithBorderWidth(const QRectF &rect, double width) const
{
    // A stroke is centred on its path, so half the width goes in on each side. With width 4 and a
    // frame from 0 to 100 the path runs from 2 to 98 and the ink from 0 to 100.
    const QRectF r = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    return m_shape == 1 ? centredSquare(r) : r;
}

QRectF MVFieldGraphicCreator::insetRectWithBorderWidth(const QRectF &rect, double width) const
{
    // The full width goes in here, which is the inner edge of the border stroke and the outer edge
    // of the bands.
    const QRectF r = rect.adjusted(width, width, -width, -width);
    return m_shape == 1 ? centredSquare(r) : r;
}

// Angles run counterclockwise as seen on screen: y grows downwards, so the sine is subtracted. 90
// degrees with radius 10 gives a point 10 above the origin.
QPointF MVFieldGraphicCreator::pointWithAngle(double degrees, double radius, const QPointF &origin)
{
    const double a = degrees * M_PI / 180;
    return QPointF(origin.x() + radius * std::cos(a), origin.y() - radius * std::sin(a));
}

// Only builds the path and sets its line width; painting is left to the caller.
cocoa::BezierPath MVFieldGraphicCreator::drawRect(const QRectF &rect, double width) const
{
    const QRectF r = borderRectWithBorderWidth(rect, width);
    cocoa::BezierPath path = m_shape == 1 ? cocoa::BezierPath::fromOvalInRect(r) : cocoa::BezierPath::fromRect(r);
    path.setLineWidth(width);
    return path;
}

QRectF MVFieldGraphicCreator::innerRect()
{
    // For width 2, d is 3.41. Circles and styles 0 and 2 go in by d, leaving room for bands; style
    // 4 on a rectangle does not go in, and the remaining styles go in by 1.71.
    const double d = m_borderWidth * (1 + kSin45);
    if (m_shape == 1)
        m_innerRect = centredSquare(m_borderRect.adjusted(d, d, -d, -d));
    else if (m_borderStyle == 0 || m_borderStyle == 2)
        m_innerRect = m_borderRect.adjusted(d, d, -d, -d);
    else if (m_borderStyle == 4)
        m_innerRect = m_borderRect;
    else
        m_innerRect = m_borderRect.adjusted(d / 2, d / 2, -d / 2, -d / 2);
    return m_innerRect;
}

cocoa::BezierPath MVFieldGraphicCreator::solidPath() const
{
    cocoa::BezierPath path = drawRect(m_borderRect, m_borderWidth);
    const QRectF r = m_borderRect;
    // A comb of n cells needs n - 1 dividers: 4 cells over a width of 100 put them at 25, 50 and
    // 75. Counts 0 and 1 add none. The lines join the border path, so they share its width and
    // dash.
    for (quint64 i = 1; m_combLength > 1 && i < m_combLength; ++i) {
        const double x = r.x() + r.width() / double(m_combLength) * double(i);
        path.moveTo(QPointF(x, r.y()));
        path.lineTo(QPointF(x, r.y() + r.height()));
    }
    return path;
}

cocoa::BezierPath MVFieldGraphicCreator::borderLTBezierPath() const
{
    const QRectF r = insetRectWithBorderWidth(m_borderRect, m_borderWidth);
    cocoa::BezierPath path;
    if (m_shape == 1) {
        // The left and top half ring: out along the outer arc from lower left to upper right, then
        // back along the inner one. These arc angles are measured with y downwards, so 135 is
        // lower left, unlike in pointWithAngle.
        const QPointF c = r.center();
        const double outer = r.width() / 2;
        // The ring is 0.75 of the border width thick: radius 20 and width 2 give 18.5. If the
        // inner radius would not be positive it equals the outer one, and the ring has no area.
        const double inner = outer - 0.75 * m_borderWidth > 0 ? outer - 0.75 * m_borderWidth : outer;
        path.moveTo(QPointF(c.x() - outer * kSin45, c.y() + outer * kSin45));
        path.appendArc(c, outer, 135, -45, false);
        path.lineTo(QPointF(c.x() + inner * kSin45, c.y() - inner * kSin45));
        path.appendArc(c, inner, -45, 135, true);
        path.closePath();
        return path;
    }
    // t is measured along the corner's diagonal, so the band is about 1.06 border widths thick:
    // width 2 gives t 3 and a band of 2.12.
    const double t = 1.5 * m_borderWidth;
    const QPointF tl(r.left(), r.top()), tr(r.right(), r.top()), bl(r.left(), r.bottom());
    path.moveTo(bl);
    path.lineTo(tl);
    path.lineTo(tr);
    // The angles point from each corner into the rectangle: -135 is down and left, -45 down and
    // right, 45 up and right.
    path.lineTo(pointWithAngle(-135, t, tr));
    path.lineTo(pointWithAngle(-45, t, tl));
    path.lineTo(pointWithAngle(45, t, bl));
    path.closePath();
    return path;
}

cocoa::BezierPath MVFieldGraphicCreator::borderRBBezierPath() const
{
    const QRectF r = insetRectWithBorderWidth(m_borderRect, m_borderWidth);
    cocoa::BezierPath path;
    if (m_shape == 1) {
        const QPointF c = r.center();
        const double outer = r.width() / 2;
        const double inner = outer - 0.75 * m_borderWidth > 0 ? outer - 0.75 * m_borderWidth : outer;
        // Same end points as the left and top half, but the arc directions are reversed, so the
        // path takes the right and bottom side.
        path.moveTo(QPointF(c.x() - outer * kSin45, c.y() + outer * kSin45));
        path.appendArc(c, outer, 135, -45, true);
        path.lineTo(QPointF(c.x() + inner * kSin45, c.y() - inner * kSin45));
        path.appendArc(c, inner, -45, 135, false);
        path.closePath();
        return path;
    }
    const double t = 1.5 * m_borderWidth;
    const QPointF tr(r.right(), r.top()), br(r.right(), r.bottom()), bl(r.left(), r.bottom());
    path.moveTo(bl);
    path.lineTo(br);
    path.lineTo(tr);
    // The mitre points at the top right and bottom left equal those of the other band, so the two
    // meet there without overlapping.
    path.lineTo(pointWithAngle(-135, t, tr));
    path.lineTo(pointWithAngle(135, t, br));
    path.lineTo(pointWithAngle(45, t, bl));
    path.closePath();
    return path;
}

// ---- drawing ----

void MVFieldGraphicCreator::fillAndStroke(QPainter &p, const cocoa::BezierPath &path, const QColor &border,
                                          const QColor &fill)
{
    if (m_shape == 1) {
        // A circle's fill covers the whole centred square's oval, not the inset path that is
        // stroked afterwards.
        cocoa::BezierPath::fromOvalInRect(centredSquare(m_borderRect)).fill(p, fill);
    } else if (fill.isValid() && fill.alpha() != 0) {
        p.save();
        // Source mode replaces the pixels, alpha included, instead of blending with them. The
        // restore ends it before the border is stroked.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Style 1 fills the full frame, so the fill shows between the dashes; other styles fill
        // the inner rectangle, which also refreshes m_innerRect.
        p.fillRect(m_borderStyle == 1 ? m_borderRect : innerRect(), fill);
        p.restore();
    }
    // The fill colour stands in for an invalid border colour. A transparent border is valid and
    // does not trigger this.
    path.stroke(p, border.isValid() ? border : fill);
}

// With a null painter this yields geometry alone. An unknown style paints nothing and returns
// nullopt.
std::optional<cocoa::BezierPath> MVFieldGraphicCreator::bezierBorderPath(QPainter *drawOn)
{
    switch (m_borderStyle) {
    case 3:
    case 1: {
        cocoa::BezierPath path = solidPath();
        // The dash is 4 on and 4 off, entered 1 unit in, so the first dash is 3 long.
        if (m_borderStyle == 1)
            path.setLineDash({4, 4}, 1);
        if (drawOn)
            fillAndStroke(*drawOn, path, m_borderColor, m_fillColor);
        return path;
    }
    case 0:
    case 2: {
        cocoa::BezierPath path = drawRect(m_borderRect, m_borderWidth);
        if (drawOn) {
            fillAndStroke(*drawOn, path, m_borderColor, m_fillColor);
            // An invalid colour means no band; drawBorderStyle leaves it invalid when the colour
            // map has no band entry.
            if (m_borderLTColor.isValid())
                borderLTBezierPath().fill(*drawOn, m_borderLTColor);
            if (m_borderRBColor.isValid())
                borderRBBezierPath().fill(*drawOn, m_borderRBColor);
        }
        return path;
    }
    case 4: {
        // A circle has no bottom edge to underline, so style 4 strokes the whole outline.
        if (m_shape == 1) {
            cocoa::BezierPath path = solidPath();
            if (drawOn)
                fillAndStroke(*drawOn, path, m_borderColor, m_fillColor);
            return path;
        }
        const QRectF r = m_borderRect;
        if (drawOn) {
            // The path goes in by half of its 1-wide stroke, so fill and stroke together reach
            // exactly to the frame's edge.
            cocoa::BezierPath back = cocoa::BezierPath::fromRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
            back.setLineWidth(1);
            back.fill(*drawOn, m_fillColor);
            back.stroke(*drawOn, m_fillColor);
        }
        cocoa::BezierPath line;
        // Raised by half the width to keep the line inside: a frame 40 high with width 2 gives y
        // 39 and ink from 38 to 40.
        const double y = r.y() + r.height() - m_borderWidth / 2;
        line.moveTo(QPointF(r.x(), y));
        line.lineTo(QPointF(r.x() + r.width(), y));
        line.setLineWidth(m_borderWidth);
        if (drawOn)
            line.stroke(*drawOn, m_borderColor);
        return line;
    }
    default:
        return std::nullopt;
    }
}

void MVFieldGraphicCreator::drawBorderStyle(QPainter &p, qint64 style, qint64 operate)
{
    p.save();
    // Must come before colorsWithOperate, which picks its band colours by the style.
    m_borderStyle = style;
    const QColor keptBorder = m_borderColor, keptFill = m_fillColor;
    // States outside 0 to 3 have no map, and the border is drawn with the colours already in the
    // members.
    if (const auto colors = colorsWithOperate(operate)) {
        const bool up = operate == 0;
        m_borderColor = colors->value(up ? GXPDFFieldMouseUpBorderColor : GXPDFFieldMouseDownBorderColor).value<QColor>();
        m_fillColor = colors->value(up ? GXPDFFieldMouseUpFillColor : GXPDFFieldMouseDownFillColor).value<QColor>();
        m_borderLTColor = colors->value(up ? GXPDFFieldMouseUpInsertLeftTopColor : GXPDFFieldMouseDownInsertLeftTopColor)
                              .value<QColor>();
        m_borderRBColor =
            colors->value(up ? GXPDFFieldMouseUpInsertRightButtomColor : GXPDFFieldMouseDownInsertRightButtomColor)
                .value<QColor>();
    }
    bezierBorderPath(&p);
    // Undoes the state's border and fill, which would otherwise become the base colours of the
    // next call. The style and band colours stay as last set.
    m_borderColor = keptBorder;
    m_fillColor = keptFill;
    p.restore();
}

// ---- colours ----

QColor MVFieldGraphicCreator::blend(const QColor &c, const QColor &k, double f)
{
    // f is the share of k: 0 gives c and 1 gives k. Alpha is mixed in the same way.
    const QColor a = c.toRgb(), b = k.toRgb();
    auto mix = [f](double x, double y) { return float((1 - f) * x + f * y); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

QColor MVFieldGraphicCreator::invertColorWithColor(const QColor &color)
{
    const QColor c = color.toRgb();
    // Alpha is kept, so an inverted colour is as transparent as before.
    return QColor::fromRgbF(1 - c.redF(), 1 - c.greenF(), 1 - c.blueF(), c.alphaF());
}

std::optional<QVariantMap> MVFieldGraphicCreator::colorsWithOperate(qint64 operate) const
{
    if (operate < 0 || operate > 3)
        return std::nullopt;
    const bool inset = m_borderStyle == 2;
    QColor border = m_borderColor, fill = m_fillColor, lt, rb;
    // At rest style 2 has fixed greys, darker at the top left so that it looks sunken. Otherwise
    // white meets a darkened fill: a white fill mixed half with 0.1 gives 0.55.
    const QColor normalLT = inset ? white(0.4) : white(1);
    const QColor normalRB = inset ? white(0.75) : blend(m_fillColor, white(0.1), 0.5);
    switch (operate) {
    case 0:
        lt = normalLT, rb = normalRB;
        break;
    case 1:
        // State 1 darkens the fill, white becoming 0.6 + 0.4 * 0.2 = 0.68, and puts the dark band
        // at the top left for a pressed look.
        fill = blend(m_fillColor, white(0.2), 0.4);
        lt = inset ? QColor(Qt::black) : blend(m_fillColor, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.5f), 0.5);
        rb = inset ? QColor(Qt::white) : white(1);
        break;
    case 2:
        // State 2 darkens the border alone; the fill and bands stay as at rest.
        border = blend(m_borderColor, white(0.1), 0.5);
        lt = normalLT, rb = normalRB;
        break;
    case 3:
        border = invertColorWithColor(m_borderColor);
        fill = invertColorWithColor(m_fillColor);
        lt = invertColorWithColor(normalLT), rb = invertColorWithColor(normalRB);
        break;
    }
    const bool up = operate == 0;
    // States 1, 2 and 3 share the mouse-down keys, so one map holds one of them; a caller has to
    // pick the keys by state, as drawBorderStyle does.
    QVariantMap out{{up ? GXPDFFieldMouseUpBorderColor : GXPDFFieldMouseDownBorderColor, border},
                    {up ? GXPDFFieldMouseUpFillColor : GXPDFFieldMouseDownFillColor, fill}};
    // Without bands the keys are left out, and a lookup then gives an invalid colour.
    if (hasBands()) {
        out.insert(up ? GXPDFFieldMouseUpInsertLeftTopColor : GXPDFFieldMouseDownInsertLeftTopColor, lt);
        out.insert(up ? GXPDFFieldMouseUpInsertRightButtomColor : GXPDFFieldMouseDownInsertRightButtomColor, rb);
    }
    return out;
}

// ---- the model's description ----

cocoa::BezierPath MVFieldGraphicCreator::toModelSpace(const cocoa::BezierPath &path) const
{
    // The border frame sits at the same margin from every edge of the view.
    const double height = 2 * m_borderRect.y() + m_borderRect.height();
    // Maps y to height - y. A frame at y 2 with height 36 means a view of 40, so y 2 becomes 38.
    return path.transformed(QTransform(1, 0, 0, -1, 0, height));
}

QRectF MVFieldGraphicCreator::toModelSpace(const QRectF &rect) const
{
    const double height = 2 * m_borderRect.y() + m_borderRect.height();
    // The lower edge on screen becomes the origin. The border frame itself maps onto itself, as
    // its margins are equal.
    return QRectF(rect.x(), height - rect.bottom(), rect.width(), rect.height());
}

QVariantMap MVFieldGraphicCreator::graphicDictionary() const
{
    // Holds the resting and pressed colours together; their keys differ, so the insertions below
    // replace nothing.
    QVariantMap out = colorsWithOperate(0).value_or(QVariantMap());
    const QVariantMap down = colorsWithOperate(1).value_or(QVariantMap());
    for (auto it = down.begin(); it != down.end(); ++it)
        out.insert(it.key(), it.value());
    if (hasBands()) {
        out.insert(GXPDFFieldBorderLeftTopPath, QVariant::fromValue(toModelSpace(borderLTBezierPath())));
        out.insert(GXPDFFieldBorderRightButtomPath, QVariant::fromValue(toModelSpace(borderRBBezierPath())));
    }
    // The cast is needed because painting may refresh m_innerRect. Without a painter this call
    // changes no member. An unknown style leaves out both paths.
    if (const auto border = const_cast<MVFieldGraphicCreator *>(this)->bezierBorderPath()) {
        out.insert(GXPDFFieldBorderPath, QVariant::fromValue(toModelSpace(*border)));
        cocoa::BezierPath fill = *border;
        // The rectangle's underline is a single line with no area, so the frame serves as the fill
        // path.
        if (m_borderStyle == 4 && m_shape == 0)
            fill = cocoa::BezierPath::fromRect(m_borderRect);
        out.insert(GXPDFFieldFillPath, QVariant::fromValue(toModelSpace(fill)));
    }
    out.insert(GXPDFFieldBorderBounds, toModelSpace(m_borderRect));
    out.insert(GXPDFFieldBorderWidth, float(m_borderWidth));
    return out;
}

// ---- symbols ----

QString MVFieldGraphicCreator::innerShapeStringWithShape(qint64 shape)
{
    switch (shape) {
    case 1: return QStringLiteral("\u25CF");
    case 2: return QStringLiteral("\u2666");
    case 3: return QStringLiteral("\u2715");
    case 4: return QStringLiteral("\u25A0");
    case 5: return QStringLiteral("\u2605");
    // Shape 0 and unknown numbers give the tick, whereas bezierInnerShape has no path for unknown
    // ones.
    default: return QStringLiteral("\u2713");
    }
}

std::optional<cocoa::BezierPath> MVFieldGraphicCreator::bezierInnerShape(qint64 shape, const QRectF &rect)
{
    const QRectF sq = centredSquare(rect);
    const double x = sq.x(), y = sq.y(), w = sq.width(), h = sq.height();
    cocoa::BezierPath path;
    auto polygon = [&path](std::initializer_list<QPointF> points) {
        bool first = true;
        for (const QPointF &pt : points) {
            if (first)
                path.moveTo(pt);
            else
                path.lineTo(pt);
            first = false;
        }
        path.closePath();
    };
    switch (shape) {
    case 0:
        // The tick's lower edge is followed left to right, then the same three points return w / 8
        // higher: a side of 24 gives a stroke 3 high.
        polygon({{x, y + 2 * h / 3}, {x + w / 3, y + h}, {x + w, y + h / 3}, {x + w, y + h / 3 - w / 8},
                 {x + w / 3, y + h - w / 8}, {x, y + 2 * h / 3 - w / 8}});
        break;
    case 1: return cocoa::BezierPath::fromOvalInRect(sq);
    case 2: polygon({{x, y + h / 2}, {x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}}); break;
    case 3: {
        // For a side of 40, e is 1 and k is 19: the tips are cut between (0, 1) and (1, 0), and
        // the arms meet around (20, 20) at points such as (19, 20) and (20, 19).
        const double e = w / 40, k = (w - 2 * e) / 2;
        polygon({{x, y + e}, {x + k, y + h / 2}, {x, y + h - e}, {x + e, y + h}, {x + w / 2, y + h - k},
                 {x + w - e, y + h}, {x + w, y + h - e}, {x + w - k, y + h / 2}, {x + w, y + e}, {x + w - e, y},
                 {x + w / 2, y + k}, {x + e, y}});
        // Matters to a caller that strokes the path; drawInnerShape fills it.
        path.setLineWidth(2);
        break;
    }
    case 4: return cocoa::BezierPath::fromRect(sq);
    case 5: {
        // The factor is the inner to outer radius ratio of a regular five-pointed star, which
        // keeps opposite edges in line.
        const double big = std::min(rect.width(), rect.height()) / 2, small = big * 0.38196601125010515;
        const QPointF c = rect.center();
        for (int j = 0; j < 10; ++j) {
            // Ten points 36 degrees apart alternate between outer and inner radius. The first is
            // straight up, because the cosine is subtracted from y.
            const double theta = (36.0 * j) * M_PI / 180.0;
            const double rho = j % 2 ? small : big;
            const QPointF pt(c.x() + rho * std::sin(theta), c.y() - rho * std::cos(theta));
            if (j == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        path.closePath();
        break;
    }
    default: return std::nullopt;
    }
    return path;
}

void MVFieldGraphicCreator::drawInnerShape(QPainter &p, qint64 shape, const QColor &color, const QRectF &rect)
{
    // An unknown shape has no path, and nothing is drawn.
    if (const auto path = bezierInnerShape(shape, rect))
        path->fill(p, color);
}

cocoa::BezierPath MVFieldGraphicCreator::bezierTriangleComboBoxPath(double length)
{
    // Recomputed from the current width, style and shape, so these must be set first.
    const QRectF inner = innerRect();
    const double cy = inner.y() + inner.height() / 2;
    // Half the height of an equilateral triangle, used also as the gap on the right. Length 10
    // gives 4.33; with the inner right edge at 100 the top side runs from 85.67 to 95.67 and the
    // tip points down at 90.67.
    const double g = std::cos(M_PI / 6) * length / 2;
    cocoa::BezierPath path;
    path.moveTo(QPointF(inner.right() - g - length, cy - g));
    path.lineTo(QPointF(inner.right() - g, cy - g));
    path.lineTo(QPointF(inner.right() - g - length / 2, cy + g));
    path.closePath();
    return path;
}
