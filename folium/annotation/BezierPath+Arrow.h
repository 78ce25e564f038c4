#pragma once
// Path geometry for line-end heads: arc length of cubic curves, trimming a
// path to or from a length, and the heads built from a path's first stretch
// (the end variants work on the reversed path). Coordinates are the caller's.
//
// Line-end styles: 0 Butt, 1 Circle, 2 ClosedArrow, 3 Diamond, 4 OpenArrow,
// 5 RClosedArrow, 6 ROpenArrow, 7 Slash, 8 Square; other values: no head.

#include "graphics/BezierPath.h"

#include <QPointF>

namespace Arrow {

// The accuracy of the methods without an explicit error (0.1 in single precision).
inline const double kDefaultError = double(0.1f);

double lengthWithMaximumError(const cocoa::BezierPath &path, double error);
double length(const cocoa::BezierPath &path);
cocoa::BezierPath bezierPathByTrimmingToLengthWithMaximumError(const cocoa::BezierPath &path, double length, double error);
cocoa::BezierPath bezierPathByTrimmingToLength(const cocoa::BezierPath &path, double length);
cocoa::BezierPath bezierPathByTrimmingFromLengthWithMaximumError(const cocoa::BezierPath &path, double length,
                                                                 double error);
cocoa::BezierPath bezierPathByTrimmingFromLength(const cocoa::BezierPath &path, double length);
// The point of a first move element; (0, 0) otherwise.
QPointF firstPoint(const cocoa::BezierPath &path);
void appendBezierPathRemovingInitialMoveToPoint(cocoa::BezierPath &path, const cocoa::BezierPath &other);

cocoa::BezierPath bezierPathWithArrowHeadForStartOfLengthAngle(const cocoa::BezierPath &path, double length, double angle);
cocoa::BezierPath bezierPathWithArrowHeadForEndOfLengthAngle(const cocoa::BezierPath &path, double length, double angle);
cocoa::BezierPath bezierPathWithCircleHeadForStartOfLength(const cocoa::BezierPath &path, double length);
cocoa::BezierPath bezierPathWithCircleHeadForEndOfLength(const cocoa::BezierPath &path, double length);
cocoa::BezierPath bezierPathWithRectangleHeadForStartOfLength(const cocoa::BezierPath &path, double length);
cocoa::BezierPath bezierPathWithRectangleHeadForEndOfLength(const cocoa::BezierPath &path, double length);
cocoa::BezierPath bezierPathWithSlashHeadForStartOfLength(const cocoa::BezierPath &path, double length);
cocoa::BezierPath bezierPathWithSlashHeadForEndOfLength(const cocoa::BezierPath &path, double length);

// A diamond head: the square head turned 45 degrees about a point.
void turnAboutPoint(cocoa::BezierPath &head, const QPointF &centre, double degrees);

// Length of one cubic curve. The subdivision stops at a fixed depth, so an
// error of 0 or less ends too; curves with non-finite points measure 0.
double lengthOfBezier(const QPointF curve[4], double error);
// Splits a cubic curve at a length along it into its two parts.
void subdivideBezierAtLength(const QPointF curve[4], QPointF first[4], QPointF second[4], double length, double error);

} // namespace Arrow
