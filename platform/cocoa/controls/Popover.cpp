/*
 * Shows a content widget in a frameless popup window placed against a rectangle of another view,
 * optionally fading it in and out. The window is made at the first show and kept for later ones. A
 * close by call or by an outside press hides it, at once or when the fade ends, and the window's
 * hide event then emits didClose.
 */
#include "Popover.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace cocoa {

namespace {

bool fades(bool animates)
{
    return animates && QGuiApplication::platformName() != QLatin1String("offscreen");
}

class PopoverWindow : public QWidget {
public:
    explicit PopoverWindow(Popover *owner) : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner)
    {
        // The window is reused by the next show, so closing must not delete it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
    }
    QPointer<QWidget> anchor;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // An open popup window also receives presses made outside it, with positions beyond its
        // own rect.
        if (!rect().contains(e->position().toPoint())) {
            // A press on the view the popover hangs from only closes it.
            if (anchor && anchor->rect().contains(anchor->mapFromGlobal(e->globalPosition().toPoint())))
                setAttribute(Qt::WA_NoMouseReplay);
            if (m_owner)
                m_owner->close();
            else
                hide();
            return;
        }
        QWidget::mousePressEvent(e);
    }
    void hideEvent(QHideEvent *e) override
    {
        QWidget::hideEvent(e);
        if (m_owner)
            emit m_owner->didClose();
    }

private:
    QPointer<Popover> m_owner;
};

} // namespace

Popover::Popover(QObject *parent) : QObject(parent) {}

Popover::~Popover()
{
    if (m_window) {
        // Keep the content with its owner: the window is ours only.
        if (m_content)
            m_content->setParent(nullptr);
        // Deleting an open window emits no didClose, as the hideEvent override is already gone
        // when the QWidget destructor runs.
        delete m_window;
    }
}

void Popover::setContentView(QWidget *view)
{
    m_content = view;
    // Without a window yet, ensureWindow adds the view later.
    if (m_window && view) {
        m_window->layout()->addWidget(view);
        m_window->adjustSize();
    }
}

void Popover::ensureWindow()
{
    if (m_window)
        return;
    auto *window = new PopoverWindow(this);
    m_window = window;
    if (m_content)
        window->layout()->addWidget(m_content);
}

QWidget *Popover::window() const
{
    return m_window;
}

bool Popover::isShown() const
{
    return m_window && m_window->isVisible();
}

void Popover::showRelativeToRectOfViewPreferredEdge(const QRect &rect, QWidget *view, int edge)
{
    // A popover still fading out is visible and so counts as shown: a show request then does
    // nothing.
    if (!view || isShown())
        return;
    ensureWindow();
    m_anchor = view;
    static_cast<PopoverWindow *>(m_window.data())->anchor = view;
    // The window is reused, so the mark left by an earlier press on the anchor must be cleared.
    m_window->setAttribute(Qt::WA_NoMouseReplay, false);
    m_window->adjustSize();
    const QSize size = m_window->sizeHint();
    const QPoint centre = view->mapToGlobal(rect.center());
    const int x = centre.x() - size.width() / 2;
    // QRect's bottom is its last row, hence the 1: a rectangle at y 300, 20 high, ends at row 319
    // and the popover starts at 320. Above it, a popover 100 high starts at 200.
    int y = edge == MaxYEdge ? view->mapToGlobal(rect.topLeft()).y() - size.height()
                             : view->mapToGlobal(rect.bottomLeft()).y() + 1;
    QPoint origin(x, y);
    if (QScreen *screen = view->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner qMax keeps the bounds in order when the popover is larger than the screen
        // area; it then sits at the left or top edge.
        origin.setX(qBound(area.left(), origin.x(), qMax(area.left(), area.right() - size.width())));
        origin.setY(qBound(area.top(), origin.y(), qMax(area.top(), area.bottom() - size.height())));
    }
    m_window->setGeometry(QRect(origin, size));
    if (fades(m_animates)) {
        m_window->setWindowOpacity(0);
        m_window->show();
        auto *fade = new QPropertyAnimation(m_window, "windowOpacity", m_window);
        fade->setDuration(120);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        m_fade = fade;
    } else {
        m_window->setWindowOpacity(1);
        m_window->show();
    }
}

void Popover::performClose()
{
    close();
}

void Popover::close()
{
    if (!isShown())
        return;
    // Two running fades would both drive the opacity. Stopping one midway does not emit finished,
    // so it hides nothing.
    if (m_fade)
        m_fade->stop();
    if (!fades(m_animates)) {
        m_window->hide();
        return;
    }
    auto *fade = new QPropertyAnimation(m_window, "windowOpacity", m_window);
    fade->setDuration(120);
    // Starting from the current opacity avoids a jump when the popover is closed halfway through
    // its fade-in.
    fade->setStartValue(m_window->windowOpacity());
    fade->setEndValue(0.0);
    QPointer<QWidget> window = m_window;
    connect(fade, &QPropertyAnimation::finished, this, [window] {
        if (window)
            window->hide();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    m_fade = fade;
}

} // namespace cocoa
