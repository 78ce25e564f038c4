#pragma once
// The translucent blue rectangle a tool shows over a page view while the user
// drags out a selection or a placement area. Mouse events pass through it.

#include <QRectF>
#include <QWidget>

class QPainter;

class MVSelectingView : public QWidget {
    Q_OBJECT
public:
    explicit MVSelectingView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    // Fills and strokes the rectangle one point inside r, without antialiasing.
    static void drawSelectingRegion(QPainter &painter, const QRect &r);

protected:
    void paintEvent(QPaintEvent *event) override;
};
