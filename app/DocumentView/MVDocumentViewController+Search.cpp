// The search panel in the navigation view: shown and hidden by the View
// menu's Search, its chosen hit marked on the page.

#include "MVDocumentViewController.h"

#include "DocumentView/PageList/MVInsideFinderView.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "localization/MVLocalization.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Panels/Find/MVSearchViewController.h"
#include "DocumentView/Layout/MVSplitView.h"
#include "Shell/MVStatusCenter.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/MVStatusCodes.h"

#include <QAbstractButton>
#include <QLabel>

#include <algorithm>

namespace {
// A floor for opening the panel: a left pane 200 wide grows to 284, one 350 wide keeps its width.
constexpr int kSearchPanelMinimumWidth = 284;
}

// Judged by where the view sits, since setSubviewSubview() moves a displaced panel out of
// m_navigationView. The loaded check comes first so that asking does not build the view.
// isHidden() is used because it does not depend on the window being on screen.
bool MVDocumentViewController::isSearchPanelShown() const
{
    if (!m_searchViewController || !m_searchViewController->isViewLoaded() || !m_navigationView)
        return false;
    return m_searchViewController->view()->parentWidget() == m_navigationView &&
           !m_searchViewController->view()->isHidden();
}

// Works as a toggle. Opening displaces the panel now in the navigation view; closing selects that
// panel's type again, or collapses the pane when the side bar reports a negative type.
void MVDocumentViewController::click_ShowHide_Search_MenuItem(QAction *)
{
    view();
    if (!m_searchViewController)
        return;
    if (isSearchPanelShown()) {
        // Back to the panel of the pressed side-bar button, or none.
        const qint64 type = m_leftSideBarController ? m_leftSideBarController->type() : -1;
        if (type >= 0)
            selectLeftSideBarTypeIsExpand(type, true);
        else
            animateLeftPaneWidth(kLeftCollapsedWidth);
        return;
    }
    setSubviewSubview(m_navigationView, m_searchViewController->view());
    m_leftViewTypeLabel->setText(getLocalizedString(QStringLiteral("Search")));
    m_leftViewMenuButton->setVisible(false);
    // The panel is reloaded only for an opened document and only while its reload flag is unset,
    // so showing it again does not reload it.
    auto document = m_document.lock();
    if (document && document->openStatus() == 1 && !m_searchViewController->reloadViewFlag())
        m_searchViewController->reloadView();
    animateLeftPaneWidth(std::max(kSearchPanelMinimumWidth, m_splitViewControl->paneWidth(0)));
}

void MVDocumentViewController::searchWillExecute(MVSearchViewController *)
{
    // Runs in every mode, while the paragraph edits below are cancelled only in edit mode.
    updateElementMode(nullptr);
    // A paragraph being edited would change under the search.
    if (MVStatusCenter::share()->mainMode() != MVMainModeEdit || !m_pageViewController)
        return;
    for (MVPageView *view : m_pageViewController->pageListView()->existingPageViews())
        view->cancelEditing();
}

void MVDocumentViewController::markSearchHit(qint64 pageIndex, const QRectF &rect)
{
    // The old marker goes before the new hit is checked, so a negative index or an empty rectangle
    // simply clears the mark.
    delete m_searchMarker.data();
    MVPageView *view = m_pageViewController && pageIndex >= 0 ? m_pageViewController->pageViewAtIndex(pageIndex)
                                                                : nullptr;
    if (!view || rect.isEmpty())
        return;
    // As a child of the page view the marker moves with the page and is deleted with it.
    auto *marker = new MVInsideFinderView(view);
    // Clicks on the marked text must still reach the page underneath.
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    // toAlignedRect() rounds outwards, so a left edge at 7.4 becomes 7 and no part of the hit is
    // cut off.
    marker->setGeometry(MVPageView::extendRectOffset(rect, 3).toAlignedRect());
    marker->show();
    marker->start();
    m_searchMarker = marker;
}
