/*
 * Draws the slider in layers: the full grey capsule, the blue capsule over its start, then the
 * knob picture. The set-up step loads the picture and colours and builds the grey path for the
 * control's current size, so it has to run again after a resize. The blue path depends on the
 * value and is built at each drawing.
 */
#include "MVSliderCell.h"

#include "controls/ImageNamed.h"
#include "SkinnedColors.h"

#include <QPainter>
#include <QSlider>

void MVSliderCell::awakeFromNib()
{
    m_control->setSingleStep(1);
    m_radius = 2.5f;
    m_knobImage = cocoa::imageNamed(QStringLiteral("MVSliderBarKnob"));
    const QRectF b(m_control->rect());
    // A bar 5 high, centred vertically: in a control 21 high it runs from y 8 to 13.
    m_wholePath = pathForRect(QRectF(b.x(), b.y() + b.height() / 2 - m_radius, b.width(), 2 * m_radius));
    m_barBackgroundColor = skinned::systemGray();
    m_barSelectColor = skinned::systemBlue();
}

QPainterPath MVSliderCell::pathForRect(const QRectF &rect) const
{
    const qreal r = m_radius, x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Starts at the right end of the top edge. Positive sweeps run counter-clockwise, so 90 plus
    // 180 rounds the left end downwards and 270 plus 180 rounds the right end back up.
    QPainterPath path(QPointF(x + w - r, y));
    path.lineTo(x + r, y);
    path.arcTo(QRectF(x, y, 2 * r, h), 90, 180);
    path.lineTo(x + w - r, y + h);
    path.arcTo(QRectF(x + w - 2 * r, y, 2 * r, h), 270, 180);
    path.closeSubpath();
    return path;
}

qreal MVSliderCell::selectedWidth(qreal barWidth) const
{
    // The toolkit divides by the maximum; a maximum of 0 or less has no
    // sensible share, so the blue part stays empty.
    const qreal maximum = m_control->maximum();
    if (maximum <= 0)
        return 0;
    // Value 25 of maximum 100 in a bar 200 wide gives 50; the minimum plays no part.
    return qreal(m_control->value()) / maximum * barWidth;
}

void MVSliderCell::drawBarInsideFlipped(QPainter &p, const QRectF &rect, bool)
{
    // Covers drawing before the set-up has run. Once built, the path is reused whatever `rect` is
    // passed.
    if (m_wholePath.isEmpty())
        m_wholePath = pathForRect(QRectF(rect.x(), rect.y() + rect.height() / 2 - m_radius, rect.width(), 2 * m_radius));
    p.fillPath(m_wholePath, m_barBackgroundColor.isValid() ? m_barBackgroundColor : skinned::systemGray());
    const qreal w = selectedWidth(rect.width());
    if (w <= 0)
        return;
    p.fillPath(pathForRect(QRectF(rect.x(), rect.y() + rect.height() / 2 - m_radius, w, 2 * m_radius)),
               m_barSelectColor.isValid() ? m_barSelectColor : skinned::systemBlue());
}

void MVSliderCell::drawKnob(QPainter &p, const QRectF &k)
{
    const QRectF d(m_control->rect());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    drawBarInsideFlipped(p, d, true);
    p.restore();
    if (m_knobImage.isNull() || d.width() <= 0)
        return;
    const QSizeF s = m_knobImage.deviceIndependentSize();
    // Scales the handle's position to allow for the picture's different width. With a control 200
    // wide, a handle 10 wide at 100 and a picture 20 wide, x is 190 * 100 / 200 = 95, so both are
    // centred on 105.
    const qreal x = (d.width() - (s.width() - k.width())) * k.x() / d.width();
    const qreal y = k.y() + (k.height() - s.height()) / 2;
    p.drawImage(QRectF(x, y, s.width(), s.height()), m_knobImage);
}
