#pragma once
// Geometry helpers of the tools: where a point lies against a rectangle's
// handles, and the rectangle around rectangles or point lists.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVariant>

class MVGraphicComm {
public:
    MVGraphicComm() = delete;

    // 1 to 8 on a handle (corners tested first), 0 inside, -1 outside; as a
    // throwaway graphic object's handleUnderPoint with the rectangle as bounds.
    static long whereIsPointRect(const QPointF &point, const QRectF &rect);
    // Zero for none; the rectangle itself for one; else from the smallest
    // minimum corner to the largest maximum corner.
    static QRectF maxRectWithRect(const QList<QRectF> &rects);
    // Around every point of every list (quadrilaterals, strokes); zero when
    // there is no point. Elements are QList<QPointF> (or QVariantLists of points).
    static QRectF maxRectWithArrayPoints(const QVariantList &lists);
    static QRectF maxRectWithArrayPoints(const QList<QList<QPointF>> &lists);
};
