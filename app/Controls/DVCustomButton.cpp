/*
 * Gives the shared button its own background colours, underline and delegate. The base class
 * paints and handles the mouse, and calls back here for the background, the title and the
 * notifications. Pointer-over handling depends on a tracking area, which is requested once a slip
 * picture or colour is set. An attributed title supplies font, format and alignment from its first
 * character, while the text colour comes from the button's state.
 */
#include "DVCustomButton.h"

#include "DVCustomButtonDelegate.h"
#include "system/SystemVersion.h"

#include <QMouseEvent>
#include <QPainter>

DVCustomButton::DVCustomButton(QWidget *parent) : CustomButtonBase(parent)
{
    initMembers();
}

// Without initMembers the colours stay invalid: the background isn't filled and the title uses the
// palette's text colour until colours are set.
DVCustomButton::DVCustomButton(cocoa::FromInterfaceFile tag, QWidget *parent) : CustomButtonBase(tag, parent) {}

// The slip colours are left unset, so a new button has no pointer-over look and requests no
// tracking area.
void DVCustomButton::initMembers()
{
    m_isMouseDown = false;
    m_isMouseEnter = false;
    m_isDrawShadowLine = false;
    m_backgroundColor = QColor(Qt::white);
    m_alternateBackgroundColor = QColor(Qt::white);
    m_disabledBackgroundColor = QColor(Qt::white);
    m_textColor = QColor(Qt::black);
    m_alternateTextColor = QColor(Qt::black);
    m_disabledTextColor = QColor(Qt::black);
}

void DVCustomButton::setSlipBackgroundColor(const QColor &c)
{
    if (c == m_slipBackgroundColor)
        return;
    // Stored first, because updateTrackingAreas reads the member to decide.
    m_slipBackgroundColor = c;
    updateTrackingAreas();
}

void DVCustomButton::setSlipTextColor(const QColor &c)
{
    if (c == m_slipTextColor)
        return;
    m_slipTextColor = c;
    updateTrackingAreas();
}

// Title fitting starts from this font, so a font carried by the attributed title takes precedence
// there as well.
QFont DVCustomButton::font() const
{
    const cocoa::AttributedString t = attributedTitle();
    if (!t.isEmpty()) {
        const QTextCharFormat f = t.formatAt(0);
        if (f.hasProperty(QTextFormat::FontFamilies) || f.hasProperty(QTextFormat::FontPointSize))
            return f.font();
    }
    return CustomButtonBase::font();
}

int DVCustomButton::compareSystemVersion(const QString &version)
{
    return cocoa::SystemVersion::compareSystemVersion(version);
}

bool DVCustomButton::isGreaterEqualSystemVersion(const QString &version)
{
    return cocoa::SystemVersion::isGreaterEqualSystemVersion(version);
}

// textRect adds this to the line height and centres the sum: with 5 extra, a 16 high line in a 26
// high area gets height 21 and starts at 2.5 instead of 5.
qreal DVCustomButton::extraTitleHeight(const QFont &font) const
{
    // Bold titles need more height on one system version only.
    if (font.bold() && isGreaterEqualSystemVersion(QStringLiteral("10.10"))
        && !isGreaterEqualSystemVersion(QStringLiteral("10.11")))
        return 5;
    return 0;
}

// Disabled beats pointer-over, which beats the state's colour. A toggle that is off takes the
// alternate colour even when it is unset, and then nothing is filled; a pressed plain button falls
// back to the normal colour.
QColor DVCustomButton::chosenBackgroundColor() const
{
    QColor c;
    if (isToggle())
        c = isOn() ? m_backgroundColor : m_alternateBackgroundColor;
    else
        c = m_isMouseDown && m_alternateBackgroundColor.isValid() ? m_alternateBackgroundColor : m_backgroundColor;
    if (m_isMouseEnter && m_slipBackgroundColor.isValid())
        c = m_slipBackgroundColor;
    if (!isEnabled() && m_disabledBackgroundColor.isValid())
        c = m_disabledBackgroundColor;
    return c;
}

// With all slip values unset it returns early, and an area installed before is left in place.
void DVCustomButton::updateTrackingAreas()
{
    if (m_slipImage.isNull() && !m_slipTextColor.isValid() && !m_slipBackgroundColor.isValid())
        return;
    installTrackingArea();
}

void DVCustomButton::drawTitle(QPainter &p)
{
    if (title().isEmpty())
        return;
    const QColor color = orPaletteText(chosenTextColor());
    QTextCharFormat format;
    const cocoa::AttributedString t = attributedTitle();
    // The first character's format applies to the whole title.
    if (!t.isEmpty())
        format.merge(t.formatAt(0));
    // The platform's thick underline has no Qt counterpart: a plain one.
    if (m_isTextUnderline)
        format.setFontUnderline(true);
    // The first character's paragraph alignment, when it carries one.
    drawTitleText(p, format, color, t.alignment.value_or(alignment()));
}

void DVCustomButton::pressTrackingEnded(QMouseEvent *e)
{
    // Reached when the press is released, not when it begins, despite the method's name. The
    // delegate may be null; the button doesn't own it, so it must outlive the button or be reset.
    if (m_delegate)
        m_delegate->customButtonMouseDown(this, e);
}

void DVCustomButton::pointerEntered(QEnterEvent *e)
{
    if (m_delegate)
        m_delegate->customButtonMouseEntered(this, e);
}

void DVCustomButton::pointerExited(QEvent *e)
{
    if (m_delegate)
        m_delegate->customButtonMouseExited(this, e);
}

#include "moc_DVCustomButton.cpp"
