// Page geometry between display space (crop box scaled by the document's
// scale, turned clockwise by the page rotation, origin top-left, y down) and
// storage space (PDF points, y up).

#include "GXPDFCommon.h"

#include "graphics/BezierPath.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "geometry/GXPDFQuadrangle.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

int normalizedRotation(GXPDFPage *page)
{
    // A remainder, not a modulus: a negative rotation stays negative and is
    // treated as no rotation at all.
    return page ? page->rotate() % 360 : 0;
}

// The storage-to-display transform of the page.
QTransform storageToDisplay(GXPDFPage *page)
{
    if (!page)
        return QTransform();
    // Built from the crop box itself rather than from a whole-number display
    // rectangle, so that fractional crop boxes and scales map exactly.
    const QRectF crop = page->storageCropBox();
    // A page without a document counts as unscaled, here and in the size functions, so points and
    // sizes stay consistent with each other.
    const double s = page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
    // QRectF calls its smaller y the top, but with y up that is the lower edge, hence B comes from
    // top() and T from top() + height(). With a crop box of 612 x 792 at the origin, scale 2 and
    // rotation 90, the storage point (100, 200) lands at X = 2 * 200 = 400, Y = 2 * 100 = 200.
    const double L = crop.left(), B = crop.top(), R = crop.left() + crop.width(), T = crop.top() + crop.height();
    switch (normalizedRotation(page)) {
    case 90: // X = s(y - B), Y = s(x - L)
        return QTransform(0, s, s, 0, -s * B, -s * L);
    case 180: // X = s(R - x), Y = s(y - B)
        return QTransform(-s, 0, 0, s, s * R, -s * B);
    case 270: // X = s(T - y), Y = s(R - x)
        return QTransform(0, -s, -s, 0, s * T, s * R);
    default: // X = s(x - L), Y = s(T - y)
        return QTransform(s, 0, 0, -s, -s * L, s * T);
    }
}

} // namespace

QPointF GXPDFCommon::transformPoint_Storage_To_Display(const QPointF &point, GXPDFPage *page)
{
    return page ? storageToDisplay(page).map(point) : point;
}

QPointF GXPDFCommon::transformPoint_Display_To_Storage(const QPointF &point, GXPDFPage *page)
{
    // Inverting the forward matrix keeps the two directions exact counterparts for every rotation.
    // QTransform::inverted() answers the identity for a singular matrix, so a zero scale gives the
    // point back unchanged.
    return page ? storageToDisplay(page).inverted().map(point) : point;
}

QTransform GXPDFCommon::transform_Display_To_Storage(GXPDFPage *page)
{
    return page ? storageToDisplay(page).inverted() : QTransform();
}

QList<QPointF> GXPDFCommon::transformPoints_Storage_To_Display(const QList<QPointF> &points, GXPDFPage *page)
{
    if (!page)
        return points;
    // Built once for the whole list, so every point is mapped with the same crop box, scale and
    // rotation, and the order of the points is kept.
    const QTransform m = storageToDisplay(page);
    QList<QPointF> out;
    out.reserve(points.size());
    for (const QPointF &p : points)
        out.append(m.map(p));
    return out;
}

QList<QPointF> GXPDFCommon::transformPoints_Display_To_Storage(const QList<QPointF> &points, GXPDFPage *page)
{
    if (!page)
        return points;
    const QTransform m = storageToDisplay(page).inverted();
    QList<QPointF> out;
    out.reserve(points.size());
    for (const QPointF &p : points)
        out.append(m.map(p));
    return out;
}

QSizeF GXPDFCommon::transformSize_Storage_To_Display(const QSizeF &size, GXPDFPage *page)
{
    if (!page)
        return size;
    const double s = page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
    const int r = normalizedRotation(page);
    // Only quarter turns swap the sides; the crop origin plays no part in a size. At scale 2 and
    // rotation 90, 100 x 50 turns into 50 x 100 and comes out as 100 x 200.
    const QSizeF turned = (r == 90 || r == 270) ? size.transposed() : size;
    return turned * s;
}

QSizeF GXPDFCommon::transformSize_Display_To_Storage(const QSizeF &size, GXPDFPage *page)
{
    if (!page)
        return size;
    const double s = page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
    const int r = normalizedRotation(page);
    const QSizeF turned = (r == 90 || r == 270) ? size.transposed() : size;
    // Undoes the forward step: 100 x 200 at scale 2 and rotation 90 is swapped to 200 x 100 and
    // divided to 100 x 50. The scale is a divisor here, so it has to be non-zero.
    return QSizeF(turned.width() / s, turned.height() / s);
}

// Picks the corner with the smallest coordinates after mapping, which QRectF needs as its origin
// when the size is positive. One table serves both directions: unrotated, y flips, so the corner
// at y + h becomes the smallest y whether going to display or back. The rotation must match the
// one used by storageToDisplay(), or the rectangle ends up displaced by its own width or height.
QPointF GXPDFCommon::transformOriginOfRect(const QRectF &rect, GXPDFPage *page)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    switch (normalizedRotation(page)) {
    case 0: return QPointF(x, y + h);
    case 90: return QPointF(x, y);
    case 180: return QPointF(x + w, y);
    case 270: return QPointF(x + w, y + h);
    default: return QPointF(x, y);
    }
}

QRectF GXPDFCommon::transformRect_Storage_To_Display(const QRectF &rect, GXPDFPage *page)
{
    if (!page)
        return rect;
    // Mapping one chosen corner and turning the size separately keeps width and height positive
    // despite the flip in y. With a 612 x 792 crop box at the origin, scale 2 and no rotation, the
    // rectangle (100, 200, 50 x 30) uses corner (100, 230), which maps to (200, 1124), and gets
    // the size 100 x 60.
    const QPointF origin = transformPoint_Storage_To_Display(transformOriginOfRect(rect, page), page);
    return QRectF(origin, transformSize_Storage_To_Display(rect.size(), page));
}

QRectF GXPDFCommon::transformRect_Display_To_Storage(const QRectF &rect, GXPDFPage *page)
{
    if (!page)
        return rect;
    const QPointF origin = transformPoint_Display_To_Storage(transformOriginOfRect(rect, page), page);
    return QRectF(origin, transformSize_Display_To_Storage(rect.size(), page));
}

namespace {
// Maps corner by corner and keeps the numbering: point 0 stays point 0 even if the page rotation
// moves it to another side. The source is dereferenced unchecked, so callers rule out null first.
std::shared_ptr<GXPDFQuadrangle> mapQuadrangle(const std::shared_ptr<GXPDFQuadrangle> &q, const QTransform &m)
{
    auto out = GXPDFQuadrangle::pdfObject();
    out->setPoint0(m.map(q->point0()));
    out->setPoint1(m.map(q->point1()));
    out->setPoint2(m.map(q->point2()));
    out->setPoint3(m.map(q->point3()));
    return out;
}
} // namespace

std::shared_ptr<GXPDFQuadrangle> GXPDFCommon::transformQuadrangle_Storage_To_Display(
    const std::shared_ptr<GXPDFQuadrangle> &quadrangle, GXPDFPage *page)
{
    if (!quadrangle)
        return nullptr;
    // With a null page the identity still goes through mapQuadrangle(), so the caller gets a
    // separate object with equal corners, not the one passed in.
    return mapQuadrangle(quadrangle, page ? storageToDisplay(page) : QTransform());
}

std::shared_ptr<GXPDFQuadrangle> GXPDFCommon::transformQuadrangle_Display_To_Storage(
    const std::shared_ptr<GXPDFQuadrangle> &quadrangle, GXPDFPage *page)
{
    if (!quadrangle)
        return nullptr;
    return mapQuadrangle(quadrangle, page ? storageToDisplay(page).inverted() : QTransform());
}

QPainterPath GXPDFCommon::transformPath_Storage_To_Display(const QPainterPath &path, GXPDFPage *page)
{
    return page ? storageToDisplay(page).map(path) : path;
}

QPainterPath GXPDFCommon::transformPath_Display_To_Storage(const QPainterPath &path, GXPDFPage *page)
{
    return page ? storageToDisplay(page).inverted().map(path) : path;
}

cocoa::BezierPath GXPDFCommon::transformPath_Storage_To_Display(const cocoa::BezierPath &path, GXPDFPage *page)
{
    return page ? path.transformed(storageToDisplay(page)) : path;
}

cocoa::BezierPath GXPDFCommon::transformPath_Display_To_Storage(const cocoa::BezierPath &path, GXPDFPage *page)
{
    return page ? path.transformed(storageToDisplay(page).inverted()) : path;
}

QRectF GXPDFCommon::origionPageRect(GXPDFPage *page)
{
    if (!page)
        return QRectF();
    const double s = page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
    const QRectF crop = page->cropBox();
    const int r = normalizedRotation(page);
    const QSizeF size = (r == 90 || r == 270) ? crop.size().transposed() : crop.size();
    // The origin is scaled but not swapped with the size. A crop box at (10, 20) of 600 x 800 with
    // scale 2 and rotation 90 gives (20, 40) and 1600 x 1200.
    return QRectF(crop.topLeft() * s, size * s);
}

QRectF GXPDFCommon::displayPageRect(GXPDFPage *page)
{
    return origionPageRect(page);
}

// The offset depends only on the crop box origin and is zero when that origin is (0, 0). For an
// origin of (10, 20) it is (0, -40) at 0 degrees, (10, -10) at 90, (-20, 0) at 180 and (-30, -30)
// at 270. Calling again with the opposite sign cancels the first call.
QTransform GXPDFCommon::transformOffset(const QTransform &transform, GXPDFPage *page, bool sign)
{
    if (!page)
        return transform;
    const QRectF c = page->cropBox();
    const double x0 = c.x(), y0 = c.y();
    double dx = 0, dy = 0;
    switch (normalizedRotation(page)) {
    case 0: dy = -2 * y0; break;
    case 90: dx = y0 - x0; dy = x0 - y0; break;
    case 180: dx = -2 * x0; break;
    case 270: dx = dy = -x0 - y0; break;
    default: break;
    }
    // translate() changes the object it is called on, so it works on a copy.
    QTransform out = transform;
    // The translation applies before the transform.
    return sign ? out.translate(dx, dy) : out.translate(-dx, -dy);
}

QRectF GXPDFCommon::rectWithPoints(const QPointF &pointA, const QPointF &pointB)
{
    // The points may be any two opposite corners in either order: (5, 1) and (2, 7) give the
    // origin (2, 1) and the size 3 x 6.
    return QRectF(std::min(pointA.x(), pointB.x()), std::min(pointA.y(), pointB.y()),
                  std::abs(pointA.x() - pointB.x()), std::abs(pointA.y() - pointB.y()));
}

QRectF GXPDFCommon::rectFromPoints(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return QRectF();
    // Seeded from the first point, not from zero, which would stretch the result to the coordinate
    // origin. A single point gives a rectangle of zero size.
    double minX = points.first().x(), maxX = minX, minY = points.first().y(), maxY = minY;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QList<QPointF> GXPDFCommon::pointsFromRect(const QRectF &rect)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Runs around the outline, so the last two points come in the opposite order to those of
    // rearrangeQuadPoints().
    return {QPointF(x, y), QPointF(x + w, y), QPointF(x + w, y + h), QPointF(x, y + h)};
}

QRectF GXPDFCommon::transformRect(const QRectF &rect, const QTransform &matrix)
{
    // Two opposite corners are enough for scaling, flips and quarter turns. At 45 degrees the unit
    // square's corners map to (0, 0) and about (0, 1.41), leaving no width.
    const QPointF a = matrix.map(QPointF(rect.x(), rect.y()));
    const QPointF b = matrix.map(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    return rectWithPoints(a, b);
}

QTransform GXPDFCommon::matchRect(const QRectF &destination, const QRectF &source)
{
    const float sw = float(source.width());
    const float sh = float(source.height());
    // A source side near zero keeps scale 1 instead of dividing by it.
    const double sx = std::fabs(sw) < 0.001f ? 1.0 : destination.width() / sw;
    const double sy = std::fabs(sh) < 0.001f ? 1.0 : destination.height() / sh;
    // The offsets align the x edges and the y + height edges. Source (10, 10, 100 x 50) to
    // destination (0, 0, 200 x 100) gives scale 2 and offsets 0 - 20 = -20 and 100 - 120 = -20.
    return QTransform(sx, 0, 0, sy, destination.x() - source.x() * sx,
                      (destination.y() + destination.height()) - (source.y() + source.height()) * sy);
}

QList<QPointF> GXPDFCommon::rearrangeQuadPoints(const QList<QPointF> &points)
{
    if (points.size() < 4)
        return {};
    // Rounding lets corners that differ by a fraction compare as level; the returned points are
    // the rounded ones.
    const auto rounded = [](const QPointF &p) { return QPointF(std::round(p.x()), std::round(p.y())); };
    QPointF ll = rounded(points[0]), lr = ll, ul = ll, ur = ll;
    // A point takes over a corner only when it is at least as far out on both axes, and on a tie
    // the later point wins. (0, 0), (10, 0), (10, 5), (0, 5) come back as (0, 0), (10, 0), (0, 5),
    // (10, 5).
    for (int i = 1; i < 4; ++i) {
        const QPointF p = rounded(points[i]);
        if (p.x() <= ll.x() && p.y() <= ll.y())
            ll = p;
        if (p.x() >= lr.x() && p.y() <= lr.y())
            lr = p;
        if (p.x() <= ul.x() && p.y() >= ul.y())
            ul = p;
        if (p.x() >= ur.x() && p.y() >= ur.y())
            ur = p;
    }
    return {ll, lr, ul, ur};
}

double GXPDFCommon::calculationStringDisplayLength(const QString &string, const QFont &font)
{
    if (string.isNull())
        return 0;
    return QFontMetricsF(font).horizontalAdvance(string);
}

double GXPDFCommon::calculationStringsDisplayMaxLength(const QString &text, const QFont &font)
{
    double widest = 0;
    if (text.isEmpty())
        return 0;
    for (const QString &line : text.split(QLatin1Char('\r')))
        widest = std::max(widest, calculationStringDisplayLength(line, font));
    return widest;
}

double GXPDFCommon::calculationStringsDisplayMaxHeight(const QString &text, const QFont *font)
{
    if (!font || text.isEmpty())
        return 0;
    // Empty lines count too, so a trailing separator adds one line height.
    return text.split(QLatin1Char('\r')).size() * QFontMetricsF(*font).height();
}

// Breaks between characters, not words, and answers the text with "\r" inserted; existing "\n"
// breaks become "\r" as well.
QString GXPDFCommon::stringsFitToGivenRect(const QString &text, const QRectF &rect, const QFont &font, double lineWidth)
{
    // The line width is taken off both sides: a width of 100 with a line width of 2 leaves 96.
    const double available = rect.width() - 2 * lineWidth;
    QString result;
    QString line;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            result.append(QLatin1Char('\r'));
            line.clear();
            continue;
        }
        // Measures the whole line with the new character, since kerning can make it differ from
        // the sum of single advances.
        if (calculationStringDisplayLength(line + c, font) > available) {
            result.append(QLatin1Char('\r'));
            result.append(c);
            // The character that did not fit opens the next line and counts towards its width.
            line = c;
        } else {
            result.append(c);
            line.append(c);
        }
    }
    return result;
}
