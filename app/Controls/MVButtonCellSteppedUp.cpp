#include "MVButtonCellSteppedUp.h"

#include "controls/ImageNamed.h"
#include "MVButtonSteppedUp.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

const QColor kGrey(128, 128, 128);        // the toolkit's grey (0.5)
const QColor kPressedOverlay(233, 233, 233);

} // namespace

bool MVButtonCellSteppedUp::isEnabled() const
{
    return m_control->isEnabled();
}

bool MVButtonCellSteppedUp::isHighlighted() const
{
    return m_control->isHighlighted();
}

void MVButtonCellSteppedUp::updateWithBackgroundImageNormalImageMouseOnImageMouseDownImageDisableImage(
    const QImage &backgroundImage, const QImage &normalImage, const QImage &mouseOnImage,
    const QImage &mouseDownImage, const QImage &disableImage)
{
    m_backgroundImage = backgroundImage;
    m_mouseOnImage = mouseOnImage;
    m_mouseDownImage = mouseDownImage;
    m_normalImage = normalImage;
    if (!disableImage.isNull())
        m_disableImage = disableImage;
    m_control->update();
}

void MVButtonCellSteppedUp::updateWithBackgroundColorNormalTitleColorMouseOnTitleColorMouseDownColorDisableColor(
    const QColor &backgroundColor, const QColor &normalTitleColor, const QColor &mouseOnTitleColor,
    const QColor &mouseDownColor, const QColor &disableColor)
{
    m_backgroundColor = backgroundColor;
    m_normalColor = normalTitleColor;
    m_mouseOnColor = mouseOnTitleColor;
    m_mouseDownColor = mouseDownColor;
    m_disableColor = disableColor;
    m_control->update();
}

void MVButtonCellSteppedUp::updateWithImageName(const QString &name)
{
    m_customImageName = name;
    m_control->update();
}

void MVButtonCellSteppedUp::setIsMouseon(bool on)
{
    if (m_isMouseon == on)
        return;
    m_isMouseon = on;
    m_control->update();
}

QString MVButtonCellSteppedUp::customImageName()
{
    if (m_customImageName.isNull()) {
        const QString name = cocoa::imageName(m_normalImage);
        if (!name.isEmpty())
            m_customImageName = name;
    }
    return m_customImageName;
}

QImage MVButtonCellSteppedUp::namedVariant(const QString &replacement)
{
    const QString name = customImageName();
    if (!name.endsWith(QLatin1String("normal")))
        return {};
    QString variant = name;
    variant.replace(QLatin1String("normal"), replacement);
    return cocoa::imageNamed(variant);
}

QImage MVButtonCellSteppedUp::imageToDraw()
{
    QImage image;
    if (!isEnabled()) {
        image = m_disableImage;
    } else if (isHighlighted()) {
        image = m_mouseDownImage.isNull() ? namedVariant(QStringLiteral("down")) : m_mouseDownImage;
    } else if (m_isMouseon) {
        image = m_mouseOnImage.isNull() ? namedVariant(QStringLiteral("on")) : m_mouseOnImage;
    }
    if (image.isNull()) {
        image = m_normalImage;
        if (image.isNull())
            image = cocoa::imageNamed(customImageName());
        if (image.isNull())
            image = m_control->image();
    }
    return image;
}

QSizeF MVButtonCellSteppedUp::imageSize()
{
    const QImage image = imageToDraw();
    return image.isNull() ? QSizeF() : image.deviceIndependentSize();
}

QColor MVButtonCellSteppedUp::titleColor() const
{
    QColor c;
    if (!isEnabled())
        c = m_disableColor;
    else if (isHighlighted())
        c = m_mouseDownColor.isValid() ? m_mouseDownColor : pressedTitleBlue();
    else
        c = m_isMouseon ? m_mouseOnColor : m_normalColor;
    if (!c.isValid())
        c = isEnabled() ? m_normalColor : m_disableColor;
    return c;
}

MVButtonCellSteppedUp::TitleAttributes MVButtonCellSteppedUp::titleAttributes() const
{
    TitleAttributes a;
    a.format.setFont(m_control->font());
    const QColor c = titleColor();
    // An unset colour draws in the palette's button-text colour.
    a.format.setForeground(c.isValid() ? c : m_control->palette().color(QPalette::ButtonText));
    a.alignment = 0;
    return a;
}

void MVButtonCellSteppedUp::drawImageWithFrame(QPainter &p, const QRectF &frame)
{
    const QImage image = imageToDraw();
    if (image.isNull())
        return;
    p.drawImage(frame, image);
}

void MVButtonCellSteppedUp::drawBezelWithFrame(QPainter &p, const QRectF &frame)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_backgroundImage.isNull()) {
        p.drawImage(frame, m_backgroundImage);
    } else if (m_backgroundColor.isValid()) {
        QPainterPath path;
        path.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.fillPath(path, m_backgroundColor);
        p.setPen(QPen(kGrey, 1));
        p.drawPath(path);
    }
    if (m_control->isBordered()) {
        const QRectF bounds = m_control->rect();
        if (m_path.isEmpty() || m_pathSize != bounds.size()) {
            m_path = QPainterPath();
            m_path.addRoundedRect(bounds, 3, 3);
            m_pathSize = bounds.size();
        }
        p.setClipPath(m_path);
        p.fillPath(m_path, Qt::white);
        p.setPen(QPen(kGrey, 1));
        p.drawPath(m_path);
        if (isHighlighted()) {
            QPainterPath inner;
            inner.addRoundedRect(QRectF(1, 1, bounds.width() - 2, bounds.height() - 2), 2, 2);
            p.fillPath(inner, kPressedOverlay);
        }
    }
    p.restore();
}

void MVButtonCellSteppedUp::drawWithFrame(QPainter &p, const QRectF &frame)
{
    drawBezelWithFrame(p, frame);

    const TitleAttributes attrs = titleAttributes();
    const QString title = m_control->title();
    QTextLayout layout(title, attrs.format.font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // The used area of the text container (as wide as it needs to be).
    qreal y = 0, used = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, y));
        y += line.height();
        used = qMax(used, line.naturalTextWidth());
    }
    layout.endLayout();
    const qreal tw = title.isEmpty() ? 0 : std::ceil(used);
    const qreal th = title.isEmpty() ? 0 : std::ceil(y);
    const QSizeF isz = imageSize();
    const qreal iw = isz.width(), ih = isz.height();

    const qreal x = frame.x(), w = frame.width(), h = frame.height();
    const qreal cx = x + w / 2, cy = frame.y() + h / 2;
    QPointF imagePoint, titlePoint;
    const int position = m_control->imagePosition();
    switch (position) {
    case cocoa::Button::ImageOverlaps:
        imagePoint = QPointF(cx - iw / 2, cy - ih / 2);
        titlePoint = QPointF(cx - tw / 2, cy - th / 2);
        break;
    case cocoa::Button::ImageLeft: {
        qreal ix = x + 10;
        if (m_control->alignment() == cocoa::Button::CenterAlignment)
            ix = cx - (tw + iw) / 2;
        else if (m_control->alignment() == cocoa::Button::RightAlignment)
            ix = x + w - (tw + iw);
        imagePoint = QPointF(ix, cy - ih / 2);
        titlePoint = QPointF(ix + 10 + iw, cy - th / 2);
        break;
    }
    case cocoa::Button::ImageOnly:
        imagePoint = QPointF(cx - iw / 2, cy - ih / 2);
        break;
    default:
        titlePoint = QPointF(cx - tw / 2, cy - th / 2);
        break;
    }

    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool drawsImage = position == cocoa::Button::ImageOnly || position == cocoa::Button::ImageLeft
                            || position == cocoa::Button::ImageOverlaps;
    if (drawsImage) {
        QRectF imageFrame(imagePoint, isz);
        if (position == cocoa::Button::ImageOverlaps
            && m_control->imageScaling() == cocoa::Button::ScaleAxesIndependently)
            imageFrame = QRectF(0, 0, m_control->width(), m_control->height());
        drawImageWithFrame(p, imageFrame);
    }
    if (position != cocoa::Button::ImageOnly && !title.isEmpty()) {
        p.setPen(attrs.format.foreground().color());
        layout.draw(&p, titlePoint);
    }
    p.restore();
}
