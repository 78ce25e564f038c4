/*
 * Translates points, sizes, rectangles, boxes and matrices between the engine's structures and
 * Qt's, and dash style numbers to dash patterns and back. The functions share no state and can be
 * called in any order. Values going to the engine are narrowed to float or, for boxes, cut to
 * 32-bit integers, so a round trip can lose precision.
 */
#include "GXPDFCommon.h"

#include <cmath>
#include <limits>

namespace {
// Truncation toward zero that stays defined out of range.
int32_t truncateToInt(double v)
{
    // NaN fails both range comparisons below and would reach the cast, where converting it is
    // undefined.
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}
} // namespace

QPointF GXPDFCommon::convertPDFPointToNSPoint(const nsVellum::TPDFPoint<float> &point)
{
    return QPointF(point.x, point.y);
}

nsVellum::TPDFPoint<float> GXPDFCommon::convertNSPointToPDFPoint(const QPointF &point)
{
    return {float(point.x()), float(point.y())};
}

QSizeF GXPDFCommon::convertPDFSizeToNSSize(const nsVellum::TPDFSize<float> &size)
{
    return QSizeF(size.width, size.height);
}

nsVellum::TPDFSize<float> GXPDFCommon::convertNSSizeToPDFSize(const QSizeF &size)
{
    return {float(size.width()), float(size.height())};
}

QRectF GXPDFCommon::convertPDFRectToNSRect(const nsVellum::PDFRectF &rect)
{
    // Widened before subtracting, so the extent is not rounded to float first. The origin is the
    // bottom edge, as y points up here.
    return QRectF(rect.left, rect.bottom, double(rect.right) - double(rect.left),
                  double(rect.top) - double(rect.bottom));
}

nsVellum::PDFRectF GXPDFCommon::convertNSRectToPDFRect(const QRectF &rect)
{
    const float x = float(rect.x()), y = float(rect.y());
    const float w = float(rect.width()), h = float(rect.height());
    nsVellum::PDFRectF r;
    r.left = x;
    r.right = x + w;
    r.bottom = y;
    r.top = y + h;
    return r;
}

QRectF GXPDFCommon::convertPDFBoxToNSRect(const nsVellum::PDFBoxI &box)
{
    // Integer subtraction could overflow for edges far apart, so the edges are widened first.
    // Unlike the float rectangle, the origin is the top edge.
    return QRectF(box.left, box.top, double(box.right) - double(box.left), double(box.bottom) - double(box.top));
}

nsVellum::PDFBoxI GXPDFCommon::convertNSRectToPDFBox(const QRectF &rect)
{
    nsVellum::PDFBoxI b;
    b.left = truncateToInt(rect.x());
    b.top = truncateToInt(rect.y());
    // The far edges are truncated from the sum, not from the width: x = 1.6 and width 2.6 give
    // left 1 and right 4, a box 3 wide.
    b.right = truncateToInt(rect.x() + rect.width());
    b.bottom = truncateToInt(rect.y() + rect.height());
    return b;
}

QTransform GXPDFCommon::convertPDFMatrixToNSTransform(const nsVellum::TPDFMatrix<float> &m)
{
    return QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

nsVellum::TPDFMatrix<float> GXPDFCommon::convertNSTransformToPDFMatrix(const std::optional<QTransform> &transform)
{
    nsVellum::TPDFMatrix<float> m;
    if (!transform) {
        m.a = m.b = m.c = m.d = m.e = m.f = 0;
        return m;
    }
    // Only the affine part is carried over; a perspective part of the QTransform is dropped.
    m.a = float(transform->m11());
    m.b = float(transform->m12());
    m.c = float(transform->m21());
    m.d = float(transform->m22());
    m.e = float(transform->dx());
    m.f = float(transform->dy());
    return m;
}

QTransform GXPDFCommon::imageSizeToNSTransform(const QSizeF &size)
{
    // A size of 300 x 150 maps the unit square to 100 x 50 at (10, 400).
    return QTransform(size.width() / 3, 0, 0, size.height() / 3, 10, 400);
}

QList<float> GXPDFCommon::dashArraysWithDashStyle(long style)
{
    switch (style) {
    case 1: return {3, 2};
    case 2: return {4, 3};
    case 3: return {5, 4};
    case 4: return {6, 5};
    default: return {};
    }
}

long GXPDFCommon::dashStyleWithDashArrays(const QList<float> &dashArray)
{
    if (dashArray.isEmpty())
        return 0;
    const float first = dashArray.first();
    // Checked before the cast, which is undefined for NaN and for values beyond the range of long.
    if (std::isnan(first) || first < 3 || first >= 7)
        return 0;
    const long dash = long(first);
    return (dash >= 3 && dash <= 6) ? dash - 2 : 0;
}
