// Rectangles and point lists of a page annotation, in display space.

#include "GXPDFPageAnnot.h"

#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"

#include <vellum/Ref.h>

#include <cmath>

// Falls back to 1.0 while the annotation has no page or its page has no document.
double GXPDFPageAnnot::displayScale() const
{
    return pdfPage() && pdfPage()->pdfDocument() ? pdfPage()->pdfDocument()->scale() : 1.0;
}

// The four converters below take the page for their conversion, so what they give depends on the
// page this annotation is on.
QRectF GXPDFPageAnnot::toDisplay(const QRectF &storage) const
{
    return GXPDFCommon::transformRect_Storage_To_Display(storage, pdfPage().get());
}

QRectF GXPDFPageAnnot::toStorage(const QRectF &display) const
{
    return GXPDFCommon::transformRect_Display_To_Storage(display, pdfPage().get());
}

QList<QPointF> GXPDFPageAnnot::pointsToDisplay(const QList<QPointF> &points) const
{
    return GXPDFCommon::transformPoints_Storage_To_Display(points, pdfPage().get());
}

QList<QPointF> GXPDFPageAnnot::pointsToStorage(const QList<QPointF> &points) const
{
    return GXPDFCommon::transformPoints_Display_To_Storage(points, pdfPage().get());
}

// The corners run row by row, not around the outline: x 10, y 20, width 30, height 5 gives
// (10,20), (40,20), (10,25), (40,25). Code that draws them as a closed path in this order would
// cross itself.
QList<QPointF> GXPDFPageAnnot::getPointsFromRect(const QRectF &rect)
{
    return {rect.topLeft(), QPointF(rect.x() + rect.width(), rect.y()), QPointF(rect.x(), rect.y() + rect.height()),
            QPointF(rect.x() + rect.width(), rect.y() + rect.height())};
}

QList<QList<QPointF>> GXPDFPageAnnot::quadsFromStorage(const QList<QPointF> &points) const
{
    const QList<QPointF> shown = pointsToDisplay(points);
    QList<QList<QPointF>> out;
    // Takes complete groups of four only: ten points give quads from indexes 0 and 4, and the last
    // two are dropped. Each group is reduced to its rectangle, so a slanted quad does not keep its
    // slant.
    for (qsizetype i = 0; i + 4 <= shown.size(); i += 4)
        out.append(GXPDFCommon::pointsFromRect(GXPDFCommon::rectFromPoints(shown.mid(i, 4))));
    return out;
}

QList<QPointF> GXPDFPageAnnot::quadsToStorage(const QList<QList<QPointF>> &quads) const
{
    QList<QPointF> flat;
    // The reverse of quadsFromStorage: each quad becomes its rectangle's four corners, so two
    // quads give a flat list of eight points.
    for (const QList<QPointF> &quad : quads)
        flat.append(pointsToStorage(getPointsFromRect(GXPDFCommon::rectFromPoints(quad))));
    return flat;
}

QRectF GXPDFPageAnnot::rect()
{
    // While m_held is set, its rectangle answers in place of the appearance's. It is in storage
    // space like the other, so both take the same conversion.
    if (m_held)
        return toDisplay(m_held->rect);
    auto ap = annotAP();
    return toDisplay(ap ? ap->rect() : QRectF());
}

void GXPDFPageAnnot::setRect(const QRectF &rect)
{
    // The old rectangle is read before the write and in display space, the space this setter
    // expects. The conversion to storage belongs inside the lambda; converting earlier would hand
    // setValue mixed spaces.
    setValue(&GXPDFPageAnnot::setRect, "setRect:", rect, this->rect(), {}, [&] {
        if (auto ap = annotAP())
            ap->setRect(toStorage(rect));
    });
}

QRectF GXPDFPageAnnot::popAnnotRect()
{
    auto p = popup();
    auto ap = p ? p->appearance() : nullptr;
    return toDisplay(ap ? ap->rect().normalized() : QRectF());
}

void GXPDFPageAnnot::setPopAnnotRect(const QRectF &rect)
{
    // The note's place and open flag live in the pop-up: an annotation
    // without one gets one, closed, so that the note can open at all.
    if (!popup() && pdfPageAnnot())
        if (auto made = nsVellum::Ref<nsVellum::IPDFAnnot>::adopt(pdfPageAnnot()->CreatePopup()))
            m_popup = std::make_shared<GXPDFAnnot>(made.get(), pdfPage());
    // The pop-up is made before this call because both the old value, read by popAnnotRect(), and
    // the lambda look it up again.
    setValue(&GXPDFPageAnnot::setPopAnnotRect, "setPopAnnotRect:", rect, popAnnotRect(), {.undo = false}, [&] {
        auto p = popup();
        if (auto ap = p ? p->appearance() : nullptr)
            ap->setRect(toStorage(rect));
    });
}

QRectF GXPDFPageAnnot::calloutTextRect()
{
    auto ap = annotAP();
    if (!ap)
        return toDisplay(QRectF());
    const QRectF r = ap->rect();
    // The margins inset the annotation's rectangle in storage space, where bottom is added to y. A
    // rectangle at (100,200) sized 150 by 60 with margins left 30, bottom 10, right 5, top 4 gives
    // a text box at (130,210) sized 115 by 46.
    const nsVellum::PDFRectF m = apRead<nsVellum::PDFRectF>([](GXPDFAP &a) { return a.margin(); });
    return toDisplay(QRectF(r.x() + m.left, r.y() + m.bottom, r.width() - std::fabs(m.left + m.right),
                            r.height() - std::fabs(m.bottom + m.top)));
}

void GXPDFPageAnnot::setCalloutTextRect(const QRectF &rect)
{
    // The text box is stored only as margins from the annotation's rectangle, so set that
    // rectangle first; while its size is zero this call does nothing.
    if (this->rect().size() == QSizeF(0, 0))
        return;
    setValue(&GXPDFPageAnnot::setCalloutTextRect, "setCalloutTextRect:", rect, calloutTextRect(), {.notify = false},
             [&] {
                 auto ap = annotAP();
                 if (!ap)
                     return;
                 const QRectF r = ap->rect();
                 const QRectF t = toStorage(rect);
                 nsVellum::PDFRectF m;
                 // The inverse of calloutTextRect(): with the rectangle (100,200) 150 by 60 and a
                 // text box (130,210) 115 by 46, left is 30, bottom 10, right 250 - 245 = 5 and
                 // top 260 - 256 = 4. Both rectangles must be in storage space here.
                 m.left = std::fabs(float(t.x() - r.x()));
                 m.bottom = std::fabs(float(t.y() - r.y()));
                 m.right = std::fabs(float((r.x() + r.width()) - (t.x() + t.width())));
                 m.top = std::fabs(float((r.y() + r.height()) - (t.y() + t.height())));
                 apWrite([&](GXPDFAP &a) { a.setMargin(m); });
             });
}

QPointF GXPDFPageAnnot::beginPoint()
{
    const auto line = apRead<std::array<QPointF, 2>>([](GXPDFAP &ap) { return ap.line(); });
    return GXPDFCommon::transformPoint_Storage_To_Display(line[0], pdfPage().get());
}

QPointF GXPDFPageAnnot::endPoint()
{
    const auto line = apRead<std::array<QPointF, 2>>([](GXPDFAP &ap) { return ap.line(); });
    return GXPDFCommon::transformPoint_Storage_To_Display(line[1], pdfPage().get());
}

void GXPDFPageAnnot::setBeginPoint(const QPointF &point)
{
    setValue(&GXPDFPageAnnot::setBeginPoint, "setBeginPoint:", point, beginPoint(), {.undo = false, .notify = false},
             [&] {
                 apWrite([&](GXPDFAP &ap) {
                     // The two ends are stored as one pair, so the pair is read, one end replaced
                     // and the whole written back; the other end stays as it was. No undo is
                     // recorded here; setAnnotPoints does that for both ends.
                     auto line = ap.line();
                     line[0] = GXPDFCommon::transformPoint_Display_To_Storage(point, pdfPage().get());
                     ap.setLine(line);
                 });
             });
}

void GXPDFPageAnnot::setEndPoint(const QPointF &point)
{
    setValue(&GXPDFPageAnnot::setEndPoint, "setEndPoint:", point, endPoint(), {.undo = false, .notify = false}, [&] {
        apWrite([&](GXPDFAP &ap) {
            auto line = ap.line();
            line[1] = GXPDFCommon::transformPoint_Display_To_Storage(point, pdfPage().get());
            ap.setLine(line);
        });
    });
}

QList<QPointF> GXPDFPageAnnot::verticles()
{
    return pointsToDisplay(apRead<QList<QPointF>>([](GXPDFAP &ap) { return ap.vertices(); }));
}

void GXPDFPageAnnot::setVerticles(const QList<QPointF> &points)
{
    // The new points also fill the old-value argument, so this call cannot restore the earlier
    // list. setAnnotPoints reads annotPoints() beforehand for that; setQuadPoints and setInkList
    // follow the same pattern.
    setValue(&GXPDFPageAnnot::setVerticles, "setVerticles:", points, points, {false, false, false},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setVertices(pointsToStorage(points)); }); });
}

QList<QList<QPointF>> GXPDFPageAnnot::quadPoints()
{
    return quadsFromStorage(apRead<QList<QPointF>>([](GXPDFAP &ap) { return ap.quadPoints(); }));
}

void GXPDFPageAnnot::setQuadPoints(const QList<QList<QPointF>> &quads)
{
    setValue(&GXPDFPageAnnot::setQuadPoints, "setQuadPoints:", quads, quads, {false, false, false},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setQuadPoints(quadsToStorage(quads)); }); });
}

QList<QPointF> GXPDFPageAnnot::calloutPoints()
{
    auto ap = annotAP();
    // Three points come back even without an appearance, which setCalloutPoints relies on when it
    // indexes the current ones.
    if (!ap)
        return {QPointF(), QPointF(), QPointF()};
    const auto stored = apRead<std::array<QPointF, 3>>([](GXPDFAP &a) { return a.callout(); });
    return pointsToDisplay({stored[0], stored[1], stored[2]});
}

void GXPDFPageAnnot::setCalloutPoints(const QList<QPointF> &points)
{
    if (points.size() < 3)
        return;
    // Stored reversed: the inverse hands the current points over reversed
    // too, so that undo stores them in their present order.
    const QList<QPointF> current = calloutPoints();
    // Given A, B, C the storage holds C, B, A, and calloutPoints() then returns C, B, A. Turned
    // round, the undo value is A, B, C, which this setter stores as C, B, A again.
    const QList<QPointF> undo{current[2], current[1], current[0]};
    setValueUndo(&GXPDFPageAnnot::setCalloutPoints, "setCalloutPoints:", false, undo, {.notify = false}, [&] {
        const QList<QPointF> s = pointsToStorage({points[2], points[1], points[0]});
        apWrite([&](GXPDFAP &ap) { ap.setCallout({s[0], s[1], s[2]}); });
    });
}

QList<QList<QPointF>> GXPDFPageAnnot::inkList()
{
    QList<QList<QPointF>> out;
    // Strokes are converted one at a time to keep their boundaries.
    for (const QList<QPointF> &stroke : apRead<QList<QList<QPointF>>>([](GXPDFAP &ap) { return ap.inkList(); }))
        out.append(pointsToDisplay(stroke));
    return out;
}

void GXPDFPageAnnot::setInkList(const QList<QList<QPointF>> &strokes)
{
    setValue(&GXPDFPageAnnot::setInkList, "setInkList:", strokes, strokes, {false, false, false}, [&] {
        QList<QList<QPointF>> stored;
        for (const QList<QPointF> &stroke : strokes)
            stored.append(pointsToStorage(stroke));
        apWrite([&](GXPDFAP &ap) { ap.setInkList(stored); });
    });
}

QVariantList GXPDFPageAnnot::annotPoints()
{
    // The element type depends on the kind: bare points for lines and polygons, a list of points
    // per element for markup, ink and redaction. setAnnotPoints unpacks by the same rule, so a
    // kind added to one switch needs the matching case in the other.
    QVariantList out;
    auto groups = [&](const QList<QList<QPointF>> &lists) {
        for (const QList<QPointF> &l : lists)
            out.append(QVariant::fromValue(l));
    };
    switch (kind()) {
    case GXPDFPageAnnotKindLine:
    case GXPDFPageAnnotKindArrow:
        out = {beginPoint(), endPoint()};
        break;
    case GXPDFPageAnnotKindPolygon:
    case GXPDFPageAnnotKindPolyLine:
    case GXPDFPageAnnotKindCloud:
        for (const QPointF &p : verticles())
            out.append(p);
        break;
    case GXPDFPageAnnotKindHighlight:
    case GXPDFPageAnnotKindUnderline:
    case GXPDFPageAnnotKindStrikeOut:
        groups(quadPoints());
        break;
    case GXPDFPageAnnotKindInk:
        groups(inkList());
        break;
    case GXPDFPageAnnotKindRedaction:
        groups(overlayQuadPoints());
        break;
    default: {
        // Other kinds are described by two opposite corners of their rectangle.
        const QRectF r = rect();
        out = {r.topLeft(), QPointF(r.x() + r.width(), r.y() + r.height())};
    }
    }
    return out;
}

void GXPDFPageAnnot::setAnnotPoints(const QVariantList &points)
{
    auto pointsOf = [&] {
        QList<QPointF> l;
        for (const QVariant &v : points)
            l.append(v.toPointF());
        return l;
    };
    auto groupsOf = [&] {
        QList<QList<QPointF>> l;
        for (const QVariant &v : points)
            l.append(v.value<QList<QPointF>>());
        return l;
    };
    beginUndoRedoGroup();
    // annotPoints() is evaluated as an argument, before the lambda overwrites anything, so the
    // undo value holds the earlier points.
    setValueUndo(&GXPDFPageAnnot::setAnnotPoints, "setAnnotPoints:", false, annotPoints(), {.notify = false}, [&] {
        switch (kind()) {
        case GXPDFPageAnnotKindLine:
        case GXPDFPageAnnotKindArrow:
            // The first and last points become the ends and those between are ignored; a single
            // point sets both ends alike. The check keeps first() and last() off an empty list.
            if (!points.isEmpty()) {
                setBeginPoint(points.first().toPointF());
                setEndPoint(points.last().toPointF());
            }
            break;
        case GXPDFPageAnnotKindPolygon:
        case GXPDFPageAnnotKindPolyLine:
        case GXPDFPageAnnotKindCloud:
            setVerticles(pointsOf());
            break;
        case GXPDFPageAnnotKindHighlight:
        case GXPDFPageAnnotKindUnderline:
        case GXPDFPageAnnotKindStrikeOut:
            setQuadPoints(groupsOf());
            break;
        case GXPDFPageAnnotKindInk:
            setInkList(groupsOf());
            break;
        case GXPDFPageAnnotKindRedaction:
            setOverlayQuadPoints(groupsOf());
            break;
        default:
            break;
        }
    });
    endUndoRedoGroup();
    // Notification is off in the call above, so the change is announced here, after the group is
    // closed and the points are written.
    notify("setAnnotPoints:");
}
