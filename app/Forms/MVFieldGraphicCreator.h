#pragma once
// Border, fill and bevel bands of a field view, and the description of
// them that the form model writes into the widget's appearance. Geometry is
// in the view's coordinates (y down); the description hands the model its
// border, fill and band paths and the border bounds y up, as it reads them.

#include "graphics/BezierPath.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <optional>

class QPainter;

class MVFieldGraphicCreator {
public:
    // Styles: 0 beveled, 1 dashed, 2 inset, 3 solid, 4 underline.
    // Operates: 0 normal, 1 push, 2 outline, 3 invert.
    explicit MVFieldGraphicCreator(const QRectF &frame);

    QRectF borderRect() const { return m_borderRect; }
    void setBorderRect(const QRectF &rect) { m_borderRect = rect; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    qint64 borderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint64 style) { m_borderStyle = style; }
    qint64 shape() const { return m_shape; }
    void setShape(qint64 shape) { m_shape = shape; }
    quint64 combLength() const { return m_combLength; }
    void setCombLength(quint64 length) { m_combLength = length; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c) { m_borderColor = c; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &c) { m_fillColor = c; }
    QColor borderLTColor() const { return m_borderLTColor; }
    void setBorderLTColor(const QColor &c) { m_borderLTColor = c; }
    QColor borderRBColor() const { return m_borderRBColor; }
    void setBorderRBColor(const QColor &c) { m_borderRBColor = c; }

    // Computes and keeps the content rectangle inside the border.
    QRectF innerRect();

    void drawBorderStyleWithOperate(QPainter &p, qint64 operate) { drawBorderStyle(p, m_borderStyle, operate); }
    void drawBorderStyle(QPainter &p, qint64 style, qint64 operate);
    // The current style's border path; with a painter it is also drawn
    // (fill, stroke, bands) in the current colours. None for an unknown style.
    std::optional<cocoa::BezierPath> bezierBorderPath(QPainter *drawOn = nullptr);
    cocoa::BezierPath borderLTBezierPath() const;
    cocoa::BezierPath borderRBBezierPath() const;

    // The colour keys of a state; none outside 0 to 3.
    std::optional<QVariantMap> colorsWithOperate(qint64 operate) const;
    static QColor invertColorWithColor(const QColor &color);
    static QColor blend(const QColor &c, const QColor &k, double f);

    QVariantMap graphicDictionary() const;

    // Inner shapes (check-box and radio symbols): 0 check, 1 circle,
    // 2 diamond, 3 cross, 4 square, 5 star.
    static QString innerShapeStringWithShape(qint64 shape);
    // The symbol in the centred square of the rectangle (the star in the
    // rectangle itself), y down; none outside 0 to 5.
    static std::optional<cocoa::BezierPath> bezierInnerShape(qint64 shape, const QRectF &rect);
    static void drawInnerShape(QPainter &p, qint64 shape, const QColor &color, const QRectF &rect);
    // The combo box's arrow: a triangle of side length pointing down, at the content's right.
    cocoa::BezierPath bezierTriangleComboBoxPath(double length);

    // Geometry steps.
    QRectF borderRectWithBorderWidth(const QRectF &rect, double width) const;
    QRectF insetRectWithBorderWidth(const QRectF &rect, double width) const;
    static QPointF pointWithAngle(double degrees, double radius, const QPointF &origin);
    cocoa::BezierPath drawRect(const QRectF &rect, double width) const;

private:
    cocoa::BezierPath solidPath() const;
    void fillAndStroke(QPainter &p, const cocoa::BezierPath &path, const QColor &border, const QColor &fill);
    // Into the model's space: y up from the view's bottom edge.
    cocoa::BezierPath toModelSpace(const cocoa::BezierPath &path) const;
    QRectF toModelSpace(const QRectF &rect) const;
    bool hasBands() const { return m_borderStyle == 0 || m_borderStyle == 2; }

    QRectF m_borderRect;
    QRectF m_innerRect;
    double m_borderWidth = 1;
    qint64 m_borderStyle = 0;
    qint64 m_shape = 0;
    quint64 m_combLength = 0;
    QColor m_borderColor = Qt::black;
    QColor m_fillColor = Qt::white;
    QColor m_borderLTColor;
    QColor m_borderRBColor;
};
