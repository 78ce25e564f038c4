#pragma once
// The icon placement window's preview: a button outline with an icon box that
// moves by two offsets, and two dotted rulers. The figure is given in the
// toolkit's unflipped coordinates and converted at the boundary (y' = H - y).

#include <QRectF>
#include <QWidget>

class MVIconView : public QWidget {
    Q_OBJECT
public:
    explicit MVIconView(QWidget *parent = nullptr);

    static constexpr int kViewSize = 170;

    double moveX() const { return m_moveX; }
    double moveY() const { return m_moveY; }
    // Offsets of the icon box in points; redraws.
    void setMoveXY(double x, double y);

    // The icon box in unflipped coordinates.
    QRectF moveImageRectWithXY(double x, double y) const;
    // An unflipped rectangle in the widget's own coordinates.
    QRectF flipped(const QRectF &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawButtonRect(class QPainter &painter) const;

    double m_moveX = 0;
    double m_moveY = 0;
};
