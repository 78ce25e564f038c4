// Free text, callouts and typewriter text: the box, the callout's leader with
// its head, and the text written cluster by cluster at the positions the text
// layout gives, turned by the page's and the annotation's rotations.

#include "GXPDFAnnotGraphic.h"

#include "GXPDFAnnotTextLayout.h"
#include "common/GXPDFCommon.h"
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "font/GXPDFExternalFont.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFFontManager.h"
#include "content/GXPDFGraphics.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageAnnot.h"

#include <cmath>

namespace {
// The remainder keeps the sign, so negative angles match no case.
int remainder360(int degrees)
{
    // 450 gives 90 and 360 gives 0, but -90 stays -90.
    return degrees % 360;
}
} // namespace

bool GXPDFAnnotGraphic::commitFreeTextPlainStream(GXPDFGraphics &graphics)
{
    setGraphicsRegion(graphics);
    setGraphicsTransform(graphics);
    // Each result is stored before they are combined, so a fill that reports false doesn't keep
    // the border and text from being drawn.
    const bool filled = drawFill(graphics);
    const bool bordered = drawBezierPath(graphics);
    const bool text = drawFreeText(graphics);
    return filled && bordered && text;
}

bool GXPDFAnnotGraphic::commitFreeTextCalloutStream(GXPDFGraphics &graphics)
{
    // Box and leader go first, so that the text is painted over the fill.
    drawCalloutPath(graphics);
    drawCalloutText(graphics);
    return true;
}

bool GXPDFAnnotGraphic::commitFreeTextWriterStream(GXPDFGraphics &graphics)
{
    drawWriterText(graphics);
    return true;
}

bool GXPDFAnnotGraphic::drawFreeText(GXPDFGraphics &graphics)
{
    const QRectF rect = _annotItem->rect();
    // The inset is 10 units at the document's scale plus the whole border: scale 1.5 and border 2
    // give 17 on each side.
    const double m = 10 * documentScale() + _annotItem->borderWidth();
    const QRectF box = rect.adjusted(m, m, -m, -m);
    graphics.saveState();
    // Clipping comes before the matrix, so the clip area stays where the box is and only the text
    // is turned.
    graphics.clipRectangle(toStorage(box));
    graphics.modifyCTM(matrixForDrawText(rect));
    drawTextRect(graphics, box);
    graphics.restoreState();
    return true;
}

void GXPDFAnnotGraphic::drawCalloutPath(GXPDFGraphics &graphics)
{
    const double borderWidth = _annotItem->borderWidth();
    // The border width is in display units: 3 at scale 1.5 is written as 2. Zero or less becomes
    // 1, so a callout with a border colour still gets a line.
    double width = borderWidth / documentScale();
    graphics.saveState();
    if (width <= 0)
        width = 1;
    // Without a pattern the dash list stays empty, which PDF draws as a solid line.
    if (_annotItem->borderStyle() == 1) {
        QList<double> dash;
        if (const auto pattern = _annotItem->dashPattern())
            for (float entry : *pattern)
                dash.append(entry);
        graphics.setLineDashPhase(dash, _annotItem->dashOffset());
    }

    const QList<QPointF> points = _annotItem->calloutPoints();
    const QRectF box = _annotItem->calloutTextRect();
    cocoa::BezierPath path;
    path.setLineWidth(borderWidth);
    // With fewer than three points there is no leader or head, only the box.
    if (points.size() >= 3) {
        path.moveTo(points[0]);
        path.lineTo(points[1]);
        path.lineTo(points[2]);
        // Head length from the border width in display units.
        setBezierPathEndCapStyle(path, _annotItem->calloutEndStyle());
    }
    // The box is added after the end cap call, so that call works on a path holding just the
    // leader.
    path.appendPath(cocoa::BezierPath::fromRect(box));

    graphics.setLineJoinStyle(cocoa::BezierPath::RoundJoin);
    graphics.setLineCapStyle(cocoa::BezierPath::ButtCap);
    graphics.setLineWidth(width);
    const QColor fill = _annotItem->fillColor();
    // Filled before the stroke, as the inner half of the border lies over the box and would be
    // covered otherwise.
    if (isColorPresent(fill)) {
        graphics.setFillColor(fill);
        graphics.fillRectangle(toStorage(box)); // the box only, never the head
    }
    const QColor border = _annotItem->borderColor();
    if (isColorPresent(border)) {
        graphics.setStrokeColor(border);
        graphics.drawPathPoints(GXPDFGraphics::StrokeMode, toStorage(path));
    }
    graphics.restoreState();
}

void GXPDFAnnotGraphic::drawCalloutText(GXPDFGraphics &graphics)
{
    const double b = _annotItem->borderWidth();
    // A stroke is centred on the box's edge, so half of it reaches inwards: a border of 4 takes 2
    // off each side.
    const QRectF box = _annotItem->calloutTextRect().adjusted(b / 2, b / 2, -b / 2, -b / 2);
    graphics.saveState();
    graphics.clipRectangle(toStorage(box));
    graphics.modifyCTM(matrixForDrawText(box));
    drawTextRect(graphics, box);
    graphics.restoreState();
}

void GXPDFAnnotGraphic::drawWriterText(GXPDFGraphics &graphics)
{
    // Not clipped: typewriter text runs on past its rectangle.
    const QRectF rect = _annotItem->rect();
    graphics.saveState();
    graphics.modifyCTM(matrixForDrawText(rect));
    drawTextRect(graphics, rect);
    graphics.restoreState();
}

// Moves the rectangle's storage origin to zero, turns by the annotation's angle and shifts the
// result back onto the rectangle. Take an 80 by 20 rectangle at (100, 200), annotation 90, page 0.
// drawTextRect() lays the text out 20 wide and 80 high, covering x 100 to 120 and y 140 to 220.
// The turn gives x -20 to 60 and y 0 to 20, and the shift by (120, 200) lands on 100 to 180 and
// 200 to 220.
QTransform GXPDFAnnotGraphic::matrixForDrawText(const QRectF &rect)
{
    const QRectF s = toStorage(rect);
    const double x = s.x(), y = s.y(), w = s.width(), h = s.height();
    const int a = remainder360(_annotItem->rotate());
    const int p = remainder360(page() ? page()->rotate() : 0);
    QPointF final;
    switch (a) {
    case 90:
        switch (p) {
        case 0: final = {x + h, y}; break;
        case 90: final = {x + w, y}; break;
        case 180: final = {x + w, y + h - w}; break;
        case 270: final = {x + h, y + h - w}; break;
        default: break;
        }
        break;
    case 180: final = {x + w, y + h}; break;
    case 270:
        switch (p) {
        case 0: final = {x + w - h, y + h}; break;
        case 90: final = {x, y + h}; break;
        case 180: final = {x, y + w}; break;
        case 270: final = {x + w - h, y + w}; break;
        default: break;
        }
        break;
    default:
        // Angle 0, and angles without a case above, leave the text unturned.
        return QTransform();
    }
    // QTransform composes left to right: the first named is applied first.
    return QTransform::fromTranslate(-x, -y) * QTransform().rotate(a) * QTransform::fromTranslate(final.x(), final.y());
}

void GXPDFAnnotGraphic::drawTextRect(GXPDFGraphics &graphics, const QRectF &rect)
{
    const double scale = documentScale();
    const GXPDFPageAnnot::TextStyle style = _annotItem->textStyle();
    const double fontSize = style.fontSize;
    // Measured at display scale but written at the plain size: 12 at scale 1.5 is laid out as 18,
    // and drawSize stays 12.
    const QFont font = GXPDFAnnotTextLayout::fontNamed(style.fontName, fontSize * scale);
    const QColor color = style.fontColor;
    const QString contents = _annotItem->contents();
    if (!isColorPresent(color) || contents.isEmpty())
        return;

    TextWalk walk;
    walk.rect = rect;
    walk.pageRotation = page() ? page()->rotate() : 0;
    walk.toStorage = GXPDFCommon::transform_Display_To_Storage(page());
    // Adding 360 lifts a negative remainder: page 0 with annotation 90 gives -90, then 270. At 90
    // and 270 the text runs along the rectangle's height, so the sides of the layout box swap.
    const int d = ((walk.pageRotation - _annotItem->rotate()) % 360 + 360) % 360;
    if (d == 90 || d == 270) {
        walk.box = QSizeF(rect.height(), rect.width());
        walk.lineStep = GXPDFAnnotTextLayout::capHeight(font) * 0.5;
    } else {
        walk.box = rect.size();
    }
    walk.engineFont = engineFontFor(font);
    walk.drawSize = fontSize;
    // Font metrics count in thousandths of the size: a descent of 212 at size 12 lifts the
    // baseline by 2.544.
    walk.lift = fontSize * descentOf(walk.engineFont) / 1000;

    const GXPDFAnnotTextLayout layout(contents, font, walk.box.width());
    graphics.saveState();
    graphics.setFillColor(color);
    // textPosition() carries both values from one cluster to the next, so the clusters have to be
    // visited in layout order.
    int line = 0;
    std::optional<double> lastY;
    for (const auto &cluster : layout.clusters()) {
        if (cluster.isLineBreak)
            continue;
        const QPointF at = textPosition(walk, cluster.rect, &line, &lastY);
        graphics.drawAnyStringSizePositionContentEmbedded(walk.engineFont, walk.drawSize, at, cluster.text, false);
    }
    graphics.restoreState();
}

QPointF GXPDFAnnotGraphic::textPosition(const TextWalk &walk, const QRectF &r, int *line,
                                        std::optional<double> *lastY) const
{
    // Before the first glyph the previous y counts as 0.
    if (r.y() != lastY->value_or(0))
        ++*line;
    *lastY = r.y();
    const double step = r.height() + *line * walk.lineStep;
    const int p = walk.pageRotation % 360;
    // Turned with the page, then shifted back into the box. On a page at 90, (30, 10) maps to
    // (-10, 30); with box height 100 and step 14 it ends at (76, 30).
    QPointF v = QTransform().rotate(p).map(QPointF(r.x(), r.y()));
    switch (p) {
    case 0: v.ry() += step; break;
    case 90: v.rx() += walk.box.height() - step; break;
    case 180:
        v.rx() += walk.box.width();
        v.ry() += walk.box.height() - step;
        break;
    case 270:
        v.rx() += step;
        v.ry() += walk.box.width();
        break;
    default: break;
    }
    QPointF s = walk.toStorage.map(v + walk.rect.topLeft());
    // The lift comes from the unscaled font size, so it is added after the mapping to storage
    // space.
    s.ry() += walk.lift;
    return s;
}

std::shared_ptr<GXPDFFont> GXPDFAnnotGraphic::engineFontFor(const QFont &font) const
{
    GXPDFDocument *document = page() ? page()->pdfDocument() : nullptr;
    auto fonts = GXPDFFontManager::pdfObject(document);
    // Only the family name is looked up; the size reaches the stream separately as drawSize.
    return fonts ? fonts->fontWithNSFont(font.family()) : nullptr;
}

double GXPDFAnnotGraphic::descentOf(const std::shared_ptr<GXPDFFont> &font)
{
    auto external = font ? font->externalFont() : nullptr;
    // The absolute value lets descents stored as negative numbers lift the text too. Without an
    // external font the lift is 0.
    return external ? std::abs(double(external->descent())) : 0;
}
