#pragma once
// The content callback of a redaction: image pixels under the clip take the
// mark's overlay colour (or become transparent), filled figures lose the
// clipped region, stroked lines lose the pieces whose ink meets it.

#include <vellum/Content.h>
#include <vellum/Document.h>
#include <vellum/DocPage.h>
#include <vellum/Redaction.h>
#include <vellum/Ref.h>

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace nsVellum {

class GXPDFRedactDelegateImp final : public CPdfUnknown<IPDFRedactContentsDel> {
public:
    // Holds a reference to each.
    GXPDFRedactDelegateImp(IPDFDocument *document, IPDFDocPage *page);

    // False when the image cannot be read, rebuilt or replaced (it then
    // keeps its pixels).
    bool ProcessImage(PDFRectF &clip, IPDFColor *color, IPDFContentImage *image) override;
    // False when the path cannot be read or replaced.
    bool ProcessPath(PDFRectF &clip, IPDFContentPath *path) override;

    bool ProcessFillPath(const PDFRectF &clip, IPDFContentPath *path);
    bool ProcessStrokePath(const PDFRectF &clip, IPDFContentPath *path);

    // The segment of length |width| across a -> b through their midpoint.
    static QLineF normalLine(double width, const QPointF &a, const QPointF &b);
    // Whether the segment a -> b meets the area (its ends, then unit steps).
    static bool isLineThroughPath(const QPolygonF &area, const QPointF &a, const QPointF &b);
    // Control points of the part of the cubic between parameters a and b.
    static std::vector<QPointF> originalSplitBezier(const QPointF points[4], double a, double b);
    // The flattened cubic: samples at steps of one over the control
    // polygon's length, ending at its end point.
    static std::vector<QPointF> bezierPoints(const QPointF &p0, const QPointF &c1, const QPointF &c2,
                                             const QPointF &p3);

private:
    ~GXPDFRedactDelegateImp() override = default;
    bool processStencil(IPDFContentImage *object, IPDFImage *image, const QPainterPath &area);
    // A fill-and-stroke object becomes a fill and a stroke just above it.
    bool splitFillStroke(const PDFRectF &clip, IPDFContentPath *path);
    Ref<IPDFDocument> m_document;
    Ref<IPDFDocPage> m_page;
};

} // namespace nsVellum
