#include "MVSelectingView.h"

#include <QPainter>

MVSelectingView::MVSelectingView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(frame);
}

void MVSelectingView::drawSelectingRegion(QPainter &painter, const QRect &r)
{
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(inner, QColor::fromRgbF(0, 0, 1, 0.2f));
    // An aliased one-pixel pen covers one pixel more than the rectangle's
    // size: stroke the outermost pixels of the inner square.
    painter.setPen(QPen(QColor(0, 0, 255), 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    painter.restore();
}

void MVSelectingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawSelectingRegion(painter, rect());
}

#include "moc_MVSelectingView.cpp"
