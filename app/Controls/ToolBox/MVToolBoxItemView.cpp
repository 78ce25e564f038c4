/*
 * Holds the layout, selection and hover tracking that the rows share. Changes to the flag or the
 * pictures end in the subclass's setNeedsDisplay, while the slip feature installs or removes the
 * tracking area with the options given at construction.
 */
#include "MVToolBoxItemView.h"

#include "controls/ImageView.h"
#include "MVToolBoxRowParts.h"

#include <QMouseEvent>

MVToolBoxItemView::MVToolBoxItemView(QWidget *parent, qreal imageRise, int trackingOptions, bool hearsMoves)
    : QWidget(parent), m_imageRise(imageRise), m_trackingOptions(trackingOptions), m_hearsMoves(hearsMoves)
{
    m_imageView = new cocoa::ImageView(this);
    m_textField = new MVToolBoxRowLabel(this);
    layoutSubviews();
}

void MVToolBoxItemView::layoutSubviews()
{
    // With height 30 and a rise of 2 the picture starts at y 3, the title at y 5.
    m_imageView->setGeometry(QRectF(5, (height() - 20) / 2.0 - m_imageRise, 25, 20).toRect());
    m_textField->setGeometry(QRectF(35, (height() - 20) / 2.0, width() - 40, 20).toRect());
}

void MVToolBoxItemView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutSubviews();
}

QString MVToolBoxItemView::text() const
{
    // The unshortened text, not what the label currently displays.
    return m_textField->fullText();
}

void MVToolBoxItemView::setText(const QString &text)
{
    m_textField->setFullText(text);
}

void MVToolBoxItemView::setSelected(bool selected)
{
    m_isSelected = selected;
    setNeedsDisplay();
}

void MVToolBoxItemView::openSlipFeature()
{
    m_openSlipFeature = true;
    updateTrackingAreas();
}

void MVToolBoxItemView::closeSlipFeature()
{
    m_openSlipFeature = false;
    m_trackingArea.remove();
    if (m_hearsMoves)
        setMouseTracking(false);
}

void MVToolBoxItemView::updateTrackingAreas()
{
    if (!m_openSlipFeature)
        return;
    // Removed first, so repeated calls keep a single installed area. Without the slip feature
    // nothing is installed.
    m_trackingArea.remove();
    m_trackingArea.install(m_trackingOptions);
    // Moves without a pressed button reach the row only with tracking on.
    if (m_hearsMoves)
        setMouseTracking(true);
}

void MVToolBoxItemView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt delivers the second press of a double click as a press already.
    e->accept();
}

#include "moc_MVToolBoxItemView.cpp"
