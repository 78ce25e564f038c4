#pragma once
// The geometry and drawing of one stamp: its size, the layout of its text
// lines, the border shapes, and the description a stamp annotation keeps to
// draw its appearance (vector paths, colours, the picture). Coordinates are
// top-down, the stamp's top-left corner at the frame's origin.

#include "graphics/BezierPath.h"
#include "MVCustomStampData.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

#include <memory>

class QPainter;

class MVStampGraphic {
public:
    // initWithCustomStampData:
    explicit MVStampGraphic(std::shared_ptr<MVCustomStampData> data);

    const std::shared_ptr<MVCustomStampData> &customStampData() const { return m_data; }
    QRectF stampFrame() const { return m_frame; }

    // Lays the text lines out for the size it answers.
    QSizeF stampSize();
    void calculateAttributedStringFrameWithStampSize(const QSizeF &size);
    QVariantMap stampDescriptionAtPoint(const QPointF &point);
    void drawStampGraphicAtPoint(QPainter &painter, const QPointF &point);
    void drawImage(QPainter &painter);
    void drawBorderStyle(QPainter &painter);
    void drawAttributedStrings(QPainter &painter);

    // The border shapes in a rectangle, inset by half the border width.
    cocoa::BezierPath bezierPathRoundInRect(const QRectF &rect) const;
    cocoa::BezierPath bezierPathArrowInRect(const QRectF &rect) const;
    cocoa::BezierPath bezierPathAcceptInRect(const QRectF &rect) const;
    cocoa::BezierPath bezierPathRejectedInRect(const QRectF &rect) const;

private:
    void beginFrameAtPoint(const QPointF &point);
    // The style's shape in the frame; empty for style 0.
    cocoa::BezierPath borderPath() const;
    void recordImage();
    void recordBorder(const cocoa::BezierPath &path);
    // The outline of every line, in the frame, with its colour.
    QVariantList textPaths() const;

    std::shared_ptr<MVCustomStampData> m_data;
    QList<GXPDFAttributedString> m_lines;
    QRectF m_frame;
    QVariantMap m_description;
};
