/*
 * Shows one menu entry as a picture and a label over a fill that follows the pointer. Enter and
 * leave events switch a hover flag that paintEvent turns into one of two colours, and a press
 * clears the flag before it goes to the delegate. The static layout function is shared with the
 * pop-up button, so the button's face and its entries line up alike.
 */
#include "MVFreeMenuItemView.h"

#include "controls/ImageView.h"
#include "controls/LayoutMetrics.h"
#include "MVFreeMenuItemViewDelegate.h"
#include "Shell/MVProduct.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

MVFreeMenuItemView::MVFreeMenuItemView(QWidget *parent)
    : QWidget(parent), m_imageView(new cocoa::ImageView(this)), m_textField(new QLabel(QStringLiteral("Label"), this))
{
    // Later systems let the menu's own background show through.
    const bool later = MVProduct::isGreaterEqualSystemVersion(QStringLiteral("10.10.0"));
    m_backgroundColor = later ? QColor(Qt::transparent) : QColor(Qt::white);
    // Both colours start equal, so hovering shows nothing until setSlipColor gives another one.
    m_slipColor = m_backgroundColor;
    // Presses on the label must reach this view, which reports them to the delegate.
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textField->setTextInteractionFlags(Qt::NoTextInteraction);
    addMosueTrackingArea();
    relayout();
}

// With a picture, bounds of 120 by 24 and a line height of 16, the inner area is 100 by 20 at (10,
// 2): the picture takes 20 by 20 there, and the label starts at x = 40, y = 4, 70 wide and 16
// high. Without a picture the label takes the full 100 and is centred. A line height above the
// inner height is cut to it.
void MVFreeMenuItemView::layoutImageAndLabel(const QRectF &b, bool hasImage, qreal lineHeight, QWidget *imageView,
                                             QLabel *label, qreal inset, qreal gap)
{
    const QRectF c(b.x() + inset, b.y() + 2, b.width() - 2 * inset, b.height() - 4);
    const qreal iw = hasImage ? c.height() : 0;
    const qreal g = hasImage ? gap : 0;
    const qreal lh = qMin(lineHeight, c.height());
    imageView->setGeometry(QRectF(c.x(), c.y(), iw, c.height()).toRect());
    label->setGeometry(QRectF(c.x() + iw + g, c.y() + (c.height() - lh) / 2, c.width() - iw - g, lh).toRect());
    label->setAlignment((hasImage ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
}

void MVFreeMenuItemView::relayout()
{
    layoutImageAndLabel(QRectF(rect()), !m_imageView->image().isNull(),
                        cocoa::defaultLineHeightForFont(m_textField->font()), m_imageView, m_textField);
}

// Gaining or losing a picture moves and realigns the label, hence the new layout.
void MVFreeMenuItemView::setImage(const QImage &image)
{
    m_imageView->setImage(image);
    relayout();
}

QImage MVFreeMenuItemView::image() const
{
    return m_imageView->image();
}

void MVFreeMenuItemView::setLabel(const QString &label)
{
    m_textField->setText(label);
}

QString MVFreeMenuItemView::label() const
{
    return m_textField->text();
}

void MVFreeMenuItemView::setFont(const QFont &font)
{
    m_textField->setFont(font);
}

QFont MVFreeMenuItemView::font() const
{
    return m_textField->font();
}

void MVFreeMenuItemView::addMosueTrackingArea()
{
    m_trackingArea.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInKeyWindow
                           | cocoa::TrackingArea::InVisibleRect);
}

void MVFreeMenuItemView::updateTrackingAreas()
{
    removeMouseTrackingArea();
    addMosueTrackingArea();
}

void MVFreeMenuItemView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    relayout();
}

void MVFreeMenuItemView::enterEvent(QEnterEvent *)
{
    // A menu is its own window: its item views count as in the key window
    // whenever the menu shows them.
    if (!m_trackingArea.isInstalled())
        return;
    m_isMouseEnter = true;
    update();
}

void MVFreeMenuItemView::leaveEvent(QEvent *)
{
    if (!m_trackingArea.isInstalled())
        return;
    m_isMouseEnter = false;
    update();
}

void MVFreeMenuItemView::mousePressEvent(QMouseEvent *e)
{
    // Cleared here because the delegate may hide the menu under the pointer; without it the entry
    // could still look hovered when the menu opens again.
    m_isMouseEnter = false;
    update();
    if (m_delegate)
        m_delegate->menuItemViewMouseDown(this, e);
    // An accepted press stops here instead of travelling on to the parent widget.
    e->accept();
}

void MVFreeMenuItemView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor c = m_isMouseEnter ? m_slipColor : m_backgroundColor;
    // An invalid colour falls back to white, while a transparent one leaves what lies beneath
    // visible.
    p.fillRect(rect(), c.isValid() ? c : QColor(Qt::white));
}

#include "moc_MVFreeMenuItemView.cpp"
