/*
 * Computes page frames, container sizes and scroll origins from sizes and rectangles alone,
 * keeping no state between calls. arrange picks the layout by mode: modes 0 and 2 frame just the
 * page or pair at the focus, while modes 1 and 3 go through continuous, which lends the header's
 * templates two callbacks onto its lists. Frames come out rounded, container sizes do not. The
 * origin functions expect a container and frames from an arrangement made beforehand.
 */
#include "MVPageLayout.h"

#include <algorithm>
#include <cmath>

namespace MVPageLayout {

QRectF roundedFrame(const QRectF &frame)
{
    // std::round takes halves away from zero, as frames must.
    return QRectF(std::round(frame.x()), std::round(frame.y()), std::round(frame.width()),
                  std::round(frame.height()));
}

QSizeF documentFrameSize(const QSizeF &content, const Area &area)
{
    const QSizeF needed(content.width() + 2 * kGap, content.height() + 2 * kGap);
    const QSizeF c = area.content;
    const bool widthFits = needed.width() <= c.width();
    const bool heightFits = needed.height() <= c.height();
    if (widthFits && heightFits)
        return c;
    if (!widthFits && !heightFits)
        return needed;
    // One overflowing direction brings a scroller that takes room from the other. Content 600 by
    // 900 in an area 800 by 700 with 15-point scrollers needs 620 by 920, so the last line gives
    // 785 by 920.
    if (!widthFits)
        return QSizeF(needed.width(), std::max(needed.height(), c.height() - area.horizontalScrollerHeight));
    return QSizeF(std::max(needed.width(), c.width() - area.verticalScrollerWidth), needed.height());
}

double maxPageViewWidth(const QList<QSizeF> &sizes, bool singleColumn)
{
    return widestRow(sizes.size(), [&sizes](qint64 i) { return sizes[i]; }, singleColumn);
}

Arrangement singlePage(const QList<QSizeF> &sizes, qint64 index, const Area &area)
{
    Arrangement out;
    if (index < 0 || index >= sizes.size())
        return out;
    const QSizeF f = sizes[index];
    const QSizeF d = documentFrameSize(f, area);
    out.first = index;
    out.frames << roundedFrame(QRectF(QPointF((d.width() - f.width()) / 2, (d.height() - f.height()) / 2), f));
    out.container = d;
    return out;
}

Arrangement doublePage(const QList<QSizeF> &sizes, qint64 index, const Area &area)
{
    Arrangement out;
    if (index < 0 || index >= sizes.size())
        return out;
    const qint64 l = leftOfPair(index);
    const bool hasRight = l + 1 < sizes.size();
    const QSizeF lf = sizes[l];
    // A last page alone counts as a pair of its own width, so it stands in the left place: 200
    // wide in an area of 800, the row is 410 and x is 195.
    const QSizeF rf = hasRight ? sizes[l + 1] : lf;
    const double rowWidth = lf.width() + rf.width() + kGap;
    const double rowHeight = std::max(lf.height(), rf.height());
    const QSizeF d = documentFrameSize(QSizeF(rowWidth, rowHeight), area);
    const QPointF lo((d.width() - rowWidth) / 2, (d.height() - lf.height()) / 2);
    out.first = l;
    out.frames << roundedFrame(QRectF(lo, lf));
    if (hasRight)
        out.frames << roundedFrame(QRectF(QPointF(lo.x() + lf.width() + kGap, (d.height() - rf.height()) / 2), rf));
    out.container = d;
    return out;
}

double columnWidth(double maxW, double height, const Area &area)
{
    const QSizeF c = area.content;
    // With an area 800 wide and a 15-point scroller, a scrolling column whose widest row is 700
    // becomes 785 wide. A row of 790 no longer fits beside the scroller, so the column stays at
    // 800.
    if (height > c.height() && c.width() - area.verticalScrollerWidth >= maxW)
        return c.width() - area.verticalScrollerWidth;
    return std::max(maxW, c.width());
}

namespace {

Arrangement continuous(const QList<QSizeF> &sizes, const Area &area, bool pairs)
{
    Arrangement out;
    // Every page has a frame: room for all at once, not grown page by page.
    out.frames.resize(sizes.size());
    const auto size = [&](qint64 i) { return sizes[i]; };
    const auto place = [&](qint64 i, const QRectF &frame) { out.frames[i] = frame; };
    out.container = placeContinuous(pairs, sizes.size(), size, place, area);
    return out;
}

} // namespace

Arrangement singlePageContinue(const QList<QSizeF> &sizes, const Area &area)
{
    return continuous(sizes, area, false);
}

Arrangement doublePageContinue(const QList<QSizeF> &sizes, const Area &area)
{
    return continuous(sizes, area, true);
}

Arrangement arrange(int mode, const QList<QSizeF> &sizes, qint64 focus, const Area &area)
{
    switch (mode) {
    case 0:
        return singlePage(sizes, focus, area);
    case 1:
        return singlePageContinue(sizes, area);
    case 2:
        return doublePage(sizes, focus, area);
    case 3:
        return doublePageContinue(sizes, area);
    default:
        return {};
    }
}

QPointF singlePageShowOrigin(const QSizeF &container, const QRectF &visible, bool fromBottom)
{
    // The horizontal position is kept unless the container ends before the view's right edge; then
    // the view goes back to 0.
    const double x = container.width() < visible.x() + visible.width() ? 0 : visible.x();
    return QPointF(x, fromBottom ? container.height() - visible.height() : 0);
}

QPointF doublePageShowOrigin(const QSizeF &container, const QRectF &visible, qint64 index, bool fromBottom)
{
    return QPointF(index % 2 == 1 ? container.width() - visible.width() : 0,
                   fromBottom ? container.height() - visible.height() : 0);
}

QPointF continueShowOrigin(const QSizeF &container, const QRectF &visible, const QRectF &frame)
{
    // A frame at y 1000 under a view of 600 gives 990, but in a container only 1500 high it gives
    // 900, the last position that still fills the view.
    const double x = container.width() > visible.width() ? (container.width() - visible.width()) / 2 : visible.x();
    const double y = frame.y() + visible.height() + kGap > container.height() ? container.height() - visible.height()
                                                                              : frame.y() - kGap;
    return QPointF(x, y);
}

QPointF scrollIntoViewOrigin(int mode, const QRectF &t, const QPointF &p, const QRectF &v, const QSizeF &df,
                             std::optional<QRectF> left, double rowHeight)
{
    double x;
    // t.x() stands on both sides, so this asks whether the page reaches a full view's width beyond
    // the point. A page 1000 wide with the point at 300 and a view of 600 does.
    if (t.x() + t.width() >= t.x() + p.x() + v.width()) {
        x = t.x() + p.x() - kGap;
    } else {
        x = t.x() + t.width() - v.width();
        double limit = 0, replacement = df.width() - v.width();
        if ((mode == 2 || mode == 3)) {
            // For a right page the view must not start left of its partner's right edge, otherwise
            // it goes to the container's right end; a left page falls back to 0.
            if (left) {
                limit = left->x() + left->width();
            } else {
                replacement = 0;
            }
        }
        if (x < limit)
            x = replacement;
    }
    double y;
    if (mode == 0 || mode == 2) {
        if (df.height() >= t.y() + p.y() + v.height())
            y = t.y() + p.y() - kGap;
        else
            y = std::max(0.0, df.height() - v.height());
    } else if (t.y() + v.height() >= df.height()) {
        y = df.height() - v.height();
    } else if (df.height() >= t.y() + p.y() + v.height()) {
        y = t.y() + p.y() - kGap;
    } else {
        // Too little is left below the point, so the bottom of the page or row meets the view's
        // bottom. Where that would lie above the container, the page's top is shown instead.
        y = t.y() + (mode == 1 ? t.height() : rowHeight) - v.height();
        if (y < 0)
            y = t.y() - kGap;
    }
    return QPointF(x, y);
}

} // namespace MVPageLayout
