// Drag selection across paragraphs: the text from the drag's start to its
// end in the paragraphs' reading order, not the rectangle the points span.

#include "GXPDFPageLayout.h"

#include "common/GXPDFCommon.h"
#include "GXPDFCursorPosition.h"
#include "page/GXPDFPage.h"
#include "GXPDFParagraph.h"
#include "geometry/GXPDFQuadrangle.h"

#include <cmath>

namespace {

using Paragraphs = QList<std::shared_ptr<GXPDFParagraph>>;

// Left and top edges belong to the rectangle, right and bottom do not. With neighbours spanning 0
// to 10 and 10 to 20, x = 10 lies in the second only, so a point on a shared edge has one owner.
bool insideHalfOpen(const QPointF &p, const QRectF &r)
{
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// Only overlapping area counts: a rectangle without area meets nothing.
bool meets(const QRectF &a, const QRectF &b)
{
    return a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0 && a.intersects(b);
}

// A missing paragraph or bound gives a null rectangle, which both tests above reject, so callers
// need no check of their own.
QRectF boundRect(const std::shared_ptr<GXPDFParagraph> &paragraph)
{
    auto b = paragraph ? paragraph->bound() : nullptr;
    return b ? b->rect() : QRectF();
}

// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double roundHalfAway(double v) { return std::round(v); }

// Which corner a first paragraph takes: O for these rotations, Z otherwise.
bool firstTakesOrigin(long direction, int rotation)
{
    // O is where the paragraph's text begins on the turned page and Z where it ends. O is chosen
    // when the drag runs against the order of the lines. Unrotated, a drag down and right (0)
    // gives Z, so the selection runs on to the end; a drag up and left (3) gives O, back to the
    // beginning. At 90 lines follow one another leftwards, so the rightward drags 0 and 1 give O.
    switch (direction) {
    case 0:
        return rotation == 90 || rotation == 180;
    case 1:
        return rotation == 0 || rotation == 90;
    case 2:
        return rotation == 180 || rotation == 270;
    case 3:
        return rotation == 0 || rotation == 270;
    default:
        return false;
    }
}

} // namespace

QList<QPointF> GXPDFPageLayout::getPointsFromRect(const QRectF &rect)
{
    // Clockwise on screen from the top left, as y grows downwards.
    return {QPointF(rect.x(), rect.y()), QPointF(rect.x() + rect.width(), rect.y()),
            QPointF(rect.x() + rect.width(), rect.y() + rect.height()), QPointF(rect.x(), rect.y() + rect.height())};
}

// All four edges count, unlike insideHalfOpen: distanceStartEnd tests points lying on the right or
// bottom edge, which must be accepted.
bool GXPDFPageLayout::pointInRectRect(const QPointF &point, const QRectF &rect)
{
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top()
           && point.y() <= rect.bottom();
}

// 0 is right and down, 1 right and up, 2 left and down, 3 left and up. Equal x counts as right. A
// level drag is 0 to the right but 3 to the left, and a drag that has not moved is 0.
long GXPDFPageLayout::dragDirectionEnd(const QPointF &s, const QPointF &e)
{
    if (e.x() >= s.x())
        return e.y() >= s.y() ? 0 : 1;
    return e.y() > s.y() ? 2 : 3;
}

void GXPDFPageLayout::getRectByPageRotateOrigionEnd(const QRectF &r, QPointF *origin, QPointF *end) const
{
    // The remainder brings 450 to 90. Any value that is not one of the four cases writes nothing,
    // so callers keep the (0, 0) they passed in.
    const int rotation = pdfPage() ? pdfPage()->rotate() % 360 : 0;
    QPointF o, z;
    switch (rotation) {
    case 0:
        o = {r.left(), r.top()}, z = {r.right(), r.bottom()};
        break;
    case 90:
        o = {r.right(), r.top()}, z = {r.left(), r.bottom()};
        break;
    case 180:
        o = {r.right(), r.bottom()}, z = {r.left(), r.top()};
        break;
    case 270:
        o = {r.left(), r.bottom()}, z = {r.right(), r.top()};
        break;
    default:
        return;
    }
    if (origin)
        *origin = o;
    if (end)
        *end = z;
}

// Distance from the drag's start to the sides of rect that face it. For a rect from (10, 10) to
// (50, 30), start (20, 4) and end (60, 40), the direction is 0 and the corner (10, 10). Straight
// down, (20, 10) lies on the rect, 6 away; (10, 4) does not, so the corner stands in at about
// 11.7. The result is 6.
double GXPDFPageLayout::distanceStartEnd(const QRectF &rect, const QPointF &start, const QPointF &end)
{
    QRectF r;
    if (!rect.isEmpty()) {
        // The rectangle grows outwards to whole units and the points are rounded, so fractions of
        // a unit do not decide which paragraph is nearer.
        const double x0 = std::floor(rect.left()), y0 = std::floor(rect.top());
        r = QRectF(QPointF(x0, y0), QPointF(std::ceil(rect.right()), std::ceil(rect.bottom())));
    }
    const QPointF s(roundHalfAway(start.x()), roundHalfAway(start.y()));
    const QPointF e(roundHalfAway(end.x()), roundHalfAway(end.y()));
    QPointF c;
    switch (dragDirectionEnd(s, e)) {
    case 0:
        c = {r.left(), r.top()};
        break;
    case 1:
        c = {r.left(), r.bottom()};
        break;
    case 2:
        c = {r.right(), r.top()};
        break;
    default:
        c = {r.right(), r.bottom()};
        break;
    }
    const QPointF h = pointInRectRect(QPointF(s.x(), c.y()), r) ? QPointF(s.x(), c.y()) : c;
    const QPointF v = pointInRectRect(QPointF(c.x(), s.y()), r) ? QPointF(c.x(), s.y()) : c;
    return std::min(std::hypot(s.x() - h.x(), s.y() - h.y()), std::hypot(s.x() - v.x(), s.y() - v.y()));
}

// Unites the bounds of the paragraphs that the drag's rectangle overlaps. The union can reach well
// beyond the drag and take in paragraphs the drag itself misses, which textBoundsEnd then sorts
// out.
QRectF GXPDFPageLayout::selectedRegionEnd(const QPointF &s, const QPointF &e)
{
    const QRectF d = GXPDFCommon::rectWithPoints(s, e);
    QRectF region;
    for (const auto &p : paragraphs().value_or(Paragraphs())) {
        const QRectF r = boundRect(p);
        // Both ends in one paragraph stop the search. The region is still null if no earlier
        // paragraph met the drag, and textBoundsEnd then turns to its closing loop.
        if (insideHalfOpen(s, r) && insideHalfOpen(e, r))
            return region;
        if (meets(r, d))
            region = region.isNull() ? r : region.united(r);
    }
    return region;
}

// Finds where the selection begins: the paragraphs containing s, or failing that the nearest among
// those the drag overlaps. There can be several, when bounds containing s overlap or distances are
// equal. q is the bound of the paragraph taken last and stands for the whole result in later
// comparisons.
QList<std::shared_ptr<GXPDFParagraph>> GXPDFPageLayout::firstParagraphsEnd(const QPointF &s, const QPointF &e)
{
    const QRectF d = GXPDFCommon::rectWithPoints(s, e);
    Paragraphs result;
    QRectF q;
    for (const auto &p : paragraphs().value_or(Paragraphs())) {
        const QRectF r = boundRect(p);
        if (!meets(r, d))
            continue;
        if (result.isEmpty()) {
            result.append(p);
            q = r;
        } else if (insideHalfOpen(s, r)) {
            // The first paragraph that contains s throws out those kept only for being near; a
            // further one containing s joins it.
            if (!insideHalfOpen(s, q))
                result.clear();
            result.append(p);
            q = r;
        } else if (insideHalfOpen(s, q)) {
            // Once a paragraph containing s is found, nearness no longer counts.
            continue;
        } else {
            const double dq = distanceStartEnd(q, s, e), dp = distanceStartEnd(r, s, e);
            // Strictly nearer replaces the result, so 4 beats 6, and an equal distance adds to it.
            // Exact comparison works here because the distances come from whole coordinates.
            if (dq > dp) {
                result.clear();
                result.append(p);
                q = r;
            } else if (dq == dp) {
                result.append(p);
                q = r;
            }
        }
    }
    return result;
}

// Turns two display points into cursor positions of the paragraph and returns a rectangle for each
// piece of text bounds between them. The points are not put in order here: in an upward drag a can
// come after b in the text.
QList<QRectF> GXPDFPageLayout::boundsBetween(const std::shared_ptr<GXPDFParagraph> &paragraph, const QPointF &a,
                                             const QPointF &b)
{
    QList<QRectF> rects;
    auto from = paragraph->cursorPosition(a);
    auto to = paragraph->cursorPosition(b);
    for (const auto &quad : paragraph->textBoundsTo(from, to).value_or(QList<std::shared_ptr<GXPDFQuadrangle>>()))
        rects.append(quad->rect());
    return rects;
}

QList<QRectF> GXPDFPageLayout::firstParagraphsProcessStartEnd(const std::shared_ptr<GXPDFParagraph> &paragraph,
                                                              const QPointF &s, const QPointF &e)
{
    const QRectF r = boundRect(paragraph);
    // The drag ends in the paragraph it began in, so only the text between the two points is
    // taken.
    if (insideHalfOpen(e, r))
        return boundsBetween(paragraph, s, e);
    const long direction = dragDirectionEnd(s, e);
    if (direction > 3)
        return boundsBetween(paragraph, s, e);
    QPointF o, z;
    getRectByPageRotateOrigionEnd(r, &o, &z);
    const int rotation = pdfPage() ? pdfPage()->rotate() % 360 : 0;
    // Otherwise the selection runs from s to the corner on the side where the drag leaves the
    // paragraph.
    return boundsBetween(paragraph, s, firstTakesOrigin(direction, rotation) ? o : z);
}

// Counterpart for the paragraph holding e: it selects from the corner where the drag enters up to
// e. Unrotated and dragging down, that is from the paragraph's beginning.
QList<QRectF> GXPDFPageLayout::endParagraphsProcessStartEnd(const std::shared_ptr<GXPDFParagraph> &paragraph,
                                                            const QPointF &s, const QPointF &e)
{
    const long direction = dragDirectionEnd(s, e);
    if (direction > 3)
        return boundsBetween(paragraph, s, e);
    QPointF o, z;
    getRectByPageRotateOrigionEnd(boundRect(paragraph), &o, &z);
    const int rotation = pdfPage() ? pdfPage()->rotate() % 360 : 0;
    // Always the other corner than a first paragraph takes.
    const bool takesOrigin = (rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270)
                             && !firstTakesOrigin(direction, rotation);
    return boundsBetween(paragraph, takesOrigin ? o : z, e);
}

// Builds the selection as one list of four corners for each rectangle. Paragraphs are sorted into
// first, last and those between, and each kind chooses its own pair of points for boundsBetween.
QList<QList<QPointF>> GXPDFPageLayout::textBoundsEnd(const QPointF &s, const QPointF &e)
{
    const QRectF region = selectedRegionEnd(s, e);
    const Paragraphs list = paragraphs().value_or(Paragraphs());
    const Paragraphs first = firstParagraphsEnd(s, e);
    const long direction = dragDirectionEnd(s, e);
    QList<QList<QPointF>> result;
    for (const auto &p : list) {
        const QRectF r = boundRect(p);
        if (!meets(r, region))
            continue;
        bool skip = false;
        // The region is a union and can cover paragraphs before the start or past the end. One is
        // skipped only if it lies beyond a drag end on both axes. For a drag from (100, 100) to
        // (300, 300), bounds starting at (320, 310) are skipped, while bounds starting at (320,
        // 150) stay, as in a neighbouring column.
        switch (direction) {
        case 0:
            skip = (r.left() >= e.x() && r.top() >= e.y()) || (r.right() <= s.x() && r.bottom() <= s.y());
            break;
        case 1:
            skip = (r.top() >= s.y() && r.right() <= s.x()) || (r.left() >= e.x() && r.bottom() <= e.y());
            break;
        case 2:
            skip = (r.left() >= s.x() && r.bottom() <= s.y()) || (r.top() >= e.y() && r.right() <= e.x());
            break;
        default:
            skip = (r.left() >= s.x() && r.top() >= s.y()) || (r.right() <= e.x() && r.bottom() <= e.y());
            break;
        }
        if (skip)
            continue;
        QList<QRectF> rects;
        // Tested before the end case, because a first paragraph may also contain e and its helper
        // handles that.
        if (first.contains(p)) {
            rects = firstParagraphsProcessStartEnd(p, s, e);
        } else if (insideHalfOpen(e, r)) {
            rects = endParagraphsProcessStartEnd(p, s, e);
        } else {
            QPointF o, z;
            // Neither end lies here, so the whole paragraph is taken, from its first corner to its
            // last.
            getRectByPageRotateOrigionEnd(r, &o, &z);
            rects = boundsBetween(p, o, z);
        }
        for (const QRectF &rect : rects)
            result.append(getPointsFromRect(rect));
    }
    if (!result.isEmpty())
        return result;
    // Reached when the region gave nothing, for instance when both ends lie in one paragraph or
    // the drag is level and its rectangle has no area. The paragraphs under either end are then
    // asked directly for the text between s and e.
    for (const auto &p : list) {
        const QRectF r = boundRect(p);
        if (insideHalfOpen(s, r) || insideHalfOpen(e, r)) {
            for (const QRectF &rect : boundsBetween(p, s, e))
                result.append(getPointsFromRect(rect));
        }
    }
    return result;
}
