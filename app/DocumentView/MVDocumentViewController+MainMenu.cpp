// The document side of the main menu: which items are enabled, and the
// document commands the menu forwards here.

#include "MVDocumentViewController.h"

#include "cloudferry/MVDropBox.h"
#include "Shell/MainMenu/MVAppMainMenu.h"

#include "document/GXPDFDocSecurity.h"
#include "log/GXPDFHeapLog.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"
#include "Shell/MVStatusCenter.h"
#include "Panels/Find/MVFinder.h"
#include "Annotations/MVAnnotCalloutController.h"
#include "Annotations/MVAnnotWriterController.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "undo/UndoManager.h"
#include "Shell/MVStatusCodes.h"

#include <QAbstractButton>
#include <QHash>

namespace {

using Handler = void (MVDocumentViewController::*)(QAction *);

// Maps each menu action's name to the member that carries it out. The table is built at the first
// call and shared by all controllers. Names must match byte for byte, the closing colon included.
// An entry here is enough for both respondsToAction and performAction to know the command.
const QHash<QByteArray, Handler> &handlers()
{
    using C = MVDocumentViewController;
    static const QHash<QByteArray, Handler> table = {
        {"undo:", &C::undo},
        {"setTabOrder:", &C::setTabOrderCommand},
        {"redo:", &C::redo},
        {"click_Save_MenuItem:", &C::click_Save_MenuItem},
        {"click_Save_As_MenuItem:", &C::click_Save_As_MenuItem},
        {"click_Revet_MenuItem:", &C::click_Revet_MenuItem},
        {"click_First_Page_MenuItem:", &C::click_First_Page_MenuItem},
        {"click_Previous_Page_MenuItem:", &C::click_Previous_Page_MenuItem},
        {"click_Next_Page_MenuItem:", &C::click_Next_Page_MenuItem},
        {"click_Last_Page_MenuItem:", &C::click_Last_Page_MenuItem},
        {"click_Single_Page_View_MenuItem:", &C::click_Single_Page_View_MenuItem},
        {"click_Enable_Scrolling_MenuItem:", &C::click_Enable_Scrolling_MenuItem},
        {"click_Two_Page_View_MenuItem:", &C::click_Two_Page_View_MenuItem},
        {"click_Two_Page_Scrolling_MenuItem:", &C::click_Two_Page_Scrolling_MenuItem},
        {"click_Page_MenuItem:", &C::click_Page_MenuItem},
        {"click_Actual_Size_MenuItem:", &C::click_Actual_Size_MenuItem},
        {"click_Fit_Width_MenuItem:", &C::click_Fit_Width_MenuItem},
        {"click_Fit_Height_MenuItem:", &C::click_Fit_Height_MenuItem},
        {"click_Fit_Visible_MenuItem:", &C::click_Fit_Visible_MenuItem},
        {"click_Print_MenuItem:", &C::click_Print_MenuItem},
        {"click_Send_File_MenuItem:", &C::click_Send_File_MenuItem},
        {"click_Dropbox_Upload_MenuItem:", &C::click_Dropbox_Upload_MenuItem},
        {"click_Properties_MenuItem:", &C::click_Properties_MenuItem},
        {"click_Edit_Text_Image_MenuItem:", &C::click_Edit_Text_Image_MenuItem},
        {"click_Find_MenuItem:", &C::click_Find_MenuItem},
        {"click_Find_Next_MenuItem:", &C::click_Find_Next_MenuItem},
        {"click_ShowHide_Search_MenuItem:", &C::click_ShowHide_Search_MenuItem},
        {"click_Find_Previous_MenuItem:", &C::click_Find_Previous_MenuItem},
        // Clipboard and the context menus' general commands.
        {"cut:", &C::cut},
        {"copy:", &C::copy},
        {"paste:", &C::paste},
        {"delete:", &C::delete_},
        {"selectAll:", &C::selectAll},
        {"deselectAll:", &C::deselectAll},
        {"toggleEditTextOrImage:", &C::toggleEditTextOrImage},
        {"editTextAndImages:", &C::editTextAndImages},
        {"selectTool:", &C::selectTool},
        {"handTool:", &C::handTool},
        {"previousPage:", &C::previousPage},
        {"nextPage:", &C::nextPage},
        {"print:", &C::print},
        {"printPages:", &C::printPages},
        {"documentProperties:", &C::documentProperties},
        {"clickAddText:", &C::clickAddText},
        {"clickAddImage:", &C::clickAddImage},
        {"expandAll:", &C::expandAll},
        {"collapseAll:", &C::collapseAll},
        // Protection.
        {"clickEncryptPassword:", &C::clickEncryptPassword},
        {"clickRemoveSecurity:", &C::clickRemoveSecurity},
        {"clickPermissionDetails:", &C::clickPermissionDetails},
        // File-size reduction and creation.
        {"click_Optimized_PDF_MenuItem:", &C::click_Optimized_PDF_MenuItem},
        {"clickOptimizePDFButton:", &C::clickOptimizePDFButton},
        {"saveDocumentAndOptimizeDocument:", &C::saveDocumentAndOptimizeDocument},
        {"clickCreateFile:", &C::clickCreateFile},
        {"clickBlankDocument:", &C::clickBlankDocument},
    };
    return table;
}

// Answered without an effect of their own: the menu does their part.
bool isAnsweredWithoutEffect(const QByteArray &action)
{
    // These names make respondsToAction say yes although the table has no entry for them.
    static const QList<QByteArray> actions = {"click_About_MenuItem:", "click_Preferences_MenuItem:",
                                              "click_Open_MenuItem:", "click_Close_MenuItem:"};
    return actions.contains(action);
}

} // namespace

// Says yes when any of four sources knows the name: the table, the annotation commands, the page
// commands or the short list above. It does not say whether the command is possible now;
// validateAction answers that.
bool MVDocumentViewController::respondsToAction(const QByteArray &action) const
{
    return handlers().contains(action) || answersAnnotCommand(action) || answersPageCommand(action) ||
           isAnsweredWithoutEffect(action);
}

void MVDocumentViewController::performAction(const QByteArray &action, QAction *sender)
{
    // A command acts on the text as typed so far.
    MVPageView::flushAllHeldText();
    // A name missing from the table gives a null handler. The annotation commands are then tried,
    // and the page commands only if those return false, so the table wins when a name is known
    // twice.
    if (Handler handler = handlers().value(action))
        (this->*handler)(sender);
    else if (!performAnnotCommand(action, sender))
        performPageCommand(action, sender);
}

// Decides whether a menu item is enabled. A name not listed here gets true, even with no document,
// so a command with a precondition needs its own test here or in its handler.
bool MVDocumentViewController::validateAction(const QByteArray &action)
{
    auto document = m_document.lock();
    // Without a page controller focus is -1 and count 0. The test focus > 0 and the test focus !=
    // count - 1, here -1 != -1, are then both false, so all four page moves are off.
    const qint64 focus = m_pageViewController ? m_pageViewController->indexOfFocusPageView() : -1;
    const qint64 count = m_pageViewController ? m_pageViewController->countOfPageViews() : 0;
    if (action == "undo:")
        return document && document->undoManager()->canUndo();
    if (action == "redo:")
        return document && document->undoManager()->canRedo();
    if (action == "copy:")
        return isCopyEnabled();
    if (action == "cut:")
        return isCutEnable();
    if (action == "delete:")
        return isDeleteEnabled();
    if (action == "paste:")
        return isPasteEnable();
    if (action == "selectAll:")
        return isSelectAllEnabled();
    if (action == "click_Find_Next_MenuItem:" || action == "click_Find_Previous_MenuItem:") {
        MVFinder *finder = m_pageViewController ? m_pageViewController->finder() : nullptr;
        return finder && finder->isShowing() &&
               (action == "click_Find_Next_MenuItem:" ? finder->canFindNext() : finder->canFindPrevious());
    }
    if (action == "click_Save_MenuItem:" || action == "click_Revet_MenuItem:")
        return document && document->hasModify();
    if (action == "click_Print_MenuItem:") {
        // No document or no security object counts as no permission.
        auto security = document ? document->docSecurity() : nullptr;
        return security && security->canPrint();
    }
    if (action == "click_Dropbox_Unlink_MenuItem:")
        return MVDropBox::sharedDropBox()->isLinked();
    if (action == "click_First_Page_MenuItem:" || action == "click_Previous_Page_MenuItem:")
        return focus > 0;
    if (action == "click_Next_Page_MenuItem:" || action == "click_Last_Page_MenuItem:")
        return focus != count - 1;
    if (action == "click_Page_MenuItem:")
        return count != 1;
    return true;
}

// Ends what the writer and callout tools have open, then flushes held text, and only then asks
// canUndo, so the answer takes in whatever those steps did to the document. Asking earlier could
// miss a change still being typed.
void MVDocumentViewController::undo(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    if (m_annotWriterCtrl && m_annotWriterCtrl->hasOperation())
        m_annotWriterCtrl->endOperation();
    if (m_annotCalloutCtrl && m_annotCalloutCtrl->hasOperation())
        m_annotCalloutCtrl->endOperation();
    // performAction has flushed once already; this flush comes after the tools have ended their
    // operations and also serves callers that reach undo directly.
    MVPageView::flushAllHeldText();
    cocoa::UndoManager *manager = document->undoManager();
    GXPDFHeapLog::info(18, QStringLiteral("Undo"), QVariant::fromValue(quintptr(manager)));
    if (manager->canUndo())
        manager->undo();
}

// Held text is flushed before canRedo is asked, as text still being typed may change what there is
// to redo.
void MVDocumentViewController::redo(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    MVPageView::flushAllHeldText();
    cocoa::UndoManager *manager = document->undoManager();
    GXPDFHeapLog::info(18, QStringLiteral("Redo"), QVariant::fromValue(quintptr(manager)));
    if (manager->canRedo())
        manager->redo();
}

void MVDocumentViewController::click_First_Page_MenuItem(QAction *)
{
    if (m_pageViewController)
        m_pageViewController->jumpToPointedPageView(0);
}

void MVDocumentViewController::click_Previous_Page_MenuItem(QAction *)
{
    if (!m_pageViewController)
        return;
    const qint64 focus = m_pageViewController->indexOfFocusPageView();
    // On the first page, index 0, there is nowhere to go back to and the call does nothing.
    // validateAction uses the same test for the menu item.
    if (focus > 0)
        m_pageViewController->jumpToPointedPageView(focus - 1);
}

void MVDocumentViewController::click_Next_Page_MenuItem(QAction *)
{
    if (!m_pageViewController)
        return;
    const qint64 focus = m_pageViewController->indexOfFocusPageView();
    // With 5 pages, focus 3 gives 4 < 5 and moves to the last page; focus 4 gives 5 and stays.
    if (focus + 1 < m_pageViewController->countOfPageViews())
        m_pageViewController->jumpToPointedPageView(focus + 1);
}

void MVDocumentViewController::click_Last_Page_MenuItem(QAction *)
{
    if (m_pageViewController)
        m_pageViewController->jumpToPointedPageView(m_pageViewController->countOfPageViews() - 1);
}


void MVDocumentViewController::click_Page_MenuItem(QAction *) { showGotoPageWindow(); }

// As a press of the layout button with that tag.
void MVDocumentViewController::click_Single_Page_View_MenuItem(QAction *)
{
    // makePagesView hands out the tags: 0 single page, 1 single page continuous, 2 two pages, 3
    // two pages continuous. The numbers in these four commands have to follow any change of that
    // order.
    clickPageDisplayModeBtn(pageDisplayModeButton(0));
}
void MVDocumentViewController::click_Enable_Scrolling_MenuItem(QAction *)
{
    clickPageDisplayModeBtn(pageDisplayModeButton(1));
}
void MVDocumentViewController::click_Two_Page_View_MenuItem(QAction *)
{
    clickPageDisplayModeBtn(pageDisplayModeButton(2));
}
void MVDocumentViewController::click_Two_Page_Scrolling_MenuItem(QAction *)
{
    clickPageDisplayModeBtn(pageDisplayModeButton(3));
}
// The zoom types are 0 for actual size, 1 for width, 2 for height and 3 for the visible part.
// eventFilter passes a waiting type to the same zoom method, with -1 meaning that none is waiting.
void MVDocumentViewController::click_Actual_Size_MenuItem(QAction *) { zoom(0); }
void MVDocumentViewController::click_Fit_Width_MenuItem(QAction *) { zoom(1); }
void MVDocumentViewController::click_Fit_Height_MenuItem(QAction *) { zoom(2); }
void MVDocumentViewController::click_Fit_Visible_MenuItem(QAction *) { zoom(3); }

// Toggles between editing and commenting. It leaves only from edit mode with the select handle
// type; in edit mode with another handle type it goes back to select and stays in edit mode.
void MVDocumentViewController::click_Edit_Text_Image_MenuItem(QAction *item)
{
    MVStatusCenter *center = MVStatusCenter::share();
    // Read before any setter runs, because the mode change, the handle type and the new title all
    // depend on the state at the start.
    const bool leaving = center->mainMode() == MVMainModeEdit && center->handleType() == MVHandleTypeSelect;
    // The changes are bracketed as one group, so begin and end must stay paired on every path.
    center->beginStatusGroup();
    center->setMainMode(leaving ? MVMainModeComment : MVMainModeEdit);
    if (!leaving)
        center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
    // The title names what the next click will do: after leaving, it offers editing again. The
    // item may be null when the command has no menu item behind it.
    if (item)
        item->setText(MVAppMainMenu::menuItemTitle(getLocalizedString(
            leaving ? QStringLiteral("Edit Text & Images") : QStringLiteral("Close Edit Text & Images"))));
}

// Works as a toggle. A finder that does not exist yet counts as hidden, so showFinder is called.
void MVDocumentViewController::click_Find_MenuItem(QAction *)
{
    if (!m_pageViewController)
        return;
    MVFinder *finder = m_pageViewController->finder();
    if (finder && finder->isShowing())
        m_pageViewController->hideFinder();
    else
        m_pageViewController->showFinder();
}

// Chosen by key with the bar hidden or collapsed, nothing happens.
void MVDocumentViewController::click_Find_Next_MenuItem(QAction *)
{
    // validateAction does not ask isExpanding, so the menu item can be enabled with a collapsed
    // bar; the test below is what stops the search then.
    MVFinder *finder = m_pageViewController ? m_pageViewController->finder() : nullptr;
    if (finder && finder->isShowing() && finder->isExpanding())
        finder->findNext();
}

// Needs a finder that is showing and expanded, as Find Next does.
void MVDocumentViewController::click_Find_Previous_MenuItem(QAction *)
{
    MVFinder *finder = m_pageViewController ? m_pageViewController->finder() : nullptr;
    if (finder && finder->isShowing() && finder->isExpanding())
        finder->findPrevious();
}
