/*
 * Converts between platform Bezier paths and the engine's flat lists of typed points. pdfObject
 * wraps a platform path as such a list, and bezierPath rebuilds a path from one. The methods
 * bound, transform and clone need a full engine path: over items made by pdfObject their cast
 * fails, and they answer an empty rectangle, false and null.
 */
#include "GXPDFPath.h"

#include "common/GXPDFCommon.h"
#include "GXPDFPathImp.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFPath> GXPDFPath::pdfObject(const cocoa::BezierPath &path)
{
    auto items = nsVellum::Ref<nsVellum::GXPDFPathImp>::adopt(new nsVellum::GXPDFPathImp(path));
    return std::make_shared<GXPDFPath>(items.get());
}

cocoa::BezierPath GXPDFPath::bezierPath() const
{
    cocoa::BezierPath out;
    nsVellum::IPDFPathItems *items = pathItems();
    if (!items)
        return out;
    const uint32_t n = items->Count();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t type = items->GetPointType(i);
        const QPointF p = GXPDFCommon::convertPDFPointToNSPoint(items->GetPoint(i));
        if (type == nsVellum::PDFPointLine) {
            out.lineTo(p);
        } else if (type == nsVellum::PDFPointCurve && i + 2 < n) {
            // A curve fills three entries, first control point, second control point and end
            // point, whereas curveTo wants the end point first. A curve cut short by the end of
            // the list matches no branch and is dropped.
            out.curveTo(GXPDFCommon::convertPDFPointToNSPoint(items->GetPoint(i + 2)), p,
                        GXPDFCommon::convertPDFPointToNSPoint(items->GetPoint(i + 1)));
            // Two entries are skipped here and the loop's own step passes the third.
            i += 2;
        } else if (type == nsVellum::PDFPointMove) {
            out.moveTo(p);
        } else if (type & 1) {
            // Close is the odd type, 3, while line, curve and move are 2, 4 and 6; its point is
            // not used.
            out.closePath();
        }
    }
    return out;
}

QRectF GXPDFPath::bound(const QTransform &matrix) const
{
    auto *path = dynamic_cast<nsVellum::IPDFPath *>(pathItems());
    return path ? GXPDFCommon::convertPDFRectToNSRect(path->GetBound(GXPDFCommon::convertNSTransformToPDFMatrix(matrix)))
                : QRectF();
}

bool GXPDFPath::transform(const QTransform &matrix)
{
    auto *path = dynamic_cast<nsVellum::IPDFPath *>(pathItems());
    return path && path->Transform(GXPDFCommon::convertNSTransformToPDFMatrix(matrix));
}

std::shared_ptr<GXPDFPath> GXPDFPath::clone() const
{
    auto *path = dynamic_cast<nsVellum::IPDFPath *>(pathItems());
    auto copy = nsVellum::Ref<nsVellum::IPDFPath>::adopt(path ? path->Clone() : nullptr);
    return copy ? std::make_shared<GXPDFPath>(copy.get()) : nullptr;
}
