/*
 * Draws a ring of fading spokes whose darkest one moves on with each timer tick. The timer is the
 * only running state: starting and stopping it neither shows nor hides the widget, and the phase
 * survives a stop, so the next start goes on from there.
 */
#include "MVSpinningIndicator.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kSpokes = 12;
// Twelve steps of 80 ms make one turn in 960 ms.
constexpr int kStepMs = 80;
} // namespace

MVSpinningIndicator::MVSpinningIndicator(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setInterval(kStepMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_phase = (m_phase + 1) % kSpokes;
        update();
    });
}

void MVSpinningIndicator::startAnimation() { m_timer->start(); }

void MVSpinningIndicator::stopAnimation() { m_timer->stop(); }

bool MVSpinningIndicator::isAnimating() const { return m_timer->isActive(); }

void MVSpinningIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is darkest; the ones behind it fade.
        const int age = (m_phase - i + kSpokes) % kSpokes;
        QColor colour(80, 80, 80);
        // Age 0 gives alpha 1.0 and age 11 about 0.27, so even the oldest spoke stays visible.
        colour.setAlphaF(1.0 - 0.8 * age / kSpokes);
        p.setPen(QPen(colour, std::max(1.5, side / 10), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        p.rotate(360.0 / kSpokes);
    }
}

#include "moc_MVSpinningIndicator.cpp"
