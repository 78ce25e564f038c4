#include "MVFinderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

MVFinderView::MVFinderView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void MVFinderView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(5, 5, -5, -5);
    // The shadow (black at 0.3, blur 7, one point down) as rings fading out.
    constexpr int kBlur = 7;
    for (int i = kBlur; i >= 1; --i) {
        QPainterPath ring;
        ring.addRoundedRect(panel.adjusted(-i, -i + 1, i, i + 1), 5 + i, 5 + i);
        p.fillPath(ring, QColor(0, 0, 0, int(255 * 0.3 * (kBlur + 1 - i) / (kBlur * (kBlur + 1) / 2.0))));
    }
    QPainterPath path;
    path.addRoundedRect(panel, 5, 5);
    p.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.99));
}

void MVFinderView::mousePressEvent(QMouseEvent *event)
{
    m_mouseDownPosition = event->position();
    m_origionPosition = pos();
}

void MVFinderView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !parentWidget())
        return;
    // Qt's y grows downward: the parent's top edge is y = 0, and the bar
    // stays between 5 points under it and the bottom.
    const double pointer = mapToParent(event->position()).y();
    const double lowest = std::max(5.0, double(parentWidget()->height() - height()));
    const double y = std::clamp(pointer - m_mouseDownPosition.y(), 5.0, lowest);
    move(int(m_origionPosition.x()), int(y));
}

void MVFinderView::mouseReleaseEvent(QMouseEvent *) {}

#include "moc_MVFinderView.cpp"
