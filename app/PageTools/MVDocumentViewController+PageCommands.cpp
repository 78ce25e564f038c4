// The page commands the thumbnails menu, the Tools panel and the main menu
// share: each opens its sheet over the document and, once the sheet is
// over, gives the keyboard back to the pages.

#include "DocumentView/MVDocumentViewController.h"

#include "PageTools/Pages/MVCropPagesController.h"
#include "PageTools/Pages/MVDeletePagesWindowController.h"
#include "PageTools/Pages/MVExtractPagesWindowController.h"
#include "PageTools/Pages/MVInsertBlankPageWindowController.h"
#include "PageTools/Pages/MVInsertPagesWindowController.h"
#include "PageTools/Pages/MVPageSheetWindowController.h"
#include "PageTools/Pages/MVPagesToImageController.h"
#include "PageTools/Pages/MVReplacePagesWindowController.h"
#include "PageTools/Pages/MVRotatePagesWindowController.h"

#include "Panels/Thumbnails/MVThumbnailView.h"
#include "Panels/Thumbnails/MVThumbnailViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "DocumentView/MVTextSelector.h"
#include "DocumentView/PageList/MVPageView.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPage.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPageManager.h"

#include "panels/FilePanel.h"

#include <QHash>
#include <QPointer>

namespace {

using PageCommand = void (MVDocumentViewController::*)(QAction *);

// Maps action names, trailing colon included, to member functions. A new command needs an entry
// here to be both announced by answersPageCommand() and run by performPageCommand().
const QHash<QByteArray, PageCommand> &pageCommandTable()
{
    using C = MVDocumentViewController;
    static const QHash<QByteArray, PageCommand> table = {
        {"insertPagesFromFile:", &C::insertPagesFromFile},
        {"insertPagesFromClipboard:", &C::insertPagesFromClipboard},
        {"insertBlankPage:", &C::insertBlankPage},
        {"extractPages:", &C::extractPages},
        {"deletePages:", &C::deletePages},
        {"replacePages:", &C::replacePages},
        {"rotatePages:", &C::rotatePages},
        {"clickRotatePageButton:", &C::clickRotatePageButton},
        {"cropPages:", &C::cropPages},
        {"clickCropPageButton:", &C::clickCropPageButton},
        {"click_Save_Pages_As_One_Image:", &C::click_Save_Pages_As_One_Image},
        {"clickThumbnailButton:", &C::clickThumbnailButton},
        {"clickDeletePageButton:", &C::clickDeletePageButton},
        {"clickExtractPageButton:", &C::clickExtractPageButton},
        {"clickReplacePageButton:", &C::clickReplacePageButton},
        {"clickInsertFromPDFFileButton:", &C::clickInsertFromPDFFileButton},
        {"clickInsertBlankPageButton:", &C::clickInsertBlankPageButton},
        {"clickSplitDocumentButton:", &C::clickSplitDocumentButton},
        {"saveDocumentAndSplitDocument:", &C::saveDocumentAndSplitDocument},
        {"clickTaggedAddMenuItem:", &C::clickTaggedAddMenuItem},
        {"clickTaggedUpdateMenuItem:", &C::clickTaggedUpdateMenuItem},
        {"clickTaggedRemoveMenuItem:", &C::clickTaggedRemoveMenuItem},
        {"clickTaggedBatchAddMenuItem:", &C::clickTaggedBatchAddMenuItem},
        {"clickTaggedBatchRemoveMenuItem:", &C::clickTaggedBatchRemoveMenuItem},
    };
    return table;
}

// The document controller tells one creation delegate; it hands the file
// made from the clipboard to the view controller that asked for it.
class ClipboardInsertion : public MVDocumentControllerDelegate {
public:
    // One instance serves all view controllers, so only the latest requester is known. If a second
    // window asks before the first file arrives, that file goes to the second window.
    static ClipboardInsertion &shared()
    {
        static ClipboardInsertion instance;
        return instance;
    }
    // Does not own the view controller. If it is destroyed before the file is ready, the pointer
    // reads null and the file is ignored.
    QPointer<MVDocumentViewController> requester;
    void documentControllerCreatedDocumentAtPath(const QString &path) override
    {
        if (requester)
            requester->documentControllerCreatedDocumentAtPath(path);
    }
};

// After a turn or a crop in comment mode the chosen text no longer lies
// where it was.
void refreshCommentMode(MVDocumentViewController *controller)
{
    // In other modes nothing is touched, so a text selection there survives.
    auto status = MVStatusCenter::share()->currentStatus();
    if (!status || status->mainMode() != MVMainModeComment)
        return;
    if (MVTextSelector *selector = controller->textSelector())
        selector->reset();
    if (MVPageView *focus = controller->focusPageView())
        focus->update();
}

long firstSelectedPageNumber(const QList<std::shared_ptr<GXPDFPage>> &pages)
{
    // Gives 0 when nothing is selected or the first entry is empty. With pages 4 and 7 selected in
    // that order it gives the number of page 4.
    return pages.isEmpty() || !pages.first() ? 0 : pages.first()->pageNum();
}

} // namespace

// Looks in the same table as performPageCommand(), so the two cannot disagree about an action.
bool MVDocumentViewController::answersPageCommand(const QByteArray &action) { return pageCommandTable().contains(action); }

bool MVDocumentViewController::performPageCommand(const QByteArray &action, QAction *sender)
{
    // An unknown action yields a null member pointer from value(), which ends in false, so the
    // caller can try another handler.
    if (PageCommand command = pageCommandTable().value(action)) {
        (this->*command)(sender);
        return true;
    }
    return false;
}

// Turns the thumbnail selection into pages, in the order selectedIndex() lists them. The result is
// empty when the document, its page manager or the thumbnail view is missing, so callers must cope
// with an empty list.
QList<std::shared_ptr<GXPDFPage>> MVDocumentViewController::selectPages() const
{
    auto document = m_document.lock();
    auto manager = document ? document->pageManager() : nullptr;
    MVThumbnailView *thumbnails = m_thumbnailViewController ? m_thumbnailViewController->thumbnailView() : nullptr;
    if (!manager || !thumbnails)
        return {};
    QList<std::shared_ptr<GXPDFPage>> pages;
    for (qint64 index : thumbnails->selectedIndex())
        if (auto page = manager->pageAtIndex(long(index)))
            pages.append(page);
    return pages;
}

void MVDocumentViewController::insertPagesFromFile(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    auto sheet = MVWindowController::windowController<MVInsertPagesWindowController>();
    // The selection is read before the file panel runs, so the start page is the one selected when
    // the command was given.
    sheet->setInitialPageNumber(firstSelectedPageNumber(selectPages()));
    cocoa::FilePanel panel(cocoa::FilePanel::OpenPanel);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setAllowsMultipleSelection(false);
    panel.setResolvesAliases(false);
    panel.setAllowedFileTypes({QStringLiteral("pdf")});
    // Cancelling ends the command here, before the sheet has been shown.
    if (panel.runModal() != cocoa::FilePanel::OK || panel.path().isEmpty())
        return;
    // Compared with the open document before the sheet gets the path, so the user is told at once
    // and no sheet appears.
    if (MVPageSheetWindowController::isOpenDocumentFile(panel.path(), document.get())) {
        MVPageSheetWindowController::showMessage(
            QString(), getLocalizedString(QStringLiteral(
                           "A document cannot be inserted into itself. Please select a different document.")));
        return;
    }
    sheet->showInsertPagesWindowDocumentInsertFile(nullptr, document.get(), panel.path());
    makePagesFirstResponder();
}

// Only starts the work. The sheet opens later, in documentControllerCreatedDocumentAtPath(), when
// the document controller reports the file through the shared delegate.
void MVDocumentViewController::insertPagesFromClipboard(QAction *)
{
    // The requester is set before the creation starts, because the delegate drops a path that
    // arrives while no requester is known.
    ClipboardInsertion::shared().requester = this;
    MVDocumentController::share()->setDcDelegate(&ClipboardInsertion::shared());
    MVDocumentController::share()->createDocumentFromClipboradInsert(true);
}

void MVDocumentViewController::documentControllerCreatedDocumentAtPath(const QString &path)
{
    // Locked afresh, because the document may have been closed since the clipboard command was
    // given. The thumbnail selection is also read at this point, not at the time of the command.
    auto document = m_document.lock();
    if (!document)
        return;
    auto sheet = MVWindowController::windowController<MVInsertPagesWindowController>();
    sheet->setInitialPageNumber(firstSelectedPageNumber(selectPages()));
    // A file that does not open as a PDF leaves the sheet without a source.
    sheet->showInsertPagesWindowDocumentInsertFile(nullptr, document.get(), path);
    makePagesFirstResponder();
}

void MVDocumentViewController::insertBlankPage(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    auto sheet = MVWindowController::windowController<MVInsertBlankPageWindowController>();
    // Has to come before the show call, since the sheet is run by it and the keyboard focus is
    // handed back right after.
    sheet->setInitialPageNumber(firstSelectedPageNumber(selectPages()));
    sheet->showInsertPagesWindowDocument(nullptr, document.get());
    makePagesFirstResponder();
}

void MVDocumentViewController::extractPages(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    auto sheet = MVWindowController::windowController<MVExtractPagesWindowController>();
    // The pages are passed on as selected. With no selection the sheet gets an empty list and
    // still opens.
    sheet->selectPages(selectPages());
    sheet->showExtractPagesWindowDocument(nullptr, document.get());
    makePagesFirstResponder();
}

void MVDocumentViewController::deletePages(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    // Annotation views on the pages are deselected first, as the pages under them may go. This
    // happens before the sheet opens, so cancelling does not bring the selection back.
    removeAllPageViewSelectedAnnotViews();
    auto sheet = MVWindowController::windowController<MVDeletePagesWindowController>();
    sheet->selectPages(selectPages());
    sheet->showDeletePagesWindowDocument(nullptr, document.get());
    makePagesFirstResponder();
}

void MVDocumentViewController::replacePages(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    // Deselected first for the same reason as in deletePages(): a replaced page takes its
    // annotations with it.
    removeAllPageViewSelectedAnnotViews();
    auto sheet = MVWindowController::windowController<MVReplacePagesWindowController>();
    sheet->setSelectedPages(selectPages());
    // This sheet receives the view controller itself, where the insert, extract, delete and rotate
    // sheets receive null.
    sheet->showReplacePagesWindowDocument(this, document.get());
    makePagesFirstResponder();
}

void MVDocumentViewController::rotatePages(QAction *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    // Open annotation editors are ended before the pages turn, so that none is left over a page
    // whose geometry changes beneath it.
    endAnnotEditors();
    auto sheet = MVWindowController::windowController<MVRotatePagesWindowController>();
    sheet->selectPages(selectPages());
    sheet->showRotatePagesWindowDocument(nullptr, document.get());
    // Runs after the sheet is over, and also when it was cancelled, so a text selection in comment
    // mode is lost either way.
    refreshCommentMode(this);
    makePagesFirstResponder();
}

void MVDocumentViewController::cropPages(QAction *)
{
    if (!m_document.lock())
        return;
    // cropPage() does not set the pages itself, so the shared controller must have them before it
    // is called. Calling cropPage() directly leaves the selection from an earlier call in place.
    MVWindowController::shareWindowController<MVCropPagesController>()->setSelectedPages(selectPages());
    cropPage(nullptr);
    refreshCommentMode(this);
    makePagesFirstResponder();
}

void MVDocumentViewController::cropPage(QObject *)
{
    auto document = m_document.lock();
    if (!document)
        return;
    auto *sheet = MVWindowController::shareWindowController<MVCropPagesController>();
    // The controller is shared by all windows, so the delegate is set on every call. Otherwise the
    // crop result could reach the view controller that used it last.
    sheet->setDelegate(this);
    sheet->showCropPagesWindow(document.get());
}

// Receives the result of the crop window as its delegate. The image is ignored; the edges and page
// numbers go to the page manager unchanged, and without a document nothing is cropped or logged.
void MVDocumentViewController::cropPageEndCropedImageEdgeLBRTPageNums(MVWindowController *, const QImage &,
                                                                      const QList<double> &edges,
                                                                      const QList<long> &pageNums)
{
    auto document = m_document.lock();
    auto manager = document ? document->pageManager() : nullptr;
    if (!manager)
        return;
    manager->cropPagesEdgeLBRT(pageNums, edges);
    // Each number is widened to qlonglong because QVariant has no constructor for long and the
    // call would be ambiguous.
    QVariantList numbers;
    for (long n : pageNums)
        numbers << qlonglong(n);
    GXPDFHeapLog::info(1, QStringLiteral("Crop Page"), numbers);
}

void MVDocumentViewController::savePagesAsOneImage()
{
    auto document = m_document.lock();
    // When the changes are not saved the command stops here, before the image controller is
    // started.
    if (!document || !saveChangesBeforeCommand())
        return;
    // Read again because saving may change which document this controller holds. If it is gone, no
    // export starts, but the keyboard still returns to the pages.
    document = m_document.lock();
    if (document)
        MVWindowController::shareWindowController<MVPagesToImageController>()->startWithDocument(document.get());
    makePagesFirstResponder();
}
