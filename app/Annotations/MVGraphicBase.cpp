/*
 * Stateless arithmetic on Qt's value types, with results returned as new values and no input
 * changed.
 */
#include "MVGraphicBase.h"

#include <cfloat>
#include <cmath>

QPointF MVGraphicBase::centerPointInRect(const QRectF &r)
{
    return QPointF(r.x() + r.width() / 2, r.y() + r.height() / 2);
}

double MVGraphicBase::minLengthInRect(const QRectF &r) { return std::min(r.width(), r.height()); }

QRectF MVGraphicBase::minEqualSquareRect(const QRectF &r)
{
    const double s = minLengthInRect(r);
    const QPointF c = centerPointInRect(r);
    return QRectF(c.x() - s / 2, c.y() - s / 2, s, s);
}

QRectF MVGraphicBase::rectWithCenterPointWidth(const QPointF &p, double d)
{
    return QRectF(p.x() - d / 2, p.y() - d / 2, d, d);
}

double MVGraphicBase::transformToRadianByDegree(double degrees) { return degrees * M_PI / 180; }

bool MVGraphicBase::equalFloatAFloatB(double a, double b) { return std::abs(a - b) < DBL_MIN; }

QSizeF MVGraphicBase::sizeScale(const QSizeF &size, double k) { return QSizeF(size.width() * k, size.height() * k); }

// With a page of 100 by 100 at the origin, a frame at x -10 and 50 wide becomes 0 and 50 wide for
// k 0, but 0 and 40 wide otherwise, so its right edge stays at 40.
QRectF MVGraphicBase::validFramePageRectHandlePos(const QRectF &frame, const QRectF &page, int k)
{
    double x = frame.x(), y = frame.y(), fw = frame.width(), fh = frame.height();
    const double px = page.x(), py = page.y(), pw = page.width(), ph = page.height();
    if (x < 0) {
        if (k != 0)
            fw += x;
        x = 0;
    }
    if (y < 0) {
        if (k != 0)
            fh += y;
        y = 0;
    }
    // The size is limited before the far edges are tested, so pushing a frame back from the right
    // or bottom cannot carry it past the page's own origin.
    if (fw > pw)
        fw = pw;
    if (fh > ph)
        fh = ph;
    if (x + fw > px + pw) {
        if (k != 0)
            fw = px + pw - x;
        x = px + pw - fw;
    }
    if (y + fh > py + ph) {
        if (k != 0)
            fh = py + ph - y;
        y = py + ph - fh;
    }
    return QRectF(x, y, fw, fh);
}
