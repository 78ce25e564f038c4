#pragma once
// Pure geometry on points, sizes and rectangles shared by the stamps, the
// form-field views and the annotation tools. String outlines are
// NSBezierPathMVExtensions' (app/Shell).

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class MVGraphicBase {
public:
    MVGraphicBase() = delete;

    static QPointF centerPointInRect(const QRectF &rect);
    static double minLengthInRect(const QRectF &rect);
    // The largest square centred in the rectangle.
    static QRectF minEqualSquareRect(const QRectF &rect);
    static QRectF rectWithCenterPointWidth(const QPointF &point, double width);
    static double transformToRadianByDegree(double degrees);
    // Equal within the smallest normal double: in effect exact equality.
    static bool equalFloatAFloatB(double a, double b);
    static QSizeF sizeScale(const QSizeF &size, double scale);
    // Keeps the frame inside the page: a moved frame (handle 0) is pushed
    // back, a frame resized by a handle is cut at the edge it crossed. The
    // left and top limits are 0, the right and bottom the page's far edges.
    static QRectF validFramePageRectHandlePos(const QRectF &frame, const QRectF &page, int handle);
};
