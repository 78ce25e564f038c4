/*
 * Paints the button in two layers: the inherited colour as a fill, then a picture stretched over
 * the whole widget. Both setters just store their value and ask for a repaint, so paintEvent alone
 * decides which picture is shown, from the enabled state, the normal image and the tag.
 */
#include "MVColorButton.h"

#include "controls/ImageNamed.h"

#include <QPainter>

MVColorButton::MVColorButton(QWidget *parent) : MVColorWell(parent) {}

void MVColorButton::setNormalImage(const QImage &image)
{
    m_normalImage = image;
    update();
}

void MVColorButton::setTag(qint64 tag)
{
    m_tag = tag;
    update();
}

QString MVColorButton::maskImageNameForTag(qint64 tag)
{
    switch (tag) {
    case 0:
        return QStringLiteral("MVToolBarBorderColor_Mask");
    case 1:
        return QStringLiteral("MVToolBarFillColor_Mask");
    case 2:
        return QStringLiteral("MVToolBarFontColor_Mask");
    case 3:
        return QStringLiteral("MVToolBarPopFontColor");
    default:
        return {};
    }
}

void MVColorButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF bounds(0, 0, width(), height());
    if (color().isValid())
        p.fillRect(bounds, color());
    // Without a normal image painting ends here, so a disabled button shows no mask either,
    // whatever its tag.
    if (m_normalImage.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isEnabled()) {
        p.drawImage(bounds, m_normalImage);
        return;
    }
    const QString name = maskImageNameForTag(m_tag);
    if (name.isEmpty())
        return;
    const QImage mask = cocoa::imageNamed(name);
    if (!mask.isNull())
        p.drawImage(bounds, mask);
}

#include "moc_MVColorButton.cpp"
