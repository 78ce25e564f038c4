/*
 * Both handlers call the delegate before the base class sees the event; while the button is
 * disabled they return early, so neither the delegate nor the base hears of it.
 */
#include "MVOCRTaskItemButton.h"

MVOCRTaskItemButton::MVOCRTaskItemButton(QWidget *parent)
    : MVGeneralImageButton(parent)
{
    setMouseTracking(true);
}

void MVOCRTaskItemButton::enterEvent(QEnterEvent *e)
{
    if (!isEnabled())
        return;
    if (m_delegate)
        m_delegate->mouseDidEnteredOCRTaskItemButton(this);
    MVGeneralImageButton::enterEvent(e);
}

void MVOCRTaskItemButton::leaveEvent(QEvent *e)
{
    if (!isEnabled())
        return;
    if (m_delegate)
        m_delegate->mouseDidExitedOCRTaskItemButton(this);
    MVGeneralImageButton::leaveEvent(e);
}

#include "moc_MVOCRTaskItemButton.cpp"
