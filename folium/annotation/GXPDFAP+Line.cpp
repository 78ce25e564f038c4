/*
 * Reads and writes the two end points of a line block, converting to the engine's single-precision
 * points.
 */
#include "GXPDFAP.h"

#include "common/GXPDFCommon.h"

std::array<QPointF, 2> GXPDFAP::line() const
{
    GXPDFAP_NEED("GXPDFAP+Line.cpp", GXPDFAPKindLine);
    nsVellum::TPDFPoint<float> p[2];
    // A failed read gives both points at (0, 0), the same as a line stored there.
    if (!pdfAP()->GetLine(p))
        return {};
    return {GXPDFCommon::convertPDFPointToNSPoint(p[0]), GXPDFCommon::convertPDFPointToNSPoint(p[1])};
}

void GXPDFAP::setLine(const std::array<QPointF, 2> &points)
{
    GXPDFAP_NEED("GXPDFAP+Line.cpp", GXPDFAPKindLine);
    const nsVellum::TPDFPoint<float> p[2] = {GXPDFCommon::convertNSPointToPDFPoint(points[0]),
                                             GXPDFCommon::convertNSPointToPDFPoint(points[1])};
    pdfAP()->SetLine(p);
}
