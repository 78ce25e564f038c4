#pragma once
// An on/off switch: a round knob on a track whose part left of the knob is
// coloured and whose part right of it is neutral. A click toggles the state
// and slides the knob to the other end in 0.3 s (the "Move" animation);
// the action goes out when the slide ends, or at once when the switch does
// not animate. The three parts are drawn from pictures made for their sizes,
// as the toolkit's layers show their contents.

#include <QColor>
#include <QImage>
#include <QWidget>

class QVariantAnimation;

class DVSlideButton : public QWidget {
    Q_OBJECT
public:
    explicit DVSlideButton(QWidget *parent = nullptr);

    long long state() const { return m_state; }
    // Equal values do nothing; others store 1 when positive, else 0, and
    // slide (sending the action at the end) when animated.
    void setState(long long state);
    bool isAnimated() const { return m_isAnimated; }
    void setAnimated(bool animated) { m_isAnimated = animated; }

    // An unset (invalid) colour is stored but does not repaint.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor knobColor() const { return m_knobColor; }
    void setKnobColor(const QColor &color);
    QColor alterColor() const { return m_alterColor; }
    void setAlterColor(const QColor &color);

    void relayout();
    // The "Move" animation is running.
    bool isMoving() const;
    // The parts' frames as shown now (mid-slide: where the slide has got to).
    QRectF knobFrame() const;
    QRectF startOrbitFrame() const;
    QRectF endOrbitFrame() const;

    static QRectF extrendRectOffset(const QRectF &rect, qreal offset);
    static QImage knobImageKnobColorSize(const QColor &rim, const QColor &fill, const QSizeF &size, qreal ratio = 1);
    static QImage orbitImageSize(const QColor &color, const QSizeF &size, qreal ratio = 1);

signals:
    void action(DVSlideButton *sender);

protected:
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct Frames {
        QRectF knob, start, end;
    };
    Frames framesFor(long long state) const;
    Frames shownFrames() const;

    long long m_state = 0;
    bool m_isAnimated = true;
    QColor m_color, m_alterColor, m_knobColor;
    // Where the parts are, and where a running slide started from.
    Frames m_frames, m_from;
    QImage m_knobImage, m_startImage, m_endImage;
    QVariantAnimation *m_move;
};
