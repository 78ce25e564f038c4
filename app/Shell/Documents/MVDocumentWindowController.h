#pragma once
// The document window: from top to bottom the head strip of quick buttons,
// the document toolbar, the mode tool bar (0 or 30 high), the tab bar with
// the Home tab and one tab per document, and the selected tab's view. The
// document controller's list owns every document window controller.

#include "DocumentView/MVDocumentViewControllerDelegate.h"
#include "Shell/MVStatusCenterDelegate.h"
#include "MVUserGuideViewController.h"
#include "controllers/WindowController.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class MVButtonSteppedUp;
class MVCustomToolBarController;
class MVDocumentToolBarController;
class MVDocument;
class MVDocumentViewController;
class MVGeneralImageButton;
class MVImageButton;
class MVProgressWidget;
class MVStatus;
class QMainWindow;
class QStackedWidget;
class QTabBar;
class QDropEvent;
class QEvent;

class MVDocumentWindowController : public cocoa::WindowController,
                                   public MVStatusCenterDelegate,
                                   public MVDocumentViewControllerDelegate,
                                   public MVUserGuideViewControllerDelegate {
    Q_OBJECT
public:
    MVDocumentWindowController();
    ~MVDocumentWindowController() override;

    // A new window with the Home tab, framed and centred, registered with the
    // document controller (whose list owns it).
    static MVDocumentWindowController *documentWindowController();
    // The frame of a new window for the primary screen's available area.
    static QRect windowFrame();
    // The same for a given available size; none stands for no screen.
    static QRect windowFrameForAvailableSize(std::optional<QSizeF> available);
    // "%@ (page %ld of %ld)" with the file name shortened to 80 characters.
    // Window titles; each holds the "[*]" place of the unsaved-changes mark.
    static QString pageTitle(MVDocument *document, long pageNumber);
    static QString productTitle();

    QMainWindow *documentWindow() const;
    QTabBar *tabBarView() const { return m_tabBar; }
    QStackedWidget *backgroundView() const { return m_backgroundView; }
    QWidget *headView() const { return m_headView; }
    QWidget *docToolBarView() const { return m_toolBarView; }
    QWidget *customToolBarView() const { return m_customToolBarView; }
    MVDocumentToolBarController *docToolBarController() const { return m_toolBarController.get(); }
    MVCustomToolBarController *customToolBarController() const { return m_customToolBarController.get(); }
    MVUserGuideViewController *userGuideController() const { return m_userGuideController.get(); }
    MVProgressWidget *progressWidget() const { return m_progressWidget.get(); }
    MVGeneralImageButton *saveQuickBtn() const { return m_saveQuickBtn; }
    MVButtonSteppedUp *openQuickBtn() const { return m_openQuickBtn; }
    MVGeneralImageButton *printQuickBtn() const { return m_printQuickBtn; }
    MVGeneralImageButton *mailQuickBtn() const { return m_mailQuickBtn; }
    MVGeneralImageButton *undoQuickBtn() const { return m_undoQuickBtn; }
    MVGeneralImageButton *redoQuickBtn() const { return m_redoQuickBtn; }
    MVGeneralImageButton *userQuickBtn() const { return m_userQuickBtn; }
    long focusDocumentOpenStatus() const { return m_focusDocumentOpenStatus; }

    // Focus.
    std::shared_ptr<MVDocument> focusDocument() const;
    MVDocumentViewController *focusDocViewController() const;
    void updateSelectTabViewItem();

    // Layout.
    void resetClipViewSize() {}
    void showOrHideCustomToolBar(const std::shared_ptr<MVStatus> &status);

    // Quick buttons.
    void setQuickButtonsEnable(bool enable);
    void clickQuickToolBarSave();
    void clickQuickToolBarOpen();
    void clickQuickToolBarPrint();
    void clickQuickToolBarMail();
    void clickQuickToolBarUndo();
    void clickQuickToolBarRedo();
    void clickQuickToolBarUser();

    // Tabs.
    static QString UserGuideTabViewItemIdentifier() { return QStringLiteral("UserGuideTabViewItem"); }
    int tabCount() const;
    int selectedTabIndex() const;
    // The document of a tab; null for the Home tab.
    std::shared_ptr<MVDocument> documentAtTab(int index) const;
    int indexOfDocument(const MVDocument *document) const;
    void selectTabAtIndex(int index);
    void makeViewControllers(const std::shared_ptr<MVDocument> &document);
    void showUserGuideTabView();
    void closeDocumentView();
    void closeDocumentViewWithDocument(MVDocument *document);
    bool editedDocumentsShouldClose(const QList<std::shared_ptr<MVDocument>> &documents);
    QList<std::shared_ptr<MVDocument>> documentsOfEdited() const;
    bool hasDocumentEdited() const { return !documentsOfEdited().isEmpty(); }
    // Asked by the tab bar when a tab's close button is pressed.
    bool tabShouldClose(int index);
    // Drag out: only with more than two tabs.
    bool tabShouldDragOut() const;
    // The drag image of a tab: the window with the tab's view, at 0.4.
    QImage dragImageForTab(int index);
    // A dragged-out tab becomes the only document tab of a new window.
    MVDocumentWindowController *moveTabToNewWindow(int index, const QPoint &globalTopLeft);

    bool windowShouldClose(QWidget *sender) override;
    // Closes every tab and leaves the list of windows; unsaved changes are
    // dropped (the user's files stay as they are).
    void closeWithoutAsking();

    // MVDocumentViewControllerDelegate
    void viewControllerOpenStatus(MVDocumentViewController *, long status) override;
    void viewControllerSaveAs(MVDocumentViewController *, const QUrl &url) override;
    void viewControllerCreateDocumentFinish(MVDocumentViewController *controller, MVDocument *document) override;
    void viewControllerRevert(MVDocumentViewController *, MVDocument *document) override;
    bool isFocusViewController(MVDocumentViewController *controller) override;
    // MVStatusCenterDelegate
    QString indentifierOfStatus(MVStatusCenter *) override;
    void statusWillChangedNewStatus(MVStatusCenter *, const std::shared_ptr<MVStatus> &status) override;
    void statusDidChanged(MVStatusCenter *) override;
    // MVUserGuideViewControllerDelegate
    void openFileWithOtherFormat(int code) override;
    void openFileWithRecentCellFilePath(const QString &path) override;
    void openFIleWithOpenPDFButton() override { openFileWithOpenPanel(false); }
    void openFileWithOpenPanel(bool editMode);

    // Main-window changes (the active window), also reachable for tests.
    void windowDidBecomeMain();
    void windowDidResignMain();

    // Paths of PDF files dropped on the window go the desktop's way.
    static void setDroppedFilesHandler(std::function<void(const QStringList &)> handler);
    // The Quit command of the window (the application delegate's quit road).
    static void setQuitHandler(std::function<void()> handler);
    static const std::function<void(const QStringList &)> &droppedFilesHandler();

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeadView();
    void addNotificationObserver();
    void documentEditedStateChange();
    void tabWillSelect(int index);
    void tabDidSelect(int index);
    void removeTabAt(int index);
    // The tab's label, and the window's title and file when it is selected,
    // after the document moved to another file.
    void relabelTab(int index);
    // Ctrl+Tab and the like: the next (+1) or previous (-1) tab, round the row.
    void selectNeighbourTab(int step);
    void closeTabOfDocument(const std::shared_ptr<MVDocument> &document);
    void saveFocusStatus(MVDocumentWindowController *controller);
    void removeObserversFromCenter();
    void updateEditedMark();
    void startTabDrag(int index);
    void tabBarEvent(QEvent *event);
    void dropEvent(QDropEvent *event);
    // Moves a document tab with its view controller into another window.
    void transferTab(int index, MVDocumentWindowController *target);
    void adoptTab(const std::shared_ptr<MVDocument> &document);

    struct Tab {
        QString identifier;
        std::shared_ptr<MVDocument> document;
        QPointer<QWidget> view;
    };
    QList<Tab> m_tabs;
    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_backgroundView = nullptr;
    QWidget *m_headView = nullptr;
    QWidget *m_toolBarView = nullptr;
    QWidget *m_customToolBarView = nullptr;
    MVGeneralImageButton *m_saveQuickBtn = nullptr;
    MVButtonSteppedUp *m_openQuickBtn = nullptr;
    MVGeneralImageButton *m_printQuickBtn = nullptr;
    MVGeneralImageButton *m_mailQuickBtn = nullptr;
    MVGeneralImageButton *m_undoQuickBtn = nullptr;
    MVGeneralImageButton *m_redoQuickBtn = nullptr;
    MVGeneralImageButton *m_userQuickBtn = nullptr;
    MVImageButton *m_appStoreRateBtn = nullptr;
    MVImageButton *m_iosPopularizeBtn = nullptr;
    std::unique_ptr<MVUserGuideViewController> m_userGuideController;
    std::unique_ptr<MVDocumentToolBarController> m_toolBarController;
    std::unique_ptr<MVCustomToolBarController> m_customToolBarController;
    std::unique_ptr<MVProgressWidget> m_progressWidget;
    long m_focusDocumentOpenStatus = 0;
    bool m_isDragOperation = false;
    bool m_selecting = false;
    QPoint m_dragStart;
    int m_dragIndex = -1;
};
