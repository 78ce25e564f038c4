/*
 * Sets the starting look of a picture-only button and narrows choices of its base class: which
 * picture shows while disabled, when a tracking area is installed, and how the title is drawn. The
 * plain constructor calls initMembers() itself; a button from an interface file gets the same
 * values later, from awakeFromNib().
 */
#include "MVCustomButton.h"

MVCustomButton::MVCustomButton(QWidget *parent) : CustomButtonBase(parent)
{
    initMembers();
}

MVCustomButton::MVCustomButton(cocoa::FromInterfaceFile tag, QWidget *parent) : CustomButtonBase(tag, parent) {}

void MVCustomButton::initMembers()
{
    m_isMouseDown = false;
    m_isMouseEnter = false;
    m_isDrawShadowLine = false;
    m_backgroundColor = QColor(Qt::white);
    m_textColor = QColor(Qt::black);
    m_alternateTextColor = QColor(Qt::black);
    m_slipTextColor = QColor(Qt::black);
    m_disabledTextColor = QColor(Qt::black);
    setAlignment(LeftAlignment);
    setImagePosition(ImageOnly);
    cocoa::Button::setTitle(QString());
    setBordered(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

QImage MVCustomButton::chosenImage() const
{
    // Disabled: the disabled picture or none at all.
    if (!isEnabled())
        return m_disabledImage;
    return CustomButtonBase::chosenImage();
}

void MVCustomButton::updateTrackingAreas()
{
    // The slip picture must be there before this runs, or the call installs no tracking area.
    if (m_slipImage.isNull())
        return;
    installTrackingArea();
}

void MVCustomButton::drawTitle(QPainter &p)
{
    if (title().isEmpty())
        return;
    drawTitleText(p, QTextCharFormat(), orPaletteText(chosenTextColor()), alignment());
}

#include "moc_MVCustomButton.cpp"
