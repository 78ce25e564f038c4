/*
 * Converts between an angle and a knob position on a round wheel and paints both. A drag goes from
 * the mouse handlers through moveHandleToPosition to setDegree, which places the knob and asks for
 * a repaint, and then on to the action. A direct setDegree does not run the action, so an owner
 * can set the angle without being called back.
 */
#include "MVDegreeWheel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

MVDegreeWheel::MVDegreeWheel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("degreeWheel"));
    // The geometry has to be known first, as setDegree places the knob inside m_handleArea.
    updateGeometryFields();
    setDegree(0);
}

void MVDegreeWheel::updateGeometryFields()
{
    // The wheel is a square at the top left, sized by the shorter side. A widget of 202 by 300
    // with offset 1 gives a side of 200 and a knob radius of 25. The lower bound of 0 keeps a tiny
    // widget from getting a negative size.
    const double side = std::max(0.0, double(std::min(width(), height())) - 2 * m_offset);
    m_handleArea = QRectF(m_offset, m_offset, side, side);
    m_handleRadil = side / 8;
}

void MVDegreeWheel::resizeEvent(QResizeEvent *event)
{
    // The knob stays where it is until the next setDegree.
    updateGeometryFields();
    QWidget::resizeEvent(event);
}

void MVDegreeWheel::setDegree(long degree)
{
    const double a = double(degree % 360) / 180 * std::numbers::pi;
    const double r = m_handleArea.width() / 4;
    const QPointF c = m_handleArea.center();
    // The distances are taken without sign and the quadrant below supplies it. With a side of 200,
    // r is 50, so 90 degrees puts the knob 50 right of the centre. 360 wraps to 0 in the sine and
    // cosine but lands in the last quadrant, again at the top.
    const double dx = std::abs(std::sin(a)) * r, dy = std::abs(std::cos(a)) * r;
    if (degree >= 0 && degree <= 90)
        m_handlePosition = {c.x() + dx, c.y() - dy};
    else if (degree >= 91 && degree <= 180)
        m_handlePosition = {c.x() + dx, c.y() + dy};
    else if (degree >= 181 && degree <= 270)
        m_handlePosition = {c.x() - dx, c.y() + dy};
    else if (degree >= 271 && degree <= 360)
        m_handlePosition = {c.x() - dx, c.y() - dy};
    else
        m_handlePosition = c;
    m_degree = degree;
    update();
}

void MVDegreeWheel::moveHandleToPosition(const QPointF &point)
{
    const QPointF c = m_handleArea.center();
    const double dx = point.x() - c.x(), dy = point.y() - c.y();
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return;
    // The limit of 1 keeps a rounding error from pushing the ratio outside the range of asin,
    // which would give NaN.
    const double angle = std::asin(std::min(1.0, std::abs(dy) / length)) * 180 / std::numbers::pi;
    double degree;
    // The angle is measured from the horizontal axis and turned into degrees from the top.
    // Straight up has dx 0 and takes the first case, giving 0 and not 360; straight down gives 180
    // and straight left 270. The fraction is cut off afterwards.
    if (dx >= 0 && dy <= 0)
        degree = 90 - angle;
    else if (dx >= 0 && dy >= 0)
        degree = 90 + angle;
    else if (dx <= 0 && dy >= 0)
        degree = 270 - angle;
    else
        degree = 270 + angle;
    setDegree(long(degree));
}

void MVDegreeWheel::tell()
{
    if (m_action)
        m_action(this);
}

void MVDegreeWheel::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries no button of its own, so the held buttons are asked; on release it is
    // the other way round.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    moveHandleToPosition(event->position());
    tell();
}

void MVDegreeWheel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    moveHandleToPosition(event->position());
    tell();
}

void MVDegreeWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient wheel(m_handleArea.center(), m_handleArea.width() / 2);
    wheel.setColorAt(0, QColor(230, 230, 230));
    wheel.setColorAt(1, Qt::white);
    painter.setBrush(wheel);
    QPen rim(QColor(148, 148, 148));
    rim.setJoinStyle(Qt::RoundJoin);
    painter.setPen(rim);
    painter.drawEllipse(m_handleArea);
    // The knob's gradient runs at 270 degrees: from its top down.
    const QRectF knob(m_handlePosition - QPointF(m_handleRadil, m_handleRadil),
                      QSizeF(2 * m_handleRadil, 2 * m_handleRadil));
    QLinearGradient shade(knob.topLeft(), knob.bottomLeft());
    shade.setColorAt(0, QColor(210, 210, 210));
    shade.setColorAt(1, QColor(130, 130, 130));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(knob);
}

#include "moc_MVDegreeWheel.cpp"
