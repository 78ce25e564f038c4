#include "DVBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

DVBox::DVBox(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
}

DVBox::DrawRectHandler DVBox::grayDashBorderHandler()
{
    return [](QPainter &p, const QRectF &r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Half a point in, so the 1-point lines lie inside the rectangle.
        path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(170 / 255.0f, 170 / 255.0f, 170 / 255.0f), 1));
        p.drawPath(path);
        QPen gaps(Qt::white, 1);
        gaps.setDashPattern({2, 5});
        gaps.setDashOffset(1);
        gaps.setCapStyle(Qt::FlatCap);
        p.setPen(gaps);
        p.drawPath(path);
        p.restore();
    };
}

void DVBox::setDrawRectHandler(DrawRectHandler handler)
{
    m_drawRectHandler = std::move(handler);
    update();
}

void DVBox::paintEvent(QPaintEvent *e)
{
    if (!m_drawRectHandler) {
        QFrame::paintEvent(e);
        return;
    }
    // The function gets the whole box, clipped to what is being drawn: a
    // border drawn around a part being redrawn would cut through the box.
    QPainter p(this);
    p.setClipRect(e->rect());
    m_drawRectHandler(p, QRectF(rect()));
}

#include "moc_DVBox.cpp"
