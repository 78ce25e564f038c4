// Stamps without an appearance, drawn from their description: outline fill
// and stroke, the picture, and further paths.

#include "GXPDFAnnotGraphic.h"

#include "GXPDFAnnotStampPicture.h"
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "content/GXPDFGraphics.h"
#include "resources/GXPDFImage.h"
#include "resources/GXPDFImageManager.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageAnnot.h"

#include <QImage>
#include <QPainterPath>

#include <optional>

namespace {
// A path of the description: a bezier path or a painter path.
std::optional<cocoa::BezierPath> pathOf(const QVariant &value)
{
    // The exact type is required on top of convertibility, so a value that could merely be
    // converted to a path is not taken for one.
    if (value.canConvert<cocoa::BezierPath>() && value.metaType() == QMetaType::fromType<cocoa::BezierPath>())
        return value.value<cocoa::BezierPath>();
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<cocoa::BezierPath>>()) {
        // A shared pointer can be stored and still be null; that counts as no path.
        if (auto path = value.value<std::shared_ptr<cocoa::BezierPath>>())
            return *path;
        return std::nullopt;
    }
    if (value.metaType() == QMetaType::fromType<QPainterPath>())
        return cocoa::BezierPath::fromQPainterPath(value.value<QPainterPath>());
    return std::nullopt;
}

QColor colorOf(const QVariant &value)
{
    // No conversion is tried: a colour name stored as a string gives an invalid colour, just as a
    // missing entry does.
    return value.metaType() == QMetaType::fromType<QColor>() ? value.value<QColor>() : QColor();
}

// Dash, cap and join of the path on the graphics.
void strokeStyle(GXPDFGraphics &graphics, const cocoa::BezierPath &path)
{
    QList<double> dash = path.lineDash();
    if (!dash.isEmpty()) {
        // Longer patterns are cut to their first 100 entries, so one of 120 loses its last 20.
        if (dash.size() > 100)
            dash.resize(100);
        graphics.setLineDashPhase(dash, path.lineDashPhase());
    }
    const long cap = path.lineCapStyle();
    // PDF defines the cap and join styles 0 to 2. Any other number is left out and the graphics
    // keep the style they had.
    if (cap >= 0 && cap <= 2)
        graphics.setLineCapStyle(cap);
    const long join = path.lineJoinStyle();
    if (join >= 0 && join <= 2)
        graphics.setLineJoinStyle(join);
}
} // namespace

// The order is the stacking order: the fill lies at the bottom, then the border, the picture, and
// the further paths on top. Each step skips what the description lacks, so the result is true even
// for a stamp that draws nothing.
bool GXPDFAnnotGraphic::commitStampStream(GXPDFGraphics &graphics)
{
    drawStampFill(graphics);
    drawStampBorder(graphics);
    drawStampImage(graphics);
    drawStampPaths(graphics);
    return true;
}

QVariant GXPDFAnnotGraphic::stampValue(const QString &key) const
{
    // Without a description, or without the key, the value is an invalid QVariant, which pathOf
    // and colorOf treat as absent. The callers therefore need no check of their own.
    const auto &info = _annotItem->stampInfo();
    return info ? info->value(key) : QVariant();
}

void GXPDFAnnotGraphic::drawStampFill(GXPDFGraphics &graphics)
{
    const QColor fill = colorOf(stampValue(GXPDFGraphicFillColor));
    // The fill has no path of its own; it uses the one that drawStampBorder strokes.
    const auto path = pathOf(stampValue(GXPDFGraphicBorderPath));
    graphics.saveState();
    if (isColorPresent(fill) && path) {
        graphics.setFillColor(fill);
        graphics.drawPathPoints(GXPDFGraphics::FillMode, toStorage(*path));
    }
    graphics.restoreState();
}

void GXPDFAnnotGraphic::drawStampBorder(GXPDFGraphics &graphics)
{
    const QColor border = colorOf(stampValue(GXPDFGraphicBorderColor));
    const auto path = pathOf(stampValue(GXPDFGraphicBorderPath));
    graphics.saveState();
    if (path) {
        // The width is tested on the converted path, the same one that is stroked.
        const cocoa::BezierPath stored = toStorage(*path);
        // The path's own width decides only whether it is drawn.
        if (isColorPresent(border) && stored.lineWidth() > 0) {
            graphics.setStrokeColor(border);
            strokeStyle(graphics, stored);
            graphics.drawPathPoints(GXPDFGraphics::StrokeMode, stored);
        }
    }
    graphics.restoreState();
}

void GXPDFAnnotGraphic::drawStampImage(GXPDFGraphics &graphics)
{
    const QVariant value = stampValue(GXPDFGraphicImage);
    const QImage image = value.metaType() == QMetaType::fromType<QImage>() ? value.value<QImage>() : QImage();
    if (image.isNull())
        return;
    graphics.saveState();
    const QVariant rectValue = stampValue(GXPDFGraphicImageRect);
    // A missing rectangle leaves s empty, and its size of 0 by 0 goes on to planesOfSize.
    const QRectF s = rectValue.canConvert<QRectF>() && rectValue.isValid() ? toStorage(rectValue.toRectF()) : QRectF();
    // The pixels are turned by the page's rotation before they are split, so colour and alpha
    // planes come from the same turned picture and stay aligned.
    const QImage turned = rotateImageRotate(image, page() ? page()->rotate() : 0);
    const auto planes = GXPDFAnnotStampPicture::planesOfSize(turned, s.size());
    if (!planes.isNull()) {
        // A PDF image holds no alpha among its colour samples. Transparency goes into a separate
        // grey image of the same size, attached as the soft mask.
        auto mask = pdfImageSizeKindColorSpace(planes.alpha, planes.size, nsVellum::PDFImageRaw,
                                               nsVellum::PDFImageGray);
        auto picture = pdfImageSizeKindColorSpace(planes.color, planes.size, nsVellum::PDFImageRaw,
                                                  nsVellum::PDFImageRGB);
        if (picture) {
            // The picture is still drawn if the mask could not be made, but then without its
            // transparency. The mask has to be attached before the picture is drawn.
            if (mask)
                picture->setSoftMask(mask);
            graphics.drawImageRect(picture, s);
        }
    }
    graphics.restoreState();
}

void GXPDFAnnotGraphic::drawStampPaths(GXPDFGraphics &graphics)
{
    // A missing or unsuitable value becomes an empty list, and the loop does not run.
    const QVariantList entries = stampValue(GXPDFGraphicPathAndColorArray).toList();
    graphics.saveState();
    for (const QVariant &entry : entries) {
        // An entry that is not a map becomes an empty one, has no path and is skipped without
        // stopping the entries after it.
        const QVariantMap map = entry.toMap();
        const auto path = pathOf(map.value(GXPDFGraphicPath));
        if (!path)
            continue;
        const cocoa::BezierPath stored = toStorage(*path);
        const QColor fill = colorOf(map.value(GXPDFGraphicFillColor));
        const QColor stroke = colorOf(map.value(GXPDFGraphicBorderColor));
        // Fill and stroke are independent: an entry may have either, both or neither. The stroke
        // follows the fill so that it stays visible over it.
        if (isColorPresent(fill)) {
            graphics.setFillColor(fill);
            graphics.drawPathPoints(GXPDFGraphics::FillMode, stored);
        }
        if (isColorPresent(stroke)) {
            graphics.setStrokeColor(stroke);
            strokeStyle(graphics, stored);
            graphics.drawPathPoints(GXPDFGraphics::StrokeMode, stored);
        }
    }
    graphics.restoreState();
}

// The result is null when there is no image manager for the document, so callers must test it, as
// drawStampImage does for both mask and picture.
std::shared_ptr<GXPDFImage> GXPDFAnnotGraphic::pdfImageSizeKindColorSpace(const QByteArray &data, const QSizeF &size,
                                                                         long kind, long colorSpace)
{
    GXPDFDocument *document = page() ? page()->pdfDocument() : nullptr;
    auto images = GXPDFImageManager::pdfObject(document);
    return images ? images->pdfImageSizeKindColorSpace(data, size, kind, colorSpace) : nullptr;
}

QImage GXPDFAnnotGraphic::rotateImageRotate(const QImage &image, double degrees)
{
    return GXPDFAnnotStampPicture::rotateImage(image, degrees);
}

QImage GXPDFAnnotGraphic::transformImageTransform(const QImage &image, const QTransform *transform)
{
    return GXPDFAnnotStampPicture::transformImage(image, transform);
}

// Turns about the centre of the rectangle, which stays in place. QTransform products apply from
// left to right: move the centre to the origin, rotate, move back. For a 40 by 20 rectangle at
// (10, 20) the centre is (30, 30), and a page rotation of 90 takes the corner (10, 20) to (40,
// 10).
QTransform GXPDFAnnotGraphic::matrixForDrawStampImage(const QRectF &rect)
{
    const QPointF c = rect.center();
    return QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(page() ? page()->rotate() : 0)
        * QTransform::fromTranslate(c.x(), c.y());
}
