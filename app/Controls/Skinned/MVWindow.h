#pragma once
// A window that moves when dragged by its background (a press that no
// control inside takes) and can always become key and main, also without a
// frame.

#include <QPoint>
#include <QWidget>

class MVWindow : public QWidget {
    Q_OBJECT
public:
    explicit MVWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    void awakeFromNib() {}

    static bool canBecomeKeyWindow() { return true; }
    static bool canBecomeMainWindow() { return true; }
    bool isMovableByWindowBackground() const { return true; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_pressOrigin;
};
