#pragma once
// Smooth paths through freehand samples.

#include "graphics/BezierPath.h"

#include <QList>
#include <QPointF>

class GXPDFSmoothBezier {
public:
    GXPDFSmoothBezier() = delete;
    // A move to the first sample, then one curve to each further sample.
    static cocoa::BezierPath smoothPath(const QList<QPointF> &points);
};
