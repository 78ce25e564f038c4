/*
 * Draws a push button by hand and keeps its title font small enough for the space beside or over
 * the picture. Painting asks calculateTextRect for the layout, the chosen... methods for the look,
 * and the subclass for the title and background. Mouse handlers only change the pressed and
 * pointer-over flags and request a redraw; the look is worked out anew in each paint. Drawing the
 * title goes through textRect, which can also change the font, so layout, measuring and setFont
 * depend on one another.
 */
#include "CustomButtonBase.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

CustomButtonBase::CustomButtonBase(QWidget *parent) : cocoa::Button(parent) {}

CustomButtonBase::CustomButtonBase(cocoa::FromInterfaceFile tag, QWidget *parent) : cocoa::Button(tag, parent) {}

CustomButtonBase::~CustomButtonBase() = default;

void CustomButtonBase::setDrawShadowLine(bool draw)
{
    m_isDrawShadowLine = draw;
    update();
}

void CustomButtonBase::setSlipImage(const QImage &image)
{
    // The cache key tells whether both images share the same data, without comparing pixels. An
    // equal picture loaded separately counts as new.
    if (image.cacheKey() == m_slipImage.cacheKey())
        return;
    m_slipImage = image;
    updateTrackingAreas();
}

void CustomButtonBase::installTrackingArea()
{
    m_trackingArea.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInKeyWindow);
}

void CustomButtonBase::setTitle(const QString &title)
{
    cocoa::Button::setTitle(title);
    // Must follow the base call, because the fitting measures title().
    adjustFontSize();
}

// Measures the current title in the new font and drops the font silently unless it is strictly
// smaller than the title rectangle both ways. With an empty rectangle, as for ImageOnly, no font
// is accepted; an empty title measures 0 by 0 and passes in any rectangle with a positive size.
void CustomButtonBase::setFont(const QFont &font)
{
    QRectF imageRect, titleRect;
    calculateTextRect(&imageRect, &titleRect);
    const QString t = title();
    const QSizeF size = textSizeTextSpaceWidth(font, t, spaceWidthFont(t, font));
    if (size.width() < titleRect.width() && size.height() < titleRect.height())
        cocoa::Button::setFont(font);
}

void CustomButtonBase::setButtonType(int type)
{
    cocoa::Button::setButtonType(type);
}

void CustomButtonBase::setState(int state)
{
    cocoa::Button::setState(state);
    update();
}

// These two types take their look from the on/off state; the other types take it from the mouse
// being down.
bool CustomButtonBase::isToggle() const
{
    return cocoaButtonType() == PushOnPushOffButton || cocoaButtonType() == OnOffButton;
}

// A positive offset moves every edge inwards: 100 by 30 at the origin with offset 2 becomes (2, 2,
// 96, 26).
QRectF CustomButtonBase::extendRectOffset(const QRectF &rect, qreal offset)
{
    return QRectF(rect.x() + offset, rect.y() + offset, rect.width() - 2 * offset, rect.height() - 2 * offset);
}

// Splits the button into a square for the picture, as large as the shorter side, and the rest for
// the title. Either pointer may be null when the caller needs just one rectangle.
void CustomButtonBase::calculateTextRect(QRectF *imageRect, QRectF *textRect) const
{
    QRectF c = rect();
    if (isBordered())
        c = extendRectOffset(c, 2);
    const qreal s = qMin(c.width(), c.height());
    QRectF image, text;
    switch (imagePosition()) {
    case NoImage:
        text = c;
        break;
    case ImageOnly:
        image = c;
        break;
    case ImageLeft:
        image = QRectF(c.x(), c.y() + (c.height() - s) / 2, s, s);
        // For a bordered 100 by 30 button with a gap of 3, the picture takes (2, 2, 26, 26) and
        // the title starts at x 30 with width 98 - 28 - 3 = 67.
        text = QRectF(c.x() + s + 2, c.y(), (c.x() + c.width()) - (image.x() + image.width()) - titleGapAfterLeftImage(),
                      c.height());
        break;
    case ImageRight:
        image = QRectF(c.x() + c.width() - s, c.y() + (c.height() - s) / 2, s, s);
        text = QRectF(c.x(), c.y(), image.x() - 2 - c.x(), c.height());
        break;
    case ImageBelow:
    case ImageAbove:
    case ImageOverlaps:
        image = c;
        text = c;
        break;
    default:
        break;
    }
    // A button too narrow for picture and gap gives a negative size, which becomes an empty
    // rectangle; drawing code then skips that part.
    auto clean = [](const QRectF &r) { return (r.width() < 0 || r.height() < 0) ? QRectF() : r; };
    if (imageRect)
        *imageRect = clean(image);
    if (textRect)
        *textRect = clean(text);
}

QRectF CustomButtonBase::imageRect() const
{
    QRectF image;
    calculateTextRect(&image, nullptr);
    return image;
}

// Not a plain getter: it fits the font first, then centres the resulting line height in the title
// area. A 16 high line in a 26 high area starts 5 below its top. The full width is kept so that
// the alignment can act on it.
QRectF CustomButtonBase::textRect()
{
    QRectF r;
    calculateTextRect(nullptr, &r);
    if (r.isEmpty())
        return r;
    const QSizeF size = adjustStringInSize(r.size());
    const qreal h = size.height() + extraTitleHeight(font());
    return QRectF(r.x(), r.y() + (r.height() - h) / 2, r.width(), h);
}

void CustomButtonBase::adjustFontSize()
{
    QRectF r;
    calculateTextRect(nullptr, &r);
    adjustStringInSize(r.size());
}

// Later tests override earlier ones: pointer-over beats the on/off or pressed colour, and disabled
// beats both. The disabled colour is taken even when unset, which leaves the result invalid;
// orPaletteText turns such a colour into the palette's.
QColor CustomButtonBase::chosenTextColor() const
{
    QColor c;
    if (isToggle())
        c = isOn() ? m_textColor : m_alternateTextColor;
    else
        c = m_isMouseDown ? m_alternateTextColor : m_textColor;
    if (m_isMouseEnter && m_slipTextColor.isValid())
        c = m_slipTextColor;
    if (!isEnabled())
        c = m_disabledTextColor;
    return c;
}

// Same order as chosenTextColor, except that a missing disabled picture leaves the earlier choice
// in place.
QImage CustomButtonBase::chosenImage() const
{
    QImage i;
    if (isToggle())
        i = isOn() ? image() : alternateImage();
    else
        i = m_isMouseDown ? alternateImage() : image();
    if (m_isMouseEnter && !m_slipImage.isNull())
        i = m_slipImage;
    if (!isEnabled() && !m_disabledImage.isNull())
        i = m_disabledImage;
    return i;
}

QColor CustomButtonBase::orPaletteText(const QColor &c) const
{
    // A title whose chosen colour is unset draws in the palette's text colour.
    return c.isValid() ? c : palette().color(QPalette::Active, QPalette::ButtonText);
}

void CustomButtonBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QColor background = chosenBackgroundColor();
    // An unset background colour fills nothing.
    if (background.isValid()) {
        QPainterPath path;
        path.addRoundedRect(bounds, 4, 4);
        p.fillPath(path, background);
    }
    switch (imagePosition()) {
    case NoImage:
        drawTitle(p);
        break;
    case ImageOnly:
        drawImage(p);
        break;
    // Picture and title share the whole area here, so the order decides what lies on top: the
    // picture for ImageAbove, the title for ImageBelow and ImageOverlaps.
    case ImageAbove:
        drawTitle(p);
        drawImage(p);
        break;
    case ImageLeft:
    case ImageRight:
    case ImageBelow:
    case ImageOverlaps:
        drawImage(p);
        drawTitle(p);
        break;
    default:
        break;
    }
    if (isBordered()) {
        QPainterPath path;
        // The half-pixel inset keeps the stroke inside the widget, where it isn't clipped.
        path.addRoundedRect(extendRectOffset(bounds, 0.5), 4, 4);
        p.setPen(QPen(lineGrey(), 0.5));
        p.drawPath(path);
    }
    if (m_isDrawShadowLine) {
        // The line under the button is its bottom row (y-down).
        p.setPen(QPen(lineGrey(), 1));
        p.drawLine(QPointF(bounds.left(), bounds.bottom() - 0.5), QPointF(bounds.right(), bounds.bottom() - 0.5));
    }
}

// Centres the picture at its own size, and shrinks it with its proportions kept only when it
// exceeds the rectangle in both directions. It is never enlarged.
void CustomButtonBase::drawImage(QPainter &p)
{
    const QImage img = chosenImage();
    const QRectF r = imageRect();
    if (img.isNull() || r.isEmpty())
        return;
    // The size is in logical units, so a 64 pixel picture with a device pixel ratio of 2 counts as
    // 32.
    const QSizeF is = img.deviceIndependentSize();
    const qreal iw = is.width(), ih = is.height();
    QRectF target;
    if (iw > r.width() && ih > r.height()) {
        const qreal ratio = iw / ih;
        // Tells which side limits the scaling. A 100 by 80 picture has ratio 1.25; in 40 by 20 the
        // full width would need height 32, so the height rules and gives 25 by 20. In 20 by 40 the
        // width rules and gives 20 by 16.
        if (r.width() / ratio > r.height()) {
            const qreal h = std::round(r.height());
            const qreal w = std::round(h * ratio);
            target = QRectF(std::round(r.x() + (r.width() - w) / 2), std::round(r.y()), w, h);
        } else {
            const qreal h = r.width() / ratio;
            target = QRectF(std::round(r.x()), std::round(r.y() + (r.height() - h) / 2), r.width(), h);
        }
    } else {
        target = QRectF(std::round(r.x() + (r.width() - iw) / 2), std::round(r.y() + (r.height() - ih) / 2), iw, ih);
    }
    // Painted before the picture so that the off-state fill covers the background but stays behind
    // the picture.
    if (cocoaButtonType() == PushOnPushOffButton && !isOn() && imagePosition() == ImageOnly) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(path, offStateBlue());
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
    p.restore();
}

void CustomButtonBase::drawTitleText(QPainter &p, const QTextCharFormat &format, const QColor &color, int align)
{
    // Comes before font() is read, since fitting the title can change that font.
    const QRectF r = textRect();
    if (r.isEmpty())
        return;
    // Top alignment is enough because textRect has already centred the rectangle vertically.
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    flags |= align == CenterAlignment ? Qt::AlignHCenter : align == RightAlignment ? Qt::AlignRight : Qt::AlignLeft;
    QFont f = format.hasProperty(QTextFormat::FontFamilies) || format.hasProperty(QTextFormat::FontPointSize)
                  ? format.font()
                  : font();
    if (format.fontUnderline())
        f.setUnderline(true);
    p.save();
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, flags, title());
    p.restore();
}

void CustomButtonBase::mousePressEvent(QMouseEvent *e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // The standard tracking runs from this press to its release.
    m_isMouseDown = true;
    // The pointer-over look would otherwise win over the pressed one in the chosen... methods. The
    // flag stays down until the next enter event.
    m_isMouseEnter = false;
    m_pressTracking = true;
    cocoa::Button::mousePressEvent(e);
    update();
}

void CustomButtonBase::mouseReleaseEvent(QMouseEvent *e)
{
    // A release without a press accepted by mousePressEvent, or of another button, goes to the
    // base class and leaves the flags alone.
    if (!m_pressTracking || e->button() != Qt::LeftButton) {
        cocoa::Button::mouseReleaseEvent(e);
        return;
    }
    // The base class handles the release while the button still counts as pressed; the subclass
    // hook runs last, with both press flags cleared.
    cocoa::Button::mouseReleaseEvent(e);
    m_pressTracking = false;
    m_isMouseDown = false;
    update();
    pressTrackingEnded(e);
}

void CustomButtonBase::enterEvent(QEnterEvent *e)
{
    // A filtered event still reaches the base class, but neither the flag nor the subclass hook
    // sees it.
    if ((ignoresPointerWhileDisabled() && !isEnabled()) || !m_trackingArea.isActive(this)) {
        cocoa::Button::enterEvent(e);
        return;
    }
    m_isMouseEnter = true;
    update();
    pointerEntered(e);
    cocoa::Button::enterEvent(e);
}

void CustomButtonBase::leaveEvent(QEvent *e)
{
    if ((ignoresPointerWhileDisabled() && !isEnabled()) || !m_trackingArea.isActive(this)) {
        cocoa::Button::leaveEvent(e);
        return;
    }
    m_isMouseEnter = false;
    update();
    pointerExited(e);
    cocoa::Button::leaveEvent(e);
}

void CustomButtonBase::resizeEvent(QResizeEvent *e)
{
    // The subclass decides in updateTrackingAreas whether an area is wanted at all.
    updateTrackingAreas();
    cocoa::Button::resizeEvent(e);
}

void CustomButtonBase::showEvent(QShowEvent *e)
{
    updateTrackingAreas();
    cocoa::Button::showEvent(e);
}

#include "moc_CustomButtonBase.cpp"
