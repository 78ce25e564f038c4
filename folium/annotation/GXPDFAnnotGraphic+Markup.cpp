// Note icons and text markup: highlight, underline and strike-out, with
// vertical lines on vertically written text.

#include "GXPDFAnnotGraphic.h"

#include "content/GXPDFGraphics.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageAnnot.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraph.h"
#include "geometry/GXPDFQuadrangle.h"

#include <vellum/Layout.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// A rectangle without positive width and height counts as 0, so the intersection of two rectangles
// that do not meet gives 0 and not a product of meaningless sizes.
double area(const QRectF &r) { return r.isValid() ? r.width() * r.height() : 0.0; }
} // namespace

bool GXPDFAnnotGraphic::commitCommentStream(GXPDFGraphics &graphics)
{
    setGraphicsRegion(graphics);
    setGraphicsTransform(graphics);
    return drawCommonAnnot(graphics);
}

bool GXPDFAnnotGraphic::drawCommonAnnot(GXPDFGraphics &graphics)
{
    // The inset of 1 on each side keeps the bubble within the annotation's rectangle. A rectangle
    // at the origin of 42 by 42 leaves x = 1, y = 1, w = h = 40: the body ends at y = 31, the
    // tail's tip is at (31, 41), and the text lines run from x = 9 to 33 at y = 11 and y = 21.
    const QRectF r = _annotItem->rect().adjusted(1, 1, -1, -1);
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // A speech bubble whose tail points down in display space, with two text lines.
    cocoa::BezierPath bubble;
    bubble.moveTo({x, y});
    bubble.lineTo({x + w, y});
    bubble.lineTo({x + w, y + 0.75 * h});
    bubble.lineTo({x + 0.75 * w, y + 0.75 * h});
    bubble.lineTo({x + 0.75 * w, y + h});
    bubble.lineTo({x + 0.5 * w, y + 0.75 * h});
    bubble.lineTo({x, y + 0.75 * h});
    bubble.closePath();
    // The text lines are subpaths of the same path. They enclose no area, so the fill leaves them
    // out and the stroke alone makes them visible.
    bubble.moveTo({x + 0.2 * w, y + 0.25 * h});
    bubble.lineTo({x + 0.8 * w, y + 0.25 * h});
    bubble.moveTo({x + 0.2 * w, y + 0.5 * h});
    bubble.lineTo({x + 0.8 * w, y + 0.5 * h});
    bubble.closePath();

    const cocoa::BezierPath stored = toStorage(bubble);
    graphics.setLineWidth(1);
    graphics.setFillColor(_annotItem->color());
    // The fill goes first: drawn after the stroke it would cover the inner half of the outline and
    // both text lines.
    graphics.drawPathPoints(GXPDFGraphics::FillMode, stored);
    graphics.setStrokeColor(Qt::gray);
    graphics.drawPathPoints(GXPDFGraphics::StrokeMode, stored);
    return true;
}

bool GXPDFAnnotGraphic::commitTextMarkupStream(GXPDFGraphics &graphics)
{
    setGraphicsRegion(graphics);
    setGraphicsTransform(graphics);
    return drawTextMarkAnnot(graphics);
}

bool GXPDFAnnotGraphic::drawTextMarkAnnot(GXPDFGraphics &graphics)
{
    // A kind other than these three draws nothing, and the caller still gets true.
    switch (_annotItem->kind()) {
    case GXPDFPageAnnotKindHighlight: drawHightLightTextMark(graphics); break;
    case GXPDFPageAnnotKindUnderline: drawUnderlineTextMark(graphics); break;
    case GXPDFPageAnnotKindStrikeOut: drawStrikeOutTextMark(graphics); break;
    default: break;
    }
    return true;
}

void GXPDFAnnotGraphic::drawHightLightTextMark(GXPDFGraphics &graphics)
{
    const QColor color = _annotItem->color();
    // A highlight without a valid colour falls back to yellow, while underline and strike-out draw
    // nothing when their colour is absent.
    graphics.setFillColor(color.isValid() ? color : QColor(Qt::yellow));
    // An opaque fill would hide the text it marks.
    graphics.setBlendMultiply();
    for (const QRectF &rect : getRectsFromPoints(_annotItem->annotPoints()))
        graphics.fillRectangle(toStorage(rect));
}

namespace {
// through: the line runs through the middle of each rectangle, else along
// the lower edge in storage space (the right edge for vertical text).
void drawMarkLines(GXPDFAnnotGraphic &generator, GXPDFGraphics &graphics, const QColor &color, double width,
                   const QList<QRectF> &rects, const std::function<QRectF(const QRectF &)> &toStorage, bool through)
{
    graphics.setLineWidth(width);
    graphics.setStrokeColor(color);
    for (const QRectF &rect : rects) {
        // The line is placed in storage space, where y grows upwards and s.y() is the lower edge.
        // With s at (100, 700) and 50 by 12, an underline runs from x = 100 to 150 at y = 700 and
        // a strike-out at y = 706.
        const QRectF s = toStorage(rect);
        const double x = s.x(), y = s.y(), w = s.width(), h = s.height();
        // The test takes the unconverted display rectangle, because it is compared with the page's
        // text layout. Passing s here would look up the wrong paragraphs.
        if (generator.isVerticalWriting(rect)) {
            const double lx = through ? x + w / 2 : x + w;
            graphics.drawLineTo({lx, y}, {lx, y + h});
        } else {
            const double ly = through ? y + h / 2 : y;
            graphics.drawLineTo({x, ly}, {x + w, ly});
        }
    }
}
} // namespace

void GXPDFAnnotGraphic::drawUnderlineTextMark(GXPDFGraphics &graphics)
{
    const QColor color = _annotItem->color();
    // Leaving here also saves the text analysis that drawMarkLines may start for each rectangle.
    if (!isColorPresent(color))
        return;
    drawMarkLines(*this, graphics, color, documentScale(), getRectsFromPoints(_annotItem->annotPoints()),
                  [this](const QRectF &r) { return toStorage(r); }, false);
}

void GXPDFAnnotGraphic::drawStrikeOutTextMark(GXPDFGraphics &graphics)
{
    const QColor color = _annotItem->color();
    if (!isColorPresent(color))
        return;
    drawMarkLines(*this, graphics, color, documentScale(), getRectsFromPoints(_annotItem->annotPoints()),
                  [this](const QRectF &r) { return toStorage(r); }, true);
}

// Each group of points becomes its upright bounding box, whatever the order of its points: (10,
// 20), (60, 20), (10, 32), (60, 32) gives a box at (10, 20) of 50 by 12. Groups that are empty or
// hold another type are skipped, so the result can be shorter than the input and its indexes need
// not match.
QList<QRectF> GXPDFAnnotGraphic::getRectsFromPoints(const QVariantList &points)
{
    QList<QRectF> rects;
    for (const QVariant &group : points) {
        const auto list = group.value<QList<QPointF>>();
        if (list.isEmpty())
            continue;
        // Both corners start from the first point; starting from (0, 0) would stretch the box to
        // the origin.
        QPointF low = list.first(), high = list.first();
        for (const QPointF &p : list) {
            low = {std::min(low.x(), p.x()), std::min(low.y(), p.y())};
            high = {std::max(high.x(), p.x()), std::max(high.y(), p.y())};
        }
        rects.append(rectWithPointsPointB(low, high));
    }
    return rects;
}

// The two points may be any opposite corners in either order, and the result has no negative size.
QRectF GXPDFAnnotGraphic::rectWithPointsPointB(const QPointF &pointA, const QPointF &pointB)
{
    return QRectF(std::min(pointA.x(), pointB.x()), std::min(pointA.y(), pointB.y()),
                  std::abs(pointA.x() - pointB.x()), std::abs(pointA.y() - pointB.y()));
}

bool GXPDFAnnotGraphic::isVerticalWriting(const QRectF &rect)
{
    const auto &pdfPage = _annotItem->pdfPage();
    if (!pdfPage)
        return false;
    // Analysing the page's text costs far more than drawing the mark: only
    // a page with vertical fonts needs it.
    if (!m_pageMayWriteVertically)
        m_pageMayWriteVertically =
            pdfPage->pdfPageObject() && nsVellum::PdfPageMayWriteVertically(pdfPage->pdfPageObject());
    if (!*m_pageMayWriteVertically)
        return false;
    auto layout = pdfPage->textLayout();
    if (!layout)
        return false;
    std::shared_ptr<GXPDFParagraph> chosen;
    double best = 0;
    for (const auto &paragraph : layout->paragraphsfromTo(rect.topLeft(), rect.bottomRight())) {
        auto bound = paragraph ? paragraph->bound() : nullptr;
        const double overlap = bound ? area(bound->rect().intersected(rect)) : 0.0;
        // The paragraph with the largest overlap decides, and a tie keeps the earlier one:
        // overlaps of 0, 120 and 80 pick the second. The first candidate is taken even with no
        // overlap, so a rectangle that just misses its text still gets an answer.
        if (!chosen || overlap > best) {
            chosen = paragraph;
            best = overlap;
        }
    }
    return chosen && chosen->IsVerticalWriting();
}

// Reads the rotation from which point of the first group lies furthest right and down, so unlike
// getRectsFromPoints it depends on the order of the points. For (10, 20), (10, 32), (60, 32), (60,
// 20) the third point wins and the result is 0; a group starting at (60, 32) gives 180.
int GXPDFAnnotGraphic::getRotateFromPoints(const QVariantList &points)
{
    if (points.isEmpty())
        return 0;
    const auto list = points.first().value<QList<QPointF>>();
    QPointF best(0, 0);
    int position = 0;
    for (int i = 0; i < list.size(); ++i) {
        // A point must reach the running best in both coordinates to replace it. If no point
        // reaches (0, 0), position stays 0 and the default case returns 0.
        if (list[i].x() >= best.x() && list[i].y() >= best.y()) {
            best = list[i];
            position = i + 1;
        }
    }
    switch (position) {
    case 1: return 180;
    case 2: return 90;
    case 3: return 0;
    case 4: return 270;
    default: return 0;
    }
}
