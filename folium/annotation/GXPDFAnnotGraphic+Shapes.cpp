// Stroking and filling the annotation's drawing path: lines, arrows,
// squares, circles, polygons, polylines, clouds, ink and link borders, and
// the line-end heads.

#include "GXPDFAnnotGraphic.h"

#include "BezierPath+Arrow.h"
#include "content/GXPDFGraphics.h"
#include "GXPDFPageAnnot.h"


#include <optional>

// Turns the annotation's path into fill and border drawing, converting it from display to storage
// space at the moment it is drawn. The commit methods that draw set the graphics region and
// transform first, then call drawFill where the shape has an interior, and drawBezierPath last so
// that the border lies over the fill. Both helpers enclose their settings in a saved graphics
// state, so dash, width and alpha do not leak from one to the other. A missing path makes
// drawBezierPath return false, whereas an absent border colour is a normal case and returns true.
// Line-end heads are added to a path separately, sized by its line width.
bool GXPDFAnnotGraphic::drawBezierPath(GXPDFGraphics &graphics)
{
    const auto &path = _annotItem->path();
    if (!path)
        return false;
    const QColor stroke = _annotItem->borderColor();
    if (!isColorPresent(stroke))
        return true;
    const quint32 kind = _annotItem->kind();
    // The border width is divided by the document scale: a width of 3 at scale 2 is stroked 1.5
    // wide.
    double width = _annotItem->borderWidth() / documentScale();
    graphics.saveState();
    // A width of 0 or less becomes 1 so that the border stays visible. Links are exempt, since for
    // them no width means no border.
    if (width <= 0 && kind != GXPDFPageAnnotKindLink)
        width = 1;
    if (_annotItem->borderStyle() == 1) {
        // No pattern leaves dash unset, which is distinct from a pattern without entries; the
        // offset is passed on either way.
        std::optional<QList<double>> dash;
        if (const auto pattern = _annotItem->dashPattern()) {
            dash.emplace();
            for (float entry : *pattern)
                dash->append(entry);
        }
        graphics.setLineDashPhase(dash, _annotItem->dashOffset());
    }
    graphics.setStrokeColor(stroke);
    graphics.setLineJoinStyle(cocoa::BezierPath::RoundJoin);
    graphics.setLineCapStyle(cocoa::BezierPath::ButtCap);
    graphics.setLineWidth(width);
    graphics.drawPathPoints(GXPDFGraphics::StrokeMode, toStorage(*path));
    graphics.restoreState();
    return true;
}

bool GXPDFAnnotGraphic::drawFill(GXPDFGraphics &graphics)
{
    QColor fill = _annotItem->fillColor();
    const auto &path = _annotItem->path();
    // Having nothing to fill is not a failure. Returning before saveState also keeps saves and
    // restores paired.
    if (!isColorPresent(fill) || !path)
        return true;
    graphics.saveState();
    // A nearly invisible free-text fill still shows that the box is there.
    if (_annotItem->kind() == GXPDFPageAnnotKindFreeText && fill.alphaF() <= 0.01)
        fill = QColor::fromRgbF(1, 1, 1, 0.1f);
    graphics.setFillColor(fill);
    // The content writer takes colours without alpha: a translucent fill says so itself.
    if (fill.alphaF() < 1)
        graphics.setAlphaStrokeAlpha(fill.alphaF(), 1);
    graphics.drawPathPoints(GXPDFGraphics::FillMode, toStorage(*path));
    graphics.restoreState();
    return true;
}

void GXPDFAnnotGraphic::setBezierPathEndCapStyle(cocoa::BezierPath &path, quint32 style)
{
    // The switch has no default, so this check is what leaves the path unchanged for an unknown
    // style.
    if (style > 8)
        return;
    // The head grows with the line but keeps a base size: width 1 gives 9, width 3 gives 17.
    const double length = 4 * path.lineWidth() + 5;
    auto arrow = [&](double angle, bool closed) {
        cocoa::BezierPath head = Arrow::bezierPathWithArrowHeadForEndOfLengthAngle(path, length, angle);
        if (closed)
            head.closePath();
        return head;
    };
    cocoa::BezierPath head;
    switch (style) {
    case 0: head = arrow(90, false); break;
    case 1: head = Arrow::bezierPathWithCircleHeadForEndOfLength(path, length); break;
    case 2: head = arrow(30, true); break;
    case 3: {
        // The square of style 8 turned about its centre, the end point.
        head = Arrow::bezierPathWithRectangleHeadForEndOfLength(path, length);
        // The turn needs the line's own end point, so it must happen before the head is appended.
        Arrow::turnAboutPoint(head, path.currentPoint(), 45);
        break;
    }
    case 4: head = arrow(30, false); break;
    case 5: head = arrow(150, true); break;
    case 6: head = arrow(150, false); break;
    case 7: head = Arrow::bezierPathWithSlashHeadForEndOfLength(path, length); break;
    case 8: head = Arrow::bezierPathWithRectangleHeadForEndOfLength(path, length); break;
    }
    // Appending comes last because the head is worked out from the path as it was, without a head.
    path.appendPath(head);
}

bool GXPDFAnnotGraphic::commitLinkStream(GXPDFGraphics &graphics)
{
    setGraphicsRegion(graphics);
    setGraphicsTransform(graphics);
    // Written as a negation so that a width that is not a number is refused as well.
    if (!(_annotItem->borderWidth() > 0))
        return false;
    return drawBezierPath(graphics);
}

bool GXPDFAnnotGraphic::commitLineStream(GXPDFGraphics &graphics)
{
    setGraphicsRegion(graphics);
    setGraphicsTransform(graphics);
    return drawBezierPath(graphics);
}

bool GXPDFAnnotGraphic::commitRegionGraphicStream(GXPDFGraphics &graphics)
{
    setGraphicsRegion(graphics);
    setGraphicsTransform(graphics);
    // The result can be ignored, as drawFill returns true on each of its paths.
    drawFill(graphics);
    return drawBezierPath(graphics);
}

bool GXPDFAnnotGraphic::commitPolyGraphicsStream(GXPDFGraphics &graphics)
{
    setGraphicsRegion(graphics);
    setGraphicsTransform(graphics);
    drawFill(graphics);
    return drawBezierPath(graphics);
}

bool GXPDFAnnotGraphic::commitPolyLineStream(GXPDFGraphics &graphics)
{
    setGraphicsRegion(graphics);
    setGraphicsTransform(graphics);
    // A polyline gets no fill, even if the annotation has a fill colour.
    return drawBezierPath(graphics);
}

bool GXPDFAnnotGraphic::commitInkStream(GXPDFGraphics &graphics)
{
    setGraphicsRegion(graphics);
    setGraphicsTransform(graphics);
    return drawBezierPath(graphics);
}

// Draws nothing and says so with false, like a link without a border.
bool GXPDFAnnotGraphic::commitFileAttachmentStream(GXPDFGraphics &) { return false; }

bool GXPDFAnnotGraphic::commitReplaceStream(GXPDFGraphics &) { return false; }
