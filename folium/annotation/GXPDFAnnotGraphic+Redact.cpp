// Redaction marks: the outline appearance and the overlay's filled areas,
// and the segment test the overlay text walk uses.

#include "GXPDFAnnotGraphic.h"

#include "content/GXPDFGraphics.h"
#include "GXPDFPageAnnot.h"

#include <algorithm>

namespace {
// The marked areas in display space; a mark without quadrilaterals is its rectangle.
QList<QRectF> redactAreas(GXPDFPageAnnot &annot)
{
    // Groups without points yield no rectangle, so a mark whose groups are all empty also falls
    // back to its own rectangle.
    QList<QRectF> areas = GXPDFAnnotGraphic::getRectsFromPoints(annot.annotPoints());
    if (areas.isEmpty())
        areas.append(annot.rect());
    return areas;
}

// Both limits count as inside and may come in either order: 5 is within (8, 3).
bool within(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }
} // namespace

bool GXPDFAnnotGraphic::commitRedactForNormalStream(GXPDFGraphics &graphics)
{
    return drawRedactAnnotForNormal(graphics);
}

bool GXPDFAnnotGraphic::commitRedactForOverlayStream(GXPDFGraphics &graphics)
{
    return drawRedactAnnotForOverlay(graphics);
}

bool GXPDFAnnotGraphic::drawRedactAnnotForNormal(GXPDFGraphics &graphics)
{
    const QColor stroke = _annotItem->normalStrokeColor();
    const QColor fill = _annotItem->normalFillColor();
    graphics.setLineWidth(2);
    graphics.setStrokeColor(stroke);
    graphics.setFillColor(fill);
    for (const QRectF &area : redactAreas(*_annotItem)) {
        const QRectF s = toStorage(area).adjusted(1, 1, -1, -1);
        // The fill precedes the outline, which would otherwise lose its inner half.
        if (isColorPresent(fill))
            graphics.fillRectangle(s);
        if (isColorPresent(stroke))
            graphics.drawRectangle(s);
    }
    return true;
}

bool GXPDFAnnotGraphic::drawRedactAnnotForOverlay(GXPDFGraphics &graphics)
{
    const QColor overlay = _annotItem->overlayColor();
    if (isColorPresent(overlay)) {
        graphics.setFillColor(overlay);
        for (const QRectF &area : redactAreas(*_annotItem))
            graphics.fillRectangle(toStorage(area));
    }
    // The text comes after all the fills so that none covers it, and it is drawn even when there
    // is no overlay colour. The order of the areas matters here, as text that does not fit one
    // area continues in the next.
    drawRedactOverlayText(graphics, redactAreas(*_annotItem));
    return true;
}

bool GXPDFAnnotGraphic::isLineThroughRegionPoint0Point1(const QRectF &rect, const QPointF &point0,
                                                        const QPointF &point1)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    auto inRect = [&](const QPointF &p) { return within(p.x(), x, x + w) && within(p.y(), y, y + h); };
    if (inRect(point0) || inRect(point1))
        return true;
    if (point0 == point1)
        return false;
    if (point0.x() == point1.x())
        return within(y, point0.y(), point1.y()) || within(y + h, point0.y(), point1.y());
    if (point0.y() == point1.y())
        return within(x, point0.x(), point1.x()) || within(x + w, point0.x(), point1.x());
    // Vertical and horizontal segments have returned by now, so neither this division nor the
    // later one by k has a zero divisor.
    const double k = (point1.y() - point0.y()) / (point1.x() - point0.x());
    const double c = point0.y() - k * point0.x();
    for (double atX : {x, x + w}) {
        const double ly = k * atX + c;
        // The first test keeps the crossing on the rectangle's side, the second on the segment and
        // not on its extension. For a 10 by 10 rectangle at the origin, (-5, 2) to (15, 6) meets x
        // = 0 at y = 3 and passes; (-10, 3) to (-5, 4) would meet it at y = 5, beyond its own end,
        // and fails.
        if (within(ly, y, y + h) && within(ly, point0.y(), point1.y()))
            return true;
    }
    // A steep segment can miss both sides and still cross: (4, -5) to (6, 15) meets y = 0 of that
    // rectangle at x = 4.5.
    for (double atY : {y, y + h}) {
        const double lx = (atY - c) / k;
        if (within(lx, x, x + w) && within(lx, point0.x(), point1.x()))
            return true;
    }
    return false;
}
