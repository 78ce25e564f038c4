/*
 * Measures paths by arc length, cuts them at a length, and builds line-end heads from the result.
 * walk hands each element to a visitor with the point it starts from, elementLength measures it,
 * and curves go on to lengthOfBezier, which halves them until chord and control polygon agree. The
 * trims add up these lengths and bisect the curve that holds the cut. Arrow and slash heads turn
 * two copies of the trimmed first stretch about the path's first point, while circles and
 * rectangles are centred on that point.
 */
#include "BezierPath+Arrow.h"

#include <QLineF>
#include <QTransform>

#include <cmath>

namespace Arrow {
namespace {

constexpr int kMaxDepth = 16; // 65536 pieces at most

void split(const QPointF c[4], double t, QPointF first[4], QPointF second[4])
{
    const QPointF p01 = c[0] + (c[1] - c[0]) * t, p12 = c[1] + (c[2] - c[1]) * t, p23 = c[2] + (c[3] - c[2]) * t;
    const QPointF a = p01 + (p12 - p01) * t, b = p12 + (p23 - p12) * t;
    const QPointF m = a + (b - a) * t;
    first[0] = c[0], first[1] = p01, first[2] = a, first[3] = m;
    second[0] = m, second[1] = b, second[2] = p23, second[3] = c[3];
}

double distance(const QPointF &a, const QPointF &b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

// The arc is never shorter than its chord nor longer than its control polygon, so their mean is
// off by at most half the gap. With chord 10 and polygon 10.08, an error of 0.1 accepts 10.04.
// Each half gets the full error again, so it limits one piece and not the sum.
double curveLength(const QPointF c[4], double error, int depth)
{
    const double chord = distance(c[0], c[3]);
    const double polygon = distance(c[0], c[1]) + distance(c[1], c[2]) + distance(c[2], c[3]);
    if (polygon - chord <= error || depth >= kMaxDepth)
        return (chord + polygon) / 2;
    QPointF a[4], b[4];
    split(c, 0.5, a, b);
    return curveLength(a, error, depth + 1) + curveLength(b, error, depth + 1);
}

bool finite(const QPointF *points, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(points[i].x()) || !std::isfinite(points[i].y()))
            return false;
    return true;
}

// Walks a path keeping the current point and subpath start.
template <class Visit>
void walk(const cocoa::BezierPath &path, Visit visit)
{
    QPointF current, start;
    for (const auto &e : path.elements()) {
        // The visitor runs first because it needs the point where the element begins; after the
        // switch, current is already its end.
        visit(e, current, start);
        switch (e.type) {
        case cocoa::BezierPath::MoveTo: current = start = e.points[0]; break;
        case cocoa::BezierPath::LineTo: current = e.points[0]; break;
        case cocoa::BezierPath::CurveTo: current = e.points[2]; break;
        // An element that follows a close without a move is measured from the subpath's start.
        case cocoa::BezierPath::ClosePath: current = start; break;
        }
    }
}

double elementLength(const cocoa::BezierPath::Element &e, const QPointF &current, const QPointF &start, double error)
{
    switch (e.type) {
    case cocoa::BezierPath::LineTo: return distance(current, e.points[0]);
    case cocoa::BezierPath::ClosePath: return distance(current, start);
    case cocoa::BezierPath::CurveTo: {
        // An element stores two control points and then the end point; the start comes from the
        // walk.
        const QPointF c[4] = {current, e.points[0], e.points[1], e.points[2]};
        return lengthOfBezier(c, error);
    }
    default: return 0;
    }
}

cocoa::BezierPath turned(const cocoa::BezierPath &path, const QPointF &about, double degrees)
{
    // Positive angles turn counterclockwise with y up.
    QTransform t;
    // QTransform applies the step added last to a point first: to the origin, turn, and back.
    // About (10, 0), a turn of 90 takes (12, 0) to (2, 0), (0, 2) and then (10, 2).
    t.translate(about.x(), about.y());
    t.rotate(degrees);
    t.translate(-about.x(), -about.y());
    return path.transformed(t);
}

// Heads need finite geometry: a path from a file may carry anything.
bool finitePath(const cocoa::BezierPath &path)
{
    for (const auto &e : path.elements())
        if (!finite(e.points, e.type == cocoa::BezierPath::CurveTo ? 3 : 1))
            return false;
    return true;
}

cocoa::BezierPath twoBranchHead(const cocoa::BezierPath &path, double length, double angleA, double angleB)
{
    if (path.isEmpty() || !std::isfinite(length) || !finitePath(path))
        return {};
    const QPointF p = firstPoint(path);
    const cocoa::BezierPath piece = bezierPathByTrimmingToLength(path, length);
    // The reversed copy runs from its far end to the tip p, and the second copy starts at p, so
    // dropping its move joins both into one stroke. A line from (0, 0) along x with length 4 and
    // angles -30 and 30 gives about (3.46, -2), (0, 0), (3.46, 2).
    cocoa::BezierPath head = turned(piece.reversed(), p, angleA);
    appendBezierPathRemovingInitialMoveToPoint(head, turned(piece, p, angleB));
    return head;
}

} // namespace

double lengthOfBezier(const QPointF curve[4], double error)
{
    // Non-finite points would never pass the chord test, and the recursion would go to its full
    // depth.
    if (!finite(curve, 4))
        return 0;
    const double l = curveLength(curve, error, 0);
    // Very large finite coordinates can still overflow in the sums; such a curve measures 0 too.
    return std::isfinite(l) ? l : 0;
}

// Bisects t until the first part is as long as asked, within error. For an evenly spaced straight
// curve of length 100 and a length of 30, t goes 0.5, 0.25, 0.375 and on. Both outputs are filled
// in every round, so they hold a valid split however the loop ends.
void subdivideBezierAtLength(const QPointF curve[4], QPointF first[4], QPointF second[4], double length, double error)
{
    float t = 0.5f, lower = 0.f, upper = 1.f;
    // The limit matters for a length below 0: t then keeps halving towards 0 and would take far
    // more rounds to stop changing.
    for (int round = 0; round < 64; ++round) {
        split(curve, t, first, second);
        const double l = lengthOfBezier(first, error / 2);
        if (std::abs(length - l) < error)
            return;
        float next = t;
        if (length > l) {
            lower = t;
            next = (t + upper) / 2;
        } else {
            upper = t;
            next = (lower + t) / 2;
        }
        // Single precision has no value left between the bounds, as when length exceeds the curve
        // and t creeps up to 1.
        if (next == t)
            return;
        t = next;
    }
}

// The error applies to each curve by itself, so the total of a path with many curves can be
// further off.
double lengthWithMaximumError(const cocoa::BezierPath &path, double error)
{
    double total = 0;
    walk(path, [&](const cocoa::BezierPath::Element &e, const QPointF &current, const QPointF &start) {
        total += elementLength(e, current, start, error);
    });
    return std::isfinite(total) ? total : 0;
}

double length(const cocoa::BezierPath &path) { return lengthWithMaximumError(path, kDefaultError); }

cocoa::BezierPath bezierPathByTrimmingToLengthWithMaximumError(const cocoa::BezierPath &path, double length, double error)
{
    cocoa::BezierPath out;
    double s = 0;
    bool done = false;
    walk(path, [&](const cocoa::BezierPath::Element &e, const QPointF &current, const QPointF &start) {
        // walk cannot be stopped early, so the flag makes the rest of the path, later moves
        // included, pass without effect.
        if (done)
            return;
        const double l = elementLength(e, current, start, error);
        switch (e.type) {
        case cocoa::BezierPath::MoveTo: out.moveTo(e.points[0]); return;
        case cocoa::BezierPath::LineTo:
        case cocoa::BezierPath::ClosePath: {
            // s is the length used up before this element. With two lines of 10 and a length of
            // 15, the first is copied whole and the second is cut at (15 - 10) / 10, its middle. A
            // length beyond the path's end copies everything.
            if (length >= s + l) {
                e.type == cocoa::BezierPath::LineTo ? out.lineTo(e.points[0]) : out.closePath();
                s += l;
                return;
            }
            // A close that is cut short is written as a plain line towards the subpath's start.
            const QPointF target = e.type == cocoa::BezierPath::LineTo ? e.points[0] : start;
            // The test on l avoids dividing by zero when an element has no extent.
            out.lineTo(l > 0 ? current + (target - current) * ((length - s) / l) : current);
            done = true;
            return;
        }
        case cocoa::BezierPath::CurveTo: {
            if (length >= s + l) {
                out.curveTo(e.points[2], e.points[0], e.points[1]);
                s += l;
                return;
            }
            const QPointF c[4] = {current, e.points[0], e.points[1], e.points[2]};
            QPointF a[4], b[4];
            subdivideBezierAtLength(c, a, b, length - s, error);
            out.curveTo(a[3], a[1], a[2]);
            done = true;
            return;
        }
        }
    });
    out.setLineWidth(path.lineWidth());
    return out;
}

cocoa::BezierPath bezierPathByTrimmingToLength(const cocoa::BezierPath &path, double length)
{
    return bezierPathByTrimmingToLengthWithMaximumError(path, length, kDefaultError);
}

cocoa::BezierPath bezierPathByTrimmingFromLengthWithMaximumError(const cocoa::BezierPath &path, double length,
                                                                 double error)
{
    cocoa::BezierPath out;
    double s = 0;
    walk(path, [&](const cocoa::BezierPath::Element &e, const QPointF &current, const QPointF &start) {
        const double l = elementLength(e, current, start, error);
        switch (e.type) {
        case cocoa::BezierPath::MoveTo: out.moveTo(e.points[0]); break;
        case cocoa::BezierPath::LineTo:
        case cocoa::BezierPath::ClosePath: {
            const QPointF target = e.type == cocoa::BezierPath::LineTo ? e.points[0] : start;
            // s is again the length before this element: beyond the cut it is copied whole, across
            // the cut its tail is kept, and before the cut it is dropped. When s equals length the
            // middle branch is taken, so the output still gets a move to the element's start.
            if (s > length) {
                e.type == cocoa::BezierPath::LineTo ? out.lineTo(target) : out.closePath();
            } else if (length < s + l) {
                // The two tests leave length at or above s and below s + l, so l is greater than 0
                // here.
                out.moveTo(current + (target - current) * ((length - s) / l));
                out.lineTo(target);
            }
            break;
        }
        case cocoa::BezierPath::CurveTo:
            if (s > length) {
                out.curveTo(e.points[2], e.points[0], e.points[1]);
            } else if (length < s + l) {
                const QPointF c[4] = {current, e.points[0], e.points[1], e.points[2]};
                QPointF a[4], b[4];
                subdivideBezierAtLength(c, a, b, length - s, error);
                // The curve before the cut was not copied, so the kept part needs its own starting
                // point.
                out.moveTo(b[0]);
                out.curveTo(b[3], b[1], b[2]);
            }
            break;
        }
        // This must follow the switch, whose tests need the length before the element.
        s += l;
    });
    out.setLineWidth(path.lineWidth());
    return out;
}

cocoa::BezierPath bezierPathByTrimmingFromLength(const cocoa::BezierPath &path, double length)
{
    return bezierPathByTrimmingFromLengthWithMaximumError(path, length, kDefaultError);
}

QPointF firstPoint(const cocoa::BezierPath &path)
{
    if (path.isEmpty() || path.elementAt(0).type != cocoa::BezierPath::MoveTo)
        return {};
    return path.elementAt(0).points[0];
}

void appendBezierPathRemovingInitialMoveToPoint(cocoa::BezierPath &path, const cocoa::BezierPath &other)
{
    for (int i = 0; i < other.elementCount(); ++i) {
        const auto &e = other.elementAt(i);
        // Only the very first move is dropped; later ones still separate subpaths. The next
        // element then starts at path's current point, so the two ends should meet. The paths must
        // be different objects, since elementCount is read again on each pass.
        if (i == 0 && e.type == cocoa::BezierPath::MoveTo)
            continue;
        switch (e.type) {
        case cocoa::BezierPath::MoveTo: path.moveTo(e.points[0]); break;
        case cocoa::BezierPath::LineTo: path.lineTo(e.points[0]); break;
        case cocoa::BezierPath::CurveTo: path.curveTo(e.points[2], e.points[0], e.points[1]); break;
        case cocoa::BezierPath::ClosePath: path.closePath(); break;
        }
    }
}

cocoa::BezierPath bezierPathWithArrowHeadForStartOfLengthAngle(const cocoa::BezierPath &path, double length, double angle)
{
    // The angle is taken to each side of the path, so 30 opens a straight path's head by 60
    // degrees.
    return twoBranchHead(path, length, -angle, angle);
}

cocoa::BezierPath bezierPathWithArrowHeadForEndOfLengthAngle(const cocoa::BezierPath &path, double length, double angle)
{
    // Reversing makes the path's end its first point, which is where the start variant puts the
    // tip.
    return bezierPathWithArrowHeadForStartOfLengthAngle(path.reversed(), length, angle);
}

cocoa::BezierPath bezierPathWithCircleHeadForStartOfLength(const cocoa::BezierPath &path, double length)
{
    const QPointF p = firstPoint(path);
    if (!finitePath(path) || !std::isfinite(length))
        return {};
    // length is the radius here: at (50, 50) with 6, the box starts at (44, 44) and is 12 wide. An
    // empty path is centred on (0, 0).
    return cocoa::BezierPath::fromOvalInRect(QRectF(p.x() - length, p.y() - length, 2 * length, 2 * length));
}

cocoa::BezierPath bezierPathWithCircleHeadForEndOfLength(const cocoa::BezierPath &path, double length)
{
    return bezierPathWithCircleHeadForStartOfLength(path.reversed(), length);
}

cocoa::BezierPath bezierPathWithRectangleHeadForStartOfLength(const cocoa::BezierPath &path, double length)
{
    const QPointF p = firstPoint(path);
    if (!finitePath(path) || !std::isfinite(length))
        return {};
    // Here length is the full side, not half of it: at (50, 50) with 6, the square starts at (47,
    // 47) and is 6 wide.
    return cocoa::BezierPath::fromRect(QRectF(p.x() - length / 2, p.y() - length / 2, length, length));
}

cocoa::BezierPath bezierPathWithRectangleHeadForEndOfLength(const cocoa::BezierPath &path, double length)
{
    return bezierPathWithRectangleHeadForStartOfLength(path.reversed(), length);
}

cocoa::BezierPath bezierPathWithSlashHeadForStartOfLength(const cocoa::BezierPath &path, double length)
{
    // The angles lie 180 degrees apart, so on a straight path the branches form one line through
    // the tip, twice length long.
    return twoBranchHead(path, length, 120, 300);
}

cocoa::BezierPath bezierPathWithSlashHeadForEndOfLength(const cocoa::BezierPath &path, double length)
{
    return bezierPathWithSlashHeadForStartOfLength(path.reversed(), length);
}

// Changes head in place, unlike turned, which returns a copy. The steps are added in reverse order
// of their effect on a point.
void turnAboutPoint(cocoa::BezierPath &head, const QPointF &centre, double degrees)
{
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(degrees);
    turn.translate(-centre.x(), -centre.y());
    head.transform(turn);
}

} // namespace Arrow
