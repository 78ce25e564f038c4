/*
 * Draws a row of segments and tracks clicks on them. Painting and hit testing share segmentRect,
 * so what is seen is what is hit. A left press on an enabled segment changes only its look; a
 * release over the same segment settles the choice by tracking mode and sends the action, while a
 * release elsewhere puts the old look back. The selected flags of the segments and the last chosen
 * index are separate state and may differ.
 */
#include "SegmentedControl.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace cocoa {

SegmentedControl::SegmentedControl(QWidget *parent) : QWidget(parent) {}

void SegmentedControl::setSegmentCount(int count)
{
    // Shrinking drops segments from the end. With segment 3 chosen, going from 5 segments to 3
    // resets the choice to -1.
    m_segments.resize(qMax(0, count));
    if (m_selectedSegment >= segmentCount())
        m_selectedSegment = -1;
    update();
}

void SegmentedControl::setImageForSegment(const QImage &image, int segment)
{
    if (!valid(segment))
        return;
    m_segments[segment].image = image;
    update();
}

QImage SegmentedControl::imageForSegment(int segment) const
{
    return valid(segment) ? m_segments[segment].image : QImage();
}

void SegmentedControl::setEnabledForSegment(bool enabled, int segment)
{
    if (!valid(segment))
        return;
    m_segments[segment].enabled = enabled;
    update();
}

bool SegmentedControl::isEnabledForSegment(int segment) const
{
    return valid(segment) && m_segments[segment].enabled;
}

void SegmentedControl::setSelectedForSegment(bool selected, int segment)
{
    if (!valid(segment))
        return;
    // Outside SelectAny at most one segment may stay selected, so the others are cleared first.
    if (selected && m_trackingMode != SelectAny) {
        for (Segment &s : m_segments)
            s.selected = false;
    }
    m_segments[segment].selected = selected;
    if (selected)
        m_selectedSegment = segment;
    else if (m_selectedSegment == segment)
        m_selectedSegment = -1;
    update();
}

bool SegmentedControl::isSelectedForSegment(int segment) const
{
    return valid(segment) && m_segments[segment].selected;
}

void SegmentedControl::setWidthForSegment(qreal width, int segment)
{
    if (!valid(segment))
        return;
    m_segments[segment].width = qMax<qreal>(0, width);
    update();
}

qreal SegmentedControl::widthForSegment(int segment) const
{
    return valid(segment) ? m_segments[segment].width : 0;
}

void SegmentedControl::setLabelForSegment(const QString &label, int segment)
{
    if (!valid(segment))
        return;
    m_segments[segment].label = label;
    update();
}

QString SegmentedControl::labelForSegment(int segment) const
{
    return valid(segment) ? m_segments[segment].label : QString();
}

void SegmentedControl::setSelectedSegment(int segment)
{
    if (segment < 0) {
        for (Segment &s : m_segments)
            s.selected = false;
        m_selectedSegment = -1;
        update();
        return;
    }
    // An index past the end is rejected there and leaves the selection as it was.
    setSelectedForSegment(true, segment);
}

QRectF SegmentedControl::segmentRect(int segment) const
{
    if (!valid(segment))
        return {};
    qreal total = 0;
    // Widths count only when every segment has one. In a control 300 wide, widths 50 and 100 give
    // 100 and 200; widths 50 and 0 give 150 each.
    bool allSet = true;
    for (const Segment &s : m_segments) {
        total += s.width;
        allSet = allSet && s.width > 0;
    }
    const qreal w = width();
    qreal x = 0;
    for (int i = 0; i < segment; ++i)
        x += allSet ? w * m_segments[i].width / total : w / segmentCount();
    const qreal sw = allSet ? w * m_segments[segment].width / total : w / segmentCount();
    return QRectF(x, 0, sw, height());
}

int SegmentedControl::segmentAtPoint(const QPointF &point) const
{
    if (!rect().contains(point.toPoint()))
        return -1;
    for (int i = 0; i < segmentCount(); ++i) {
        const QRectF r = segmentRect(i);
        // The right edge is excluded, so a shared border belongs to the segment after it: with two
        // equal segments in 300, x = 150 hits the second.
        if (point.x() >= r.left() && point.x() < r.right())
            return i;
    }
    return -1;
}

bool SegmentedControl::hasTarget() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&SegmentedControl::action));
}

void SegmentedControl::sendAction()
{
    if (hasTarget())
        emit action(this);
}

void SegmentedControl::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const int s = segmentAtPoint(e->position());
    if (s < 0 || !m_segments[s].enabled) {
        // With no pressed segment recorded, the following moves and release do nothing.
        m_pressedSegment = -1;
        return;
    }
    m_pressedSegment = s;
    // Only the pressed segment changes here. In select-one mode the earlier choice keeps its
    // highlight until the release.
    m_pressedWasSelected = m_segments[s].selected;
    // The pressed segment shows selected while the pointer stays on it.
    m_segments[s].selected = m_trackingMode == SelectAny ? !m_pressedWasSelected : true;
    update();
}

void SegmentedControl::mouseMoveEvent(QMouseEvent *e)
{
    if (m_pressedSegment < 0)
        return;
    const bool inside = segmentAtPoint(e->position()) == m_pressedSegment;
    Segment &s = m_segments[m_pressedSegment];
    // For a selected segment in SelectAny mode the look is off while the pointer is inside and on
    // again outside.
    const bool look = inside ? (m_trackingMode == SelectAny ? !m_pressedWasSelected : true) : m_pressedWasSelected;
    if (s.selected != look) {
        s.selected = look;
        update();
    }
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *e)
{
    const int pressed = m_pressedSegment;
    // Cleared before the action is sent, so a handler finds no press in progress.
    m_pressedSegment = -1;
    if (pressed < 0 || e->button() != Qt::LeftButton)
        return;
    if (segmentAtPoint(e->position()) != pressed) {
        m_segments[pressed].selected = m_pressedWasSelected;
        update();
        return;
    }
    switch (m_trackingMode) {
    case SelectAny:
        m_segments[pressed].selected = !m_pressedWasSelected;
        // The index records the last click even when that click switched the segment off.
        m_selectedSegment = pressed;
        break;
    case Momentary:
        m_selectedSegment = pressed;
        break;
    default:
        // Goes through the setter because the press did not clear the other segments.
        setSelectedForSegment(true, pressed);
        break;
    }
    update();
    // A connected handler may change the number of segments, which is why the index is checked
    // again below.
    sendAction();
    // A momentary control answers the clicked segment to its action, then
    // shows no segment selected.
    if (m_trackingMode == Momentary && valid(pressed)) {
        m_segments[pressed].selected = false;
        update();
    }
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().shadow().color());
    p.setBrush(palette().button());
    // The half-pixel inset centres the one-unit outline on pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    for (int i = 0; i < segmentCount(); ++i) {
        const QRectF r = segmentRect(i);
        const Segment &s = m_segments[i];
        if (s.selected)
            p.fillRect(r.adjusted(1, 1, -1, -1), palette().highlight());
        // A picture takes precedence over a label.
        if (!s.image.isNull()) {
            // Size in device-independent units: a picture 32 pixels wide at ratio 2 takes up 16.
            const QSizeF is = s.image.deviceIndependentSize();
            p.drawImage(QRectF(r.center().x() - is.width() / 2, r.center().y() - is.height() / 2,
                               is.width(), is.height()),
                        s.image);
        } else if (!s.label.isEmpty()) {
            p.setPen(palette().color(s.enabled && isEnabled() ? QPalette::Active : QPalette::Disabled,
                                     QPalette::ButtonText));
            p.drawText(r, Qt::AlignCenter, s.label);
        }
        if (i + 1 < segmentCount()) {
            // Set again for each divider, since drawing a label changes the pen.
            p.setPen(palette().shadow().color());
            p.drawLine(QPointF(r.right(), r.top() + 2), QPointF(r.right(), r.bottom() - 2));
        }
    }
}

} // namespace cocoa
