/*
 * Centres a dialog window, runs it modally and hides it again. Each ending stores its button code
 * before it stops the run, and runModal hands that code back; without a window it answers 0.
 */
#include "MVFormWindowController.h"

#include "form/GXPDFPageField.h"

#include "windows/Application.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

MVFormWindowController::MVFormWindowController() = default;

MVFormWindowController::~MVFormWindowController() = default;

void MVFormWindowController::centerWindow()
{
    QWidget *w = window();
    if (!w)
        return;
    // The size has to be settled before the frame is measured for centring.
    w->adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
}

int MVFormWindowController::runModal()
{
    QWidget *w = window();
    if (!w)
        return 0;
    m_running = true;
    cocoa::Application::runModalForWindow(w);
    m_running = false;
    w->hide();
    return m_buttonType;
}

void MVFormWindowController::closeWindow()
{
    // Outside this window's own modal run there is nothing to stop, so closing merely hides it.
    if (m_running && cocoa::Application::modalWindow() == window())
        cocoa::Application::stopModalWithCode(m_buttonType);
    if (QWidget *w = loadedWindow())
        w->hide();
}

void MVFormWindowController::endWithButton(int buttonType)
{
    m_buttonType = buttonType;
    closeWindow();
}

bool MVFormWindowController::windowShouldClose(QWidget *)
{
    // The close button cancels; the window is kept, only ordered out.
    endWithButton(0);
    return false;
}

#include "moc_MVFormWindowController.cpp"
