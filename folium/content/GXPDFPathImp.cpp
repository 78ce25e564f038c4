/*
 * Flattens a platform path into two parallel lists, points and types, that the engine reads by
 * index. Both must grow by the same number of entries for an element, or types would be matched
 * with the wrong points. A move, a line, a curve and a close give six points with the types 6 2 4
 * 4 4 3.
 */
#include "GXPDFPathImp.h"

namespace nsVellum {

void GXPDFPathImp::buildPoints()
{
    if (m_points)
        return;
    QList<QPointF> points;
    // A close also adds one point, to match its single entry in the type list.
    for (const cocoa::BezierPath::Element &e : m_path->elements()) {
        if (e.type == cocoa::BezierPath::CurveTo)
            points << e.points[0] << e.points[1] << e.points[2];
        else
            points << e.points[0];
    }
    m_points = std::move(points);
}

void GXPDFPathImp::buildTypes()
{
    if (m_types)
        return;
    QList<uint32_t> types;
    for (const cocoa::BezierPath::Element &e : m_path->elements()) {
        switch (e.type) {
        case cocoa::BezierPath::MoveTo:
            types << PDFPointMove;
            break;
        case cocoa::BezierPath::LineTo:
            types << PDFPointLine;
            break;
        case cocoa::BezierPath::CurveTo:
            types << PDFPointCurve << PDFPointCurve << PDFPointCurve;
            break;
        case cocoa::BezierPath::ClosePath:
            types << PDFPointClose;
            break;
        }
    }
    m_types = std::move(types);
}

uint32_t GXPDFPathImp::Count()
{
    // The build step dereferences the path, so a missing one must be answered before it.
    if (!m_path)
        return 0;
    buildPoints();
    return uint32_t(m_points->size());
}

TPDFPoint<float> GXPDFPathImp::GetPoint(uint32_t index)
{
    if (!m_path)
        return {};
    buildPoints();
    // An index past the end yields the origin here, and a move in GetPointType, instead of
    // failing.
    if (index >= uint32_t(m_points->size()))
        return {};
    const QPointF &p = m_points->at(qsizetype(index));
    return {float(p.x()), float(p.y())};
}

uint32_t GXPDFPathImp::GetPointType(uint32_t index)
{
    if (!m_path)
        return PDFPointMove;
    buildTypes();
    return index < uint32_t(m_types->size()) ? m_types->at(qsizetype(index)) : uint32_t(PDFPointMove);
}

} // namespace nsVellum
