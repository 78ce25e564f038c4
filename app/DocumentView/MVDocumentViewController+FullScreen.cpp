#include "MVDocumentViewController.h"

#include "DocumentView/Layout/MVFullScreenWindow.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageViewController.h"

#include <QLayout>

void MVDocumentViewController::enterFullScreen()
{
    if (m_fullScreenWindow || !m_pageViewController)
        return;
    MVPageListView *list = m_pageViewController->pageListView();
    m_fullScreenWindow = std::make_unique<MVFullScreenWindow>();
    m_fullScreenWindow->setLeaveHandler([this] { exitFullScreen(); });
    m_fullScreenWindow->showView(list, window());
}

void MVDocumentViewController::exitFullScreen()
{
    if (!m_fullScreenWindow)
        return;
    MVFullScreenWindow *fullScreen = m_fullScreenWindow.release();
    if (m_pageViewController) {
        QWidget *home = m_pageViewController->view();
        MVPageListView *list = m_pageViewController->pageListView();
        // The tab may have deleted the view: the list then goes with the window.
        if (home && list && list->parentWidget() != home) {
            list->setParent(home);
            home->layout()->addWidget(list);
            list->show();
        }
    }
    fullScreen->hide();
    // Leaving may be asked from the window's own event (Escape, close).
    fullScreen->deleteLater();
}
