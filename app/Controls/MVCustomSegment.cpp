/*
 * Paints a segmented control from pictures without calling the base class's painting. paintEvent()
 * fills the rounded background, lets drawSegmentCell() place the pictures and separators, then
 * lays the frame or the bottom line on top. The selected and disabled pictures sit in two maps
 * under the segment number as text, while the normal ones come from the base class. The segment
 * count has to be set before the pictures, since the setters drop an index outside it.
 */
#include "MVCustomSegment.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kSegmentGrey(166, 166, 166);

} // namespace

MVCustomSegment::MVCustomSegment(QWidget *parent) : cocoa::SegmentedControl(parent)
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void MVCustomSegment::awakeFromNib()
{
    // Selected and disabled pictures given before this call are lost, so set them after it.
    m_alternateImages.clear();
    m_disableImages.clear();
    m_backgroundColor = QColor(Qt::white);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void MVCustomSegment::setAlternateImageForSegment(const QImage &image, int segment)
{
    // A null picture is ignored, so it cannot be used to remove one set earlier.
    if (!image.isNull() && segment >= 0 && segment < segmentCount())
        m_alternateImages.insert(key(segment), image);
}

void MVCustomSegment::setDisabledImageForSegment(const QImage &image, int segment)
{
    if (!image.isNull() && segment >= 0 && segment < segmentCount())
        m_disableImages.insert(key(segment), image);
}

QImage MVCustomSegment::alternateImageForSegment(int segment) const
{
    if (segment < 0 || segment >= segmentCount())
        return {};
    // A segment without an entry gives a null picture, which drawImageBounds() skips.
    return m_alternateImages.value(key(segment));
}

QImage MVCustomSegment::disabledImageForSegment(int segment) const
{
    if (segment < 0 || segment >= segmentCount())
        return {};
    return m_disableImages.value(key(segment));
}

void MVCustomSegment::setSegmentCount(int count)
{
    cocoa::SegmentedControl::setSegmentCount(count);
    if (count > 0) {
        // A control 300 wide with 3 segments gives each 300 / 3 - 3 = 97. The check above keeps a
        // count of 0 out of the division.
        const qreal w = qMax<qreal>(0, qreal(width()) / count - 3);
        for (int i = 0; i < count; ++i)
            setWidthForSegment(w, i);
    }
}

void MVCustomSegment::mousePressEvent(QMouseEvent *e)
{
    // The base class handles the press first, so the repaint shows the state it leaves behind.
    cocoa::SegmentedControl::mousePressEvent(e);
    update();
}

void MVCustomSegment::mouseReleaseEvent(QMouseEvent *e)
{
    cocoa::SegmentedControl::mouseReleaseEvent(e);
    update();
}

void MVCustomSegment::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF b = rect();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_backgroundColor.isValid()) {
        QPainterPath path;
        path.addRoundedRect(b, 4, 4);
        p.fillPath(path, m_backgroundColor);
    }
    drawSegmentCell(p);
    if (m_fullFrameStyle) {
        QPainterPath frame;
        // Moved in by half a unit so that the stroke stays inside the widget and is not clipped at
        // its edge.
        frame.addRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(QPen(kSegmentGrey, 0.5));
        p.drawPath(frame);
    } else {
        // The line under the control is its bottom row (y-down).
        p.setPen(QPen(kSegmentGrey, 1));
        p.drawLine(QPointF(b.left(), b.bottom() - 0.5), QPointF(b.right(), b.bottom() - 0.5));
    }
}

void MVCustomSegment::drawSegmentCell(QPainter &p)
{
    const int n = segmentCount();
    if (n < 1)
        return;
    const QRectF b = rect();
    // Equal shares, whatever the segment widths.
    const qreal sw = b.width() / n;
    for (int i = 0; i < n; ++i) {
        const QRectF r(b.x() + i * sw, b.y(), sw, b.height());
        QImage image = isSelectedForSegment(i) ? alternateImageForSegment(i) : imageForSegment(i);
        // Disabled wins over selected, and a disabled segment without a picture of its own stays
        // blank.
        if (!isEnabledForSegment(i))
            image = disabledImageForSegment(i);
        drawImageBounds(p, image, r);
        if (i + 1 < n) {
            const qreal x = b.x() + (i + 1) * sw;
            // Inside a frame the separator stops an eighth of the height short of both ends: at
            // height 24 it runs from 3 to 21.
            const qreal inset = m_fullFrameStyle ? b.height() / 8 : 0;
            p.save();
            // Unsmoothed, so the hairline lands on the pixel column at x.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(kSegmentGrey, 0.5));
            p.drawLine(QPointF(x, b.y() + inset), QPointF(x, b.y() + b.height() - inset));
            p.restore();
        }
    }
}

void MVCustomSegment::drawImageBounds(QPainter &p, const QImage &image, const QRectF &bounds)
{
    if (image.isNull())
        return;
    const QSizeF is = image.deviceIndependentSize();
    const qreal iw = is.width(), ih = is.height();
    const qreal rx = bounds.x(), ry = bounds.y(), rw = bounds.width(), rh = bounds.height();
    QRectF target;
    // Shrinks only a picture larger than the cell in both directions; otherwise it keeps its size
    // and is centred. A 100 by 50 picture in a 40 by 30 cell has r = 2, and 40 / 2 = 20 is not
    // above 30, so it becomes 40 by 20, placed 5 down.
    if (iw > rw && ih > rh) {
        const qreal r = iw / ih;
        if (rw / r > rh) {
            const qreal h = std::round(rh);
            const qreal w = std::round(r * h);
            target = QRectF(std::round(rx + (rw - w) / 2), std::round(ry), w, h);
        } else {
            const qreal h = rw / r;
            target = QRectF(std::round(rx), std::round(ry + (rh - h) / 2), rw, h);
        }
    } else {
        target = QRectF(std::round(rx + (rw - iw) / 2), std::round(ry + (rh - ih) / 2), iw, ih);
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    p.restore();
}

#include "moc_MVCustomSegment.cpp"
