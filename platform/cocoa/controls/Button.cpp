/*
 * Draws and runs a push button with its own image, title and on/off state on top of
 * QAbstractButton. The setters store a value and ask for a repaint; paintEvent() then goes through
 * drawStandard(), which shares the area out between image and title. A click reaches the action
 * signal through sendAction(). The on/off state lives both in m_state and, for checkable types, in
 * Qt's checked flag, and the two are kept in step in both directions.
 */
#include "Button.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QStyleHints>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace cocoa {

Button::Button(QWidget *parent) : QAbstractButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] { sendAction(); });
    // Brings a change made by Qt, such as a user's click, back into m_state. After setState() the
    // values already agree and nothing happens.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_state != (on ? OnState : OffState)) {
            m_state = on ? OnState : OffState;
            update();
        }
    });
}

void Button::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void Button::setAlternateImage(const QImage &image)
{
    m_alternateImage = image;
    update();
}

void Button::setTitle(const QString &title)
{
    // Replaces the whole attributed title, so earlier runs and a title alignment are dropped.
    setAttributedTitle(AttributedString(title));
}

void Button::setAttributedTitle(const AttributedString &title)
{
    m_attributedTitle = title;
    // Gives the base class the plain text, so text() agrees with what is drawn.
    QAbstractButton::setText(title.text);
    update();
}

void Button::setAlignment(int alignment)
{
    m_alignment = alignment;
    update();
}

void Button::setImagePosition(int position)
{
    m_imagePosition = position;
    update();
}

void Button::setImageScaling(int scaling)
{
    m_imageScaling = scaling;
    update();
}

void Button::setBordered(bool bordered)
{
    m_bordered = bordered;
    update();
}

void Button::setButtonType(int type)
{
    m_buttonType = type;
    const bool toggles = type == PushOnPushOffButton || type == OnOffButton;
    setCheckable(toggles);
    // m_state survives a change of type, and a button that toggles takes its checked flag from it.
    if (toggles)
        setChecked(m_state == OnState);
    update();
}

void Button::setState(int state)
{
    // Any value but OffState counts as on. It is stored before setChecked(), so the toggled
    // handler finds no difference.
    m_state = state == OffState ? OffState : OnState;
    if (isCheckable())
        setChecked(m_state == OnState);
    update();
}

bool Button::hasTarget() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Button::action));
}

void Button::sendAction()
{
    // Emits only when something is connected to the signal.
    if (hasTarget())
        emit action(this);
}

bool Button::event(QEvent *e)
{
    // Qt delivers the second press of a double click as a press followed by a
    // double-click event; the platform's click count makes that press count 2.
    if (e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QStyleHints *hints = QGuiApplication::styleHints();
        // A second press counts as double with the same button, soon enough and close enough; a
        // last time of 0 means no press yet. With an interval of 400 ms, presses at 1000 and 1200
        // pass the time test.
        const bool dbl = m_lastPressButton == me->button() && m_lastPressTime != 0
                         && me->timestamp() - m_lastPressTime < ulong(hints->mouseDoubleClickInterval())
                         && (me->position() - m_lastPressPos).manhattanLength() <= hints->mouseDoubleClickDistance();
        m_clickCount = dbl ? 2 : 1;
        m_pressWasDouble = dbl;
        m_lastPressTime = me->timestamp();
        m_lastPressPos = me->position();
        m_lastPressButton = me->button();
    } else if (e->type() == QEvent::MouseButtonDblClick) {
        m_clickCount = 2;
        // The press before this event was already counted as 2 and handled by the base. Passing
        // this one on would make the base treat it as another press.
        if (m_pressWasDouble) {
            m_pressWasDouble = false;
            e->accept();
            return true;
        }
        // No double press came before, so this event stands for the press itself: it is remembered
        // as one and goes on to the base.
        auto *me = static_cast<QMouseEvent *>(e);
        m_lastPressTime = me->timestamp();
        m_lastPressPos = me->position();
        m_lastPressButton = me->button();
    }
    return QAbstractButton::event(e);
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawStandard(p);
}

QRectF Button::scaledImageRect(const QSizeF &size, const QRectF &rect, int scaling)
{
    if (size.isEmpty())
        return {};
    QSizeF s = size;
    switch (scaling) {
    case ScaleAxesIndependently:
        // Fills the area without keeping the proportions.
        return rect;
    case ScaleProportionallyDown:
        // Shrinks but does not enlarge: 200x100 in a 50x50 area becomes 50x25, while 30x10 stays
        // as it is.
        if (s.width() > rect.width() || s.height() > rect.height())
            s.scale(rect.size(), Qt::KeepAspectRatio);
        break;
    case ScaleProportionallyUpOrDown:
        s.scale(rect.size(), Qt::KeepAspectRatio);
        break;
    default:
        break;
    }
    // Centres the result: 50x25 in a 50x50 area at the origin starts at (0, 12.5). An unscaled
    // image may reach beyond the area.
    return QRectF(rect.center().x() - s.width() / 2, rect.center().y() - s.height() / 2, s.width(),
                  s.height());
}

void Button::drawAttributedTitle(QPainter &p, const QRectF &rect, const AttributedString &title,
                                 const QColor &defaultColor) const
{
    if (title.isEmpty() || rect.isEmpty())
        return;
    QTextLayout layout(title.text, font());
    QList<QTextLayout::FormatRange> formats;
    for (const AttributedString::Run &r : title.runs)
        formats.append({r.start, r.length, r.format});
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // No width was set on the line, so it is laid out here without a limit; the measuring below
    // has to come after this.
    layout.endLayout();
    if (!line.isValid())
        return;
    // The title's own alignment wins over the button's, and a value other than centre or right
    // draws from the left edge. With x 10, width 100 and text 40 wide, centre starts at 40 and
    // right at 70.
    const int align = title.alignment.value_or(m_alignment);
    const qreal w = line.naturalTextWidth();
    qreal x = rect.x();
    if (align == CenterAlignment)
        x = rect.x() + (rect.width() - w) / 2;
    else if (align == RightAlignment)
        x = rect.right() - w;
    const qreal y = rect.y() + (rect.height() - line.height()) / 2;
    p.save();
    // Text wider than the area is cut off at its edges; save and restore keep the clip and pen
    // from leaking to the caller.
    p.setClipRect(rect);
    // Used for text whose runs set no colour of their own.
    p.setPen(defaultColor);
    layout.draw(&p, QPointF(x, y));
    p.restore();
}

void Button::drawStandard(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF content = rect();
    if (m_bordered) {
        // The half-pixel inset puts the one-pixel outline on whole pixels instead of smearing it
        // over two.
        const QRectF bezel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(bezel, 4, 4);
        p.fillPath(path, isDown() ? palette().mid() : palette().button());
        p.setPen(QPen(palette().shadow().color(), 1));
        p.drawPath(path);
        content.adjust(2, 2, -2, -2);
    }

    // The alternate image needs a pressed button, or a checkable one that is on; without an
    // alternate the normal image stays.
    const QImage shown = (isDown() || (isCheckable() && m_state == OnState)) && !m_alternateImage.isNull()
                             ? m_alternateImage
                             : m_image;
    // Uses the size in logical units, so a 64-pixel image with a pixel ratio of 2 takes 32.
    const QSizeF isz = shown.isNull() ? QSizeF() : shown.deviceIndependentSize();
    QRectF imageArea, titleArea;
    switch (m_imagePosition) {
    case NoImage:
        titleArea = content;
        break;
    case ImageOnly:
        imageArea = content;
        break;
    case ImageLeft:
        // The image gets its own width, up to the whole content, and the title starts 2 further
        // on. With content from 2 to 98 and an image 20 wide, the title runs from 24 to 98.
        imageArea = QRectF(content.x(), content.y(), qMin(isz.width(), content.width()), content.height());
        titleArea = content.adjusted(imageArea.width() + 2, 0, 0, 0);
        break;
    case ImageRight:
        imageArea = QRectF(content.right() - qMin(isz.width(), content.width()), content.y(),
                           qMin(isz.width(), content.width()), content.height());
        titleArea = content.adjusted(0, 0, -imageArea.width() - 2, 0);
        break;
    case ImageBelow:
    case ImageAbove: {
        // The title takes one line at the far side from the image.
        const qreal th = qMin(QFontMetricsF(font()).height(), content.height());
        const QRectF line(content.x(), m_imagePosition == ImageAbove ? content.bottom() - th : content.y(),
                          content.width(), th);
        titleArea = line;
        // The image gets the height the title line leaves: content 40 high with a 16 high line
        // leaves 24.
        imageArea = QRectF(content.x(), m_imagePosition == ImageAbove ? content.y() : content.y() + th,
                           content.width(), content.height() - th);
        break;
    }
    default:
        // Both share the full area, and the title is drawn later, so it lies over the image.
        imageArea = content;
        titleArea = content;
        break;
    }
    if (!shown.isNull() && !imageArea.isEmpty())
        p.drawImage(scaledImageRect(isz, imageArea, m_imageScaling), shown);
    drawAttributedTitle(p, titleArea, m_attributedTitle,
                        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        QPalette::ButtonText));
}

} // namespace cocoa
