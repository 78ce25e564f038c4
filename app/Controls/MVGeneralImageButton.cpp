/*
 * Swaps the button's picture by hand as the pointer enters, leaves, presses and releases, and
 * sends the action itself. Enter and leave events, and crossings of the bounds during a drag,
 * share pointerEntered() and pointerExited(), which record the outcome in m_flagMouseExited. The
 * release handler reads that flag to tell a click from a cancelled press.
 */
#include "MVGeneralImageButton.h"

#include <QMouseEvent>

MVGeneralImageButton::MVGeneralImageButton(QWidget *parent) : cocoa::Button(parent)
{
    setBordered(false);
}

MVGeneralImageButton::MVGeneralImageButton(cocoa::FromInterfaceFile tag, QWidget *parent)
    : cocoa::Button(tag, parent)
{
    setBordered(false);
}

void MVGeneralImageButton::awakeFromNib()
{
    m_trackingRect.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInActiveApp);
    setImageNormal(image());
    setImagePressed(alternateImage());
    // Setting the same text again gives it the title colour and the centring.
    if (!title().isEmpty())
        setTitle(title());
}

void MVGeneralImageButton::setTitle(const QString &title)
{
    if (!m_titleColor.isValid())
        setTitleColor(QColor(Qt::white));
    cocoa::AttributedString s(title);
    QTextCharFormat f;
    f.setForeground(m_titleColor);
    f.setFont(font());
    s.addAttributes(f);
    s.alignment = CenterAlignment;
    setAttributedTitle(s);
}

bool MVGeneralImageButton::pointerEntered()
{
    // A false result also keeps enterEvent() from passing the event to the base class.
    if (!isEnabled() || !m_trackingRect.isActive(this))
        return false;
    m_flagMouseExited = false;
    if (!m_imageMouseEntered.isNull())
        showPicture(m_imageMouseEntered);
    return true;
}

bool MVGeneralImageButton::pointerExited()
{
    if (!isEnabled() || !m_trackingRect.isActive(this))
        return false;
    showPicture(m_imageNormal);
    m_flagMouseExited = true;
    return true;
}

void MVGeneralImageButton::enterEvent(QEnterEvent *e)
{
    if (pointerEntered())
        cocoa::Button::enterEvent(e);
}

void MVGeneralImageButton::leaveEvent(QEvent *e)
{
    if (pointerExited())
        cocoa::Button::leaveEvent(e);
}

void MVGeneralImageButton::mousePressEvent(QMouseEvent *e)
{
    // The button tracks the press itself; the standard tracking never runs.
    if (!isEnabled() || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // An exit noted before this press must not cancel the click that starts here.
    m_flagMouseExited = false;
    m_pressInside = true;
    showPicture(m_imagePressed);
}

void MVGeneralImageButton::mouseMoveEvent(QMouseEvent *e)
{
    // Qt holds back leave and enter from the widget holding the pointer
    // until the release; crossing the bounds during a press stands in for
    // them, as the platform reports them while dragging.
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const bool inside = rect().contains(e->position().toPoint());
    // Only a crossing of the bounds counts; further moves on the same side change nothing.
    if (inside == m_pressInside)
        return;
    m_pressInside = inside;
    if (inside)
        pointerEntered();
    else
        pointerExited();
}

void MVGeneralImageButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton)
        return;
    // The pointer was dragged out and let go there, so no action is sent. A drag that came back in
    // has had the flag cleared by pointerEntered().
    if (m_flagMouseExited) {
        showPicture(m_imageNormal);
        return;
    }
    if (!m_imageMouseEntered.isNull())
        showPicture(m_imageMouseEntered);
    sendAction();
}

void MVGeneralImageButton::changeEvent(QEvent *e)
{
    // Without a disabled picture the button keeps the one it was showing.
    if (e->type() == QEvent::EnabledChange) {
        if (isEnabled())
            showPicture(m_imageNormal);
        else if (!m_imageDisabled.isNull())
            showPicture(m_imageDisabled);
    }
    cocoa::Button::changeEvent(e);
}

#include "moc_MVGeneralImageButton.cpp"
