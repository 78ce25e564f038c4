#pragma once
// The drawing context through which new content is written into a page or a
// form XObject: each call becomes one call of the engine's content writer,
// with platform values turned into the engine's single-precision ones. It
// keeps no state of its own.

#include "core/GXPDFObject.h"

#include "graphics/BezierPath.h"

#include <vellum/Content.h>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariant>

#include <memory>
#include <optional>

class GXPDFFont;
class GXPDFForm;
class GXPDFImage;

class GXPDFGraphics : public GXPDFObject {
public:
    explicit GXPDFGraphics(nsVellum::IPDFGraphics *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFGraphics *graphics() const { return pdfObjectAs<nsVellum::IPDFGraphics>(); }

    bool clear();
    bool saveState();
    bool restoreState();
    // No transform passes six zeros.
    bool modifyCTM(const std::optional<QTransform> &transform);
    bool clipRectangle(const QRectF &rect);
    bool clipPath(const cocoa::BezierPath &path);
    enum : long { StrokeMode = 1, FillMode = 2 };
    // mode: StrokeMode or FillMode.
    bool drawPathPoints(long mode, const cocoa::BezierPath &path);
    bool drawLineTo(const QPointF &from, const QPointF &to);
    bool drawRectangle(const QRectF &rect);
    bool fillRectangle(const QRectF &rect);
    bool drawImageRect(const std::shared_ptr<GXPDFImage> &image, const QRectF &rect);
    bool drawFormMatrix(const std::shared_ptr<GXPDFForm> &form, const std::optional<QTransform> &matrix);
    bool drawAnyStringSizePositionContentEmbedded(const std::shared_ptr<GXPDFFont> &font, double size,
                                                  const QPointF &position, const QString &text, bool embedded);
    // The text encoded in the font's own codes first.
    bool drawStringSizePositionContent(const std::shared_ptr<GXPDFFont> &font, double size,
                                       const QPointF &position, const QString &text);
    // Red, green and blue of the colour's device RGB form; its alpha is not passed.
    bool setFillColor(const QColor &color);
    bool setStrokeColor(const QColor &color);
    bool setAlphaStrokeAlpha(double fillAlpha, double strokeAlpha);
    // Marks drawn after this multiply with what lies under them.
    bool setBlendMultiply();
    bool setLineWidth(double width);
    bool setLineMiterLimit(double limit);
    bool setLineCapStyle(long cap);
    bool setLineJoinStyle(long join);
    // No array answers false without reaching the engine; an empty one is a solid line.
    bool setLineDashPhase(const std::optional<QList<double>> &dash, double phase);
    bool markedContentBegin(const QString &tag);
    bool markedContentEnd();
    bool markedWatermarkContentBegin();
    bool markedBackgroundContentBegin();
    bool markedBatesNumberContentBegin();
    bool markedHeaderContentBegin();
    bool markedFooterContentBegin();
    bool markedWaisterContentBegin();
    // Nothing reaches the engine: always false.
    bool markedContentBeginWithPropertyProperty(const QVariant &tag, const QVariant &property);
    bool flush();

private:
    bool color(bool stroke, const QColor &color);
};
