#include "MVWindow.h"

#include <QMouseEvent>
#include <QWindow>

MVWindow::MVWindow(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags | Qt::Window) {}

void MVWindow::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // The window manager moves the window where it can; elsewhere (no
    // manager, the offscreen platform) the window follows the pointer itself.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        e->accept();
        return;
    }
    m_dragging = true;
    m_pressGlobal = e->globalPosition().toPoint();
    m_pressOrigin = pos();
    e->accept();
}

void MVWindow::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    move(m_pressOrigin + (e->globalPosition().toPoint() - m_pressGlobal));
    e->accept();
}

void MVWindow::mouseReleaseEvent(QMouseEvent *e)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(e);
}

#include "moc_MVWindow.cpp"
