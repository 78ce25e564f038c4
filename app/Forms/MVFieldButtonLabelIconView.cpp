/*
 * Paints the caption and icon of a form button and passes its mouse events to a delegate. The
 * mouse handlers store an event code and request a repaint; painting then picks the caption and
 * icon for that code, lays them out and draws them. In the layout the caption claims its band
 * first, the icon region is what remains, and the icon is scaled or cropped inside it. Location 0
 * shows only the caption and 1 only the icon; 2 and 3 put the caption below or above the icon, 4
 * and 5 right or left of it, and other values centre it over the icon.
 */
#include "MVFieldButtonLabelIconView.h"

#include "MVFieldText.h"

#include "utils/MVUtils.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

MVFieldButtonLabelIconView::MVFieldButtonLabelIconView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    // Rounds outward to whole pixels, so a fractional field rectangle is fully covered: a span
    // from 10.4 to 20.2 becomes 10 to 21.
    setGeometry(frame.toAlignedRect());
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
}

void MVFieldButtonLabelIconView::setIconScaleXScaleY(double x, double y)
{
    if (x == m_iconScaleX && y == m_iconScaleY)
        return;
    m_iconScaleX = x;
    m_iconScaleY = y;
    update();
}

void MVFieldButtonLabelIconView::setMouseUpString(const QString &s)
{
    m_mouseUpString = s;
    // Also replaces the shown caption, so layoutCurrent uses the new text before the next paint;
    // that paint chooses again from the mouse state.
    m_currentString = s;
    update();
}

void MVFieldButtonLabelIconView::setMouseUpIcon(const QImage &i)
{
    m_mouseUpIcon = i;
    m_currentIcon = i;
    update();
}

void MVFieldButtonLabelIconView::setTextFont(const std::optional<QFont> &font)
{
    // An empty optional keeps the present font, so this setter cannot clear one.
    if (!font)
        return;
    m_font = font;
    update();
}

QRectF MVFieldButtonLabelIconView::availableRect() const
{
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    if (m_needFitBounds)
        return bounds;
    const double b = m_borderWidth;
    return bounds.adjusted(b, b, -b, -b);
}

// Yields two rectangles: region is the band reserved for the caption, which getIconInRect
// subtracts from the area, and rect is the text box centred in that band. With location 3, an area
// of 100 x 60 at the origin and text measuring 50 x 12, region is the top 100 x 12 and rect is
// about 55 wide, starting near x 22.5. Both stay empty for the icon-only location.
void MVFieldButtonLabelIconView::getTextInRect(const QString &caption, bool hasIcon, QRectF *region,
                                               QRectF *rect) const
{
    *region = QRectF();
    *rect = QRectF();
    const QRectF a = availableRect();
    const qint64 layout = m_labelIconLocation;
    if (layout == 1)
        return;
    if (caption.isEmpty()) {
        // An empty caption still reserves a band above or below the icon, one third of the height
        // when the font auto-sizes, otherwise one font height. For locations 4 and 5 the region
        // stays empty and the icon keeps the full width.
        const double h = m_needAutoResizeFont ? a.height() / 3 : (m_font ? MVFieldText::heightOfFont(*m_font) : 0);
        if (layout == 0 || layout == 3)
            *region = QRectF(a.x(), a.y(), a.width(), h);
        else if (layout == 2)
            *region = QRectF(a.x(), a.y() + a.height() - h, a.width(), h);
        *rect = *region;
        return;
    }
    const QSizeF s = MVFieldText::sizeOfStringAndFont(caption, m_font);
    // The extra tenth of width leaves room beside the measured text.
    const double tw = s.width() * double(1.1f), th = s.height();
    QRectF t = a;
    switch (layout) {
    case 2:
        t.setHeight(std::min(th, a.height()));
        t.moveTop(a.height() - t.height());
        break;
    case 3: t.setHeight(std::min(th, a.height())); break;
    case 4:
        t.setWidth(std::min(tw, a.width()));
        t.moveLeft(a.width() - t.width());
        break;
    case 5: t.setWidth(std::min(tw, a.width())); break;
    default: break;
    }
    // Without an icon there is nothing to share the area with, so the caption is centred in all of
    // it.
    if (!hasIcon)
        t = a;
    *region = t;
    const double w = std::min(tw, t.width()), h = std::min(th, t.height());
    *rect = QRectF(t.x() + (t.width() - w) / 2, t.y() + (t.height() - h) / 2, w, h);
}

QRectF MVFieldButtonLabelIconView::getIconInRect(const QRectF &t) const
{
    const QRectF a = availableRect();
    switch (m_labelIconLocation) {
    case 0: return QRectF();
    // A region taller than the area leaves no room, and the empty result means no icon is drawn.
    // Only the band of an empty caption can be that tall, since a real caption is capped to the
    // area.
    case 2: return t.height() > a.height() ? QRectF() : QRectF(a.x(), a.y(), a.width(), a.height() - t.height());
    case 3:
        return t.height() > a.height() ? QRectF()
                                       : QRectF(a.x(), t.y() + t.height(), a.width(), a.height() - t.height());
    case 4: return t.width() <= a.width() ? QRectF(a.x(), a.y(), a.width() - t.width(), a.height()) : QRectF();
    case 5:
        return t.width() <= a.width() ? QRectF(t.x() + t.width(), a.y(), a.width() - t.width(), a.height())
                                      : QRectF();
    default: return a;
    }
}

// Returns where the icon is drawn and sets fromRect to the part of the image to use; an empty
// fromRect stands for the whole image. Type 0 fits the icon to the region, 1 only shrinks it, 2
// enlarges or crops it, and 3 keeps its size and crops the excess. A region or icon without area
// gives an empty result, which also keeps the divisions below from dividing by zero.
QRectF MVFieldButtonLabelIconView::iconRectWithIconRegion(const QRectF &region, const QSizeF &icon, qint64 scaleType,
                                                          bool proportional, double scaleX, double scaleY,
                                                          QRectF *fromRect)
{
    *fromRect = QRectF();
    const double rw = region.width(), rh = region.height(), iw = icon.width(), ih = icon.height();
    if (rw <= 0 || rh <= 0 || iw <= 0 || ih <= 0)
        return QRectF();
    const double k = std::min(rw / iw, rh / ih);
    QSizeF s(rw, rh);
    // Cuts from the middle of the icon: for a 200 x 200 icon in a 100 x 50 region the source
    // starts at (50, 75).
    const auto crop = [&](const QSizeF &sized, bool strict) {
        const double x = (strict ? iw > rw : iw >= rw) ? (iw - rw) / 2 : 0;
        const double y = (strict ? ih > rh : ih >= rh) ? (ih - rh) / 2 : 0;
        *fromRect = QRectF(QPointF(x, y), sized);
    };
    switch (scaleType) {
    case 0: s = proportional ? QSizeF(k * iw, k * ih) : QSizeF(rw, rh); break;
    case 1:
        if (proportional)
            s = iw <= rw && ih <= rh ? QSizeF(iw, ih) : QSizeF(k * iw, k * ih);
        else
            s = QSizeF(std::min(rw, iw), std::min(rh, ih));
        break;
    case 2:
        if (proportional && iw < rw && ih < rh) {
            s = QSizeF(k * iw, k * ih);
        } else {
            // When not proportional, the cut piece is stretched over the whole region: a 20 x 200
            // icon in a 100 x 50 region uses a 20 x 50 piece drawn at 100 x 50.
            const QSizeF cut(std::min(rw, iw), std::min(rh, ih));
            s = proportional ? cut : QSizeF(rw, rh);
            crop(cut, false);
        }
        break;
    case 3:
        s = QSizeF(std::min(rw, iw), std::min(rh, ih));
        crop(s, true);
        break;
    default: break;
    }
    // The scale values share out the space left over, 0.5 centring the icon. Since y runs down,
    // scaleY 0 puts it at the bottom and 1 at the top. A 200 x 200 icon fitted proportionally into
    // 100 x 50 becomes 50 x 50, and scaleX 0.5 moves it 25 to the right.
    return QRectF(QPointF(region.x() + scaleX * (rw - s.width()), region.y() + (1 - scaleY) * (rh - s.height())), s);
}

MVFieldButtonLabelIconView::Layout MVFieldButtonLabelIconView::layoutFor(const QString &caption, const QImage &icon,
                                                                       bool pressed) const
{
    Layout out;
    QRectF region;
    const bool hasIcon = !icon.isNull() && icon.width() > 0 && icon.height() > 0;
    getTextInRect(caption, hasIcon, &region, &out.textRect);
    if (m_labelIconLocation != 0 && hasIcon)
        out.iconRect = iconRectWithIconRegion(getIconInRect(region), QSizeF(icon.size()), m_scaleType,
                                              m_needProporitionally, m_iconScaleX, m_iconScaleY, &out.iconFromRect);
    const double b = m_borderWidth;
    // This inset comes on top of the one in availableRect and is applied after scaling, so it
    // shrinks the drawn icon: with a border of 1, 60 x 40 becomes 56 x 36. An icon too small for
    // it ends up empty and paintEvent skips it.
    if (!m_needFitBounds) {
        if (!out.iconRect.isEmpty())
            out.iconRect.adjust(2 * b, 2 * b, -2 * b, -2 * b);
        if (!out.textRect.isEmpty()) {
            out.textRect.translate(2 * b, 0);
            out.textRect.setHeight(out.textRect.height() - 1);
        }
    }
    if (pressed && m_buttonHighlightMode == 1) {
        out.textRect.translate(b, -b);
        out.iconRect.translate(b, -b);
    }
    return out;
}

MVFieldButtonLabelIconView::Layout MVFieldButtonLabelIconView::layoutCurrent() const
{
    return layoutFor(m_currentString, m_currentIcon, m_mouseEventType == 1);
}

// Only highlight mode 1 has separate pressed and hover content. Other modes, and the released (2)
// and exited (9) states, fall back to the mouse-up pair.
void MVFieldButtonLabelIconView::updateCurrentStringAndIconWithMouseEventType(quint32 type)
{
    if (m_buttonHighlightMode == 1 && type == 1) {
        m_currentString = m_mouseDownString;
        m_currentIcon = m_mouseDownIcon;
    } else if (m_buttonHighlightMode == 1 && type == 8) {
        m_currentString = m_mouseOnString;
        m_currentIcon = m_mouseOnIcon;
    } else {
        m_currentString = m_mouseUpString;
        m_currentIcon = m_mouseUpIcon;
    }
}

void MVFieldButtonLabelIconView::autoResizeFont()
{
    if (!m_needAutoResizeFont || !m_font || m_currentString.isEmpty())
        return;
    // The box approximates the caption's share beside an icon: a third of the height when stacked,
    // a third of the width when side by side. An area of 90 x 30 with location 3 gives 90 x 10.
    QSizeF box = availableRect().size();
    if (m_labelIconLocation == 2 || m_labelIconLocation == 3)
        box.setHeight(box.height() / 3);
    if (m_labelIconLocation == 4 || m_labelIconLocation == 5)
        box.setWidth(box.width() / 3);
    const double size = MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
        m_currentString, m_font, box, 4, 145);
    // A size that is not positive leaves the font as it was.
    if (size > 0)
        setTextFont(MVFieldText::changeFontWithFontSize(m_font, size));
}

// Darkens each channel to a third at half opacity instead of taking the complement: white becomes
// a translucent dark grey that lets the content show through.
QColor MVFieldButtonLabelIconView::invertColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(rgb.redF() / 3, rgb.greenF() / 3, rgb.blueF() / 3, 0.5f);
}

void MVFieldButtonLabelIconView::drawButtonHighlightEffect(QPainter &p)
{
    if (m_mouseEventType != 1 || (m_buttonHighlightMode != 0 && m_buttonHighlightMode != 2))
        return;
    const double b = m_borderWidth;
    // The pen straddles its path, so half a border of inset keeps the stroke inside the widget: a
    // width of 2 then covers 0 to 2.
    const QRectF r = QRectF(rect()).adjusted(b / 2, b / 2, -b / 2, -b / 2);
    const QColor c = invertColor(m_fillColor);
    p.setPen(QPen(c, b));
    p.setBrush(m_buttonHighlightMode == 0 ? QBrush(c) : QBrush(Qt::NoBrush));
    p.drawRect(r);
}

void MVFieldButtonLabelIconView::paintEvent(QPaintEvent *)
{
    autoResizeFont();
    updateCurrentStringAndIconWithMouseEventType(m_mouseEventType);
    // Must follow the two calls above, because the layout measures the current caption with the
    // current font.
    const Layout l = layoutCurrent();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_labelIconLocation != 0 && !m_currentIcon.isNull() && !l.iconRect.isEmpty()) {
        QImage icon = m_currentIcon;
        if (m_mouseEventType == 1 && m_buttonHighlightMode == 0)
            icon = MVUtils::invertFormImageUseCIImage(icon);
        p.drawImage(l.iconRect, icon, l.iconFromRect.isEmpty() ? QRectF(icon.rect()) : l.iconFromRect);
    }
    if (m_labelIconLocation != 1 && !m_currentString.isEmpty() && !l.textRect.isEmpty()) {
        if (m_font)
            p.setFont(*m_font);
        p.setPen(m_textColor);
        p.drawText(l.textRect, Qt::AlignCenter | Qt::TextSingleLine, m_currentString);
    }
    drawButtonHighlightEffect(p);
}

void MVFieldButtonLabelIconView::mousePressEvent(QMouseEvent *event)
{
    // A right press goes straight to the delegate and leaves the pressed state alone, so it causes
    // no highlight.
    if (event->button() == Qt::RightButton) {
        if (m_delegate)
            m_delegate->labelIconViewRightMouseDown(event);
        return;
    }
    // The state is stored before the delegate is told; update only schedules the paint, which runs
    // later with whatever state is then current.
    m_mouseEventType = 1;
    update();
    if (m_delegate)
        m_delegate->labelIconViewMouseDown(event);
}

void MVFieldButtonLabelIconView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Released inside, the pointer is still over the button, so the state returns to hover (8);
    // released outside, it becomes plain up (2).
    m_mouseEventType = rect().contains(event->position().toPoint()) ? 8 : 2;
    update();
    if (m_delegate)
        m_delegate->labelIconViewMouseUp(event);
}

void MVFieldButtonLabelIconView::enterEvent(QEnterEvent *event)
{
    m_mouseEventType = 8;
    update();
    if (m_delegate)
        m_delegate->labelIconViewMouseEnter(event);
}

void MVFieldButtonLabelIconView::leaveEvent(QEvent *event)
{
    m_mouseEventType = 9;
    update();
    if (m_delegate)
        m_delegate->labelIconViewMouseExit(event);
}
