/*
 * Reads and writes the three points and the end style of a callout, converting between Qt points
 * and the engine's single-precision points. Each accessor states the kind requirement before it
 * touches the engine.
 */
#include "GXPDFAP.h"

#include "common/GXPDFCommon.h"

std::array<QPointF, 3> GXPDFAP::callout() const
{
    GXPDFAP_NEED("GXPDFAP+Callout.cpp", GXPDFAPKindCallout);
    nsVellum::TPDFPoint<float> p[3];
    // A failed read gives three points at (0, 0), which a caller cannot tell from a callout really
    // stored there.
    if (!pdfAP()->GetCallout(p))
        return {};
    return {GXPDFCommon::convertPDFPointToNSPoint(p[0]), GXPDFCommon::convertPDFPointToNSPoint(p[1]),
            GXPDFCommon::convertPDFPointToNSPoint(p[2])};
}

void GXPDFAP::setCallout(const std::array<QPointF, 3> &points)
{
    GXPDFAP_NEED("GXPDFAP+Callout.cpp", GXPDFAPKindCallout);
    const nsVellum::TPDFPoint<float> p[3] = {GXPDFCommon::convertNSPointToPDFPoint(points[0]),
                                             GXPDFCommon::convertNSPointToPDFPoint(points[1]),
                                             GXPDFCommon::convertNSPointToPDFPoint(points[2])};
    pdfAP()->SetCallout(p);
}

quint32 GXPDFAP::endStyle() const
{
    GXPDFAP_NEED("GXPDFAP+Callout.cpp", GXPDFAPKindCallout);
    return pdfAP()->GetEndStyle();
}

void GXPDFAP::setEndStyle(quint32 style)
{
    GXPDFAP_NEED("GXPDFAP+Callout.cpp", GXPDFAPKindCallout);
    pdfAP()->SetEndStyle(style);
}
