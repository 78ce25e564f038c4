/*
 * Loads the four state pictures by skin name, styles the title and tells a delegate when the
 * pointer enters or leaves. Swapping the pictures is left to the MVImageButton base. setTitle()
 * reads the colour, underline and alignment at the moment it runs, so a new underline or alignment
 * shows only with the next title, while setTextColor() restyles the title at once.
 */
#include "MVGeneralButton.h"

#include "controls/ImageNamed.h"
#include "MVGeneralButtonDelegate.h"

MVGeneralButton::MVGeneralButton(QWidget *parent) : MVImageButton(parent)
{
    setImageScaling(ScaleAxesIndependently);
    setBordered(false);
}

MVGeneralButton::MVGeneralButton(cocoa::FromInterfaceFile tag, QWidget *parent) : MVImageButton(tag, parent)
{
    setImageScaling(ScaleAxesIndependently);
    setBordered(false);
    m_titleAlignment = CenterAlignment;
}

void MVGeneralButton::awakeFromNib()
{
    m_titleAlignment = CenterAlignment;
}

void MVGeneralButton::setImageName(const QString &name)
{
    // The name "gray" asks for "Button_gray_normal" first.
    const QString pattern = QStringLiteral("Button_%1_%2");
    setNormalImage(cocoa::imageNamed(pattern.arg(name, QStringLiteral("normal"))));
    setMouseDownImage(cocoa::imageNamed(pattern.arg(name, QStringLiteral("down"))));
    setMouseOnImage(cocoa::imageNamed(pattern.arg(name, QStringLiteral("on"))));
    setDisableImage(cocoa::imageNamed(pattern.arg(name, QStringLiteral("disable"))));
}

void MVGeneralButton::setTitle(const QString &title)
{
    // White is stored, not just used, so textColor() reports it from then on.
    if (!m_textColor.isValid())
        m_textColor = QColor(Qt::white);
    cocoa::AttributedString s(title);
    QTextCharFormat f;
    f.setForeground(m_textColor);
    f.setFont(font());
    if (m_titleUnderlined)
        f.setFontUnderline(true);
    s.addAttributes(f);
    s.alignment = m_titleAlignment;
    setAttributedTitle(s);
}

void MVGeneralButton::setTextColor(const QColor &color)
{
    m_textColor = color;
    setTitle(title());
}

void MVGeneralButton::enterEvent(QEnterEvent *e)
{
    MVImageButton::enterEvent(e);
    if (m_delegate && isTracking())
        m_delegate->mouseDidEnteredMVGeneralButton(this);
}

void MVGeneralButton::leaveEvent(QEvent *e)
{
    MVImageButton::leaveEvent(e);
    if (m_delegate && isTracking())
        m_delegate->mouseDidExitedMVGeneralButton(this);
}

#include "moc_MVGeneralButton.cpp"
