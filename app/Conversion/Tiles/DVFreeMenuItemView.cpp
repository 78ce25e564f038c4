/*
 * Draws one menu row as a widget with a picture, a label and a check mark, and reports the pointer
 * to a delegate. Enter, leave and press change the row's hover flag, ask for a repaint and then
 * tell the delegate. The selected flag is set from outside and just shows or hides the check mark.
 * A new picture, font or size runs the layout again.
 */
#include "DVFreeMenuItemView.h"

#include "DVFreeMenuItemViewDelegate.h"

#include "Controls/Skinned/MVFreeMenuItemView.h"
#include "Shell/MVProduct.h"
#include "controls/ImageView.h"
#include "controls/LayoutMetrics.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>


DVFreeMenuItemView::DVFreeMenuItemView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setMouseTracking(true);
    // Later systems let the menu's own background show through; the option
    // view gives the hover colour.
    const bool later = MVProduct::isGreaterEqualSystemVersion(QStringLiteral("10.10.0"));
    m_backgroundColor = later ? QColor(Qt::transparent) : QColor(Qt::white);
    // Starts equal to the background, so the pointer makes no visible difference until
    // setSlipColor is called.
    m_slipColor = m_backgroundColor;
    m_view = new QWidget(this);
    m_view->setGeometry(rect());
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView = new cocoa::ImageView(this);
    m_textField = new QLabel(QStringLiteral("Label"), this);
    m_textField->setStyleSheet(QStringLiteral("background: transparent;"));
    m_textField->setTextInteractionFlags(Qt::NoTextInteraction);
    m_selectedImageView = new cocoa::ImageView(this);
    m_selectedImageView->setImage(checkMarkImage());
    m_selectedImageView->hide();
    // The children let the pointer through, so a press on the picture or label reaches the row and
    // is reported with the row as its sender.
    for (QWidget *w : {static_cast<QWidget *>(m_imageView), static_cast<QWidget *>(m_textField),
                       static_cast<QWidget *>(m_selectedImageView)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    relayout();
}

QImage DVFreeMenuItemView::checkMarkImage()
{
    QImage image(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the tick is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(8, 17);
    tick.lineTo(14, 23);
    tick.lineTo(25, 9);
    painter.setPen(QPen(QColor(51, 51, 51), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    return image;
}

QImage DVFreeMenuItemView::image() const
{
    return m_imageView->image();
}

void DVFreeMenuItemView::setImage(const QImage &image)
{
    m_imageView->setImage(image);
    relayout();
}

QString DVFreeMenuItemView::label() const
{
    return m_textField->text();
}

void DVFreeMenuItemView::setLabel(const QString &label)
{
    m_textField->setText(label);
}

QFont DVFreeMenuItemView::labelFont() const
{
    return m_textField->font();
}

void DVFreeMenuItemView::setLabelFont(const QFont &font)
{
    m_textField->setFont(font);
    relayout();
}

void DVFreeMenuItemView::setSelected(bool selected)
{
    m_isSelected = selected;
    m_selectedImageView->setVisible(selected);
}

void DVFreeMenuItemView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void DVFreeMenuItemView::setSlipColor(const QColor &color)
{
    m_slipColor = color;
    update();
}

// The picture and label are placed first, because the check mark copies the picture's top, width
// and height.
void DVFreeMenuItemView::relayout()
{
    const bool hasImage = !m_imageView->image().isNull();
    MVFreeMenuItemView::layoutImageAndLabel(QRectF(rect()), hasImage, cocoa::defaultLineHeightForFont(m_textField->font()),
                                            m_imageView, m_textField, 27, 16.5);
    // The check mark in the left margin, as tall as the picture; none
    // without a picture.
    const QRect picture = m_imageView->geometry();
    m_selectedImageView->setGeometry(2, picture.y(), hasImage ? picture.width() : 0, picture.height());
}

void DVFreeMenuItemView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    relayout();
}

void DVFreeMenuItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor background = m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::white);
    // A transparent fill leaves what is beneath as it was.
    painter.fillRect(rect(), m_isMouseEnter ? m_slipColor : background);
}

void DVFreeMenuItemView::mousePressEvent(QMouseEvent *event)
{
    // The hover flag is cleared before the delegate is told, because DVOptionView hides the menu
    // inside that call and the row would still count as hovered. Accepting the event keeps it from
    // the parent menu.
    m_isMouseEnter = false;
    update();
    event->accept();
    if (m_delegate)
        m_delegate->menuItemViewMouseDown(this, event);
}

void DVFreeMenuItemView::enterEvent(QEnterEvent *event)
{
    m_isMouseEnter = true;
    update();
    if (m_delegate)
        m_delegate->menuItemViewMouseEntered(this, event);
}

void DVFreeMenuItemView::leaveEvent(QEvent *event)
{
    mouseExited(event);
}

// Runs for a real leave and also when DVOptionView sees another row entered, so this row may not
// have been hovered and the event may be the other row's enter event.
void DVFreeMenuItemView::mouseExited(QEvent *event)
{
    m_isMouseEnter = false;
    update();
    if (m_delegate)
        m_delegate->menuItemViewMouseExited(this, event);
}

#include "moc_DVFreeMenuItemView.cpp"
