#pragma once
// The geometry of the four page layouts, as pure functions over frame sizes,
// in container coordinates (origin top left, y down). The page list view
// places its page views with these; tests check them without widgets.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace MVPageLayout {

constexpr double kGap = 10;

// What the scrolling area offers: C (the list view's bounds) and the room
// the scrollers take when they show.
struct Area {
    QSizeF content;
    double verticalScrollerWidth = 0;
    double horizontalScrollerHeight = 0;
};

// Frames (rounded to whole points, halves away from zero) and the container
// size. A layout that shows only some pages gives frames for those alone,
// at `first` onwards.
struct Arrangement {
    qint64 first = 0;
    QList<QRectF> frames;
    QSizeF container;
};

QRectF roundedFrame(const QRectF &frame);
// The container size for content of the given size in the single-page and
// two-page layouts: a 10-point margin on every side, at least the area.
QSizeF documentFrameSize(const QSizeF &content, const Area &area);
// The widest row plus 20 (20 without pages).
double maxPageViewWidth(const QList<QSizeF> &sizes, bool singleColumn);

inline qint64 leftOfPair(qint64 index) { return index - index % 2; }

// The widest row over the pages that size(i) gives, 0 <= i < count, with
// the gaps beside it: single pages, or pairs (a last page alone is kept
// the room of a pair of its width).
template <class SizeAt>
double widestRow(qint64 count, SizeAt size, bool singleColumn)
{
    double widest = 0;
    if (singleColumn) {
        for (qint64 i = 0; i < count; ++i)
            widest = std::max(widest, size(i).width());
    } else {
        for (qint64 i = 1; i < count; i += 2)
            widest = std::max(widest, size(i - 1).width() + size(i).width() + kGap);
        if (count % 2 == 1)
            widest = std::max(widest, 2 * size(count - 1).width() + kGap);
    }
    return widest + 2 * kGap;
}

// Column width of the continuous layouts: the scroller's room is left out
// only when the column scrolls and the widest row still fits beside it.
double columnWidth(double maxW, double height, const Area &area);

// The continuous layouts over the pages that size(i) gives, 0 <= i < count:
// each rounded frame goes to place(i, frame), and the container size is
// answered. The page list arranges its own pages with these: a long
// document's sizes and frames are not copied on the way.
template <class SizeAt, class Place>
QSizeF placeSinglePageContinue(qint64 count, SizeAt size, Place place, const Area &area)
{
    double y = kGap;
    for (qint64 i = 0; i < count; ++i)
        y += size(i).height() + kGap;
    const double w = columnWidth(widestRow(count, size, true), y, area);
    double top = kGap;
    for (qint64 i = 0; i < count; ++i) {
        const QSizeF s = size(i);
        place(i, roundedFrame(QRectF(QPointF((w - s.width()) / 2, top), s)));
        top += s.height() + kGap;
    }
    return QSizeF(w, y);
}

template <class SizeAt, class Place>
QSizeF placeDoublePageContinue(qint64 count, SizeAt size, Place place, const Area &area)
{
    double height = kGap;
    for (qint64 i = 0; i < count; i += 2)
        height += (i + 1 < count ? std::max(size(i).height(), size(i + 1).height()) : size(i).height()) + kGap;
    const double w = columnWidth(widestRow(count, size, false), height, area);
    double rowY = kGap;
    for (qint64 i = 0; i < count; i += 2) {
        const QSizeF p = size(i);
        if (i + 1 < count) {
            // A pair: the shorter page centred on the taller one's height.
            const QSizeF f = size(i + 1);
            const double diff = std::abs(p.height() - f.height()) / 2;
            const double x = (w - p.width() - f.width() - kGap) / 2;
            place(i, roundedFrame(QRectF(QPointF(x, p.height() >= f.height() ? rowY : rowY + diff), p)));
            place(i + 1, roundedFrame(QRectF(QPointF(x + p.width() + kGap, f.height() >= p.height() ? rowY : rowY + diff), f)));
            rowY += std::max(p.height(), f.height()) + kGap;
        } else {
            // The left place of a pair of two equally wide pages.
            place(i, roundedFrame(QRectF(QPointF((w - 2 * p.width() - kGap) / 2, rowY), p)));
            rowY += p.height() + kGap;
        }
    }
    return QSizeF(w, rowY);
}

// Either continuous layout: pairs of pages side by side, or single pages.
template <class SizeAt, class Place>
QSizeF placeContinuous(bool pairs, qint64 count, SizeAt size, Place place, const Area &area)
{
    return pairs ? placeDoublePageContinue(count, size, place, area)
                 : placeSinglePageContinue(count, size, place, area);
}

Arrangement singlePage(const QList<QSizeF> &sizes, qint64 index, const Area &area);
Arrangement doublePage(const QList<QSizeF> &sizes, qint64 index, const Area &area);
Arrangement singlePageContinue(const QList<QSizeF> &sizes, const Area &area);
Arrangement doublePageContinue(const QList<QSizeF> &sizes, const Area &area);
// The arrangement of the layout mode (0 to 3) around the focus (already the
// left page of its pair in modes 2 and 3).
Arrangement arrange(int mode, const QList<QSizeF> &sizes, qint64 focus, const Area &area);

// Where the show operations scroll to. V is the visible rectangle before the
// scroll, DF the container's frame, F the page's frame.
QPointF singlePageShowOrigin(const QSizeF &container, const QRectF &visible, bool fromBottom);
QPointF doublePageShowOrigin(const QSizeF &container, const QRectF &visible, qint64 index, bool fromBottom);
QPointF continueShowOrigin(const QSizeF &container, const QRectF &visible, const QRectF &frame);

// Scrolling point P of page T into view in a layout; `left` is the frame of
// the left page of T's pair when T is a right page (modes 2 and 3), and
// `rowHeight` the taller of the pair in mode 3.
QPointF scrollIntoViewOrigin(int mode, const QRectF &target, const QPointF &point, const QRectF &visible,
                             const QSizeF &container, std::optional<QRectF> left, double rowHeight);

} // namespace MVPageLayout
