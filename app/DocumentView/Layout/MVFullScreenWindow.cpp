/*
 * Shows a view lent by its owner in a black window, and turns Escape, a close event and the loss
 * of application activity into one call of the owner's handler. On Escape or deactivation the
 * window does not hide itself; that is left to the handler. Requests made before a handler is set
 * are dropped.
 */
#include "MVFullScreenWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

MVFullScreenWindow::MVFullScreenWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fullScreenWindow"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A window shortcut: the page list's own key handling never sees it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &MVFullScreenWindow::requestLeave);
    // The connection lasts as long as the window, so the visibility test keeps a hidden window
    // from asking to be left.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && isVisible())
            requestLeave();
    });
}

void MVFullScreenWindow::showView(QWidget *view, QWidget *onScreenOf)
{
    m_view = view;
    // The layout makes the view a child of this window, which would delete it along with itself
    // until the owner takes it back.
    layout()->addWidget(view);
    view->show();
    QScreen *screen = onScreenOf && onScreenOf->screen() ? onScreenOf->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    view->setFocus();
}

void MVFullScreenWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    requestLeave();
}

void MVFullScreenWindow::requestLeave()
{
    if (m_leave)
        m_leave();
}

#include "moc_MVFullScreenWindow.cpp"
