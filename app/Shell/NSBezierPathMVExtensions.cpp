#include "NSBezierPathMVExtensions.h"

#include "MVCenterPointInRect.h"

#include <QApplication>
#include <QPainterPath>
#include <QTransform>

void NSBezierPathMVExtensions::invertBezierPathInRect(cocoa::BezierPath &path, const QRectF &rect)
{
    const QRectF bounds = path.bounds();
    const double lineWidth = path.lineWidth();
    const QPointF cR = MVCenterPointInRect(rect);
    const QPointF cB = MVCenterPointInRect(bounds);
    const double dx = cR.x() - cB.x();
    const double dy = cB.y() - cR.y();
    // (x, y) -> (x + dx, y + dy) -> (x + dx, H + L - (y + dy)), as one transform.
    const QTransform t(1, 0, 0, -1, dx, bounds.height() + lineWidth - dy);
    path.transform(t);
}

cocoa::BezierPath NSBezierPathMVExtensions::bezierPathWithStringFontInRect(const QString &string,
                                                                          const std::optional<QFont> &font,
                                                                          const QRectF &rect)
{
    QPainterPath outlines;
    outlines.addText(QPointF(0, 0), font ? *font : QApplication::font(), string);
    // Qt's outlines grow downwards from the baseline, the platform's upwards:
    // mirror them first, so that the turn-over leaves the text upright.
    QPainterPath mirrored = outlines * QTransform(1, 0, 0, -1, 0, 0);
    // The turn-over centres a path whose bounds start at 0; descenders reach
    // below the baseline and would push the text out of its rectangle by
    // twice their depth.
    mirrored.translate(0, -mirrored.boundingRect().top());
    cocoa::BezierPath path = cocoa::BezierPath::fromQPainterPath(mirrored);
    invertBezierPathInRect(path, rect);
    return path;
}
