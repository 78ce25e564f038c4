/*
 * Does boolean operations, triangulation and area on polygons by way of the Clipper library.
 * Contours are scaled to integers, combined by Clipper and scaled back. For triangles the result
 * is read as a tree of outer contours and holes: the holes are joined into their outer contour by
 * bridges, and the single contour left is cut up ear by ear. The geometry helpers rely on
 * orientation, with positive area for outer contours and negative for holes.
 */
#include "GPCPolygon.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Clipper works on integers, so coordinates keep steps of 1/65536: 1.25 becomes 81920 and comes
// back as 1.25. toPath and fromPath must use the same factor.
constexpr double kScale = 65536.0;

ClipperLib::Path toPath(const std::vector<QPointF> &vertices)
{
    ClipperLib::Path path;
    path.reserve(vertices.size());
    for (const QPointF &p : vertices)
        path.emplace_back(ClipperLib::cInt(std::llround(p.x() * kScale)), ClipperLib::cInt(std::llround(p.y() * kScale)));
    return path;
}

ClipperLib::Paths toPaths(const std::vector<GPCContour> &contours)
{
    ClipperLib::Paths paths;
    // A contour of fewer than three points encloses nothing and is left out.
    for (const GPCContour &c : contours)
        if (c.vertices.size() >= 3)
            paths.push_back(toPath(c.vertices));
    return paths;
}

std::vector<QPointF> fromPath(const ClipperLib::Path &path)
{
    std::vector<QPointF> out;
    out.reserve(path.size());
    for (const ClipperLib::IntPoint &p : path)
        out.emplace_back(double(p.X) / kScale, double(p.Y) / kScale);
    return out;
}

ClipperLib::PolyFillType fillType(GPCContours::FillRule rule)
{
    return rule == GPCContours::NonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
}

// Twice the signed area of the triangle o, a, b: positive when it turns counter-clockwise, zero
// when the points lie on a line. (0,0), (1,0), (0,1) gives 1.
double cross(const QPointF &o, const QPointF &a, const QPointF &b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Shoelace sum, with the last vertex joined to the first. Positive for counter-clockwise contours,
// 0 for an empty one.
double signedArea(const std::vector<QPointF> &v)
{
    double sum = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const QPointF &a = v[i];
        const QPointF &b = v[(i + 1) % v.size()];
        sum += a.x() * b.y() - a.y() * b.x();
    }
    return sum / 2;
}

bool inTriangle(const QPointF &p, const QPointF &a, const QPointF &b, const QPointF &c)
{
    // Counter-clockwise triangle; points on its edges count as inside.
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Joins each hole into its outer contour along a bridge from the hole's
// rightmost vertex to an outer vertex it sees, giving one weakly simple
// counter-clockwise contour.
std::vector<QPointF> bridgeHoles(std::vector<QPointF> outer, std::vector<std::vector<QPointF>> holes)
{
    // The reflex test below and the ear clipping both take a left turn as convex, so the outer
    // contour must run counter-clockwise.
    if (signedArea(outer) < 0)
        std::reverse(outer.begin(), outer.end());
    auto rightmost = [](const std::vector<QPointF> &v) {
        return size_t(std::max_element(v.begin(), v.end(),
                                       [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); })
                      - v.begin());
    };
    // Holes are joined from the rightmost to the left, because each bridge goes to the right and
    // may have to end on a hole that is already part of the contour.
    std::sort(holes.begin(), holes.end(), [&](const auto &a, const auto &b) {
        return a[rightmost(a)].x() > b[rightmost(b)].x();
    });
    for (auto &hole : holes) {
        if (hole.size() < 3)
            continue;
        // Holes run clockwise, so that the interior stays on the left all along the joined
        // contour.
        if (signedArea(hole) > 0)
            std::reverse(hole.begin(), hole.end());
        const size_t mi = rightmost(hole);
        const QPointF m = hole[mi];
        // The nearest outer edge the ray to the right meets.
        double bestX = std::numeric_limits<double>::infinity();
        // The size serves as the mark for no vertex found.
        size_t candidate = outer.size();
        for (size_t i = 0; i < outer.size(); ++i) {
            const QPointF &a = outer[i];
            const QPointF &b = outer[(i + 1) % outer.size()];
            // Passes over edges wholly above or wholly below the ray; an edge with an end exactly
            // on it is still looked at.
            if ((a.y() > m.y()) == (b.y() > m.y()) && a.y() != m.y() && b.y() != m.y())
                continue;
            // A horizontal edge would divide by zero below. If it lies on the ray, its end points
            // compete as hits instead.
            if (a.y() == b.y()) {
                if (a.y() == m.y()) {
                    for (size_t k : {i, (i + 1) % outer.size()})
                        if (outer[k].x() >= m.x() && outer[k].x() < bestX) {
                            bestX = outer[k].x();
                            candidate = k;
                        }
                }
                continue;
            }
            // Where the edge crosses the ray's height. For a (4,0), b (6,4) and a ray at y 1 this
            // gives 4.5, and the end further right, b, becomes the candidate.
            const double x = a.x() + (m.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (x >= m.x() && x < bestX) {
                bestX = x;
                candidate = a.x() > b.x() ? i : (i + 1) % outer.size();
            }
        }
        if (candidate == outer.size())
            continue;
        // A reflex vertex inside the triangle (m, hit, candidate) would block
        // the bridge: take the one closest in angle to the ray.
        const QPointF hit(bestX, m.y());
        // Copied because candidate may change in the loop, while the triangle tested must stay the
        // same.
        const QPointF p = outer[candidate];
        double bestAngle = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < outer.size(); ++i) {
            const QPointF &v = outer[i];
            if (i == candidate || v.x() < m.x())
                continue;
            const QPointF &prev = outer[(i + outer.size() - 1) % outer.size()];
            const QPointF &next = outer[(i + 1) % outer.size()];
            // A convex corner cannot block the bridge by itself, so only reflex and straight ones
            // are examined.
            if (cross(prev, v, next) > 0)
                continue;
            // inTriangle needs counter-clockwise order, which depends on whether p lies above or
            // below the ray.
            const bool inside = p.y() > m.y() ? inTriangle(v, m, hit, p) : inTriangle(v, m, p, hit);
            if (!inside)
                continue;
            const double angle = std::atan2(std::fabs(v.y() - m.y()), v.x() - m.x());
            if (angle < bestAngle) {
                bestAngle = angle;
                candidate = i;
            }
        }
        // The order is outer up to the candidate, once round the hole from m back to m, the
        // candidate again, then the rest. The bridge is thus walked both ways, which adds two
        // vertices: 4 outer and 4 hole vertices give 10.
        std::vector<QPointF> joined;
        joined.reserve(outer.size() + hole.size() + 2);
        joined.insert(joined.end(), outer.begin(), outer.begin() + long(candidate) + 1);
        for (size_t k = 0; k <= hole.size(); ++k)
            joined.push_back(hole[(mi + k) % hole.size()]);
        joined.push_back(outer[candidate]);
        joined.insert(joined.end(), outer.begin() + long(candidate) + 1, outer.end());
        outer = std::move(joined);
    }
    return outer;
}

// Ear clipping of a counter-clockwise, weakly simple contour.
void clipEars(std::vector<QPointF> v, QList<QList<QPointF>> &triangles)
{
    // Each pass removes one vertex, with or without a triangle, so the loop ends.
    while (v.size() > 3) {
        const size_t n = v.size();
        size_t ear = n;
        for (size_t i = 0; i < n && ear == n; ++i) {
            const QPointF &a = v[(i + n - 1) % n];
            const QPointF &b = v[i];
            const QPointF &c = v[(i + 1) % n];
            // A reflex or straight corner is no ear.
            if (cross(a, b, c) <= 0)
                continue;
            bool blocked = false;
            for (size_t k = 0; k < n && !blocked; ++k) {
                const QPointF &q = v[k];
                // Compared by value, not index: bridges leave the same point in the contour twice,
                // and the twin of a corner would otherwise count as inside and block the ear.
                if (q == a || q == b || q == c)
                    continue;
                blocked = inTriangle(q, a, b, c);
            }
            if (!blocked)
                ear = i;
        }
        if (ear == n) {
            // Only degenerate corners are left (rounding): drop the flattest.
            size_t flat = 0;
            double least = std::numeric_limits<double>::infinity();
            for (size_t i = 0; i < n; ++i) {
                const double c = std::fabs(cross(v[(i + n - 1) % n], v[i], v[(i + 1) % n]));
                if (c < least) {
                    least = c;
                    flat = i;
                }
            }
            v.erase(v.begin() + long(flat));
            continue;
        }
        // These refer into v, so the triangle has to be stored before the erase.
        const QPointF &a = v[(ear + n - 1) % n];
        const QPointF &c = v[(ear + 1) % n];
        triangles.append({a, v[ear], c});
        v.erase(v.begin() + long(ear));
    }
    // The last three points count only if they still turn counter-clockwise; a contour that began
    // with fewer than three gives nothing.
    if (v.size() == 3 && cross(v[0], v[1], v[2]) > 0)
        triangles.append({v[0], v[1], v[2]});
}

void triangulateNode(const ClipperLib::PolyNode *node, QList<QList<QPointF>> &triangles)
{
    // Levels of the tree alternate between outer contours and holes. The recursion on a hole
    // handles the islands inside it, which are outer contours again with holes of their own.
    for (const ClipperLib::PolyNode *outer : node->Childs) {
        std::vector<std::vector<QPointF>> holes;
        for (const ClipperLib::PolyNode *hole : outer->Childs) {
            holes.push_back(fromPath(hole->Contour));
            triangulateNode(hole, triangles);
        }
        clipEars(bridgeHoles(fromPath(outer->Contour), std::move(holes)), triangles);
    }
}

} // namespace

bool GPCContours::isHoleFromWindingList(const std::vector<QPointF> &vertices)
{
    if (vertices.empty())
        return true;
    // The sign of the shoelace area decides. The square (0,0), (1,0), (1,1), (0,1) sums to 1 and
    // is no hole; reversed it sums to -1 and is one. A contour without area counts as a hole, like
    // an empty list.
    float sum = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const QPointF &a = vertices[i];
        const QPointF &b = vertices[(i + 1) % vertices.size()];
        sum += float((a.x() * b.y() - a.y() * b.x()) * 0.5);
    }
    return sum <= 0;
}

GPCPolygon::GPCPolygon(const QList<QPointF> &points)
{
    GPCContour c;
    c.vertices.assign(points.begin(), points.end());
    c.hole = isHoleFromWindingList(c.vertices);
    m_contours.push_back(std::move(c));
}

GPCPolygon::GPCPolygon(int count, const QPointF *vertices)
{
    GPCContour c;
    // A null pointer or a count of zero or less leaves an empty contour, which is still stored.
    if (vertices && count > 0)
        c.vertices.assign(vertices, vertices + count);
    c.hole = isHoleFromWindingList(c.vertices);
    m_contours.push_back(std::move(c));
}

bool GPCPolygon::isHoleFromWinding() const
{
    return isHoleFromWindingList(m_contours.empty() ? std::vector<QPointF>() : m_contours.front().vertices);
}

QPointF GPCPolygon::pointAtIndex(int index) const
{
    // An index out of range answers the point (0,0), which a caller cannot tell from a real vertex
    // there.
    if (index < 0 || index >= count())
        return {};
    return m_contours.front().vertices[size_t(index)];
}

void GPCPolygon::addPoint(const QPointF &point)
{
    if (m_contours.empty())
        m_contours.push_back({});
    m_contours.front().vertices.push_back(point);
}

void GPCPolygon::insertPointAtIndex(const QPointF &point, int index)
{
    if (m_contours.empty())
        m_contours.push_back({});
    auto &v = m_contours.front().vertices;
    // The index is clamped: with three points, -1 inserts at the front and 9 at the end.
    v.insert(v.begin() + std::clamp<long>(index, 0, long(v.size())), point);
}

QList<QPointF> GPCPolygon::toArray() const
{
    if (m_contours.empty())
        return {};
    return QList<QPointF>(m_contours.front().vertices.begin(), m_contours.front().vertices.end());
}

double GPCPolygon::area() const { return GPCPolygonSet(*this).area(); }

GPCPolygonSet::GPCPolygonSet(const QList<QList<QPointF>> &polygons)
{
    for (const QList<QPointF> &points : polygons) {
        GPCContour c;
        c.vertices.assign(points.begin(), points.end());
        m_contours.push_back(std::move(c));
    }
    updateHolesFromWindingList();
}

GPCPolygonSet::GPCPolygonSet(const GPCPolygon &polygon) { addPolygon(polygon); }

void GPCPolygonSet::addPolygon(const GPCPolygon &polygon)
{
    // An empty polygon still adds a contour, flagged as isHoleFromWindingList would flag it. From
    // a polygon with contours only the first is taken.
    if (polygon.contours().empty())
        m_contours.push_back({{}, true});
    else
        m_contours.push_back(polygon.contours().front());
}

void GPCPolygonSet::updateHolesFromWindingList()
{
    for (GPCContour &c : m_contours)
        c.hole = isHoleFromWindingList(c.vertices);
}

std::unique_ptr<GPCPolygon> GPCPolygonSet::polygonAtIndex(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    const auto &v = m_contours[size_t(index)].vertices;
    // The new polygon works out its hole flag from the vertices; the flag stored in the set is not
    // passed on.
    return std::make_unique<GPCPolygon>(int(v.size()), v.data());
}

QList<QList<QPointF>> GPCPolygonSet::toArray() const
{
    QList<QList<QPointF>> out;
    // Empty contours are skipped, so positions here can differ from those polygonAtIndex uses.
    for (const GPCContour &c : m_contours)
        if (!c.vertices.empty())
            out.append(QList<QPointF>(c.vertices.begin(), c.vertices.end()));
    return out;
}

GPCPolygonSet GPCPolygonSet::clip(Operation operation, const GPCContours &other, FillRule rule) const
{
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    // Only vertices are passed on. The stored hole flags play no part; the fill rule decides what
    // is inside.
    clipper.AddPaths(toPaths(m_contours), ClipperLib::ptSubject, true);
    clipper.AddPaths(toPaths(other.contours()), ClipperLib::ptClip, true);
    // Indexed by the Operation value, so the order here must follow that enumeration.
    static const ClipperLib::ClipType types[] = {ClipperLib::ctDifference, ClipperLib::ctIntersection,
                                                 ClipperLib::ctXor, ClipperLib::ctUnion};
    ClipperLib::Paths solution;
    // The caller's rule applies to this set only; the other operand is read as even-odd whatever
    // the rule.
    clipper.Execute(types[operation], solution, fillType(rule), ClipperLib::pftEvenOdd);
    GPCPolygonSet result;
    for (const ClipperLib::Path &path : solution) {
        GPCContour c;
        c.vertices = fromPath(path);
        // Clipper gives outer contours positive orientation and holes negative, so the flag comes
        // from the result's direction.
        c.hole = !ClipperLib::Orientation(path);
        result.m_contours.push_back(std::move(c));
    }
    return result;
}

GPCPolygonSet GPCPolygonSet::unionWith(const GPCContours &other, FillRule rule) const
{
    return clip(Union, other, rule);
}

GPCPolygonSet GPCPolygonSet::intersectWith(const GPCContours &other, FillRule rule) const
{
    return clip(Intersection, other, rule);
}

GPCPolygonSet GPCPolygonSet::differenceWith(const GPCContours &other, FillRule rule) const
{
    return clip(Difference, other, rule);
}

GPCPolygonSet GPCPolygonSet::xorWith(const GPCContours &other, FillRule rule) const
{
    return clip(ExclusiveOr, other, rule);
}

QList<QList<QPointF>> GPCPolygonSet::triangulateWithMask(const GPCContours &mask) const
{
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPaths(toPaths(m_contours), ClipperLib::ptSubject, true);
    clipper.AddPaths(toPaths(mask.contours()), ClipperLib::ptClip, true);
    // A tree rather than a flat list, because triangulateNode must know which outer contour a hole
    // belongs to.
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    QList<QList<QPointF>> triangles;
    triangulateNode(&tree, triangles);
    return triangles;
}

QList<QList<QPointF>> GPCPolygonSet::triangulateStripWithMask(const GPCContours &mask) const
{
    // Answers separate triangles of three points each, exactly as triangulateWithMask does.
    return triangulateWithMask(mask);
}

double GPCPolygonSet::area() const
{
    double sum = 0;
    // Using the set as its own mask leaves its even-odd region, so holes are not counted: a 10 by
    // 10 square with a 4 by 4 hole gives 84.
    for (const QList<QPointF> &t : triangulateWithMask(*this))
        sum += std::fabs(cross(t[0], t[1], t[2])) / 2;
    return sum;
}
