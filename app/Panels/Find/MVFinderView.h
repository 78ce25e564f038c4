#pragma once
// The find bar's background: a white rounded panel with a soft shadow. It
// can be dragged up and down inside its parent, never sideways.

#include <QPointF>
#include <QWidget>

class MVFinderView : public QWidget {
    Q_OBJECT
public:
    explicit MVFinderView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF m_origionPosition;
    QPointF m_mouseDownPosition;
};
