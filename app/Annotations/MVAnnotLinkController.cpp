/*
 * Opens a panel on the first selected link annotation and applies or drops the result when the
 * panel ends. For a link just drawn, opening records the undo count, which tells a later cancel
 * whether the drawing can simply be undone. The ending looks the link up in the selection again
 * instead of remembering it, so the selection has to stay the same while the panel is open. It
 * then also moves the shared status to the next tool.
 */
#include "MVAnnotLinkController.h"

#include "document/GXPDFDocument.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotLinkPanel.h"
#include "MVAnnotPermission.h"
#include "DocumentView/PageList/MVPageView.h"
#include "Shell/MVStatusCenter.h"
#include "undo/UndoManager.h"
#include "Shell/MVStatusCodes.h"

namespace {

// Link mode with the create tool: the link was drawn just now.
bool creatingLink()
{
    MVStatusCenter *center = MVStatusCenter::share();
    return center->mainMode() == MVMainModeLink && center->handleType() == MVHandleTypeCreate;
}

cocoa::UndoManager *undoManagerOf(MVPageView *pageView)
{
    return pageView && pageView->pdfPage() ? pageView->pdfPage()->undoManager() : nullptr;
}

} // namespace

MVAnnotLinkController *MVAnnotLinkController::shareHyperLinkEditor()
{
    static MVAnnotLinkController *shared = new MVAnnotLinkController;
    return shared;
}

MVAnnotLinkPanel *MVAnnotLinkController::linkPanel() const { return m_linkPanel; }

MVPageView *MVAnnotLinkController::pageView() const { return m_pageView; }

void MVAnnotLinkController::showModifyLinkPanel(MVPageView *pageView)
{
    if (!pageView || pageView->selectedAnnotViews().isEmpty())
        return;
    m_pageView = pageView;
    const std::shared_ptr<GXPDFPageAnnot> link = pageView->selectedAnnotViews().first()->pdfPageAnnot();
    if (!link)
        return;
    // -1 stands for no recorded count; dropNewLink undoes only when the count is above 0.
    m_undoCountAtOpen = -1;
    if (creatingLink())
        if (cocoa::UndoManager *undo = undoManagerOf(pageView)) {
            // The drawing is one closed step from here on.
            undo->closeAutomaticGroup();
            m_undoCountAtOpen = undo->undoCount();
        }
    if (!m_linkPanel)
        m_linkPanel = new MVAnnotLinkPanel(pageView->window());
    MVAnnotLinkPanel *panel = m_linkPanel;
    panel->setDelegate(pageView);
    panel->setSheetEndDelegate(this);
    const auto &page = pageView->pdfPage();
    panel->setMaxPageNumber(page && page->pdfDocument() ? page->pdfDocument()->pageCount() : 0);
    const QString uri = link->linkURI();
    panel->setURL(uri.isEmpty() ? QStringLiteral("http://") : uri);
    panel->setPageNumber(link->linkPageNumber());
    // A width of zero or less is how a hidden frame is stored; the end handler writes 0 for it.
    panel->setInvisiableStatus(link->borderWidth() <= 0);
    const long type = link->linkType();
    panel->showWindow(type != -1 && type != 0);
    GXPDFHeapLog::info(5, QStringLiteral("Edit Link"), link->description());
}

void MVAnnotLinkController::dropNewLink(const std::shared_ptr<GXPDFPageAnnot> &link, MVPageView *pageView)
{
    auto list = GXPDFPageAnnots::pdfObject(pageView->pdfPage());
    if (!list || !list->hasAnnot(link))
        return;
    cocoa::UndoManager *undo = undoManagerOf(pageView);
    // An unchanged count with nothing to redo is taken to mean that the drawing is still on top.
    // Opened at 3 and still at 3, it is undone; at 4 another step lies above it, and undoing would
    // take back that step instead, so the link is removed directly below.
    if (undo && m_undoCountAtOpen > 0 && undo->undoCount() == m_undoCountAtOpen && !undo->canRedo()) {
        // The drawing is still the last step: undone, it leaves no redo behind.
        undo->disableUndoRegistration();
        undo->undo();
        undo->enableUndoRegistration();
    }
    // Asked again because the undo may already have taken the link off the page; if it did not run
    // or did not remove it, this does.
    if (list->hasAnnot(link)) {
        list->removeAnnot(link);
        list->updateAnnotsAppearance({link});
    }
}

void MVAnnotLinkController::setLinkEndedReturnCodeContextInfo(QWidget *sheet, int returnCode, void *)
{
    // Hidden before any early return, so the panel closes even when the page view or the selection
    // is gone.
    if (sheet)
        sheet->hide();
    MVPageView *pageView = m_pageView;
    if (!pageView || pageView->selectedAnnotViews().isEmpty())
        return;
    const std::shared_ptr<GXPDFPageAnnot> link = pageView->selectedAnnotViews().first()->pdfPageAnnot();
    if (!link)
        return;
    // Read before anything changes, since the status set at the end alters the very mode and tool
    // this depends on.
    const bool created = creatingLink();
    if (returnCode < 1) {
        if (created)
            dropNewLink(link, pageView);
    } else if (MVAnnotPermission::canChangeAnnots() && m_linkPanel) {
        MVAnnotLinkPanel *panel = m_linkPanel;
        cocoa::UndoManager *undo = undoManagerOf(pageView);
        // Target and border width become one undo step. Begin and end test the same pointer, so
        // the grouping stays balanced.
        if (undo)
            undo->beginUndoGrouping();
        if (panel->linkType() == 1)
            link->setLinkURI(panel->getURL());
        else if (panel->linkType() == 0)
            link->setLinkPageNumber(panel->getPageNumber());
        // Border widths are kept in display units: a 1-point frame at any zoom.
        const auto &page = pageView->pdfPage();
        const double scale = page && page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
        // At scale 1.5 a visible frame is stored as 1.5, and a hidden one as 0 at any scale.
        link->setBorderWidth(panel->invisiableStatue() ? 0 : scale);
        if (auto list = GXPDFPageAnnots::pdfObject(page))
            list->updateAnnotsAppearance({link});
        if (undo)
            undo->endUndoGrouping();
    }
    if (created) {
        MVStatusCenter *center = MVStatusCenter::share();
        // Mode, tool and object change as one group. A cancel keeps the link tool ready for
        // another drawing, while any other result goes to selection in comment mode, even if
        // permission kept the link from being changed.
        center->beginStatusGroup();
        if (returnCode < 1) {
            center->setMainMode(MVMainModeLink);
            center->setHandleType(MVHandleTypeCreate);
            center->setHandleObject(MVHandleObjectLink);
        } else {
            center->setMainMode(MVMainModeComment);
            center->setHandleType(MVHandleTypeSelect);
            center->setHandleObject(MVHandleObjectNone);
        }
        center->endStatusGroup();
    }
    // Clears the count so that it cannot be matched against a later link's history.
    m_undoCountAtOpen = -1;
}
