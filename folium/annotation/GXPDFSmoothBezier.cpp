/*
 * Runs the samples through the spline template, collects the resulting steps in a vector and
 * replays them on a path. No samples give an empty path.
 */
#include "GXPDFSmoothBezier.h"

#include "SmoothBezier.h"

#include <iterator>
#include <vector>

namespace {
// Needed because QPointF offers x and y as functions, while the default accessor reads data
// members.
struct QPointAccessor {
    static double x(const QPointF &p) { return p.x(); }
    static double y(const QPointF &p) { return p.y(); }
};
} // namespace

cocoa::BezierPath GXPDFSmoothBezier::smoothPath(const QList<QPointF> &points)
{
    std::vector<nsGXPDF::Path::LineAttr> steps;
    nsGXPDF::nsAlgorithm::SmoothBezier<QPointAccessor>::BezierPathPointsFromPoints(points.begin(), points.end(),
                                                                                   std::back_inserter(steps));
    cocoa::BezierPath path;
    for (const auto &s : steps) {
        // For a curve this is the end point, which curveTo also takes first, ahead of the two
        // control points.
        const QPointF a(s.points[0].x, s.points[0].y);
        switch (s.kind) {
        case 2: path.moveTo(a); break;
        case 1: path.curveTo(a, QPointF(s.points[1].x, s.points[1].y), QPointF(s.points[2].x, s.points[2].y)); break;
        default: path.lineTo(a); break;
        }
    }
    return path;
}
