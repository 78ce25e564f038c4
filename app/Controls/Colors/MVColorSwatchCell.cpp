/*
 * Keeps one swatch's colour behind a mutex and paints it into the frame it is handed. Each draw
 * also records that frame, which MVColorSwatchMatrix reads afterwards to place its magnifier.
 */
#include "MVColorSwatchCell.h"

#include <QPainter>

QColor MVColorSwatchCell::color() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_color;
}

void MVColorSwatchCell::setColor(const QColor &color)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_color = color;
}

void MVColorSwatchCell::drawWithFrameInView(QPainter &p, const QRectF &frame, cocoa::Matrix *view)
{
    m_cellFrame = frame;
    cocoa::Cell::drawWithFrameInView(p, frame, view);
    // One locked copy serves both the test and the fill.
    const QColor c = color();
    if (!isClearColor(c)) {
        p.fillRect(frame, c);
        return;
    }
    p.fillRect(frame, Qt::white);
    p.save();
    p.setClipRect(frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 1.5));
    // The matrix is flipped: top-right to bottom-left.
    p.drawLine(QPointF(frame.right(), frame.top()), QPointF(frame.left(), frame.bottom()));
    p.restore();
}
