// Outlines of the shapes other than the vertex shapes: lines with their line
// ends, rectangles, ellipses, notes, text boxes, markups and ink; placing
// notes and free text by a click; the free text drawn on screen; moving and
// resizing of text boxes and ink.

#include "MVGraphicObject.h"

#include "annotation/BezierPath+Arrow.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFSmoothBezier.h"
#include "localization/MVLocalization.h"
#include "DocumentView/PageList/MVPageView.h"
#include "utils/MVUtils.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Turns a graphic's points into outlines, places notes and text boxes, and lays out and paints
// free text. The builders begin with bezierPathForDrawing, which brings m_beginPoint and
// m_endPoint in line with the points of a finished shape, and then refresh m_bounds, which the hit
// tests read; a path should therefore be built after a change and before a hit test. For free
// text, textAttributes copies font and colour from the annotation, textLinesToDraw positions the
// lines that fit, and drawText paints them.
const QString kFontAttribute = QStringLiteral("NSFont");
const QString kForegroundColorAttribute = QStringLiteral("NSColor");

// The move and the elements up to the next move: a line's own segment.
cocoa::BezierPath firstSubpath(const cocoa::BezierPath &path)
{
    cocoa::BezierPath out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto &e = path.elementAt(i);
        // Line ends are appended to the same path as further subpaths. Stopping at the second move
        // keeps the start's line end from being taken for part of the line when the other end is
        // built.
        if (i > 0 && e.type == cocoa::BezierPath::MoveTo)
            break;
        switch (e.type) {
        case cocoa::BezierPath::MoveTo: out.moveTo(e.points[0]); break;
        case cocoa::BezierPath::LineTo: out.lineTo(e.points[0]); break;
        // An element stores its two control points before the end point, while curveTo takes the
        // end point first.
        case cocoa::BezierPath::CurveTo: out.curveTo(e.points[2], e.points[0], e.points[1]); break;
        case cocoa::BezierPath::ClosePath: out.closePath(); break;
        }
    }
    out.setLineWidth(path.lineWidth());
    return out;
}

// A line end of length 4w + 10 on the line's own segment. The diamond turns
// about the end point itself (the square is centred on it).
cocoa::BezierPath lineEnd(const cocoa::BezierPath &line, quint32 style, bool atStart, const QPointF &turningPoint,
                          double w)
{
    const double L = 4 * w + 10;
    auto arrow = [&](double angle, bool closed) {
        cocoa::BezierPath head = atStart ? Arrow::bezierPathWithArrowHeadForStartOfLengthAngle(line, L, angle)
                                         : Arrow::bezierPathWithArrowHeadForEndOfLengthAngle(line, L, angle);
        if (closed)
            head.closePath();
        return head;
    };
    auto square = [&] {
        return atStart ? Arrow::bezierPathWithRectangleHeadForStartOfLength(line, L)
                       : Arrow::bezierPathWithRectangleHeadForEndOfLength(line, L);
    };
    // Styles 2 and 4 share one angle and 5 and 6 another; within each pair the difference is
    // whether the head is closed. An unknown style gives an empty path, so that end of the line
    // stays bare.
    switch (style) {
    case 0: return arrow(90, false);
    case 1:
        return atStart ? Arrow::bezierPathWithCircleHeadForStartOfLength(line, L)
                       : Arrow::bezierPathWithCircleHeadForEndOfLength(line, L);
    case 2: return arrow(30, true);
    case 3: {
        cocoa::BezierPath head = square();
        Arrow::turnAboutPoint(head, turningPoint, 45);
        return head;
    }
    case 4: return arrow(30, false);
    case 5: return arrow(150, true);
    case 6: return arrow(150, false);
    case 7:
        return atStart ? Arrow::bezierPathWithSlashHeadForStartOfLength(line, L)
                       : Arrow::bezierPathWithSlashHeadForEndOfLength(line, L);
    case 8: return square();
    default: return {};
    }
}

double documentZoom(const std::shared_ptr<GXPDFPage> &page)
{
    // Without a page or document the factor is 1, so callers can multiply by it unconditionally.
    return page && page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
}

// Rounded box around the rectangle of the first two points, grown on every side.
std::optional<cocoa::BezierPath> roundedBox(const QVariantList &points, double grow, QRectF *bounds)
{
    // Without two corners there is no box, and *bounds keeps its earlier value.
    if (points.size() < 2)
        return std::nullopt;
    const QRectF r =
        MVUtils::rectWithPointsPointB(MVGraphicObject::pointAt(points, 0), MVGraphicObject::pointAt(points, 1));
    *bounds = r;
    // The bounds hold the bare rectangle while the path is larger: 100 by 50 at (10, 10) grown by
    // 6 is drawn as 112 by 62 at (4, 4).
    return cocoa::BezierPath::fromRoundedRect(r.adjusted(-grow, -grow, grow, grow), 4, 4);
}

} // namespace

// ---- lines and arrows ----

void MVGraphicObject::setBezierPathStartCapStyle(cocoa::BezierPath &path)
{
    cocoa::BezierPath line = firstSubpath(path);
    // The path itself receives its width later, in getBezierPathGraphicObj, so the copy has to be
    // given it here.
    line.setLineWidth(m_lineWidth);
    path.appendPath(lineEnd(line, m_startCapStyle, true, m_beginPoint, m_lineWidth));
}

void MVGraphicObject::setBezierPathEndCapStyle(cocoa::BezierPath &path)
{
    // The path already carries the start's line end by now; the first subpath is still the bare
    // line.
    cocoa::BezierPath line = firstSubpath(path);
    line.setLineWidth(m_lineWidth);
    path.appendPath(lineEnd(line, m_endCapStyle, false, m_endPoint, m_lineWidth));
}

cocoa::BezierPath MVGraphicObject::bezierPathForDrawingLine()
{
    // Has to come before the points are read, since on a finished line it loads both ends from
    // m_points.
    cocoa::BezierPath path = bezierPathForDrawing();
    path.moveTo(m_beginPoint);
    path.lineTo(m_endPoint);
    setBezierPathStartCapStyle(path);
    setBezierPathEndCapStyle(path);
    // Measured after both line ends are added, so the hit box covers them too.
    m_bounds = path.bounds();
    return path;
}

std::optional<cocoa::BezierPath> MVGraphicObject::drawLineContents() { return bezierPathForDrawingLine(); }

int MVGraphicObject::hitTestLineWithFocus(const QPointF &point, bool focus)
{
    // Ends are numbered 9 and 10, following the box handles 1 to 8, and moveHandleLineToPoint maps
    // them back to points 0 and 1. They are tried before the body, with or without focus.
    if (isHandleAtPointUnderPoint(pointAt(*m_points, 0), point))
        return 9;
    if (isHandleAtPointUnderPoint(pointAt(*m_points, 1), point))
        return 10;
    if (!focus)
        return -1;
    // The bounds are grown by the line width on each side, which leaves something to hit on a
    // level line whose box is almost flat.
    const QRectF grown = m_bounds.normalized().adjusted(-m_lineWidth, -m_lineWidth, m_lineWidth, m_lineWidth);
    return grown.contains(point) ? 0 : -1;
}

void MVGraphicObject::moveHandleLineToPoint(int *handle, const QPointF &point)
{
    if (!handle)
        return;
    // Any other number maps to -1 and moves nothing.
    const qsizetype index = *handle == 9 ? 0 : *handle == 10 ? 1 : -1;
    if (index >= 0 && index < m_points->size())
        (*m_points)[index] = point;
}

// ---- rectangles, ellipses, notes ----

std::optional<cocoa::BezierPath> MVGraphicObject::bezierPathForDrawingRectangle()
{
    cocoa::BezierPath path = bezierPathForDrawing();
    if (m_points->isEmpty())
        return std::nullopt;
    // A finished shape spans its first two points; with a single point the index is held at 0 and
    // the box has no size. While drawing, the box runs from the press to the mouse and can have
    // negative width or height, which is why hit tests normalise m_bounds.
    const QRectF r = m_complete ? MVUtils::rectWithPointsPointB(pointAt(*m_points, 0),
                                                                pointAt(*m_points, std::min<qsizetype>(1, m_points->size() - 1)))
                                : QRectF(m_beginPoint, QSizeF(m_endPoint.x() - m_beginPoint.x(),
                                                              m_endPoint.y() - m_beginPoint.y()));
    m_bounds = r;
    const double w = m_lineWidth;
    // Inset by half the line width so that the stroke stays inside the box: 100 by 50 with width 4
    // is traced as 96 by 46, starting 2 in from the corner.
    path.appendPath(cocoa::BezierPath::fromRect(QRectF(r.x() + w / 2, r.y() + w / 2, r.width() - w, r.height() - w)));
    return path;
}

std::optional<cocoa::BezierPath> MVGraphicObject::drawRectangleContents() { return bezierPathForDrawingRectangle(); }

std::optional<cocoa::BezierPath> MVGraphicObject::drawTextContents() { return bezierPathForDrawingRectangle(); }

cocoa::BezierPath MVGraphicObject::bezierPathForDrawingCircle()
{
    cocoa::BezierPath path = bezierPathForDrawing();
    // Takes the corners from m_beginPoint and m_endPoint in both states; on a finished ellipse the
    // call above has just loaded them from the first and last points.
    const QRectF r(m_beginPoint, QSizeF(m_endPoint.x() - m_beginPoint.x(), m_endPoint.y() - m_beginPoint.y()));
    m_bounds = r;
    const double w = m_lineWidth;
    path.appendPath(
        cocoa::BezierPath::fromOvalInRect(QRectF(r.x() + w / 2, r.y() + w / 2, r.width() - w, r.height() - w)));
    return path;
}

std::optional<cocoa::BezierPath> MVGraphicObject::drawCircleContents() { return bezierPathForDrawingCircle(); }

std::optional<cocoa::BezierPath> MVGraphicObject::bezierPathForDrawingStickyNote()
{
    cocoa::BezierPath path = bezierPathForDrawing();
    if (m_points->isEmpty())
        return std::nullopt;
    const QRectF r = m_complete ? MVUtils::rectWithPointsPointB(pointAt(*m_points, 0),
                                                                pointAt(*m_points, std::min<qsizetype>(1, m_points->size() - 1)))
                                : QRectF(m_beginPoint, QSizeF(m_endPoint.x() - m_beginPoint.x(),
                                                              m_endPoint.y() - m_beginPoint.y()));
    // No inset here: the outline runs on the box itself.
    path.appendPath(cocoa::BezierPath::fromRect(r));
    m_bounds = path.bounds();
    return path;
}

std::optional<cocoa::BezierPath> MVGraphicObject::drawStickyNoteContents() { return bezierPathForDrawingStickyNote(); }

int MVGraphicObject::hitTestStickyNoteWithFocusHandlePosition(const QPointF &, bool, int handle) const
{
    // Turns the resize handles 1 to 8 into misses, so such a mark can be picked up by its body but
    // not resized. hitTestWithFocus also uses this for types 13, 14, 16 and 23.
    return handle == 0 ? 0 : -1;
}

void MVGraphicObject::mouseDownStickyNoteInView(QMouseEvent *, MVPageView *view)
{
    // The size follows the document's scale: at 1.5 the note is 45 by 45. Both corners are stored
    // at once, so one click gives a complete box.
    const double s = documentZoom(view ? view->pdfPage() : nullptr);
    m_bounds = QRectF(m_beginPoint, QSizeF(30 * s, 30 * s));
    m_endPoint = m_beginPoint + QPointF(30 * s, 30 * s);
    *m_points = {m_beginPoint, m_endPoint};
}

// ---- callout and typewriter boxes ----

std::optional<cocoa::BezierPath> MVGraphicObject::drawTextCalloutContents()
{
    // The returned path is dropped; the call is made to bring m_beginPoint and m_endPoint up to
    // date.
    bezierPathForDrawing();
    return roundedBox(*m_points, 6, &m_bounds);
}

std::optional<cocoa::BezierPath> MVGraphicObject::drawTextWriterContents()
{
    bezierPathForDrawing();
    return roundedBox(*m_points, 5, &m_bounds);
}

int MVGraphicObject::hitTestTextCalloutWithFocus(const QPointF &point, bool) const
{
    // Tests the bare rectangle left by roundedBox, so the drawn margin of 6 around it does not
    // respond.
    return m_bounds.normalized().contains(point) ? 0 : -1;
}

int MVGraphicObject::hitTestTextWriterWithFocus(const QPointF &point, bool) const
{
    return m_bounds.normalized().contains(point) ? 0 : -1;
}

// ---- text markups and ink ----

cocoa::BezierPath MVGraphicObject::bezierPathForDrawingTextMarkup()
{
    cocoa::BezierPath path = bezierPathForDrawing();
    path.setLineJoinStyle(cocoa::BezierPath::BevelJoin);
    // Each entry is a whole corner list and becomes a closed subpath of its own; empty lists are
    // skipped.
    for (const QVariant &quad : *m_points) {
        const QList<QPointF> q = pointListOf(quad);
        if (q.isEmpty())
            continue;
        path.moveTo(q.first());
        for (qsizetype i = 1; i < q.size(); ++i)
            path.lineTo(q.at(i));
        path.closePath();
    }
    // With nothing drawn, the previous bounds are kept instead of being replaced by those of an
    // empty path.
    if (!m_points->isEmpty() && !path.isEmpty())
        m_bounds = path.bounds();
    return path;
}

std::optional<cocoa::BezierPath> MVGraphicObject::drawTextMarkupContents() { return bezierPathForDrawingTextMarkup(); }

cocoa::BezierPath MVGraphicObject::bezierPathForDrawingPencil()
{
    cocoa::BezierPath path = bezierPathForDrawing();
    path.setLineJoinStyle(cocoa::BezierPath::BevelJoin);
    // m_points has two layouts: finished ink holds one point list per stroke, while ink being
    // drawn is a flat list of the current stroke's points. Reading one as the other would lose the
    // strokes.
    if (m_complete) {
        for (const QVariant &stroke : *m_points)
            path.appendPath(GXPDFSmoothBezier::smoothPath(pointListOf(stroke)));
    } else {
        QList<QPointF> current;
        for (const QVariant &v : *m_points)
            current.append(v.toPointF());
        path.appendPath(GXPDFSmoothBezier::smoothPath(current));
    }
    if (!m_points->isEmpty())
        m_bounds = path.bounds();
    return path;
}

std::optional<cocoa::BezierPath> MVGraphicObject::drawPencilContents() { return bezierPathForDrawingPencil(); }

void MVGraphicObject::moveGraphicToPointPencilToPoint(const QPointF &from, const QPointF &to)
{
    moveGraphicPencilDeltaY(to.x() - from.x(), to.y() - from.y());
}

void MVGraphicObject::moveGraphicPencilDeltaY(double dx, double dy)
{
    for (QVariant &v : *m_points) {
        // Handles both layouts, so ink can be moved during or after drawing.
        if (v.typeId() == QMetaType::QPointF) {
            v = movePointDeltaXDeltaY(v.toPointF(), dx, dy);
            continue;
        }
        // The variant holds the stroke by value, so the moved copy has to be written back.
        QList<QPointF> stroke = pointListOf(v);
        for (QPointF &p : stroke)
            p = movePointDeltaXDeltaY(p, dx, dy);
        v = QVariant::fromValue(stroke);
    }
}

// ---- free text ----

void MVGraphicObject::mouseDownTextInView(QMouseEvent *, MVPageView *)
{
    // The default box, 100 by 75 at a text scale of 0.5. textLinesToDraw and drawText use the same
    // 200 by 150 for an emptied box, so the three have to agree.
    const double s = m_pageScaleText;
    m_bounds = QRectF(m_beginPoint, QSizeF(200 * s, 150 * s));
    m_endPoint = m_beginPoint + QPointF(200 * s, 150 * s);
    *m_points = {m_beginPoint, m_endPoint};
    m_contentText = getLocalizedString(QStringLiteral("Text"));
}

void MVGraphicObject::textAttributes()
{
    // Without an annotation, attributes stored earlier stay in force.
    if (!m_annotItem)
        return;
    const double z = documentZoom(m_annotItem->pdfPage());
    // The size follows the zoom, so 12 points at scale 1.5 become 18.
    const double size = double(float(z * m_annotItem->fontSize()));
    const QString name = m_annotItem->fontName();
    QFont font(QFontDatabase::hasFamily(name) ? name : QStringLiteral("Arial"));
    // Qt accepts positive sizes only; otherwise the font keeps its default size.
    if (size > 0)
        font.setPointSizeF(size);
    m_dicAttributes.insert(kFontAttribute, font);
    const QColor colour = m_annotItem->fontColor();
    // An unset or fully transparent colour is not stored. An earlier one stays, and drawText falls
    // back to black if there is none.
    if (colour.isValid() && colour.alpha() > 0)
        m_dicAttributes.insert(kForegroundColorAttribute, colour);
}

std::optional<QFont> MVGraphicObject::attributeFont() const
{
    const QVariant v = m_dicAttributes.value(kFontAttribute);
    return v.isValid() ? std::optional<QFont>(v.value<QFont>()) : std::nullopt;
}

std::optional<QColor> MVGraphicObject::attributeForegroundColor() const
{
    const QVariant v = m_dicAttributes.value(kForegroundColorAttribute);
    return v.isValid() ? std::optional<QColor>(v.value<QColor>()) : std::nullopt;
}

QList<MVGraphicObject::TextLine> MVGraphicObject::textLinesToDraw(bool *emptied)
{
    // Cleared before the early returns below, so a caller sees true only when the fitted text came
    // out empty.
    if (emptied)
        *emptied = false;
    textAttributes();
    const std::optional<QFont> font = attributeFont();
    if (!font || !m_annotItem)
        return {};
    const double z = documentZoom(m_annotItem->pdfPage());
    const double m = z * 10;
    const double w = m_lineWidth;
    const QRectF annotRect = m_annotItem->rect();
    // The fit gets the border width plus the margin, and its result separates the lines with
    // carriage returns.
    const QString fitted = MVUtils::stringsFitToGivenRectRectFontLineWidth(m_annotItem->contents(), annotRect, font,
                                                                            m_annotItem->borderWidth() + m);
    const QFontMetricsF metrics(*font);
    const double lh = std::floor(metrics.lineSpacing());
    // The lines of a text from the top-left corner of a box, while they fit.
    auto layOut = [&](const QRectF &R, const QStringList &lines) {
        QList<TextLine> out;
        // A box narrower than the font's widest character, margins included, shows no text at all.
        if (std::floor(metrics.maxWidth()) > R.width() - 2 * (m + w))
            return out;
        const double x = R.x() + w + m;
        double y = R.y() + w + m / 2;
        for (const QString &line : lines) {
            // A line that would cross the bottom margin is left out whole, with all after it. In a
            // box 100 high with w = 1, m = 10 and lh = 14, lines start at 6 and must end by 94, so
            // six fit.
            if (y + lh > R.y() + R.height() - w - m / 2)
                break;
            out.append({line, QPointF(x, y)});
            y += lh;
        }
        return out;
    };
    // Tested before emptiness is reported: a box too narrow for its text returns with the flag
    // still false, so drawText does not overwrite its contents.
    if (std::floor(metrics.maxWidth()) > annotRect.width() - 2 * (m + w))
        return {};
    if (!fitted.isEmpty())
        return layOut(annotRect, fitted.split(QLatin1Char('\r')));
    if (emptied)
        *emptied = true;
    // An emptied box shows the placeholder in the default box.
    const QRectF box(annotRect.x(), annotRect.y(), 200 * m_pageScaleText, 150 * m_pageScaleText);
    return layOut(box, {getLocalizedString(QStringLiteral("Text"))});
}

void MVGraphicObject::drawText(QPainter &painter)
{
    bool emptied = false;
    const QList<TextLine> lines = textLinesToDraw(&emptied);
    const std::optional<QFont> font = attributeFont();
    if (font && !lines.isEmpty()) {
        painter.save();
        painter.setFont(*font);
        painter.setPen(attributeForegroundColor().value_or(QColor(Qt::black)));
        // QPainter places text by its baseline, while the layout gives the top of each line.
        const double ascent = QFontMetricsF(*font).ascent();
        for (const TextLine &line : lines)
            painter.drawText(line.topLeft + QPointF(0, ascent), line.text);
        painter.restore();
    }
    // Drawing must not edit a document: only a free text being made (undo
    // recording closed on it) takes the default box and text for good.
    if (emptied && m_annotItem && !m_annotItem->canUndoRedo()) {
        // The corner stays and the size becomes that of the placeholder's layout, so the stored
        // box matches what was just drawn.
        const QRectF r = m_annotItem->rect();
        m_annotItem->setRect(QRectF(r.x(), r.y(), 200 * m_pageScaleText, 150 * m_pageScaleText));
        m_annotItem->setContents(getLocalizedString(QStringLiteral("Text")));
    }
}
