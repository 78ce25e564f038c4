/*
 * Keeps a window's tabs and the documents in them: adding, selecting, relabelling, reverting and
 * closing. m_tabs, the tab bar and the stacked views change together, with the bar's signals
 * blocked so that currentChanged does not call selectTabAtIndex halfway through. The dynamic
 * property qwSelectedTab remembers the tab last selected, which lets selectTabAtIndex save the
 * status of the tab being left before tabDidSelect restores that of the new one. The Home tab is
 * the one whose document is null, and it comes forward when closing a document leaves the shared
 * controller with none.
 */
#include "MVDocumentWindowController.h"

#include "panels/FilePanel.h"
#include "page/GXPDFPageManager.h"
#include "Shell/Launch/MVAppDelegate.h"
#include "Shell/Launch/MVCrashReporter.h"
#include "MVDocument.h"
#include "MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/PageList/MVPageView.h"
#include "localization/MVLocalization.h"
#include "MVLongStringFormatter.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProduct.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "utils/MVUtils.h"
#include "Shell/MVStatusCodes.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QThread>

namespace {
const QString tabMimeType = QStringLiteral("application/x-quireworks-tab");
}

int MVDocumentWindowController::tabCount() const
{
    return int(m_tabs.size());
}

// Gives -1 before the bar is built and while the bar's index lies past the end of m_tabs, so a
// result of 0 or more can index m_tabs directly.
int MVDocumentWindowController::selectedTabIndex() const
{
    if (!m_tabBar)
        return -1;
    const int index = m_tabBar->currentIndex();
    return index >= 0 && index < m_tabs.size() ? index : -1;
}

// Null for the Home tab as well as for an index out of range.
std::shared_ptr<MVDocument> MVDocumentWindowController::documentAtTab(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs[index].document : nullptr;
}

int MVDocumentWindowController::indexOfDocument(const MVDocument *document) const
{
    for (int i = int(m_tabs.size()) - 1; i >= 0; --i)
        if (m_tabs[i].document.get() == document)
            return i;
    return -1;
}

void MVDocumentWindowController::selectTabAtIndex(int index)
{
    // m_selecting stops a nested call made while a switch is still under way, for instance one
    // reached from tabWillSelect.
    if (m_selecting || index < 0 || index >= m_tabs.size())
        return;
    m_selecting = true;
    // When the user clicks a tab, the bar already reports the new index by the time this runs, so
    // the tab being left is read from the property. Selecting the same tab again skips
    // tabWillSelect but still runs tabDidSelect, which refreshes the window and the status.
    const int previous = property("qwSelectedTab").isValid() ? property("qwSelectedTab").toInt() : -1;
    if (previous >= 0 && previous < m_tabs.size() && previous != index)
        tabWillSelect(previous);
    setProperty("qwSelectedTab", index);
    {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    if (m_tabs[index].view)
        m_backgroundView->setCurrentWidget(m_tabs[index].view);
    m_selecting = false;
    tabDidSelect(index);
}

void MVDocumentWindowController::selectNeighbourTab(int step)
{
    const int count = tabCount();
    if (count < 2)
        return;
    const int from = std::max(selectedTabIndex(), 0);
    // Adding count before the second remainder keeps a step back from the first tab in range: from
    // 0 with step -1 and 3 tabs, -1 % 3 is -1, plus 3 is 2, the last tab.
    selectTabAtIndex(((from + step) % count + count) % count);
}

// Parks the document's status when its tab loses the selection; tabDidSelect brings it back. The
// index must be valid, which selectTabAtIndex checks first. The Home tab has no controller and
// nothing to save.
void MVDocumentWindowController::tabWillSelect(int index)
{
    if (MVDocumentViewController *controller = m_tabs[index].document
                                                   ? m_tabs[index].document->documentViewController()
                                                   : nullptr) {
        MVStatusCenter::share()->saveStatus(controller);
        MVStatusCenter::share()->removeStatus(controller);
        controller->exitFocusDocument();
    }
}

void MVDocumentWindowController::tabDidSelect(int index)
{
    const Tab &tab = m_tabs[index];
    MVStatusCenter *center = MVStatusCenter::share();
    if (tab.document) {
        MVDocument *document = tab.document.get();
        MVDocumentViewController *controller = document->documentViewController();
        if (QFileInfo(document->filePath()).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
            window()->setWindowTitle(pageTitle(document, controller ? controller->currentPageNumber() : 1));
        window()->setWindowFilePath(document->filePath());
        if (controller) {
            // Undoes tabWillSelect: the controller is registered again, then its saved status is
            // restored.
            center->registerStatusStatus(controller, nullptr);
            center->restoreStatus(controller);
            controller->setFormToolBarButtonStatus();
            controller->makePagesFirstResponder();
        }
        // A tab can also change in a window that is not active, and that must not replace the path
        // recorded for the active one.
        if (window()->isActiveWindow())
            MVCrashReporter::setFocusedDocumentPath(document->filePath());
    } else {
        window()->setWindowTitle(productTitle());
        window()->setWindowFilePath(QString());
        center->beginStatusGroup();
        center->setMainMode(MVMainModeNone);
        center->setHandleType(MVHandleTypeNone);
        center->setHandleObject(MVHandleObjectNone);
        center->endStatusGroup();
        if (window()->isActiveWindow())
            MVCrashReporter::setFocusedDocumentPath(QString());
    }
    documentEditedStateChange();
}

// Adds a tab for the document, opens it and settles its first status. The delegate must be set
// before openDocument, because viewControllerOpenStatus is how the outcome comes back. A document
// without a view controller gets no tab.
void MVDocumentWindowController::makeViewControllers(const std::shared_ptr<MVDocument> &document)
{
    MVDocumentViewController *controller = document->documentViewController();
    if (!controller)
        return;
    window();
    const QString label = document->filePath().isEmpty() ? getLocalizedString(QStringLiteral("New Document"))
                                                         : QFileInfo(document->filePath()).fileName();
    Tab tab{QString(), document, controller->view()};
    m_tabs.append(tab);
    m_backgroundView->addWidget(controller->view());
    {
        const QSignalBlocker blocker(m_tabBar);
        const int index = m_tabBar->addTab(MVLongStringFormatter::stringForObjectValue(label));
        m_tabBar->setTabToolTip(index, document->filePath());
    }
    controller->setDelegate(this);
    // Reset so that a result left from an earlier open cannot be taken for this one's; if no
    // status is reported, the -1 leads to closeDocumentView below.
    m_focusDocumentOpenStatus = -1;
    // Selected before it opens: a password prompt then stands over this
    // document's own tab, not over the pages of the tab shown before.
    selectTabAtIndex(indexOfDocument(document.get()));
    controller->openDocument();
    // Looked up again, since the tab may have moved or gone while openDocument ran.
    const int index = indexOfDocument(document.get());
    if (index < 0)
        return;
    selectTabAtIndex(index);
    auto status = MVStatus::status();
    status->setMainMode(MVMainModeView);
    status->setHandleType(MVHandleTypeSelect);
    status->setCanOCR(true);
    MVStatusCenter *center = MVStatusCenter::share();
    center->registerStatusStatus(controller, status);
    controller->updateDocumentToolBar();
    center->saveStatus(controller);
    // Status 0 starts at page 1, 2 keeps the tab without a page change, and any other value closes
    // the selected tab before backupDocSecurity is reached.
    if (m_focusDocumentOpenStatus == 0)
        controller->gotoPageNumber(1);
    else if (m_focusDocumentOpenStatus != 2) {
        closeDocumentView();
        return;
    }
    document->backupDocSecurity();
    controller->updateFormsStatus();
    // The keys page through the new document without a click first.
    if (selectedTabIndex() == index)
        controller->makePagesFirstResponder();
    // The special offer, at most once per run; its network steps run off this thread.
    if (MVAppDelegate *application = MVAppDelegate::share())
        application->popupTipsWindowAuto(true);
}

// Only stores the value; makeViewControllers reads it once openDocument has returned.
void MVDocumentWindowController::viewControllerOpenStatus(MVDocumentViewController *, long status)
{
    m_focusDocumentOpenStatus = status;
}

void MVDocumentWindowController::viewControllerSaveAs(MVDocumentViewController *controller, const QUrl &)
{
    // The document stays open as it is, now in its new file: closing and
    // reopening it would ask again for the password it was opened with, move
    // its tab to the end and lose the page, scroll position and zoom.
    const auto document = controller ? controller->document() : nullptr;
    // A null document is caught first, because indexOfDocument(nullptr) would find the Home tab.
    const int index = document ? indexOfDocument(document.get()) : -1;
    if (index < 0)
        return;
    relabelTab(index);
    MVDocumentController::share()->noteNewRecentDocument(document.get());
    MVDocumentController::share()->relayoutRecentViews();
}

void MVDocumentWindowController::viewControllerCreateDocumentFinish(MVDocumentViewController *controller,
                                                                     MVDocument *document)
{
    // The tab now holds the created PDF: its name, and the window's title.
    const int index = document ? indexOfDocument(document) : -1;
    if (index < 0)
        return;
    relabelTab(index);
    if (controller && selectedTabIndex() == index)
        controller->updateDocumentToolBar();
}

// Brings a tab's text and tooltip in line with the document's present path. The window's title and
// file path, and the path given to the crash reporter, belong to the tab in front, so they are
// left alone when another tab is relabelled.
void MVDocumentWindowController::relabelTab(int index)
{
    const auto document = documentAtTab(index);
    if (!document)
        return;
    {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->setTabText(index, MVLongStringFormatter::stringForObjectValue(
                                        QFileInfo(document->filePath()).fileName()));
        m_tabBar->setTabToolTip(index, document->filePath());
    }
    if (index != selectedTabIndex())
        return;
    MVDocumentViewController *controller = document->documentViewController();
    if (QFileInfo(document->filePath()).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        window()->setWindowTitle(pageTitle(document.get(), controller ? controller->currentPageNumber() : 1));
    window()->setWindowFilePath(document->filePath());
    if (window()->isActiveWindow())
        MVCrashReporter::setFocusedDocumentPath(document->filePath());
}

void MVDocumentWindowController::viewControllerRevert(MVDocumentViewController *controller, MVDocument *document)
{
    // Read before closeDocument, so that the reopened file can return to the same page.
    const long page = controller->currentPageNumber();
    const int index = indexOfDocument(document);
    if (index < 0)
        return;
    // Keeps the document alive after its tab and its entry in the shared list are gone; the
    // password is still read from it at the end.
    auto held = m_tabs[index].document;
    const QUrl url = held->fileURL();
    MVStatusCenter::share()->destroyStatus(controller);
    controller->closeDocument();
    MVDocumentController::share()->removeDocument(held);
    removeTabAt(index);
    updateEditedMark();
    if (MVDocumentController::share()->documents().isEmpty())
        showUserGuideTabView();
    // Opened again with the password it was opened with: no second prompt
    // whose Skip would lose the document.
    if (auto reopened = MVDocumentController::share()->openAndShowPDFFilePassword(url, held->password()))
        if (reopened->documentViewController())
            reopened->documentViewController()->gotoPageNumber(page);
}

bool MVDocumentWindowController::isFocusViewController(MVDocumentViewController *controller)
{
    return controller == focusDocViewController();
}

// Brings the Home tab forward, or makes it when the window has none. A new one goes in at 0 and
// then the last tab is selected: that is Home in an empty window, but in a window that already
// holds a document, as in adoptTab, it is a document.
void MVDocumentWindowController::showUserGuideTabView()
{
    // Called for its effect: building the window creates the bar, the stack and, in windowDidLoad,
    // the controller whose view is used below.
    window();
    for (int i = 0; i < m_tabs.size(); ++i)
        if (!m_tabs[i].document) {
            MVDocumentController::share()->relayoutRecentViews();
            selectTabAtIndex(i);
            m_customToolBarView->setFixedHeight(0);
            return;
        }
    QWidget *view = m_userGuideController->view();
    m_tabs.insert(0, Tab{UserGuideTabViewItemIdentifier(), nullptr, view});
    m_backgroundView->insertWidget(0, view);
    {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->insertTab(0, getLocalizedString(QStringLiteral("Home")));
        // Without a button on either side Home cannot be closed from the bar; tabShouldClose
        // refuses it too.
        m_tabBar->setTabButton(0, QTabBar::RightSide, nullptr);
        m_tabBar->setTabButton(0, QTabBar::LeftSide, nullptr);
        // The other tabs moved up by one: with A and B open and B selected, 1 becomes 2.
        if (property("qwSelectedTab").isValid())
            setProperty("qwSelectedTab", property("qwSelectedTab").toInt() + 1);
    }
    selectTabAtIndex(int(m_tabs.size()) - 1);
}

// Takes a tab out of the list, the bar and the stack and settles the next selection. It neither
// closes the document nor deletes its view, so transferTab can hand both to another window. An
// index out of range, such as the -1 of a failed lookup, does nothing.
void MVDocumentWindowController::removeTabAt(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    const int selected = property("qwSelectedTab").isValid() ? property("qwSelectedTab").toInt() : -1;
    const Tab tab = m_tabs.takeAt(index);
    {
        const QSignalBlocker blocker(m_tabBar);
        m_tabBar->removeTab(index);
    }
    if (tab.view)
        m_backgroundView->removeWidget(tab.view);
    if (selected == index) {
        // The stored index no longer names the removed tab, so it is cleared. The tab to the right
        // takes over, or the new last one: with tabs 0 to 2, removing 0 selects the former 1, and
        // removing 2 selects 1.
        setProperty("qwSelectedTab", QVariant());
        if (!m_tabs.isEmpty())
            selectTabAtIndex(std::min(index, int(m_tabs.size()) - 1));
    } else if (selected > index) {
        // A tab further left went, so the selection slides down with the rest: selected 3, removed
        // 1, now 2.
        setProperty("qwSelectedTab", selected - 1);
    }
}

void MVDocumentWindowController::closeDocumentView()
{
    const int index = selectedTabIndex();
    if (index < 0)
        return;
    if (!m_tabs[index].document) {
        // The whole window goes, through its own close check.
        close();
        return;
    }
    while (pmIsBusy)
        QThread::msleep(200);
    // Held keystrokes count as edits when asking whether to save.
    MVPageView::flushAllHeldText();
    const auto document = m_tabs[index].document;
    if (!document->isDocumentEdited() || editedDocumentsShouldClose({document}))
        closeTabOfDocument(document);
    else if (MVDocumentController::share()->documents().isEmpty())
        showUserGuideTabView();
}

// Works for a document in any tab, selected or not. The shared pointer keeps it alive through the
// prompt, and closeTabOfDocument looks its index up again afterwards.
void MVDocumentWindowController::closeDocumentViewWithDocument(MVDocument *document)
{
    const int index = indexOfDocument(document);
    if (index < 0)
        return;
    const auto held = m_tabs[index].document;
    MVPageView::flushAllHeldText();
    if (!held->isDocumentEdited() || editedDocumentsShouldClose({held}))
        closeTabOfDocument(held);
}

// Closes without asking; its callers have dealt with unsaved edits. The tab goes first, so that a
// neighbour is selected before the controller closes. The status is destroyed instead of saved,
// since this tab will not be selected again.
void MVDocumentWindowController::closeTabOfDocument(const std::shared_ptr<MVDocument> &document)
{
    const int index = indexOfDocument(document.get());
    if (index < 0)
        return;
    removeTabAt(index);
    if (MVDocumentViewController *controller = document->documentViewController()) {
        controller->closeDocument();
        MVStatusCenter::share()->destroyStatus(controller);
    }
    MVDocumentController::share()->removeDocument(document);
    updateEditedMark();
    if (MVDocumentController::share()->documents().isEmpty())
        showUserGuideTabView();
}

QList<std::shared_ptr<MVDocument>> MVDocumentWindowController::documentsOfEdited() const
{
    QList<std::shared_ptr<MVDocument>> edited;
    for (const Tab &tab : m_tabs)
        if (tab.document && tab.document->isDocumentEdited())
            edited.append(tab.document);
    return edited;
}

// Asks once for all the given documents and returns true when closing may go on. 1000 is taken as
// Save and 1001 as Cancel; any other answer goes on and leaves the edits unsaved.
bool MVDocumentWindowController::editedDocumentsShouldClose(const QList<std::shared_ptr<MVDocument>> &documents)
{
    QString names;
    for (const auto &document : documents)
        names += QFileInfo(document->filePath()).fileName() + QLatin1Char(' ');
    const QString heading = getLocalizedString(QStringLiteral("Do you want to save the changes you made in the document %@?"))
                                .replace(QStringLiteral("%@"), MVUtils::shortenStringToLength(names, 24));
    auto box = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        heading, getLocalizedString(QStringLiteral("Your changes will be lost if you don't save them.")),
        getLocalizedString(QStringLiteral("Save")), getLocalizedString(QStringLiteral("Cancel")),
        getLocalizedString(QStringLiteral("Don't Save")));
    const int answer = box->runModal();
    // Taken down before any save, which can show messages of its own.
    box.reset();
    if (answer == 1001)
        return false;
    if (answer == 1000) {
        // A document whose save failed (the save showed why) keeps its tab.
        for (const auto &document : documents)
            if (MVDocumentViewController *controller = document->documentViewController())
                controller->saveDocument();
        // One document still edited after the save is enough to stop the whole close.
        for (const auto &document : documents)
            if (document->isDocumentEdited())
                return false;
    }
    return true;
}

// Asks, then closes the document but leaves its tab in place: the tabCloseRequested handler
// removes it on a true result. The Home tab, a bad index and a refusal give false.
bool MVDocumentWindowController::tabShouldClose(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return false;
    const auto document = m_tabs[index].document;
    if (!document)
        return false;
    bool answer = true;
    MVPageView::flushAllHeldText();
    if (document->isDocumentEdited() && !editedDocumentsShouldClose({document}))
        answer = false;
    if (answer) {
        if (MVDocumentViewController *controller = document->documentViewController()) {
            MVStatusCenter::share()->destroyStatus(controller);
            controller->closeDocument();
        }
        MVDocumentController::share()->removeDocument(document);
        updateEditedMark();
    }
    if (MVDocumentController::share()->documents().isEmpty())
        showUserGuideTabView();
    return answer;
}

// One prompt covers the edited documents of the whole window, and a refusal leaves the tabs open.
bool MVDocumentWindowController::windowShouldClose(QWidget *)
{
    MVPageView::flushAllHeldText();
    const auto edited = documentsOfEdited();
    if (!edited.isEmpty() && !editedDocumentsShouldClose(edited))
        return false;
    closeWithoutAsking();
    return true;
}

// Unsaved edits are dropped here, so windowShouldClose asks first. The documents are copied out
// before anything changes because removeTabAt edits m_tabs, and the second loop looks each index
// up as the tabs shift.
void MVDocumentWindowController::closeWithoutAsking()
{
    QList<std::shared_ptr<MVDocument>> documents;
    for (const Tab &tab : std::as_const(m_tabs))
        if (tab.document)
            documents.append(tab.document);
    for (const auto &document : documents) {
        if (MVDocumentViewController *controller = document->documentViewController()) {
            controller->closeDocument();
            MVStatusCenter::share()->destroyStatus(controller);
        }
        MVDocumentController::share()->removeDocument(document);
    }
    for (const auto &document : documents)
        removeTabAt(indexOfDocument(document.get()));
    MVStatusCenter::share()->removeStatus(this);
    MVDocumentController::share()->removeDocumentWindowController(this);
}

void MVDocumentWindowController::openFileWithOtherFormat(int code)
{
    if (code == 0)
        openFileWithOpenPanel(true);
    else if (code == 2)
        MVDocumentController::share()->createFileWithDocumentController();
}

void MVDocumentWindowController::openFileWithRecentCellFilePath(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        // Gone since the list was drawn: said, and dropped from the list.
        MVDocumentController::showFileNotFound(path);
        MVDocumentController::share()->removeRecentDocumentURL(QUrl::fromLocalFile(path));
        MVDocumentController::share()->relayoutRecentViews();
        return;
    }
    for (MVDocumentWindowController *controller : MVDocumentController::share()->allDocumentWindowControllers())
        for (int i = 0; i < controller->m_tabs.size(); ++i)
            if (controller->m_tabs[i].document && controller->m_tabs[i].document->pdfDocumentPath() == path) {
                controller->window()->raise();
                controller->window()->activateWindow();
                controller->selectTabAtIndex(i);
                return;
            }
    auto document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path));
    // The open call can return a document whose status is not 1, and such a document must not stay
    // in the shared list.
    if (document && document->openStatus() != 1)
        MVDocumentController::share()->removeDocument(document);
}

void MVDocumentWindowController::openFileWithOpenPanel(bool editMode)
{
    cocoa::FilePanel panel(cocoa::FilePanel::OpenPanel);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setCanCreateDirectories(false);
    panel.setAllowsMultipleSelection(true);
    panel.setResolvesAliases(false);
    panel.setAllowedFileTypes({QStringLiteral("pdf"), QStringLiteral("PDF")});
    if (panel.runModal() != cocoa::FilePanel::OK)
        return;
    const QStringList paths = panel.paths();
    for (const QString &path : paths)
        MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path));
    // Set after the files are open, since makeViewControllers puts a document it opens into view
    // mode and would undo an earlier change.
    if (editMode && !paths.isEmpty()) {
        MVStatusCenter *center = MVStatusCenter::share();
        center->beginStatusGroup();
        center->setMainMode(MVMainModeEdit);
        center->setHandleType(MVHandleTypeSelect);
        center->setHandleObject(MVHandleObjectNone);
        center->endStatusGroup();
    }
    MVDocumentController::share()->relayoutRecentViews();
}
