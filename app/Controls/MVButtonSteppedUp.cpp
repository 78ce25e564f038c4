#include "MVButtonSteppedUp.h"

#include <QMouseEvent>
#include <QPainter>

MVButtonSteppedUp::MVButtonSteppedUp(QWidget *parent)
    : cocoa::Button(parent), m_cell(std::make_unique<MVButtonCellSteppedUp>(this))
{
}

MVButtonSteppedUp::MVButtonSteppedUp(cocoa::FromInterfaceFile tag, QWidget *parent)
    : cocoa::Button(tag, parent), m_cell(std::make_unique<MVButtonCellSteppedUp>(this))
{
}

MVButtonSteppedUp::~MVButtonSteppedUp() = default;

void MVButtonSteppedUp::awakeFromNib()
{
    setNormalImage(image());
}

void MVButtonSteppedUp::updateTrackingAreas()
{
    m_mouseTrack.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInKeyWindow
                         | cocoa::TrackingArea::InVisibleRect);
}

void MVButtonSteppedUp::enterEvent(QEnterEvent *e)
{
    if (m_mouseTrack.isActive(this))
        m_cell->setIsMouseon(true);
    cocoa::Button::enterEvent(e);
}

void MVButtonSteppedUp::leaveEvent(QEvent *e)
{
    if (m_mouseTrack.isActive(this))
        m_cell->setIsMouseon(false);
    cocoa::Button::leaveEvent(e);
}

void MVButtonSteppedUp::mousePressEvent(QMouseEvent *e)
{
    // The standard tracking: highlight while pressed inside, action on a
    // release inside.
    cocoa::Button::mousePressEvent(e);
    update();
}

void MVButtonSteppedUp::mouseReleaseEvent(QMouseEvent *e)
{
    cocoa::Button::mouseReleaseEvent(e);
    update();
}

void MVButtonSteppedUp::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange) {
        if (isEnabled())
            cocoa::Button::setImage(m_normalImage);
        else if (!m_disabledImage.isNull())
            cocoa::Button::setImage(m_disabledImage);
    }
    cocoa::Button::changeEvent(e);
}

void MVButtonSteppedUp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_cell->drawWithFrame(p, rect());
}

void MVButtonSteppedUp::resizeEvent(QResizeEvent *e)
{
    updateTrackingAreas();
    cocoa::Button::resizeEvent(e);
}

void MVButtonSteppedUp::showEvent(QShowEvent *e)
{
    updateTrackingAreas();
    cocoa::Button::showEvent(e);
}

#include "moc_MVButtonSteppedUp.cpp"
