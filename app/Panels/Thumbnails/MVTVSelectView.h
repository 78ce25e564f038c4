/*
 * Paints its whole area in a blue of one fifth opacity and lets mouse events through to the widget
 * beneath it.
 */
#pragma once
// The translucent rubber band of the thumbnails grid.

#include <QPainter>
#include <QWidget>

class MVTVSelectView : public QWidget {
    Q_OBJECT
public:
    explicit MVTVSelectView(QWidget *parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 157, 225, int(0.2 * 255)));
    }
};
