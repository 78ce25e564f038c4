#pragma once
// Readers of graphicInfo values for the field appearance generator: a
// missing or mistyped value reads as none (a rectangle as the zero one).

#include "graphics/BezierPath.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QVariant>

#include <optional>
#include <vector>

namespace fieldgraphic {

inline std::optional<cocoa::BezierPath> pathOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<cocoa::BezierPath>())
        return value.value<cocoa::BezierPath>();
    return std::nullopt;
}

inline QColor colorOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QColor>() ? value.value<QColor>() : QColor();
}

// Present and not the clear colour.
inline bool isPresent(const QColor &color) { return color.isValid() && color.alpha() > 0; }

inline QRectF rectOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QRectF>())
        return value.toRectF();
    if (value.metaType() == QMetaType::fromType<QRect>())
        return QRectF(value.toRect());
    return QRectF();
}

inline QList<QRectF> rectsOf(const QVariant &value)
{
    QList<QRectF> rects;
    if (value.metaType() == QMetaType::fromType<QList<QRectF>>())
        return value.value<QList<QRectF>>();
    for (const QVariant &v : value.toList())
        rects << rectOf(v);
    return rects;
}

// A string array, or one plain string as an array of one.
inline QStringList stringsOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QString>())
        return {value.toString()};
    return value.toStringList();
}

inline QString stringOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : stringsOf(value).value(0);
}

inline QImage imageOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QImage>() ? value.value<QImage>() : QImage();
}

// Ends of the text's character clusters (a surrogate pair, a letter with its
// combining marks), in order.
inline std::vector<int> clusterEnds(const QString &text)
{
    std::vector<int> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int at = 0;
    while ((at = finder.toNextBoundary()) > 0)
        ends.push_back(at);
    return ends;
}

} // namespace fieldgraphic
