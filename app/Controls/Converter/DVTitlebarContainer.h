#pragma once
// The 30-point title bar of a DVWindow, in the brand colour with rounded top
// corners; dragging it moves its window by the pointer's movement.

#include <QPoint>
#include <QWidget>

class DVTitlebarContainer : public QWidget {
    Q_OBJECT
public:
    explicit DVTitlebarContainer(QWidget *parent = nullptr) : QWidget(parent) {}

    static QColor brandColor(bool norvale);
    bool isMouseDown() const { return m_isMouseDown; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool m_isMouseDown = false;
    QPoint m_mouseDownPosition;
    QPoint m_origionWindowFrame;
};
