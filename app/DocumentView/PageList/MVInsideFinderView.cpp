/*
 * Draws a blue dashed frame that moves: a timer requests a repaint every 500 ms, and each paint
 * advances the phase that shifts the dashes.
 */
#include "MVInsideFinderView.h"

#include <QPainter>
#include <QTimer>

MVInsideFinderView::MVInsideFinderView(QWidget *parent) : QWidget(parent) {}

MVInsideFinderView::~MVInsideFinderView() { end(); }

void MVInsideFinderView::start()
{
    end();
    m_finderTimer = new QTimer(this);
    m_finderTimer->setInterval(500);
    connect(m_finderTimer, &QTimer::timeout, this, &MVInsideFinderView::highlightTextFindRect);
    m_finderTimer->start();
    highlightTextFindRect();
}

void MVInsideFinderView::end()
{
    // Deleting a null pointer does nothing, so end() may run repeatedly, as it does from start()
    // and the destructor.
    delete m_finderTimer;
    m_finderTimer = nullptr;
}

void MVInsideFinderView::highlightTextFindRect() { update(); }

void MVInsideFinderView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPen pen(QColor::fromRgbF(0, 0, 1), 3);
    pen.setDashPattern({1, 1}); // in pen widths: 3 on, 3 off
    // The offset counts in pen widths, hence the division by 3.
    pen.setDashOffset(m_finderPhase / 3);
    p.setPen(pen);
    p.drawRect(QRectF(rect()));
    // The dashes crawl by one point a tick.
    m_finderPhase += 1;
    if (m_finderPhase > 3)
        m_finderPhase = 0;
}
