#pragma once
// A thin drawn progress bar: a grey track and a bar from the left, value ÷
// (maximum − minimum) of the track long (not clamped: a value above the
// maximum runs past the track); full when maximum and minimum meet.

#include <QColor>
#include <QWidget>

class DVProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit DVProgressIndicator(QWidget *parent = nullptr);
    void awakeFromNib() { initMembers(); }

    QColor barColor() const { return m_barColor; }
    void setBarColor(const QColor &color) { m_barColor = color; update(); }
    QColor orbitColor() const { return m_orbitColor; }
    void setOrbitColor(const QColor &color) { m_orbitColor = color; update(); }

    double minValue() const { return m_minValue; }
    void setMinValue(double v) { m_minValue = v; update(); }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double v) { m_maxValue = v; update(); }
    double doubleValue() const { return m_value; }
    void setDoubleValue(double v) { m_value = v; update(); }
    bool isIndeterminate() const { return m_indeterminate; }
    void setIndeterminate(bool on) { m_indeterminate = on; update(); }

    QRectF trackRect() const;
    QRectF barRect() const;
    static QRectF extrendRectOffset(const QRectF &rect, qreal offset);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void initMembers();

    QColor m_barColor, m_orbitColor;
    double m_minValue = 0, m_maxValue = 100, m_value = 0;
    bool m_indeterminate = true;
};
