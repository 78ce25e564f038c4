/*
 * Keeps an entry's picture, text colour and line in step with its press, selection and hover
 * flags. The mouse handlers change the flags and call setNeedsDisplay, which updates the child
 * views and schedules a repaint; painting itself draws just the line.
 */
#include "MVChildItemView.h"

#include "controls/ImageView.h"
#include "MVToolBoxRowParts.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kChildLine = QColor::fromRgbF(166 / 255.0f, 166 / 255.0f, 166 / 255.0f);
const QColor kBlue = QColor::fromRgbF(37 / 255.0f, 162 / 255.0f, 246 / 255.0f);
// Entered/exited, in the key window and the visible rectangle.
constexpr int kChildTrackingOptions = 0x221;
} // namespace

MVChildItemView::MVChildItemView(QWidget *parent)
    : MVToolBoxItemView(parent, 0, kChildTrackingOptions, false)
{
    setNeedsDisplay();
}

void MVChildItemView::setDrawShadowLine(bool draw)
{
    m_isDrawShadowLine = draw;
    setNeedsDisplay();
}

bool MVChildItemView::isActive() const
{
    return (m_clickStyle == 1 && m_isSelected) || (m_clickStyle == 0 && m_isMouseDown);
}

QColor MVChildItemView::textColor() const
{
    return textField()->palette().color(QPalette::WindowText);
}

void MVChildItemView::setNeedsDisplay()
{
    // Other click styles leave the picture and text colour as they are and just repaint.
    if (m_clickStyle == 0 || m_clickStyle == 1) {
        const bool active = isActive();
        QImage shown = active && !m_alternateImage.isNull() ? m_alternateImage : m_image;
        // Checked last, so the slip picture wins over the alternate one even while the entry is
        // active.
        if (isHovered() && !m_slipImage.isNull())
            shown = m_slipImage;
        imageView()->setImage(shown);
        QPalette pal = textField()->palette();
        pal.setColor(QPalette::WindowText, active ? kBlue : QColor(Qt::black));
        textField()->setPalette(pal);
    }
    update();
}

QColor MVChildItemView::lineColor() const
{
    if (!m_isDrawShadowLine)
        return {};
    return isActive() || isHovered() || m_isMouseDown ? kBlue : kChildLine;
}

qreal MVChildItemView::lineWidth() const
{
    if (!m_isDrawShadowLine)
        return 0;
    // Colour and width differ on purpose of state: a selected entry of style 1 without hover has a
    // blue line of 0.5, and hovering or holding makes it 1.0.
    return isHovered() || m_isMouseDown ? 1.0 : 0.5;
}

void MVChildItemView::paintEvent(QPaintEvent *)
{
    if (!m_isDrawShadowLine)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(lineColor(), lineWidth()));
    // An entry of 200 by 30 gets its line at y 27.5, from x 0 to 187.5.
    const qreal y = height() - 2.5;
    p.drawLine(QPointF(0, y), QPointF(width() - 12.5, y));
}

void MVChildItemView::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Qt's enabled state is the entry's; its picture and label follow it as
    // children, and the entry redraws.
    if (e->type() == QEvent::EnabledChange)
        setNeedsDisplay();
}

void MVChildItemView::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    if (!isEnabled() || !rect().contains(e->position().toPoint()))
        return;
    m_isMouseDown = true;
    // Flipped before the action goes out, so a receiver reads the new state.
    m_isSelected = !m_isSelected;
    setNeedsDisplay();
    emit action(this);
}

void MVChildItemView::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    // A release outside ends the hover look here, without waiting for a leave event.
    if (!rect().contains(e->position().toPoint()))
        m_isMouseEnter = false;
    m_isMouseDown = false;
    setNeedsDisplay();
}

bool MVChildItemView::ignoresPointer() const
{
    // A selected entry of style 1 already shows its lasting look, so hovering does not start on
    // it.
    return !m_trackingArea.isInstalled() || !isEnabled() || (m_isSelected && m_clickStyle == 1);
}

void MVChildItemView::enterEvent(QEnterEvent *)
{
    if (ignoresPointer() || !m_trackingArea.isActive(this))
        return;
    m_isMouseDown = false;
    m_isMouseEnter = true;
    setNeedsDisplay();
}

void MVChildItemView::leaveEvent(QEvent *)
{
    clearSlipFeature();
}

void MVChildItemView::clearSlipFeature()
{
    if (!isEnabled() || (m_isSelected && m_clickStyle == 1))
        return;
    m_isMouseEnter = false;
    setNeedsDisplay();
}

#include "moc_MVChildItemView.cpp"
