/*
 * Builds a frameless window's own title bar and keeps the bar, its three buttons, an optional
 * title view and the content view laid out. The bar is made on demand by titlebarContainer, which
 * setTitleBarView also calls. Later changes of size or title view go through layoutBar. Presses
 * that reach the window near an edge are handed to the window system for resizing.
 */
#include "DVWindow.h"

#include "controls/Button.h"
#include "DVTitlebarContainer.h"
#include "controls/ImageNamed.h"

#include <QMouseEvent>
#include <QWindow>

namespace {
// Presses this close to an edge resize the window.
constexpr int kResizeMargin = 4;
} // namespace

DVWindow::DVWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_contentView(new QWidget(this))
{
    m_contentView->setGeometry(rect());
}

DVTitlebarContainer *DVWindow::titlebarContainer()
{
    if (m_titlebarContainer)
        return m_titlebarContainer;
    // Set before layoutBar, which takes both the bar's height and the content's top from it; until
    // then the height is 0 and the content fills the window.
    m_titleBarHeight = 30;
    m_titlebarContainer = new DVTitlebarContainer(this);
    const char *const names[3] = {"DVWindow_close", "DVWindow_minimize", "DVWindow_zoom"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new cocoa::Button(m_titlebarContainer);
        b->setImage(cocoa::imageNamed(QString::fromLatin1(names[i])));
        b->setImagePosition(cocoa::Button::ImageOnly);
        b->setBordered(false);
        b->setFocusPolicy(Qt::NoFocus);
        m_buttons[i] = b;
    }
    connect(m_buttons[0], &cocoa::Button::action, this, [this] { close(); });
    connect(m_buttons[1], &cocoa::Button::action, this, [this] { showMinimized(); });
    connect(m_buttons[2], &cocoa::Button::action, this, [this] { isMaximized() ? showNormal() : showMaximized(); });
    layoutBar();
    // A child added to a window that is already visible stays hidden until it is shown.
    m_titlebarContainer->show();
    return m_titlebarContainer;
}

void DVWindow::layoutBar()
{
    const int h = int(m_titleBarHeight);
    // The toolkit keeps the content's y-up origin (its bottom); here the
    // content's top moves down below the bar.
    m_contentView->setGeometry(0, h, width(), height() - h);
    if (!m_titlebarContainer)
        return;
    m_titlebarContainer->setGeometry(0, 0, width(), h);
    // The guarded pointer is null when no view is set or its owner has destroyed it. A view 20
    // high in the bar of 30 lies at y 5.
    if (m_titleBarView) {
        const int vh = m_titleBarView->height();
        m_titleBarView->setGeometry(0, (h - vh) / 2, width(), vh);
    }
    int x = 8;
    for (cocoa::Button *b : m_buttons) {
        // A missing picture still gets a clickable area of 12 by 12. With that size the buttons
        // lie at x 8, 28 and 48, at y 9.
        const QSizeF s = b->image().isNull() ? QSizeF(12, 12) : b->image().deviceIndependentSize();
        b->setGeometry(x, int((h - s.height()) / 2), int(s.width()), int(s.height()));
        // The title view spans the whole bar and, added later, would lie over the buttons and take
        // their clicks.
        b->raise();
        x += int(s.width()) + 8;
    }
}

void DVWindow::setTitleBarView(QWidget *view)
{
    DVTitlebarContainer *bar = titlebarContainer();
    if (m_titleBarView && m_titleBarView != view) {
        m_titleBarView->hide();
        // Without a parent the old view is no longer destroyed along with the bar.
        m_titleBarView->setParent(nullptr);
    }
    m_titleBarView = view;
    if (view) {
        view->setParent(bar);
        // setParent hides a widget, so it must be shown again.
        view->show();
    }
    layoutBar();
}

void DVWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutBar();
}

void DVWindow::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // Edges combine at the corners: in a window 400 wide, x from 0 to 3 is left and from 396 to
    // 399 right, and a y near the bottom adds that edge too.
    Qt::Edges edges;
    if (p.x() < kResizeMargin)
        edges |= Qt::LeftEdge;
    if (p.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (p.y() < kResizeMargin)
        edges |= Qt::TopEdge;
    if (p.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    // The native handle exists only once the window has been created, and startSystemResize
    // returns false where the platform can't do it; in both cases the press gets the default
    // handling.
    if (e->button() == Qt::LeftButton && edges && windowHandle() && windowHandle()->startSystemResize(edges)) {
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

#include "moc_DVWindow.cpp"
