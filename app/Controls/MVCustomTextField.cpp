#include "MVCustomTextField.h"

#include <QPainter>
#include <QPainterPath>

void MVCustomTextField::awakeFromNib()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void MVCustomTextField::paintEvent(QPaintEvent *e)
{
    const QRectF b = rect();
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(b, 4, 4);
        p.fillPath(path, Qt::white);
    }
    QLineEdit::paintEvent(e);
    QPainter p(this);
    // A 4-point white frame inside the bounds covers the bezel.
    QPainterPath frame;
    frame.addRect(b);
    frame.addRect(b.adjusted(4, 4, -4, -4));
    frame.setFillRule(Qt::OddEvenFill);
    p.fillPath(frame, Qt::white);
    // The line under the field is its bottom row (y-down).
    p.setPen(QPen(lineGrey(), 1));
    p.drawLine(QPointF(b.left(), b.bottom() - 0.5), QPointF(b.right(), b.bottom() - 0.5));
}

#include "moc_MVCustomTextField.cpp"
