/*
 * Turns a range of samples into one move followed by cubic curves that pass through all of them.
 * The samples are copied to knots, the first control points come from a linear system solved once
 * per axis, the second ones are derived from those, and the results are then written to the output
 * iterator. Everything is static and keeps no state between calls. Output starts only once all
 * control points exist.
 */
#pragma once
// Ink smoothing: a natural cubic spline through every sample, written as
// Bezier curves (one per pair of neighbouring samples).

#include <cstddef>
#include <iterator>
#include <new>
#include <vector>

namespace nsGXPDF {

struct PdfPoint {
    double x = 0;
    double y = 0;
};

namespace Path {
// kind 0 line to, 1 curve to, 2 move to. Move and line: points[0] is the
// target; curve: end point, first control point, second control point.
struct LineAttr {
    int kind = 0;
    PdfPoint points[3];
};
} // namespace Path

namespace nsAlgorithm {

// Accessor: reads x and y of the input's points (point.x, point.y by default).
struct PointAccessor {
    template <class P>
    static double x(const P &p) { return p.x; }
    template <class P>
    static double y(const P &p) { return p.y; }
};

template <class Accessor = PointAccessor>
class SmoothBezier {
public:
    // The whole computation; count 0 means the length of the range. Stops
    // with what was written when scratch storage cannot be had.
    template <class It, class Out>
    static void BezierPathPointsFromPoints(It first, It last, Out out, size_t count = 0)
    {
        // The range is walked here and again below, so the iterators must allow more than one
        // pass.
        if (count == 0)
            count = size_t(std::distance(first, last));
        if (count == 0)
            return;
        std::vector<PdfPoint> knots;
        try {
            knots.reserve(count);
        } catch (const std::bad_alloc &) {
            return;
        }
        // Stops at whichever ends first, the range or count. A larger count is harmless since
        // knots.size() is what gets passed on.
        for (It it = first; it != last && knots.size() < count; ++it)
            knots.push_back({Accessor::x(*it), Accessor::y(*it)});
        // One sample has no neighbour to curve to, so only a move is written.
        if (knots.size() == 1) {
            Path::LineAttr move;
            move.kind = 2;
            move.points[0] = knots[0];
            *out++ = move;
            return;
        }
        std::vector<PdfPoint> firstControls, secondControls;
        if (!GetCurveControlPoints(knots.begin(), knots.end(), firstControls, secondControls, knots.size()))
            return;
        output_graphics_lineattr(knots, firstControls, secondControls, out);
    }

    template <class It>
    static bool GetCurveControlPoints(It first, It last, std::vector<PdfPoint> &p1, std::vector<PdfPoint> &p2,
                                      size_t count)
    {
        const std::vector<PdfPoint> knots(first, last);
        if (count < 2 || knots.size() < count)
            return false;
        // n is the number of curves, one fewer than the knots.
        const size_t n = count - 1;
        try {
            p1.assign(n, {});
            p2.assign(n, {});
        } catch (const std::bad_alloc &) {
            return false;
        }
        // Handled apart because in the general system the first and last rows would be the same
        // row. Between x = 0 and x = 9 the control points fall at 3 and 6, the thirds of the line.
        if (n == 1) {
            // One straight segment drawn as a curve.
            p1[0] = {(2 * knots[0].x + knots[1].x) / 3, (2 * knots[0].y + knots[1].y) / 3};
            p2[0] = {2 * p1[0].x - knots[0].x, 2 * p1[0].y - knots[0].y};
            return true;
        }
        std::vector<double> xs, ys;
        if (!GetControlPointsComponent(knots.begin(), knots.end(), xs, ys, count))
            return false;
        for (size_t i = 0; i < n; ++i)
            p1[i] = {xs[i], ys[i]};
        OutputControlPoints(knots, p1, p2);
        return true;
    }

    // Finds the first control points, x and y separately, as they don't depend on each other.
    // count must be at least 3 here, and the iterator must support adding an offset.
    template <class It>
    static bool GetControlPointsComponent(It first, It, std::vector<double> &xs, std::vector<double> &ys, size_t count)
    {
        const size_t n = count - 1;
        std::vector<double> rhs, scratch;
        try {
            rhs.assign(n, 0);
            scratch.assign(n, 0);
            xs.assign(n, 0);
            ys.assign(n, 0);
        } catch (const std::bad_alloc &) {
            return false;
        }
        std::vector<PdfPoint> k(first, first + std::ptrdiff_t(count));
        for (int axis = 0; axis < 2; ++axis) {
            auto v = [&](size_t i) { return axis == 0 ? k[i].x : k[i].y; };
            // Inner rows state P[i-1] + 4P[i] + P[i+1] = 4K[i] + 2K[i+1], which keeps slope and
            // curvature continuous at the knots. With two curves there are no inner rows.
            for (size_t i = 1; i + 1 < n; ++i)
                rhs[i] = 4 * v(i) + 2 * v(i + 1);
            // The end rows make the curvature zero at both ends: 2P[0] + P[1] = K[0] + 2K[1], and
            // the last row, halved so that its off-diagonal is 1 like the others.
            rhs[0] = v(0) + 2 * v(1);
            rhs[n - 1] = (8 * v(n - 1) + v(n)) / 2.0;
            GetControlPointsComponent2(rhs, scratch, axis == 0 ? xs : ys, n);
        }
        return true;
    }

    // Solves the tridiagonal system by forward elimination and back substitution.
    static void GetControlPointsComponent2(const std::vector<double> &rhs, std::vector<double> &tmp,
                                           std::vector<double> &solution, size_t n)
    {
        // b is the running pivot, starting at the first row's diagonal. For knots 0, 3, 6 the
        // right side is 6, 15: solution[0] = 3, then b = 3.5 - 0.5 = 3 and solution[1] = (15 - 3)
        // / 3 = 4.
        double b = 2.0;
        solution[0] = rhs[0] / b;
        for (size_t i = 1; i < n; ++i) {
            tmp[i] = 1 / b;
            // The last row has 3.5 on the diagonal because it was halved. b stays at 3 or more
            // after the first row, so the division is never by zero.
            b = (i < n - 1 ? 4.0 : 3.5) - tmp[i];
            solution[i] = (rhs[i] - solution[i - 1]) / b;
        }
        // Runs from the second last entry down to 0. In the example solution[0] becomes 3 - 0.5 *
        // 4 = 1, giving 1 and 4.
        for (size_t i = 1; i < n; ++i)
            solution[n - i - 1] -= tmp[n - i] * solution[n - i];
    }

    // Mirrors the next curve's first control point about the shared knot, so both curves meet with
    // the same tangent. The last curve has no successor and takes the midpoint of its first
    // control point and the final knot. For knots 0, 3, 6 with 1 and 4 this gives 2 and 5.
    static void OutputControlPoints(const std::vector<PdfPoint> &knots, const std::vector<PdfPoint> &p1,
                                    std::vector<PdfPoint> &p2)
    {
        const size_t n = p1.size();
        for (size_t i = 0; i < n; ++i) {
            if (i < n - 1)
                p2[i] = {2 * knots[i + 1].x - p1[i + 1].x, 2 * knots[i + 1].y - p1[i + 1].y};
            else
                p2[i] = {(knots[n].x + p1[n - 1].x) / 2, (knots[n].y + p1[n - 1].y) / 2};
        }
    }

    template <class Out>
    static void output_graphics_lineattr(const std::vector<PdfPoint> &knots, const std::vector<PdfPoint> &p1,
                                         const std::vector<PdfPoint> &p2, Out &out)
    {
        Path::LineAttr move;
        move.kind = 2;
        move.points[0] = knots[0];
        *out++ = move;
        // Curve i runs from knot i, where the previous step ended, to knot i + 1.
        for (size_t i = 0; i < p1.size(); ++i) {
            Path::LineAttr curve;
            curve.kind = 1;
            curve.points[0] = knots[i + 1];
            curve.points[1] = p1[i];
            curve.points[2] = p2[i];
            *out++ = curve;
        }
    }
};

} // namespace nsAlgorithm
} // namespace nsGXPDF
