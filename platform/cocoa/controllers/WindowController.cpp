/*
 * Builds the window on first request and filters its events, so that a close request is put to
 * windowShouldClose() before the window sees it.
 */
#include "WindowController.h"

#include <QCloseEvent>

namespace cocoa {

WindowController::WindowController(const QString &windowNibName, QObject *parent)
    : QObject(parent)
    , m_nibName(windowNibName)
{
}

WindowController::~WindowController()
{
    if (m_window) {
        // Keeps events sent during the deletion from reaching this half-destroyed controller.
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

QWidget *WindowController::window()
{
    if (!m_loaded) {
        // Set before loading, so a hook that calls window() does not start a second load.
        m_loaded = true;
        loadWindow();
        windowDidLoad();
    }
    return m_window;
}

void WindowController::loadWindow()
{
    m_window = windowFromNib(m_nibName.isEmpty() ? windowNibName() : m_nibName);
    if (m_window)
        m_window->installEventFilter(this);
}

void WindowController::showWindow()
{
    if (QWidget *w = window()) {
        w->show();
        w->activateWindow();
    }
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

bool WindowController::windowShouldClose(QWidget *)
{
    return true;
}

bool WindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close) {
        if (!windowShouldClose(m_window)) {
            event->ignore();
            // Returning true stops the event here, and the ignored close leaves the window open.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace cocoa
