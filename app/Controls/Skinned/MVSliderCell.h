#pragma once
// The drawing of a capsule slider: a grey bar, its blue part up to the
// value and a knob picture. A plain class owned by its slider; it draws with
// the slider's QPainter.

#include <QColor>
#include <QImage>
#include <QPainterPath>

class QPainter;
class QSlider;

class MVSliderCell {
public:
    explicit MVSliderCell(QSlider *control) : m_control(control) {}

    void awakeFromNib();
    QPainterPath pathForRect(const QRectF &rect) const;
    void drawBarInsideFlipped(QPainter &p, const QRectF &rect, bool flipped);
    // Draws the bar, then the knob picture placed by the system knob `knobRect`.
    void drawKnob(QPainter &p, const QRectF &knobRect);

    // The blue part's width in a bar `barWidth` wide: none for a maximum of
    // 0 or less.
    qreal selectedWidth(qreal barWidth) const;
    float radius() const { return m_radius; }
    QImage knobImage() const { return m_knobImage; }
    QColor barBackgroundColor() const { return m_barBackgroundColor; }
    QColor barSelectColor() const { return m_barSelectColor; }

private:
    QSlider *m_control;
    QImage m_knobImage;
    QPainterPath m_wholePath;
    QColor m_barBackgroundColor, m_barSelectColor;
    float m_radius = 2.5f;
};
