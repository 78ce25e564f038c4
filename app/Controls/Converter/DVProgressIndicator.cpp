/*
 * Draws a thin rounded track with a bar over it, both worked out from the widget's size and the
 * stored values at each paint. The setters only store and ask for a repaint.
 */
#include "DVProgressIndicator.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

DVProgressIndicator::DVProgressIndicator(QWidget *parent) : QWidget(parent)
{
    initMembers();
}

void DVProgressIndicator::initMembers()
{
    // awakeFromNib runs this again, so colours set before it are replaced by these.
    m_barColor = QColor(Qt::blue);
    m_orbitColor = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    update();
}

QRectF DVProgressIndicator::extrendRectOffset(const QRectF &rect, qreal offset)
{
    return rect.adjusted(offset, offset, -offset, -offset);
}

QRectF DVProgressIndicator::trackRect() const
{
    const QRectF r = extrendRectOffset(QRectF(rect()), 2);
    // Centred in height: the same in y-up and y-down coordinates.
    return QRectF(r.x(), (height() - 5) / 2.0, r.width(), 5);
}

QRectF DVProgressIndicator::barRect() const
{
    const QRectF t = trackRect();
    const double span = m_maxValue - m_minValue;
    // With limits 0 and 100, a value of 25 and a widget 204 wide, the track is 200 and the bar 50.
    // A span below 0.001 gives a full bar and avoids dividing by zero.
    const qreal p = std::fabs(span) < 0.001 ? t.width() : qreal(m_value / span) * t.width();
    return QRectF(t.x(), t.y(), p, 5);
}

void DVProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(trackRect(), 2, 2);
    p.fillPath(track, m_orbitColor);
    const QRectF b = barRect();
    if (b.width() <= 0)
        return;
    QPainterPath bar;
    bar.addRoundedRect(b, 2, 2);
    p.fillPath(bar, m_barColor);
}

#include "moc_DVProgressIndicator.cpp"
