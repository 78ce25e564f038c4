#pragma once
// Paths turned over and centred on a rectangle, and text outlines made that
// way (check and radio glyphs, stamp texts). The annotation tools use the
// same two operations.

#include "graphics/BezierPath.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class NSBezierPathMVExtensions {
public:
    NSBezierPathMVExtensions() = delete;
    // Moves the path's bounds centre onto the rectangle's (y mirrored) and
    // turns it upside down within its bounds height plus its line width.
    static void invertBezierPathInRect(cocoa::BezierPath &path, const QRectF &rect);
    // The glyph outlines of the string in the font (the application font when
    // none), turned over and centred on the rectangle: upright in widget space.
    static cocoa::BezierPath bezierPathWithStringFontInRect(const QString &string, const std::optional<QFont> &font,
                                                           const QRectF &rect);
};
