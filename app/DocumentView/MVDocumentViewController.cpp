/*
 * Runs one document's view, from building its widgets and opening the file to taking everything
 * down again. Opening passes a numeric status along: openDocument() gets it from
 * tryOpenDocument(), asks for a password on 3, and hands the result to showDocument(), which picks
 * the middle pane and loads the panels. Here 0 is open, 1 failed, 2 handed to createDocument() and
 * 3 password needed. The document is held weakly, so methods lock it and check before use. Tool
 * and page state is shared through MVStatusCenter, and closing stops work that reads pages before
 * the document is let go.
 */
#include "MVDocumentViewController.h"

#include "Annotations/MVGraphicDrawing.h"
#include "Stamps/MVPageViewAnnotStamp.h"
#include "Annotations/MVAnnotCalloutController.h"
#include "Annotations/MVAnnotWriterController.h"
#include "Stamps/MVStampWindowController.h"
#include "MVTextSelector.h"

#include "Shell/NoticeBar/MVFormHightLightDelegate.h"
#include "Shell/NoticeBar/MVFormToolBarController.h"
#include "DocumentView/ToolBox/MVToolBox.h"

#include "log/GXPDFHeapLog.h"
#include "text/GXPDFPageLayout.h"
#include "values/strings/GXPDFStream.h"
#include "Shell/Documents/MVDecryptController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "EditMode/MVParagraphsManager.h"
#include "FieldProperties/Window/MVFormsPropertiesWindowController.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVProduct.h"
#include "Panels/DocumentProperties/MVAttachmentViewController.h"
#include "Panels/Bookmarks/MVBookmarkViewController.h"
#include "Panels/Comments/MVCommentViewController.h"
#include "DocumentView/Layout/MVFullScreenWindow.h"
#include "DocumentView/Sheets/MVGoToPageWindowController.h"
#include "Shell/MVProgressWindowController.h"
#include "Panels/DocumentProperties/MVInspectorViewController.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "PageTools/Pages/MVPagesToImageController.h"
#include "PageTools/Redaction/MVRedactionViewController.h"
#include "Panels/Find/MVSearchViewController.h"
#include "Panels/Thumbnails/MVThumbnailView.h"
#include "Panels/Thumbnails/MVThumbnailViewController.h"
#include "Shell/Preferences/NSUserDefaultsMVPreferences.h"
#include "DocumentView/Layout/MVSplitView.h"
#include "Shell/MVStatusCenter.h"
#include "notifications/NotificationCenter.h"
#include "operations/OperationQueue.h"
#include "undo/UndoManager.h"
#include "Shell/MVStatusCodes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QVBoxLayout>

// The document must not be null, as it is used here without a check. The controller becomes its
// delegate but keeps only a weak reference to it.
MVDocumentViewController::MVDocumentViewController(const std::shared_ptr<MVDocument> &document)
    : cocoa::ViewController(QStringLiteral("MVDocumentView"))
    , m_document(document)
{
    m_textSelector = std::make_unique<MVTextSelector>();
    document->setScale(1.0);
    document->setDelegate(this);
    setParagraphDetectMode(document->textLayoutInitMode());
    auto &center = cocoa::NotificationCenter::defaultCenter();
    // Clears anything registered under this pointer, so the handler below is registered once.
    center.removeObserver(this);
    center.addObserver(this, GXPDFDocumentEditedStateChangeNotification,
                       [this](const cocoa::Notification &) {
                           // Read once the undo group that posted it has been counted.
                           QMetaObject::invokeMethod(this, [this] { documentEditedStateChange(); },
                                                     Qt::QueuedConnection);
                       });
    addActionObserver();
}

MVDocumentViewController::~MVDocumentViewController()
{
    // The page list comes home from full screen before the pages go; the
    // pages go first: their renders stop before the document may go.
    exitFullScreen();
    // loadedView() is asked rather than view(), so that destroying a controller whose view was not
    // loaded does not build one.
    if (loadedView()) {
        // Panels go with the members below: no pane notice may reach them.
        m_leftContainerView->removeEventFilter(this);
        m_splitViewControl->setConstrain({});
    }
    m_pageViewController.reset();
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    MVStatusCenter::share()->destroyStatus(this);
    // The document may outlive this controller, so the delegate pointer must not be left behind.
    // It is cleared only if it still points here, which spares a delegate set since.
    if (auto document = m_document.lock(); document && document->delegate() == this)
        document->setDelegate(nullptr);
}

QWidget *MVDocumentViewController::window() const
{
    // The loaded check keeps a mere question about the window from building the view. Callers get
    // null until then and have to test for it. The cast is needed because view() is not const.
    return isViewLoaded() ? const_cast<MVDocumentViewController *>(this)->view()->window() : nullptr;
}

cocoa::WindowController *MVDocumentViewController::delegateWindowController() const
{
    // Gives null when there is no delegate or when it is of another class.
    return dynamic_cast<MVDocumentWindowController *>(m_delegate);
}

// The mode is read back after being set, so the member holds what the document accepted rather
// than what was asked for. focusPageViewDidChangePageIndex() later passes it to the page layout.
void MVDocumentViewController::setParagraphDetectMode(long mode)
{
    auto document = m_document.lock();
    if (!document || mode == m_paragraphDetectMode)
        return;
    document->setTextLayoutInitMode(mode);
    m_paragraphDetectMode = document->textLayoutInitMode();
}

// Builds the tree in code and ignores the nib name. The message strip stands above a split view of
// three panes, while the pages view and the password view wait hidden until switchMiddleSubview()
// places one of them.
QWidget *MVDocumentViewController::viewFromNib(const QString &)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("MVDocumentView"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_messaegView = new QWidget(view);
    m_messaegView->setObjectName(QStringLiteral("messaegView"));
    // The strip starts with no height; showMessageView() takes a height of 0 as the sign to give
    // it one.
    m_messaegView->setFixedHeight(0);
    m_messaegView->hide();
    layout->addWidget(m_messaegView);

    m_splitViewControl = new MVSplitView(view);
    m_splitView = m_splitViewControl;
    m_splitView->setObjectName(QStringLiteral("splitView"));
    // Lets a pane be closed to zero width in spite of the minimum width of 1 set below.
    m_splitView->setChildrenCollapsible(true);
    m_leftContainerView = makeLeftContainer();
    m_middleContainerView = new QWidget;
    m_rightContainerView = new QWidget;
    m_middleContainerView->setObjectName(QStringLiteral("middleContainerView"));
    m_rightContainerView->setObjectName(QStringLiteral("rightContainerView"));
    for (QWidget *pane : {m_middleContainerView, m_rightContainerView}) {
        auto *paneLayout = new QVBoxLayout(pane);
        paneLayout->setContentsMargins(0, 0, 0, 0);
    }
    for (QWidget *pane : {m_leftContainerView, m_middleContainerView, m_rightContainerView}) {
        // Widths come from the dividers and the pane operations, not from contents.
        pane->setMinimumWidth(1);
        pane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_splitView->addWidget(pane);
    }
    // Only the middle pane takes a change of the split view's size.
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setStretchFactor(2, 0);
    // The splitter shares out its real width from these values, so the 800 is a starting
    // proportion and not a fixed width.
    m_splitView->setSizes({kLeftCollapsedWidth, 800, kRightPaneWidth});
    // The callback captures this controller and calls back into it, which is why the destructor
    // clears it before the members go.
    m_splitViewControl->setConstrain([this](int divider) {
        return std::pair(splitViewConstrainMinCoordinateOfSubviewAt(divider),
                         splitViewConstrainMaxCoordinateOfSubviewAt(divider));
    });
    m_leftContainerView->installEventFilter(this);
    layout->addWidget(m_splitView, 1);

    m_pagesView = makePagesView();

    m_encryptionView = new QWidget;
    m_encryptionView->setObjectName(QStringLiteral("encryptionView"));
    auto *encryptionLayout = new QHBoxLayout(m_encryptionView);
    encryptionLayout->addStretch();
    encryptionLayout->addWidget(new QLabel(getLocalizedString(QStringLiteral("Password:"))));
    m_encryptionInputTxt = new QLineEdit;
    m_encryptionInputTxt->setObjectName(QStringLiteral("encryptionInputTxt"));
    m_encryptionInputTxt->setEchoMode(QLineEdit::Password);
    m_encryptionInputTxt->setFixedWidth(220);
    encryptionLayout->addWidget(m_encryptionInputTxt);
    m_encryptionInputBtn = new QPushButton(getLocalizedString(QStringLiteral("OK")));
    m_encryptionInputBtn->setObjectName(QStringLiteral("encryptionInputBtn"));
    encryptionLayout->addWidget(m_encryptionInputBtn);
    encryptionLayout->addStretch();
    // The button and the Return key lead to the same handler.
    connect(m_encryptionInputBtn, &QPushButton::clicked, this, [this] { clickEncrytionInputBtn(); });
    connect(m_encryptionInputTxt, &QLineEdit::returnPressed, this, [this] { clickEncrytionInputBtn(); });

    // Owned by the view until one of them is placed into a pane.
    m_pagesView->setParent(view);
    m_pagesView->hide();
    m_encryptionView->setParent(view);
    m_encryptionView->hide();
    return view;
}

// Leaves one panel showing in a container. Other direct children are hidden and handed to the root
// view, which keeps them alive for a later return. The container must already have a layout.
// Passing the view that is already there just shows it again.
void MVDocumentViewController::setSubviewSubview(QWidget *container, QWidget *view)
{
    if (!container || !view)
        return;
    // Direct children only: a deeper search would pull the widgets out of the panels themselves.
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != view) {
            container->layout()->removeWidget(child);
            child->hide();
            child->setParent(this->view());
        }
    if (view->parentWidget() != container) {
        view->setParent(container);
        container->layout()->addWidget(view);
    }
    view->show();
    if (container == m_rightContainerView)
        updateRightPane();
}

// 0 is the pages and 1 the password view, both in the middle pane. 2 and 3 both put the thumbnails
// into the navigation view, and other values do nothing.
void MVDocumentViewController::switchMiddleSubview(int index)
{
    // The containers are made when the view loads, so it has to be loaded before they are used.
    view();
    if (index == 0)
        setSubviewSubview(m_middleContainerView, m_pagesView);
    else if (index == 1)
        setSubviewSubview(m_middleContainerView, m_encryptionView);
    else if (index == 2 || index == 3)
        setSubviewSubview(m_navigationView, m_thumbnailViewController->view());
}

void MVDocumentViewController::showMessageView()
{
    m_messaegView->show();
    // A strip that already has a height keeps it; one at 0 gets 30.
    if (m_messaegView->height() == 0)
        m_messaegView->setFixedHeight(30);
}

void MVDocumentViewController::hideMessageView()
{
    m_messaegView->hide();
    m_messaegView->setFixedHeight(0);
}

// Opens the file and reports the outcome through showDocument(). When a password is needed, one
// already known is tried quietly first, and the prompt appears only if that fails.
void MVDocumentViewController::openDocument()
{
    view();
    long status = tryOpenDocument();
    auto document = m_document.lock();
    if (status == 3 && document && !document->knownPassword().isEmpty()
        && document->openPassword(GXPDFStream::pdfObjectMode(document->filePath(), 0), document->knownPassword())
               == GXPDFDocument::Opened) {
        status = 0;
        MVDocumentController::share()->addDocument(document);
    }
    if (status == 3) {
        // Behind the prompt the tab shows its own password view, never the
        // pages of another document.
        switchMiddleSubview(1);
        MVDecryptController *prompt = MVDecryptController::share();
        prompt->decryptWithDocuments({document});
        // One document was handed over, so a count of 1 means it was opened. Otherwise the status
        // is 1, for which showDocument() leaves the middle pane alone, and the password view stays
        // for another try.
        status = prompt->succeedDocuments().size() == 1 ? 0 : 1;
        if (status == 0)
            MVDocumentController::share()->addDocument(document);
    }
    // The known password serves for one attempt and is forgotten whatever the outcome.
    if (document)
        document->setKnownPassword(QString());
    showDocument(status);
    MVDocumentController::share()->relayoutRecentViews();
    if (document)
        GXPDFHeapLog::info(0, QStringLiteral("Open Document"), document->filePath());
}

// Returns 1 when the document is gone or its path is not a regular file, 2 when createDocument()
// has taken over, and otherwise the result of doingOpenDocument(). The suffix is compared without
// regard to case, so REPORT.PDF is opened directly while scan.png goes to createDocument().
long MVDocumentViewController::tryOpenDocument()
{
    auto document = m_document.lock();
    if (!document || !QFileInfo(document->filePath()).isFile())
        return 1;
    // Other kinds of file are turned into PDF first, on a thread of their own.
    if (QFileInfo(document->filePath()).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0) {
        createDocument();
        return 2;
    }
    return doingOpenDocument();
}

long MVDocumentViewController::doingOpenDocument()
{
    auto document = m_document.lock();
    if (!document)
        return 1;
    // Read only: the engine works on a private copy; the user's file is only read.
    const long status = document->openPassword(GXPDFStream::pdfObjectMode(document->filePath(), 0), QStringLiteral(""));
    // Needing a password is not reported as an error here; openDocument() goes on to ask for it.
    if (status == GXPDFDocument::OpenNeedPassword)
        return 3;
    if (status == GXPDFDocument::Opened) {
        MVDocumentController::share()->addDocument(document);
        MVDocumentController::share()->relayoutRecentViews();
        return 0;
    }
    // Reached for every result other than opened or password needed. The placeholder is replaced
    // after translation, so each translated text must keep it.
    MVMessageBox::showMessageBoxOkMessage(
        MVProduct::defaultProduct()->fullProductName(),
        getLocalizedString(
            QStringLiteral("The document \"%@\" could not be opened. It may be damaged or be a invalid PDF file."))
            .replace(QStringLiteral("%@"), document->filePath()));
    return 1;
}

void MVDocumentViewController::showDocument(long status)
{
    // 4 is treated like 0. Status 1 matches neither branch and leaves the middle pane as it was.
    if (status == 0 || status == 4) {
        switchMiddleSubview(0);
        loadDocumentViews();
    }
    else if (status == 2 || status == 3)
        switchMiddleSubview(1);
    // Stored before the delegate is told, so the new status is already in place during its
    // callback.
    m_lastStatus = status;
    if (m_delegate)
        m_delegate->viewControllerOpenStatus(this, status);
}

// Handles the password view inside the tab. The field is emptied on success and on failure, so the
// typed password does not stay in it. After a failure the view remains for another try.
void MVDocumentViewController::clickEncrytionInputBtn()
{
    auto document = m_document.lock();
    if (!document)
        return;
    const long status = document->openPassword(GXPDFStream::pdfObjectMode(document->filePath(), 0),
                                               m_encryptionInputTxt->text());
    if (status == GXPDFDocument::Opened) {
        m_encryptionInputTxt->clear();
        switchMiddleSubview(0);
        loadDocumentViews();
        MVDocumentController::share()->addDocument(document);
    } else {
        m_encryptionInputTxt->clear();
    }
}

namespace {
// Saving and closing commit the typewriter and callout editors.
void endWriterAndCallout(MVDocumentViewController *controller)
{
    // Either controller may be null, and an editor with no operation running is left alone.
    if (MVAnnotWriterController *writer = controller->annotWriterCtrl(); writer && writer->hasOperation())
        writer->endOperation();
    if (MVAnnotCalloutController *callout = controller->annotCalloutCtrl(); callout && callout->hasOperation())
        callout->endOperation();
}
} // namespace

// Takes the document away in a fixed order: typed text and open editors are committed first, then
// panel requests, the redaction search and picture saving are stopped, and the references are
// dropped last. Moving the final reset up would leave the steps before it without a document.
void MVDocumentViewController::closeDocument()
{
    auto document = m_document.lock();
    if (document)
        GXPDFHeapLog::info(0, QStringLiteral("Close Document"), document->filePath());
    // Text typed a moment ago goes in before the editing state is dropped.
    MVPageView::flushAllHeldText();
    // The focus page's editing state goes with the document.
    if (MVPageView *focus = focusPageView())
        focus->setParagraphManager(nullptr);
    // Clearing the focus sends the widget its focus-out event while the document is still
    // attached.
    if (QWidget *w = window(); w && w->focusWidget())
        w->focusWidget()->clearFocus();
    endWriterAndCallout(this);
    // The properties window is shared, so it is told which document is closing. There may be no
    // such window yet.
    if (auto *properties = MVFormsPropertiesWindowController::existingShare())
        properties->pdfDocumentWillClose(document.get());
    exitFullScreen();
    // No request of a panel may run against a closed document.
    for (MVViewController *panel : {static_cast<MVViewController *>(m_thumbnailViewController.get()),
                                    static_cast<MVViewController *>(m_bookmarkViewController.get()),
                                    static_cast<MVViewController *>(m_commentViewController.get())})
        if (panel)
            cocoa::OperationQueue::mainQueue()->cancelOperationsWithTarget(panel);
    if (m_thumbnailViewController)
        m_thumbnailViewController->cancelAllRequests();
    if (m_bookmarkViewController)
        m_bookmarkViewController->setDelegate(nullptr);
    // The redaction search reads the pages: it stops before they go.
    if (m_redactionViewController && m_redactionViewController->isViewLoaded())
        m_redactionViewController->cancelSearchAndWait();
    // So does a save of pages as one picture.
    MVPagesToImageController::cancelSavingOfDocumentAndWait(document.get());
    // Runs the same commit as before a save. The pointer may be null here, which is harmless
    // because the method only passes it on and does not read through it.
    pdfDocumentDocumentWillSave(document.get(), nullptr);
    if (document && document->delegate() == this)
        document->setDelegate(nullptr);
    // From here on lock() gives null, so methods that check the document return early, and the
    // destructor skips its delegate step.
    m_document.reset();
}

// Commits whatever is still being edited. The order matters: held text is flushed before
// cancelAll() ends the paragraph editing it may belong to.
void MVDocumentViewController::pdfDocumentDocumentWillSave(GXPDFDocument *document, std::nullptr_t)
{
    // A save on a worker thread waits while the main thread commits the editors.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // The blocking call returns after the main thread has finished, so the worker does not
        // write the file too early. Made from the main thread itself it would deadlock, hence the
        // thread test above.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, document] { pdfDocumentDocumentWillSave(document, nullptr); },
            Qt::BlockingQueuedConnection);
        return;
    }
    endWriterAndCallout(this);
    // Text typed a moment ago goes into the file.
    MVPageView::flushAllHeldText();
    if (MVPageView *focus = focusPageView(); focus && focus->paragraphManager())
        focus->paragraphManager()->cancelAll();
    if (QWidget *w = window(); w && w->focusWidget())
        w->focusWidget()->clearFocus();
}

QString MVDocumentViewController::indentifierOfStatus(MVStatusCenter *)
{
    // The object's address as a decimal number, which differs between controllers alive at the
    // same time. An address can be used again later; the destructor calls destroyStatus() before
    // that can happen.
    return QString::number(qulonglong(quintptr(this)));
}

void MVDocumentViewController::documentEditedStateChange()
{
    auto document = m_document.lock();
    auto status = MVStatusCenter::share()->currentStatus();
    // The current status is shared. A controller that is not among the center's observers must not
    // write its own document's undo and save state into it.
    if (!document || !status || !MVStatusCenter::share()->observers().contains(this))
        return;
    status->setCanUndo(document->undoManager()->canUndo());
    status->setCanRedo(document->undoManager()->canRedo());
    status->setCanSave(document->hasModify());
}

// Fills the panes once a document is open. It may run again: the page controller and its resize
// connection are made the first time only, so a later call does not connect twice.
void MVDocumentViewController::loadDocumentViews()
{
    view();
    if (!m_pageViewController) {
        m_pageViewController = std::make_unique<MVPageViewController>();
        m_pageViewController->setDelegate(this);
        connect(m_pageViewController->pageListView(), &MVPageListView::pageAreaResized, this,
                [this] { pageAreaResized(); });
    }
    setSubviewSubview(m_pageListContainer, m_pageViewController->view());
    setSubviewSubview(m_leftBarContainerView, m_leftSideBarController->view());
    setSubviewSubview(m_rightContainerView, m_toolBox->view());
    // "defaultZoom": 1 fit page, 2 fit width, 3 fit height, else actual size.
    const qint64 zoomDefault = NSUserDefaultsMVPreferences::ReadDefaultVewScaleType();
    // Turns the preference's numbering into that of zoomNotice(). Preference 2, fit width, becomes
    // type 1, where the factor is the width divided by the widest page. Unknown values become 0,
    // actual size.
    const qint64 zoomType = zoomDefault == 1 ? 3 : zoomDefault == 2 ? 1 : zoomDefault == 3 ? 2 : 0;
    MVPageListView *list = m_pageViewController->pageListView();
    if (list->isVisible()) {
        // Laid out first: fitting needs the list's real size.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        zoom(zoomType);
    } else {
        // The list has no real size until it is shown, so the zoom is put off and the event filter
        // watches for that moment. While a type of 0 or more is pending, pageAreaResized() and
        // clickPageDisplayModeBtn() do no fitting of their own.
        m_pendingZoomType = zoomType;
        list->installEventFilter(this);
    }
    m_pageViewController->reloadView();
    // Thumbnails share the pages' render queue, which they must have before they reload.
    m_thumbnailViewController->setRenderQueue(m_pageViewController->renderQueue());
    m_thumbnailViewController->reloadView();
    setFormToolBarButtonStatus();
    // Applied after the page controller exists, because the layout preference switches the mode on
    // it.
    userPrefencesData();
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(MVMainModeComment);
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
}

// Brings everything that follows the current page into line: status, editors, thumbnails and
// window title. An index of -1 means no focus page and changes nothing.
void MVDocumentViewController::focusPageViewDidChangePageIndex(MVPageViewController *controller, qint64 index)
{
    if (index == -1)
        return;
    auto document = m_document.lock();
    MVStatusCenter *center = MVStatusCenter::share();
    if (auto status = center->currentStatus(); status && document) {
        // The index counts from 0 and the status from 1. In a document of 10 pages, index 4 gives
        // page 5 with both directions open; index 9 gives page 10, and since 10 < 10 is false
        // there is no way down.
        status->setPageNumber(index + 1);
        status->setCanRollUp(index > 0);
        status->setCanRollDown(index + 1 < document->pageCount());
        center->forceStatusNotice();
    }
    if (MVPageView *page = controller ? controller->pageViewAtIndex(index) : nullptr)
        page->update();
    // Editing ends on the page that loses the focus.
    updateElementMode(nullptr);
    // The order is deliberate: the call above still sees the old focus page and ends editing
    // there, while the two calls below work with the new one.
    m_focusPageIndex = index;
    updateAnnotMode(nullptr);
    updateFormsStatus();
    // Thumbnails that have not been loaded are not built just to follow the focus.
    if (m_thumbnailViewController && m_thumbnailViewController->isViewLoaded()) {
        m_thumbnailViewController->thumbnailView()->setPointedIndex(index);
        m_thumbnailViewController->scrollToVisible(index);
    }
    // This setting belongs to the class and not to one document, so it is set again on each focus
    // change.
    GXPDFPageLayout::setInitKind(m_paragraphDetectMode);
    // The title names the page in sight, however the focus moved (keys,
    // scrolling, Go to Page, links).
    auto *windowController = dynamic_cast<MVDocumentWindowController *>(m_delegate);
    // Several documents can share a window, so the title changes only when this controller has the
    // window's focus and the file is a PDF.
    if (document && windowController && windowController->isWindowLoaded()
        && windowController->focusDocViewController() == this
        && QFileInfo(document->filePath()).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        windowController->window()->setWindowTitle(MVDocumentWindowController::pageTitle(document.get(), index + 1));
}

void MVDocumentViewController::makePagesFirstResponder()
{
    // While the password view stands in the middle pane the pages must not take the keyboard.
    if (!m_pageViewController || !isViewLoaded() || m_middleContainerView->isAncestorOf(m_encryptionView))
        return;
    MVPageListView *list = m_pageViewController->pageListView();
    QWidget *target = m_pageViewController->pageViewAtIndex(m_focusPageIndex);
    // The focus page may have no view or a hidden one; the list then takes the focus in its place.
    if (!target || target->isHidden())
        target = list;
    // A view inside the page (a field being typed in) keeps the keys.
    if (QWidget *now = target->window()->focusWidget(); now && target->isAncestorOf(now))
        return;
    target->setFocus(Qt::OtherFocusReason);
}

void MVDocumentViewController::exitFocusDocument()
{
    if (!m_pageViewController)
        return;
    if (MVPageView *focus = m_pageViewController->pageViewAtIndex(m_focusPageIndex))
        focus->stopMouseAnnimation();
}

void MVDocumentViewController::reSetClipViewSize(double height)
{
    // Only the sign of the height counts: 50 shows the strip just as 10 does, and its height comes
    // from showMessageView().
    if (height > 0)
        showMessageView();
    else
        hideMessageView();
}

bool MVDocumentViewController::isMessageViewShown() const
{
    // setFixedHeight() also sets the maximum height, so a strip fixed at 0 counts as not shown.
    // Testing isHidden() gives the same answer while the window is off screen.
    return m_messaegView && !m_messaegView->isHidden() && m_messaegView->maximumHeight() > 0;
}

void MVDocumentViewController::setShowOrHideAnnotation(bool show)
{
    auto document = m_document.lock();
    if (!document)
        return;
    // 5 includes the bit 4 that showOrHideAnnotation() tests, and 1 does not. What follows applies
    // to hiding alone: editors and selections must not go on working on annotations that are no
    // longer drawn.
    document->setRenderContentKind(show ? 5 : 1);
    if (show)
        return;
    endAnnotEditors();
    if (MVPageView *focus = focusPageView())
        focus->removeAllSelectedAnnotViews();
    resetCommentToolView({});
    collapseAll(nullptr);
}

bool MVDocumentViewController::showOrHideAnnotation() const
{
    auto document = m_document.lock();
    return document && (document->renderContentKind() & 4) != 0;
}

namespace {
// The stamp tool without a chosen stamp opens the palette; the tool stays
// only when a stamp was chosen there.
void openStampPaletteForStatus(MVDocumentViewController *controller, MVStatusCenter *center)
{
    MVStampWindowController *palette = MVStampWindowController::share();
    // Looked up afresh at each use, since the choice made in the palette can change the answer
    // between the two tests.
    const auto placer = [controller] { return MVPageViewAnnotStamp::placerOfOwner(controller); };
    if (!palette->isVisible() && !(placer() && placer()->stampData()))
        palette->showStampWindow();
    if (placer() && placer()->stampData()) {
        if (MVPageView *page = controller->focusPageView())
            page->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Going back to the select tool also makes the condition in statusDidChanged() false, so this
    // change does not open the palette again.
    center->beginStatusGroup();
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
}
} // namespace

// Reacts to a change of mode or tool. Annotations are made visible before a tool that needs them
// starts. The markup tools come next, and when they take the change the rest is skipped. The stamp
// palette comes last because it may change the status again.
void MVDocumentViewController::statusDidChanged(MVStatusCenter *center)
{
    const qint64 mode = center->mainMode();
    const qint64 handle = center->handleType();
    // Comment mode with a tool, and the redaction marks, draw on annotations.
    if ((mode == MVMainModeComment && (handle == MVHandleTypeCreate || handle == MVHandleTypeEraser)) || (mode == MVMainModeLink && handle == MVHandleTypeCreate))
        setShowOrHideAnnotation(true);
    if (statusDidChangedMarkupTool(center))
        return;
    statusDidChangedEditMode(center);
    if (mode == MVMainModeComment && handle == MVHandleTypeCreate && center->handleObject() == MVHandleObjectStamp)
        openStampPaletteForStatus(this, center);
}


#include "moc_MVDocumentViewController.cpp"
