/*
 * Draws one of two pictures by a hover state that the enter and leave events switch between 1 and
 * 0.
 */
#include "MVFormToolbarCloseButton.h"

#include "controls/ImageNamed.h"

#include <QPainter>

MVFormToolbarCloseButton::MVFormToolbarCloseButton(QWidget *parent) : cocoa::Button(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void MVFormToolbarCloseButton::setMouseState(int state)
{
    // Repaints are requested only on a real change.
    if (state == m_mouseState)
        return;
    m_mouseState = state;
    update();
}

void MVFormToolbarCloseButton::enterEvent(QEnterEvent *e)
{
    // The base class handles the event first, so its own hover handling is kept.
    cocoa::Button::enterEvent(e);
    setMouseState(1);
}

void MVFormToolbarCloseButton::leaveEvent(QEvent *e)
{
    cocoa::Button::leaveEvent(e);
    setMouseState(0);
}

// The base painting is not called, so the picture, stretched to the whole widget, is all that
// shows.
void MVFormToolbarCloseButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QImage image = cocoa::imageNamed(m_mouseState == 1 ? QStringLiteral("MessageBar_close_down")
                                                             : QStringLiteral("MessageBar_close_up"));
    p.drawImage(QRectF(rect()), image);
}

#include "moc_MVFormToolbarCloseButton.cpp"
