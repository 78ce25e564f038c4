/*
 * Plain calculations on points, sizes and rectangles, plus texts for byte counts, unique
 * identifiers and page number lists. The results depend on the arguments alone, except for uuid(),
 * which differs from call to call. Coordinates are doubles throughout and are not rounded.
 */
#include "MVUtils.h"

#include <QUuid>

#include <cmath>

QPointF MVUtils::pointScale(const QPointF &point, double factor)
{
    return QPointF(point.x() * factor, point.y() * factor);
}

QSizeF MVUtils::sizeScale(const QSizeF &size, double factor)
{
    return QSizeF(size.width() * factor, size.height() * factor);
}

// Scales about the coordinate origin, not the rectangle's own corner, so the position moves too:
// (1, 2, 3, 4) by 2 becomes (2, 4, 6, 8).
QRectF MVUtils::rectScale(const QRectF &rect, double factor)
{
    return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}

QRectF MVUtils::rectWithPointsPointB(const QPointF &pointA, const QPointF &pointB)
{
    return QRectF(std::min(pointA.x(), pointB.x()), std::min(pointA.y(), pointB.y()),
                  std::fabs(pointA.x() - pointB.x()), std::fabs(pointA.y() - pointB.y()));
}

QPointF MVUtils::centrePointInRect(const QRectF &rect)
{
    return QPointF(rect.x() + rect.width() * 0.5, rect.y() + rect.height() * 0.5);
}

// The square that encloses the circle: centre (5, 5) and radius 2 give origin (3, 3) and side 4.
QRectF MVUtils::rectWithCentrePointAndRadiusRadius(const QPointF &centre, double radius)
{
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

QList<QRectF> MVUtils::rectsWithCentrePointsAndRadiusRadius(const QList<QPointF> &points, double radius)
{
    QList<QRectF> rects;
    rects.reserve(points.size());
    for (const QPointF &p : points)
        rects << rectWithCentrePointAndRadiusRadius(p, radius);
    return rects;
}

// The limits compare whole bytes and the division comes afterwards, so a value just under a limit
// may round up to 1000.00 of the smaller unit: 999999999 prints as "1000.00 MB". The ranges must
// stay in ascending order, since each test relies on the earlier ones having returned.
QString MVUtils::fileSizeToString(quint64 size)
{
    if (size < 1000)
        return QString::asprintf("%lld B", static_cast<long long>(size));
    if (size <= 999999)
        return QString::asprintf("%.2f KB", double(size) / 1000.0);
    if (size <= 999999999)
        return QString::asprintf("%.2f MB", double(size) / 1000000.0);
    return QString::asprintf("%.2f GB", double(size) / 1000000000.0);
}

// Each upper limit is one byte less than the next unit, for example 1048575 = 1024 * 1024 - 1. The
// size is signed, and anything not positive is caught first.
QString MVUtils::fileSizeToString1024(qint64 size)
{
    if (size <= 0)
        return QStringLiteral("0B");
    if (size < 1024)
        return QString::asprintf("%lldB", static_cast<long long>(size));
    if (size <= 1048575)
        return QString::asprintf("%.2fKB", double(size) / 1024.0);
    if (size <= 1073741823)
        return QString::asprintf("%.2fMB", double(size) / 1048576.0);
    if (size <= 1099511627775LL)
        return QString::asprintf("%.2fGB", double(size) / 1073741824.0);
    return QString::asprintf("%.2fTB", double(size) / 1099511627776.0);
}

QString MVUtils::uuid()
{
    // The platform form: upper-case hexadecimal, no braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Page numbers start at 1 and include count: 3 gives 1, 2, 3.
QList<int> MVUtils::pageNumArrInTotalPagesCount(int count)
{
    QList<int> pages;
    // Return before reserve() and the loop for zero or a negative count.
    if (count <= 0)
        return pages;
    pages.reserve(count);
    for (int i = 1; i <= count; ++i)
        pages << i;
    return pages;
}
