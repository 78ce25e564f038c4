/*
 * Turns pointer events on the header into a hover flag and a selected flag, then paints from them.
 * The handlers that change a flag finish with setNeedsDisplay, which picks the picture and
 * schedules the repaint, and paintEvent reads both flags through drawsHighlight. Hover shows only
 * while the slip feature is open; selection shows regardless.
 */
#include "MVRootItemView.h"

#include "controls/ImageView.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kHighlight = QColor::fromRgbF(226 / 255.0f, 226 / 255.0f, 226 / 255.0f);
const QColor kLine = QColor::fromRgbF(166 / 255.0f, 166 / 255.0f, 166 / 255.0f);
// Entered/exited, mouse moved, in the key window and the visible rectangle.
constexpr int kTrackingOptions = 0x223;
} // namespace

MVRootItemView::MVRootItemView(QWidget *parent) : MVToolBoxItemView(parent, 2, kTrackingOptions, true) {}

void MVRootItemView::clearSlipFeature()
{
    m_isMouseEnter = false;
    setNeedsDisplay();
}

void MVRootItemView::setNeedsDisplay()
{
    // Without an alternate picture a selected header keeps the normal one.
    imageView()->setImage(m_isSelected && !m_alternateImage.isNull() ? m_alternateImage : m_image);
    update();
}

bool MVRootItemView::drawsHighlight() const
{
    return (m_isMouseEnter && m_openSlipFeature) || m_isSelected;
}

void MVRootItemView::paintEvent(QPaintEvent *)
{
    if (!drawsHighlight())
        return;
    QPainter p(this);
    p.fillRect(rect(), kHighlight);
    p.setPen(QPen(kLine, 1));
    // The half pixel centres the line in the bottom pixel row: y is 29.5 at height 30.
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

void MVRootItemView::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    // Event times are in milliseconds here.
    if (m_hasClicked && e->timestamp() - m_clickInterval < 300)
        return;
    m_hasClicked = true;
    // An ignored press leaves this time alone: after a click at 1000 ms, 1200 is dropped and 1350
    // accepted.
    m_clickInterval = e->timestamp();
    m_isSelected = !m_isSelected;
    setNeedsDisplay();
    // Sent last, so a listener already finds the new selection.
    emit action(this);
}

void MVRootItemView::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    setNeedsDisplay();
}

void MVRootItemView::mouseMoveEvent(QMouseEvent *e)
{
    // Entering does not highlight: the first movement inside does.
    if (m_trackingArea.isActive(this) && rect().contains(e->position().toPoint()) && !m_isMouseEnter) {
        m_isMouseEnter = true;
        setNeedsDisplay();
    }
    QWidget::mouseMoveEvent(e);
}

void MVRootItemView::leaveEvent(QEvent *)
{
    if (!m_trackingArea.isInstalled())
        return;
    m_isMouseEnter = false;
    setNeedsDisplay();
}

#include "moc_MVRootItemView.cpp"
