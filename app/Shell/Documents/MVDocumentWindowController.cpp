/*
 * Builds the document window and ties it to the shared status center, the notifications and the
 * tool bars. windowFromNib lays out the rows and connects the tab bar, and windowDidLoad adds the
 * Home page's controller and the observers. Status changes reach the buttons through
 * statusWillChangedNewStatus, while edit notifications lead to documentEditedStateChange, which
 * asks the selected document directly. As the window gains or loses the active state,
 * windowDidBecomeMain and windowDidResignMain register and remove its listeners, so that the
 * shared status follows the active document window.
 */
#include "MVDocumentWindowController.h"
#include "MVDocumentTabBar.h"

#include "Shell/MainMenu/MVAppMainMenu.h"

#include "panels/FilePanel.h"
#include "Controls/MVButtonSteppedUp.h"
#include "DocumentView/Toolbars/MVCustomToolBarController.h"
#include "DocumentView/Toolbars/MVDocumentToolBarController.h"
#include "Shell/Launch/MVCrashReporter.h"
#include "MVDocument.h"
#include "MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Controls/MVGeneralImageButton.h"
#include "Controls/MVImageButton.h"
#include "localization/MVLocalization.h"
#include "Shell/MVProduct.h"
#include "Shell/MVProgressWidget.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/Update/MVUpdateReserve.h"
#include "utils/MVUtils.h"
#include "controls/ImageNamed.h"
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"
#include "workspace/Workspace.h"
#include "Shell/MVStatusCodes.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The window that was active after a document window last lost that status.
QPointer<QWidget> foreMainWindow;
// Shared by all document windows and empty until set; dropEvent tests it before the call.
std::function<void(const QStringList &)> droppedFilesHandler;
std::function<void()> quitHandler;

// Goes by the object name given in windowFromNib, so the two must stay the same. A null window
// does not count as a document window.
bool isDocumentWindow(const QWidget *window)
{
    return window && window->objectName() == QLatin1String("DocumentWindow");
}

} // namespace

MVDocumentWindowController::MVDocumentWindowController()
    : cocoa::WindowController(QStringLiteral("MVDocumentWindow"))
{
}

// A document may outlive the window, so its view controller must not keep pointing here. The
// delegate is cleared only where it is still this window, because adoptTab in another window sets
// a new one.
MVDocumentWindowController::~MVDocumentWindowController()
{
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    MVStatusCenter::share()->removeStatus(this);
    for (const Tab &tab : std::as_const(m_tabs))
        if (tab.document && tab.document->documentViewController()
            && tab.document->documentViewController()->delegate() == this)
            tab.document->documentViewController()->setDelegate(nullptr);
}

const std::function<void(const QStringList &)> &MVDocumentWindowController::droppedFilesHandler()
{
    // The leading :: is needed: inside the class the plain name means this method, not the stored
    // handler.
    return ::droppedFilesHandler;
}

void MVDocumentWindowController::setQuitHandler(std::function<void()> handler)
{
    quitHandler = std::move(handler);
}

void MVDocumentWindowController::setDroppedFilesHandler(std::function<void(const QStringList &)> handler)
{
    ::droppedFilesHandler = std::move(handler);
}

// Makes a window with its Home tab, registered, sized and centred on the primary screen; showing
// it is left to the caller. Without a screen the window is sized but not moved.
MVDocumentWindowController *MVDocumentWindowController::documentWindowController()
{
    auto *controller = new MVDocumentWindowController;
    MVDocumentController::share()->addDocumentWindowController(controller);
    QWidget *window = controller->window();
    const QRect frame = windowFrame();
    window->resize(frame.size());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect centred(QPoint(), window->frameGeometry().size());
        centred.moveCenter(screen->availableGeometry().center());
        window->move(centred.topLeft());
    }
    controller->showUserGuideTabView();
    return controller;
}

QRect MVDocumentWindowController::windowFrame()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return windowFrameForAvailableSize(screen ? std::optional<QSizeF>(screen->availableGeometry().size())
                                              : std::nullopt);
}

// Starts from the space less 100 each way, with 1500 by 1200 as the cap and 1000 by 800 as the
// floor. Between them the shorter side decides and the other follows at 5 to 4. For 1920 by 1080
// that is 1820 by 980, too low for the cap, so 980 * 1.25 gives 1225 by 980. For 1080 by 1920 it
// is 980 by 1820; 980 * 0.8 is 784, below 800, so the floor applies.
QRect MVDocumentWindowController::windowFrameForAvailableSize(std::optional<QSizeF> available)
{
    // Without a screen both sides become -100, which ends at the floor.
    const double width = available ? available->width() - 100 : -100;
    const double height = available ? available->height() - 100 : -100;
    if (width >= 1500 && height >= 1200)
        return QRect(0, 0, 1500, 1200);
    double w = width;
    double h = height;
    if (width > height)
        w = height * 1.25;
    else
        h = width * 0.8;
    w = std::ceil(w);
    h = std::ceil(h);
    if (w < 1000 || h < 800)
        return QRect(0, 0, 1000, 800);
    return QRect(0, 0, int(w), int(h));
}

QString MVDocumentWindowController::productTitle()
{
    // The Home tab in front: the window still has the mark of its edited tabs.
    return MVProduct::defaultProduct()->fullProductName() + QStringLiteral("[*]");
}

QString MVDocumentWindowController::pageTitle(MVDocument *document, long pageNumber)
{
    const QString name = QFileInfo(document->filePath()).fileName();
    QString title = getLocalizedString(QStringLiteral("%@ (page %ld of %ld)"));
    const auto fill = [&title](const QString &placeholder, const QString &value) {
        const qsizetype at = title.indexOf(placeholder);
        if (at >= 0)
            title.replace(at, placeholder.size(), value);
    };
    // "[*]" is where the desktop's unsaved-changes mark goes; one in the
    // name itself is written twice, which shows it once.
    QString shown = MVUtils::shortenStringToLength(name, 80);
    // Doubled after the shortening, so that the cut cannot split a pair: a[*].pdf becomes
    // a[*][*].pdf, and the single [*] added next is the one Qt uses for the mark.
    shown.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    fill(QStringLiteral("%@"), shown + QStringLiteral("[*]"));
    fill(QStringLiteral("%ld"), QString::number(pageNumber));
    fill(QStringLiteral("%ld"), QString::number(document->pageCount()));
    return title;
}

// The static_cast relies on windowFromNib making a QMainWindow; the const_cast is there because
// window() is not const.
QMainWindow *MVDocumentWindowController::documentWindow() const
{
    return static_cast<QMainWindow *>(const_cast<MVDocumentWindowController *>(this)->window());
}

// Builds the window in code; the name passed in is not used. From top to bottom come the quick
// buttons, the document toolbar, the mode tool bar, the tab bar and the stacked tab contents, and
// only the last takes up spare height. The bar's signals are connected near the end, once the
// widgets their handlers use exist.
QWidget *MVDocumentWindowController::windowFromNib(const QString &)
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("DocumentWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setAcceptDrops(true);
    window->setWindowTitle(productTitle());
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(237, 237, 237));
    window->setPalette(palette);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("contentView"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeadView();
    layout->addWidget(m_headView);
    // The document toolbar and the mode tool bar are filled by their own controllers.
    m_toolBarView = new QWidget;
    m_toolBarView->setObjectName(QStringLiteral("docToolBarView"));
    m_toolBarView->setFixedHeight(44);
    layout->addWidget(m_toolBarView);
    m_customToolBarView = new QWidget;
    m_customToolBarView->setObjectName(QStringLiteral("customToolBarView"));
    // Hidden by its height: 0 here, 30 once showOrHideCustomToolBar sees a mode other than none or
    // view.
    m_customToolBarView->setFixedHeight(0);
    layout->addWidget(m_customToolBarView);
    // The mode tool bar first, then the document toolbar, each in its row.
    m_customToolBarController = std::make_unique<MVCustomToolBarController>();
    m_toolBarController = std::make_unique<MVDocumentToolBarController>();
    const auto fill = [](QWidget *row, QWidget *bar) {
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        // The row's own height rules: the mode tool bar row may be 0 high.
        rowLayout->setSizeConstraint(QLayout::SetNoConstraint);
        bar->setMinimumHeight(0);
        rowLayout->addWidget(bar);
    };
    fill(m_customToolBarView, m_customToolBarController->view());
    fill(m_toolBarView, m_toolBarController->view());
    m_tabBar = new MVDocumentTabBar;
    m_tabBar->setObjectName(QStringLiteral("tabBarView"));
    m_tabBar->setTabsClosable(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setDocumentMode(true);
    layout->addWidget(m_tabBar);
    m_backgroundView = new QStackedWidget;
    m_backgroundView->setObjectName(QStringLiteral("backgroundView"));
    layout->addWidget(m_backgroundView, 1);
    window->setCentralWidget(content);

    // Serves changes made in the bar itself; the tab methods block this signal when they change
    // the bar.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) { selectTabAtIndex(index); });
    // tabShouldClose has already closed the document but left the tab. It can also run a prompt
    // and bring in a Home tab, so the index is tested again, and a place without a document is not
    // removed.
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (tabShouldClose(index) && index < m_tabs.size() && m_tabs[index].document)
            removeTabAt(index);
    });
    connect(m_tabBar, &QTabBar::tabBarClicked, this, [this](int index) { m_dragIndex = index; });
    m_tabBar->installEventFilter(this);

    // The tab row's own keys, in this window only.
    const struct {
        // Shift with Tab can reach Qt as Key_Backtab, which is why the backward step is listed
        // under both keys.
        QKeyCombination keys;
        int step;
    } tabKeys[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                   {Qt::CTRL | Qt::Key_PageDown, 1},
                   {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
                   {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
                   {Qt::CTRL | Qt::Key_PageUp, -1}};
    for (const auto &entry : tabKeys) {
        auto *shortcut = new QShortcut(QKeySequence(entry.keys), window);
        shortcut->setContext(Qt::WindowShortcut);
        // Copied for the lambda, as entry refers into a local table that is gone when the key is
        // pressed.
        const int step = entry.step;
        connect(shortcut, &QShortcut::activated, this, [this, step] { selectNeighbourTab(step); });
    }

    // The main menu carries the key equivalents (Open, Close, Save, Quit ...).
    window->setMenuBar(MVAppMainMenu::share()->menuBarForWindow(window));
    return window;
}

void MVDocumentWindowController::buildHeadView()
{
    m_headView = new QWidget;
    m_headView->setObjectName(QStringLiteral("headView"));
    m_headView->setFixedHeight(40);
    m_headView->setAutoFillBackground(true);
    m_headView->setStyleSheet(QStringLiteral(
        "#headView { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(235,235,235), stop:1 white); }"));
    auto *layout = new QHBoxLayout(m_headView);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(6);
    // Takes the member by reference so that it can set it. One name yields both the image names
    // and the object name: "save" gives title-bar_save_normal, _on, _down and _dis, and
    // saveQuickBtn.
    const auto makeButton = [&](MVGeneralImageButton *&button, const char *name, const char *tip) {
        button = new MVGeneralImageButton;
        const QString base = QStringLiteral("title-bar_%1_").arg(QLatin1String(name));
        button->setImageNormal(cocoa::imageNamed(base + QStringLiteral("normal")));
        button->setImageMouseEntered(cocoa::imageNamed(base + QStringLiteral("on")));
        button->setImagePressed(cocoa::imageNamed(base + QStringLiteral("down")));
        button->setImageDisabled(cocoa::imageNamed(base + QStringLiteral("dis")));
        button->setObjectName(QStringLiteral("%1QuickBtn").arg(QLatin1String(name)));
        button->setToolTip(getLocalizedString(QString::fromLatin1(tip)));
        button->setFixedSize(32, 32);
        layout->addWidget(button);
    };
    makeButton(m_saveQuickBtn, "save", "Save");
    m_openQuickBtn = new MVButtonSteppedUp;
    m_openQuickBtn->setObjectName(QStringLiteral("openQuickBtn"));
    m_openQuickBtn->setNormalImage(cocoa::imageNamed(QStringLiteral("title-bar_open_normal")));
    m_openQuickBtn->updateWithImageName(QStringLiteral("title-bar_open_normal"));
    m_openQuickBtn->setToolTip(getLocalizedString(QStringLiteral("Open")));
    m_openQuickBtn->setFixedSize(32, 32);
    layout->addWidget(m_openQuickBtn);
    makeButton(m_printQuickBtn, "print", "Print");
    makeButton(m_mailQuickBtn, "mail", "Email");
    makeButton(m_undoQuickBtn, "undo", "Undo");
    makeButton(m_redoQuickBtn, "redo", "Redo");
    layout->addStretch(1);
    makeButton(m_userQuickBtn, "feedback", "Online Help");
    m_appStoreRateBtn = new MVImageButton;
    m_iosPopularizeBtn = new MVImageButton;
    m_appStoreRateBtn->setNormalImage(cocoa::imageNamed(QStringLiteral("title-bar_star_on")));
    m_appStoreRateBtn->setMouseDownImage(cocoa::imageNamed(QStringLiteral("title-bar_star_down")));
    m_appStoreRateBtn->setMouseOnImage(cocoa::imageNamed(QStringLiteral("title-bar_star_normal")));
    m_appStoreRateBtn->setDisableImage(cocoa::imageNamed(QStringLiteral("title-bar_star_dis")));
    m_iosPopularizeBtn->setNormalImage(cocoa::imageNamed(QStringLiteral("title-bar_iphone_on")));
    m_iosPopularizeBtn->setMouseDownImage(cocoa::imageNamed(QStringLiteral("title-bar_iphone_down")));
    m_iosPopularizeBtn->setMouseOnImage(cocoa::imageNamed(QStringLiteral("title-bar_iphone_normal")));
    m_iosPopularizeBtn->setDisableImage(cocoa::imageNamed(QStringLiteral("title-bar_iphone_dis")));
    for (MVImageButton *button : {m_appStoreRateBtn, m_iosPopularizeBtn}) {
        button->setFixedSize(32, 32);
        layout->addWidget(button);
    }
    // The rating window and the promotion belong to other builds and brands.
    if (MVProduct::isAppStore())
        m_userQuickBtn->hide();
    else
        m_appStoreRateBtn->hide();
    if (!MVProduct::isNorvale())
        m_iosPopularizeBtn->hide();

    connect(m_saveQuickBtn, &cocoa::Button::action, this, [this] { clickQuickToolBarSave(); });
    connect(m_openQuickBtn, &cocoa::Button::action, this, [this] { clickQuickToolBarOpen(); });
    connect(m_printQuickBtn, &cocoa::Button::action, this, [this] { clickQuickToolBarPrint(); });
    connect(m_mailQuickBtn, &cocoa::Button::action, this, [this] { clickQuickToolBarMail(); });
    connect(m_undoQuickBtn, &cocoa::Button::action, this, [this] { clickQuickToolBarUndo(); });
    connect(m_redoQuickBtn, &cocoa::Button::action, this, [this] { clickQuickToolBarRedo(); });
    connect(m_userQuickBtn, &cocoa::Button::action, this, [this] { clickQuickToolBarUser(); });
}

// The Home page's controller must be made here, before showUserGuideTabView asks it for its view.
// The quick buttons start disabled because no document is selected yet.
void MVDocumentWindowController::windowDidLoad()
{
    MVStatusCenter::share()->registerStatusStatus(this, nullptr);
    setQuickButtonsEnable(false);
    m_userGuideController = std::make_unique<MVUserGuideViewController>();
    m_userGuideController->setDelegateUserGuide(this);
    addNotificationObserver();
    m_progressWidget = MVProgressWidget::widgetWithParentWindow(window());
}

void MVDocumentWindowController::addNotificationObserver()
{
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, GXPDFDocumentEditedStateChangeNotification,
        [this](const cocoa::Notification &) {
            // Read once the undo group that posted it has been counted.
            QMetaObject::invokeMethod(this, [this] { documentEditedStateChange(); }, Qt::QueuedConnection);
        });
}

// Null when the Home tab is selected or no tab is, so callers test the result.
std::shared_ptr<MVDocument> MVDocumentWindowController::focusDocument() const
{
    const int index = selectedTabIndex();
    return index >= 0 ? m_tabs[index].document : nullptr;
}

MVDocumentViewController *MVDocumentWindowController::focusDocViewController() const
{
    auto document = focusDocument();
    return document ? document->documentViewController() : nullptr;
}

// Makes the selected tab's status current in the shared center again, the counterpart of
// saveFocusStatus, which saves and removes it. With Home selected there is no controller to
// restore from, so the values are set to none.
void MVDocumentWindowController::updateSelectTabViewItem()
{
    MVStatusCenter *center = MVStatusCenter::share();
    if (MVDocumentViewController *controller = focusDocViewController()) {
        center->registerStatusStatus(controller, nullptr);
        center->restoreStatus(controller);
    } else {
        center->beginStatusGroup();
        center->setMainMode(MVMainModeNone);
        center->setHandleType(MVHandleTypeNone);
        center->setHandleObject(MVHandleObjectNone);
        center->endStatusGroup();
    }
}

void MVDocumentWindowController::showOrHideCustomToolBar(const std::shared_ptr<MVStatus> &status)
{
    if (!status)
        return;
    const qint64 mode = status->mainMode();
    m_customToolBarView->setFixedHeight(mode != MVMainModeNone && mode != MVMainModeView ? 30 : 0);
}

// The open button is left out and stays usable, since opening a file needs no document.
void MVDocumentWindowController::setQuickButtonsEnable(bool enable)
{
    for (QWidget *button : {static_cast<QWidget *>(m_saveQuickBtn), static_cast<QWidget *>(m_printQuickBtn),
                            static_cast<QWidget *>(m_mailQuickBtn), static_cast<QWidget *>(m_undoQuickBtn),
                            static_cast<QWidget *>(m_redoQuickBtn)})
        button->setEnabled(enable);
}

void MVDocumentWindowController::clickQuickToolBarPrint()
{
    if (MVDocumentViewController *controller = focusDocViewController())
        controller->printDocument(m_printQuickBtn);
}

void MVDocumentWindowController::clickQuickToolBarMail()
{
    if (MVDocumentViewController *controller = focusDocViewController())
        controller->sendEmail();
}

void MVDocumentWindowController::clickQuickToolBarSave()
{
    if (MVDocumentViewController *controller = focusDocViewController())
        controller->saveDocument();
}

void MVDocumentWindowController::clickQuickToolBarOpen()
{
    openFileWithOpenPanel(false);
}

void MVDocumentWindowController::clickQuickToolBarUndo()
{
    if (auto document = focusDocument(); document && document->undoManager()->canUndo()) {
        document->undoManager()->undo();
        document->documentViewController()->updateToolBoxItems();
    }
}

void MVDocumentWindowController::clickQuickToolBarRedo()
{
    if (auto document = focusDocument(); document && document->undoManager()->canRedo()) {
        document->undoManager()->redo();
        document->documentViewController()->updateToolBoxItems();
    }
}

void MVDocumentWindowController::clickQuickToolBarUser()
{
    cocoa::Workspace::sharedWorkspace().openURL(QUrl(MVUpdateReserve::share()->helpOnlineURLString()));
}

QString MVDocumentWindowController::indentifierOfStatus(MVStatusCenter *)
{
    return QString::number(qulonglong(quintptr(this)));
}

// Applies the center's new status to the head buttons and the mode tool bar. Mode none, which
// tabDidSelect sets for the Home tab, turns off the buttons covered by setQuickButtonsEnable.
void MVDocumentWindowController::statusWillChangedNewStatus(MVStatusCenter *, const std::shared_ptr<MVStatus> &status)
{
    if (!status)
        return;
    if (status->mainMode() == MVMainModeNone) {
        setQuickButtonsEnable(false);
    } else {
        // The record may lag behind an undo group still being counted; the
        // focused document itself has the last word.
        const auto document = focusDocument();
        m_saveQuickBtn->setEnabled(document ? document->hasModify() : status->canSave());
        m_undoQuickBtn->setEnabled(document ? document->undoManager()->canUndo() : status->canUndo());
        m_redoQuickBtn->setEnabled(document ? document->undoManager()->canRedo() : status->canRedo());
        m_printQuickBtn->setEnabled(status->canPrint());
        m_mailQuickBtn->setEnabled(status->canEmail());
        m_userQuickBtn->setEnabled(status->canCustomerService());
        m_iosPopularizeBtn->setEnabled(status->canCustomerService());
    }
    showOrHideCustomToolBar(status);
}

// Goes by the selected tab and not by a status record, so both buttons are off while Home is in
// front.
void MVDocumentWindowController::statusDidChanged(MVStatusCenter *)
{
    const bool holdsDocument = focusDocument() != nullptr;
    m_userQuickBtn->setEnabled(holdsDocument);
    m_iosPopularizeBtn->setEnabled(holdsDocument);
}

// Brings the unsaved mark and the save, undo and redo buttons in line with the selected document.
// The edit notification reaches it through the event queue, whatever state the window is in, so
// the first check keeps it from touching buttons that have not been built.
void MVDocumentWindowController::documentEditedStateChange()
{
    if (!isWindowLoaded())
        return;
    updateEditedMark();
    auto document = focusDocument();
    m_saveQuickBtn->setEnabled(document && document->hasModify());
    m_undoQuickBtn->setEnabled(document && document->undoManager()->canUndo());
    m_redoQuickBtn->setEnabled(document && document->undoManager()->canRedo());
}

// Qt shows the mark at the [*] that pageTitle and productTitle put into the title.
void MVDocumentWindowController::updateEditedMark()
{
    window()->setWindowModified(hasDocumentEdited());
}

// Does for the selected tab of the given window what tabWillSelect does for a tab being left. A
// window with Home in front has nothing to save.
void MVDocumentWindowController::saveFocusStatus(MVDocumentWindowController *controller)
{
    if (MVDocumentViewController *viewController = controller->focusDocViewController()) {
        MVStatusCenter::share()->saveStatus(viewController);
        MVStatusCenter::share()->removeStatus(viewController);
        viewController->exitFocusDocument();
    }
}

// Takes out the same three listeners that windowDidBecomeMain registers, so the window's controls
// get no status until it becomes main again.
void MVDocumentWindowController::removeObserversFromCenter()
{
    MVStatusCenter::share()->removeStatus(m_toolBarController.get());
    MVStatusCenter::share()->removeStatus(m_customToolBarController.get());
    MVStatusCenter::share()->removeStatus(this);
}

void MVDocumentWindowController::windowDidBecomeMain()
{
    MVDocumentController::share()->windowDidBecomeMain(this);
    if (auto document = focusDocument())
        MVCrashReporter::setFocusedDocumentPath(document->filePath());
    // windowDidResignMain returned early when a window of another kind, such as a prompt, took
    // over. The listeners are then still registered and nothing needs restoring.
    if (foreMainWindow && !isDocumentWindow(foreMainWindow))
        return;
    if (m_tabs.isEmpty())
        return;
    // The listeners come before updateSelectTabViewItem, so that they are in place when it
    // restores the document's status.
    MVStatusCenter::share()->registerStatusStatus(m_toolBarController.get(), nullptr);
    MVStatusCenter::share()->registerStatusStatus(m_customToolBarController.get(), nullptr);
    MVStatusCenter::share()->registerStatusStatus(this, nullptr);
    updateSelectTabViewItem();
}

// Gives up the shared status when another document window becomes active, or when no window of
// this application is. If a different kind of window takes over, the status stays as it is, and
// foreMainWindow tells windowDidBecomeMain so on the way back.
void MVDocumentWindowController::windowDidResignMain()
{
    // During a tab drag the next window counts as unknown, whatever Qt reports, so the early
    // return below is not taken.
    QWidget *now = m_isDragOperation ? nullptr : QApplication::activeWindow();
    foreMainWindow = now;
    if (now && !isDocumentWindow(now))
        return;
    if (m_tabs.isEmpty())
        return;
    if (!m_isDragOperation)
        saveFocusStatus(this);
    for (MVDocumentWindowController *other : MVDocumentController::share()->allDocumentWindowControllers()) {
        if (other == this)
            continue;
        saveFocusStatus(other);
        other->removeObserversFromCenter();
    }
    // With the other windows out of the center, this window's status is put back, saved and
    // removed. Its document and listeners then stay out until windowDidBecomeMain registers them
    // again.
    updateSelectTabViewItem();
    saveFocusStatus(this);
    removeObserversFromCenter();
}

// Watches the window for activation and drops, and the tab bar for the start of a tab drag. Drag
// and drop events on the window end here; the rest goes on to the base class.
bool MVDocumentWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == loadedWindow()) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            // Qt tells the windows in list order; the window that lost the
            // active status must have been told first, as the platform does.
            QMetaObject::invokeMethod(this, [this] {
                // By the time the queued call runs, the window may have lost the active state
                // again.
                if (isWindowLoaded() && window()->isActiveWindow())
                    windowDidBecomeMain();
            }, Qt::QueuedConnection);
            break;
        case QEvent::WindowDeactivate:
            windowDidResignMain();
            break;
        // Qt delivers the Drop only if the drag was accepted on entering, so both files and tabs
        // are accepted here.
        case QEvent::DragEnter: {
            auto *drag = static_cast<QDragEnterEvent *>(event);
            if (drag->mimeData()->hasUrls() || drag->mimeData()->hasFormat(QStringLiteral("application/x-quireworks-tab")))
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop:
            dropEvent(static_cast<QDropEvent *>(event));
            return true;
        default:
            break;
        }
    } else if (watched == m_tabBar) {
        tabBarEvent(event);
    }
    return cocoa::WindowController::eventFilter(watched, event);
}

#include "moc_MVDocumentWindowController.cpp"
