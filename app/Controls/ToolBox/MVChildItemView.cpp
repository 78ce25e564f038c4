#include "MVChildItemView.h"

#include "ImageView.h"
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

MVChildItemView::MVChildItemView(QWidget *parent) : QWidget(parent)
{
    initImageView();
    initTextField();
    setNeedsDisplay();
}

void MVChildItemView::initImageView()
{
    if (!m_imageView)
        m_imageView = new cocoa::ImageView(this);
    m_imageView->setGeometry(QRectF(5, (height() - 20) / 2.0, 25, 20).toRect());
}

void MVChildItemView::initTextField()
{
    if (!m_textField)
        m_textField = new MVToolBoxRowLabel(this);
    m_textField->setGeometry(QRectF(35, (height() - 20) / 2.0, width() - 40, 20).toRect());
}

void MVChildItemView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    initImageView();
    initTextField();
}

QString MVChildItemView::text() const
{
    return m_textField->fullText();
}

void MVChildItemView::setText(const QString &text)
{
    m_textField->setFullText(text);
}

void MVChildItemView::setSelected(bool selected)
{
    m_isSelected = selected;
    setNeedsDisplay();
}

void MVChildItemView::setDrawShadowLine(bool draw)
{
    m_isDrawShadowLine = draw;
    setNeedsDisplay();
}

void MVChildItemView::openSlipFeature()
{
    m_openSlipFeature = true;
    updateTrackingAreas();
}

void MVChildItemView::closeSlipFeature()
{
    m_openSlipFeature = false;
    m_trackingArea.remove();
}

void MVChildItemView::updateTrackingAreas()
{
    if (!m_openSlipFeature)
        return;
    m_trackingArea.remove();
    m_trackingArea.install(kChildTrackingOptions);
}

bool MVChildItemView::isActive() const
{
    return (m_clickStyle == 1 && m_isSelected) || (m_clickStyle == 0 && m_isMouseDown);
}

QColor MVChildItemView::textColor() const
{
    return m_textField->palette().color(QPalette::WindowText);
}

void MVChildItemView::setNeedsDisplay()
{
    if (m_clickStyle == 0 || m_clickStyle == 1) {
        const bool active = isActive();
        QImage shown = active && !m_alternateImage.isNull() ? m_alternateImage : m_image;
        if (isHovered() && !m_slipImage.isNull())
            shown = m_slipImage;
        m_imageView->setImage(shown);
        QPalette pal = m_textField->palette();
        pal.setColor(QPalette::WindowText, active ? kBlue : QColor(Qt::black));
        m_textField->setPalette(pal);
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
    return isHovered() || m_isMouseDown ? 1.0 : 0.5;
}

void MVChildItemView::paintEvent(QPaintEvent *)
{
    if (!m_isDrawShadowLine)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(lineColor(), lineWidth()));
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
    m_isSelected = !m_isSelected;
    setNeedsDisplay();
    emit action(this);
}

void MVChildItemView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt delivers the second press of a double click as a press already.
    e->accept();
}

void MVChildItemView::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (!rect().contains(e->position().toPoint()))
        m_isMouseEnter = false;
    m_isMouseDown = false;
    setNeedsDisplay();
}

bool MVChildItemView::ignoresPointer() const
{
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
