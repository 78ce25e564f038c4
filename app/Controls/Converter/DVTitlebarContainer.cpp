#include "DVTitlebarContainer.h"

#include "Shell/MVProduct.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

QColor DVTitlebarContainer::brandColor(bool norvale)
{
    return norvale ? QColor::fromRgbF(0.0f, 161 / 255.0f, 1.0f) : QColor::fromRgbF(74 / 255.0f, 199 / 255.0f, 55 / 255.0f);
}

void DVTitlebarContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = brandColor(MVProduct::isNorvale());
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 5, 5);
    p.fillPath(rounded, c);
    // The bar is y-up: its "lower half" from the origin is the bottom half
    // here, which squares the bottom corners.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(0, height() / 2.0, width(), height() / 2.0), c);
}

void DVTitlebarContainer::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_mouseDownPosition = e->globalPosition().toPoint();
    m_origionWindowFrame = window()->pos();
    m_isMouseDown = true;
    e->accept();
}

void DVTitlebarContainer::mouseMoveEvent(QMouseEvent *e)
{
    // Qt keeps sending moves to the pressed widget also outside it.
    if (!m_isMouseDown)
        return;
    window()->move(m_origionWindowFrame + (e->globalPosition().toPoint() - m_mouseDownPosition));
    e->accept();
}

void DVTitlebarContainer::mouseReleaseEvent(QMouseEvent *e)
{
    m_isMouseDown = false;
    e->accept();
}

#include "moc_DVTitlebarContainer.cpp"
