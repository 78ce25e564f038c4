/*
 * Draws a framed stepper around an editable child field and turns presses into steps. A left press
 * right of the dividing line hands the field's text to the delegate and writes back the string it
 * returns, so no arithmetic happens here. The field's editing signals go to the same delegate. The
 * arrow colours carry the pressed and disabled looks from one repaint to the next.
 */
#include "MVStepperButton.h"

#include "controls/LayoutMetrics.h"
#include "controls/NumberFormatter.h"
#include "controls/TextField.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Arrow height of side 5: 2.5 · tan 60°.
const double kArrowHeight = 2.5 * std::tan(M_PI / 3);

} // namespace

MVStepperButton::MVStepperButton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Has to come before the connections, which need the field to exist.
    initTextField();
    // The delegate is read when the signal arrives, so it can be set or cleared at any time after
    // construction.
    connect(m_textField, &cocoa::TextField::textDidChange, this, [this](const QString &text) {
        if (m_delegate)
            m_delegate->stepperButtonTextDidChange(this, text);
    });
    connect(m_textField, &cocoa::TextField::textDidBeginEditing, this, [this](const QString &text) {
        if (m_delegate)
            m_delegate->stepperButtonTextDidBeginEditing(this, text);
    });
    connect(m_textField, &cocoa::TextField::textDidEndEditing, this, [this](const QString &text) {
        if (m_delegate)
            m_delegate->stepperButtonTextDidEndEditing(this, text);
    });
}

QColor MVStepperButton::pressedArrowColor()
{
    // The system's light grey: two thirds white.
    return QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
}

QString MVStepperButton::value() const
{
    return m_textField->stringValue();
}

void MVStepperButton::setValue(const QString &value)
{
    m_textField->setStringValue(value);
}

std::shared_ptr<cocoa::NumberFormatter> MVStepperButton::formatter() const
{
    return m_textField->formatter();
}

void MVStepperButton::setFormatter(const std::shared_ptr<cocoa::NumberFormatter> &formatter)
{
    m_textField->setFormatter(formatter);
}

QRect MVStepperButton::fieldFrame() const
{
    // At width 100 the field spans x 6 to 74, clear of the dividing line at 79.
    return QRect(6, 6, width() - 32, height() - 12);
}

void MVStepperButton::initTextField()
{
    if (!m_textField)
        m_textField = new cocoa::TextField(this);
    m_textField->setGeometry(fieldFrame());
    const QFont face = m_textField->font();
    // The size follows the field's height, so each resize has to choose it again.
    m_textField->setFont(cocoa::fontWithSize(face, fontSizeFitRect(face, fieldFrame(), m_textField->text())));
}

double MVStepperButton::fontSizeFitRect(const QFont &font, const QRectF &rect, const QString &)
{
    // Not a number counts as negative: it fits nothing and would never stop.
    if (!(rect.height() >= 0))
        return -1;
    int size = 1;
    // Line heights grow with the size; the bound only guards absurd heights.
    while (size < 10000 && cocoa::defaultLineHeightForFont(cocoa::fontWithSize(font, size)) <= rect.height())
        ++size;
    // The loop stops at the first size that is too tall, hence one less: if size 12 needs 15 and
    // size 13 needs 17, a height of 16 stops at 13 and gives 12.
    return size - 1;
}

void MVStepperButton::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    initTextField();
}

void MVStepperButton::drawFrameAndGraphic(QPainter &p)
{
    const double W = width(), H = height();
    const QRectF r(1, 1, W - 2, H - 2);
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(r, 2, 2);
    // 90 degrees in the control's own, y-down space: start colour on top.
    QLinearGradient gradient(QPointF(0, r.top()), QPointF(0, r.bottom()));
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(1, m_endColor);
    p.fillPath(frame, gradient);

    p.setPen(QPen(m_borderColor, 1));
    // Covers the middle two thirds of the frame's height: at height 26 it runs from y 5 to y 21.
    p.drawLine(QPointF(W - 21, 1 + (H - 2) / 6), QPointF(W - 21, 1 + 5 * (H - 2) / 6));
    p.drawPath(frame);

    // The arrows mirror each other about the middle. At height 26 the middle is 13 and the gap
    // 1.2, so the up arrow's base lies at 11.8 and its tip near 7.5.
    const double mid = r.center().y(), gap = (H - 2) / 20;
    QPainterPath up;
    up.moveTo(W - 14, mid - gap);
    up.lineTo(W - 9, mid - gap);
    up.lineTo(W - 11.5, mid - gap - kArrowHeight);
    up.closeSubpath();
    p.fillPath(up, m_upArrowColor);
    QPainterPath down;
    down.moveTo(W - 14, mid + gap);
    down.lineTo(W - 9, mid + gap);
    down.lineTo(W - 11.5, mid + gap + kArrowHeight);
    down.closeSubpath();
    p.fillPath(down, m_downArrowColor);
}

void MVStepperButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawFrameAndGraphic(p);
}

void MVStepperButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const QPointF at = e->position();
    const QRectF r(1, 1, width() - 2, height() - 2);
    // The limit equals width() - 21, the x of the dividing line. A press exactly on the vertical
    // centre counts as down.
    if (!(at.x() > r.x() + r.width() - 20))
        return;
    // One step per press: holding the button does not repeat.
    const bool up = at.y() < r.center().y();
    (up ? m_upArrowColor : m_downArrowColor) = pressedArrowColor();
    if (m_delegate) {
        const std::optional<QString> next = up ? m_delegate->stepperButtonUp(this, m_textField->stringValue())
                                               : m_delegate->stepperButtonDown(this, m_textField->stringValue());
        // No answer leaves the text alone. An answer is written last, over what the delegate may
        // have put there itself: MVStepperNumButton first sets "5.000000", then returns "5.0".
        if (next)
            m_textField->setStringValue(*next);
    }
    update();
}

void MVStepperButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Both are reset, as the release does not record which arrow was pressed and may come with the
    // pointer elsewhere.
    m_upArrowColor = Qt::black;
    m_downArrowColor = Qt::black;
    update();
}

void MVStepperButton::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() != QEvent::EnabledChange)
        return;
    // Also ends a press in progress: no release reaches a disabled stepper.
    const QColor arrows = isEnabled() ? QColor(Qt::black) : m_borderColor;
    m_upArrowColor = arrows;
    m_downArrowColor = arrows;
    // Qt keeps an explicitly disabled child disabled when its parent is enabled again, so the
    // enabling pass must switch the field back on here.
    m_textField->setEnabled(isEnabled());
    update();
}

#include "moc_MVStepperButton.cpp"
