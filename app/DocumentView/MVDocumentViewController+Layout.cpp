/*
 * Builds the left container and the page area, creates the panel controllers, and steers the
 * widths of the split view, where pane 0 is the left container and pane 2 the right one. Choosing
 * a side bar type puts that panel's view into the navigation view and moves pane 0 to the larger
 * of the type's minimum and its remembered width. Resizes of the left container come back through
 * eventFilter and update the remembered width. viewDidLoad creates the panels before the rest of
 * the set-up runs. The last methods mostly pass calls from the panels on to the page view.
 */
#include "MVDocumentViewController.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include <QMenu>

#include "DocumentView/ToolBox/MVToolBox.h"

#include "Panels/DocumentProperties/MVAttachmentViewController.h"
#include "Panels/Bookmarks/MVBookmarkViewController.h"
#include "Panels/Comments/MVCommentViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Panels/DocumentProperties/MVInspectorViewController.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "PageTools/Redaction/MVRedactionViewController.h"
#include "Panels/Find/MVSearchViewController.h"
#include "DocumentView/Layout/MVSplitView.h"
#include "Shell/MVStatusCenter.h"
#include "Panels/Thumbnails/MVThumbnailViewController.h"

#include "localization/MVLocalization.h"
#include "controls/ImageNamed.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// In milliseconds and shared by all controllers; at 0 animatePaneWidth sets the width at once.
int s_animationDuration = 200;

// One row per side bar type: the row's index is the type number, so the order must match the
// panels array in selectLeftSideBarTypeIsExpand.
struct PanelType {
    const char *title;
    bool optionsButton;
    double minimumWidth;
    double initialWidth; // 0: none remembered
};

// Types 0 to 6: thumbnails, bookmarks, comments, document properties,
// redaction, attachments, none.
constexpr PanelType kPanelTypes[] = {
    {"Thumbnails", true, 284, 284},  {"Bookmarks", true, 284, 340}, {"Comments", true, 284, 350},
    {"Inspector", false, 550, 550},  {"Redaction", true, 360, 360}, {"Attachments", false, 284, 0},
    {nullptr, false, 284, 0},
};
// Types 0 to 4 have a slot in m_leftContainerSizeBox. Attachments, type 5, fails the bounds test,
// so its remembered width is 0 and it opens at max(284, 0) = 284.
constexpr qint64 kRememberedTypes = 5;

} // namespace

void MVDocumentViewController::setAnimationDuration(int milliseconds) { s_animationDuration = std::max(0, milliseconds); }

int MVDocumentViewController::animationDuration() { return s_animationDuration; }

double MVDocumentViewController::minimumWidthOfType(qint64 type)
{
    return type >= 0 && type < qint64(std::size(kPanelTypes)) ? kPanelTypes[type].minimumWidth : 0;
}

// The container is returned without a parent, so the caller has to give it one. It places the
// fixed side bar on the left and a stretching column, with header and navigation view, beside it.
QWidget *MVDocumentViewController::makeLeftContainer()
{
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("leftContainerView"));
    auto *row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leftBarContainerView = new QWidget(container);
    m_leftBarContainerView->setObjectName(QStringLiteral("leftBarContainerView"));
    m_leftBarContainerView->setFixedWidth(kLeftCollapsedWidth);
    (new QVBoxLayout(m_leftBarContainerView))->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_leftBarContainerView);

    auto *column = new QWidget(container);
    // Ignored drops the column's size hints, so its contents cannot keep the pane from shrinking
    // to kLeftCollapsedWidth, where only the side bar is left.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto *header = new QWidget(column);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(10, 4, 6, 4);
    m_leftViewTypeLabel = new QLabel(header);
    m_leftViewTypeLabel->setObjectName(QStringLiteral("leftViewTypeLabel"));
    headerLayout->addWidget(m_leftViewTypeLabel, 1);
    auto *menuButton = new QToolButton(header);
    menuButton->setObjectName(QStringLiteral("leftViewMenuButton"));
    menuButton->setText(QStringLiteral("\u2026"));
    menuButton->setAutoRaise(true);
    m_leftViewMenuButton = menuButton;
    connect(menuButton, &QToolButton::clicked, this, [this, menuButton] { clickMenuBtn(menuButton); });
    headerLayout->addWidget(menuButton);
    columnLayout->addWidget(header);
    m_navigationView = new QWidget(column);
    m_navigationView->setObjectName(QStringLiteral("navigationView"));
    (new QVBoxLayout(m_navigationView))->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(m_navigationView, 1);
    row->addWidget(column, 1);
    return container;
}

QWidget *MVDocumentViewController::makePagesView()
{
    auto *pages = new QWidget;
    pages->setObjectName(QStringLiteral("pagesView"));
    pages->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(pages);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pageListContainer = new QWidget(pages);
    m_pageListContainer->setObjectName(QStringLiteral("pageListContainer"));
    (new QVBoxLayout(m_pageListContainer))->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageListContainer, 1);

    // The four layout buttons, tags 0 to 3.
    auto *bar = new QWidget(pages);
    bar->setObjectName(QStringLiteral("pageDisplayModeBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 2, 8, 2);
    barLayout->addStretch();
    const struct {
        const char *name;
        const char *image;
        const char *tip;
    } modes[] = {{"btnSinglePageMode", "view_layout_single", "Single Page"},
                 {"btnSingleCotinuePageMode", "view_layout_single_continuous", "Single Page Continuous"},
                 {"btnDoublePageMode", "view_layout_double", "Two Pages"},
                 {"btnDoubleContinuePageMode", "view_layout_double_continuous", "Two Pages Continuous"}};
    m_pageDisplayModeButtons.clear();
    // The row in modes, the button's tag and its place in the list are one number. The menu
    // commands ask for buttons by that tag, so reordering modes would make them pick another
    // layout.
    for (int tag = 0; tag < 4; ++tag) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(modes[tag].name));
        button->setIcon(QIcon(QPixmap::fromImage(cocoa::imageNamed(QString::fromLatin1(modes[tag].image)))));
        button->setIconSize(QSize(24, 22));
        button->setToolTip(getLocalizedString(QString::fromLatin1(modes[tag].tip)));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setProperty("tag", tag);
        connect(button, &QToolButton::clicked, this, [this, button] { clickPageDisplayModeBtn(button); });
        barLayout->addWidget(button);
        m_pageDisplayModeButtons << button;
    }
    // setChecked emits no clicked signal, so this marks the single page button without running
    // clickPageDisplayModeBtn.
    m_pageDisplayModeButtons.first()->setChecked(true);
    layout->addWidget(bar);
    return pages;
}

void MVDocumentViewController::viewDidLoad()
{
    makePanels();
    fillLeftContainerSizeBox();
    awakeFromNib();
    initAnnotTool();
    initFormTool();
}

void MVDocumentViewController::makePanels()
{
    // An existing page controller is kept, which also keeps pageAreaResized from being connected a
    // second time.
    if (!m_pageViewController) {
        m_pageViewController = MVViewController::viewController<MVPageViewController>();
        m_pageViewController->setDelegate(this);
        connect(m_pageViewController->pageListView(), &MVPageListView::pageAreaResized, this,
                [this] { pageAreaResized(); });
    }
    m_inspectorViewController = MVViewController::viewController<MVInspectorViewController>();
    m_commentViewController = MVViewController::viewController<MVCommentViewController>();
    m_bookmarkViewController = MVViewController::viewController<MVBookmarkViewController>();
    m_thumbnailViewController = MVViewController::viewController<MVThumbnailViewController>();
    m_attachmentViewController = MVViewController::viewController<MVAttachmentViewController>();
    m_leftSideBarController = MVViewController::viewController<MVLeftSideBarController>();
    m_redactionViewController = MVViewController::viewController<MVRedactionViewController>();
    m_searchViewController = MVViewController::viewController<MVSearchViewController>();
    for (MVViewController *panel :
         std::initializer_list<MVViewController *>{m_inspectorViewController.get(), m_commentViewController.get(),
                                                   m_bookmarkViewController.get(), m_thumbnailViewController.get(),
                                                   m_attachmentViewController.get(), m_redactionViewController.get(),
                                                   m_searchViewController.get()})
        panel->setDelegate(this);
    // The side bar controller has a delegate setter of its own, so it is not in the loop above.
    // The default click comes after the delegates are set and the panels exist, since a selection
    // needs both.
    m_leftSideBarController->setdelegateLeftSideBarCtl(this);
    m_leftSideBarController->setDefaultclick();
    m_toolBox = MVViewController::viewController<MVToolBox>();
    m_toolBox->setDocViewController(this);
    makeNoticeBar();
}

// Appends in type order so that the index equals the type, giving 284, 340, 350, 550 and 360.
// Clearing first keeps a repeated call from adding a second set.
void MVDocumentViewController::fillLeftContainerSizeBox()
{
    m_leftContainerSizeBox.clear();
    for (qint64 type = 0; type < kRememberedTypes; ++type)
        m_leftContainerSizeBox << kPanelTypes[type].initialWidth;
}

void MVDocumentViewController::awakeFromNib()
{
    showMessageView();
    updateRightPane();
}

// Counts direct children whether or not they are visible; a missing container counts as empty.
bool MVDocumentViewController::rightPaneHasContent() const
{
    return m_rightContainerView && !m_rightContainerView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
}

int MVDocumentViewController::rightPaneWidth() const { return rightPaneHasContent() ? kRightPaneWidth : 0; }

void MVDocumentViewController::updateRightPane()
{
    // An empty pane would only be a grey band beside the pages: it is hidden
    // and the pages take its room until something is put into it.
    const bool shown = rightPaneHasContent();
    m_rightContainerView->setVisible(shown);
    m_splitViewControl->setPaneWidth(2, shown ? kRightPaneWidth : 0);
}

// Watches two widgets: a resize of the left container updates the remembered width, and the
// showing of the page list carries out a zoom that was waiting for it.
bool MVDocumentViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_leftContainerView && event->type() == QEvent::Resize)
        splitViewDidResizeSubviews();
    if (event->type() == QEvent::Show && m_pendingZoomType >= 0 && m_pageViewController &&
        watched == static_cast<QObject *>(m_pageViewController->pageListView())) {
        // The filter is removed and the pending type reset before zoom runs, so a waiting zoom is
        // carried out once even if the list is shown again.
        watched->removeEventFilter(this);
        const qint64 type = m_pendingZoomType;
        m_pendingZoomType = -1;
        zoom(type);
    }
    return cocoa::ViewController::eventFilter(watched, event);
}

// Divider 1 gets the same minimum and maximum, so it cannot be dragged. Divider 0 stops where only
// the side bar is left.
int MVDocumentViewController::splitViewConstrainMinCoordinateOfSubviewAt(int divider) const
{
    const int width = m_splitView->width();
    return divider == 0 ? kLeftCollapsedWidth : width - rightPaneWidth();
}

int MVDocumentViewController::splitViewConstrainMaxCoordinateOfSubviewAt(int divider) const
{
    const int width = m_splitView->width();
    if (divider != 0)
        return width - rightPaneWidth();
    // Type 3 stops at 550, which is also its minimum width. For other types 550 is left for the
    // rest of the view: at a width of 1400 the divider goes no further than 850.
    return m_leftSideBarController && m_leftSideBarController->type() == 3 ? 550 : width - 550;
}

void MVDocumentViewController::splitViewDidResizeSubviews()
{
    // Types 5 and 6 and no selection have no slot and are passed over. A width below the type's
    // minimum is stored as it is, because the readers take the larger of the two.
    const qint64 type = m_leftSideBarController ? m_leftSideBarController->type() : -1;
    if (type < 0 || type >= kRememberedTypes || type >= m_leftContainerSizeBox.size())
        return;
    // Laid out, the pane's own width (a drag tells the split view after the
    // pane has resized); before that, the width it will get.
    m_leftContainerSizeBox[type] =
        m_splitView->isVisible() ? m_leftContainerView->width() : m_splitViewControl->paneWidth(0);
}

// Shows the panel for types 0 to 5 and sets the width of the left pane. With isExpand false the
// call works as a toggle: a pane wider than kLeftCollapsedWidth closes to that width, while one
// already collapsed opens to the target.
void MVDocumentViewController::selectLeftSideBarTypeIsExpand(qint64 type, bool isExpand)
{
    view();
    if (type >= 0 && type <= 5) {
        MVViewController *panels[] = {m_thumbnailViewController.get(),  m_bookmarkViewController.get(),
                                      m_commentViewController.get(),    m_inspectorViewController.get(),
                                      m_redactionViewController.get(), m_attachmentViewController.get()};
        MVViewController *panel = panels[type];
        setSubviewSubview(m_navigationView, panel->view());
        m_leftViewTypeLabel->setText(getLocalizedString(QString::fromLatin1(kPanelTypes[type].title)));
        m_leftViewMenuButton->setVisible(kPanelTypes[type].optionsButton);
        auto document = m_document.lock();
        // Panels are loaded lazily: one whose flag is already set keeps its contents, but the
        // document properties are read afresh at each selection.
        if (document && document->openStatus() == 1 && (type == 3 || !panel->reloadViewFlag()))
            panel->reloadView();
    }
    double target = 0;
    if (type >= 0) {
        // A type with no slot, or a list not yet filled, counts as 0, and the minimum wins.
        // Bookmarks remembered at 420 give max(284, 420) = 420.
        const double remembered = type < m_leftContainerSizeBox.size() ? m_leftContainerSizeBox[type] : 0;
        target = std::max(minimumWidthOfType(type), remembered);
    }
    if (!isExpand && m_splitViewControl->paneWidth(0) > kLeftCollapsedWidth)
        animateLeftPaneWidth(kLeftCollapsedWidth);
    else
        animateLeftPaneWidth(int(target));
}

// Toggles the whole left pane, side bar included: an open pane goes to 0, a closed one to the
// width of the selected panel, or just the side bar when nothing is selected.
void MVDocumentViewController::showOrHideNavigation()
{
    view();
    const qint64 type = m_leftSideBarController->type();
    const double remembered =
        type >= 0 && type < m_leftContainerSizeBox.size() ? m_leftContainerSizeBox[type] : 0;
    const double w = std::max(type <= 6 ? minimumWidthOfType(type) : 0, remembered);
    const int open = m_leftSideBarController->isSelected() ? int(w) : kLeftCollapsedWidth;
    const int leftWidth = m_splitViewControl->paneWidth(0);
    // Where the middle pane starts, whether or not the view is laid out yet.
    if (leftWidth + m_splitView->handleWidth() > 1) {
        // With a pane of 300 and a handle of 1 the sum is 301, so the pane closes to 0; the next
        // call finds 0 and opens it again.
        animateLeftPaneWidth(leftWidth != 0 ? 0 : open);
    } else if (leftWidth > 0) {
        m_splitViewControl->setDividerPosition(0, open);
    } else {
        animateLeftPaneWidth(open);
    }
}

void MVDocumentViewController::showOrHideToolView()
{
    view();
    if (!rightPaneHasContent())
        return;
    const int rightWidth = m_splitViewControl->paneWidth(2);
    if (rightWidth + m_splitView->handleWidth() <= 1 && rightWidth != 0)
        m_splitViewControl->setDividerPosition(1, kRightPaneWidth);
    else if (rightWidth != 0)
        animateRightPaneWidth(0);
    else
        animateRightPaneWidth(kRightPaneWidth);
}

void MVDocumentViewController::clickMenuBtn(QWidget *button)
{
    // The panel now in the navigation view decides the menu.
    const QList<QWidget *> shown = m_navigationView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QWidget *panel = shown.isEmpty() ? nullptr : shown.constLast();
    // isViewLoaded is asked first so that comparing does not load the view of a panel that was
    // never opened.
    const auto holds = [panel](MVViewController *controller) {
        return panel && controller && controller->isViewLoaded() && controller->view() == panel;
    };
    QMenu *menu = nullptr;
    if (holds(m_bookmarkViewController.get())) {
        menu = MVRightMenu::bookmarksMenu();
    } else if (holds(m_commentViewController.get())) {
        menu = MVRightMenu::commentOptionsMenu();
    } else if (holds(m_thumbnailViewController.get())) {
        menu = MVRightMenu::thumbnailsMenu();
        // Last, so the document's permissions have the last word.
        MVRightMenu::updateThumbnailsMenu();
    }
    if (!menu || !button || !button->parentWidget())
        return;
    // geometry is in the parent's coordinates, so the parent has to do the mapping. The menu opens
    // at the button's lower right corner.
    const QRect frame = button->geometry();
    menu->popup(button->parentWidget()->mapToGlobal(QPoint(frame.right(), frame.bottom())));
}

void MVDocumentViewController::animateLeftPaneWidth(int width) { animatePaneWidth(0, width); }

void MVDocumentViewController::animateRightPaneWidth(int width) { animatePaneWidth(2, width); }

void MVDocumentViewController::animatePaneWidth(int pane, int width)
{
    // A QPointer, because DeleteWhenStopped deletes the animation at its end and the member must
    // then read as null.
    QPointer<QVariantAnimation> &running = pane == 0 ? m_leftAnimation : m_rightAnimation;
    // Two animations on one pane would fight over its width. As the new one starts from the
    // present width, an opening stopped at 200 closes from 200 without a jump.
    if (running)
        running->stop();
    if (s_animationDuration == 0) {
        m_splitViewControl->setPaneWidth(pane, width);
        return;
    }
    // Owned by the split view: it goes with the view, which the window may
    // delete before this controller.
    auto *animation = new QVariantAnimation(m_splitViewControl);
    animation->setDuration(s_animationDuration);
    animation->setStartValue(m_splitViewControl->paneWidth(pane));
    animation->setEndValue(width);
    MVSplitView *split = m_splitViewControl;
    // The lambda holds the split view and not this controller, and split as context ends the
    // connection with it.
    connect(animation, &QVariantAnimation::valueChanged, split,
            [split, pane](const QVariant &value) { split->setPaneWidth(pane, value.toInt()); });
    running = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MVDocumentViewController::thumbnailSelectedChangeSelectedIndex(MVThumbnailViewController *, qint64 index)
{
    if (m_pageViewController)
        m_pageViewController->jumpToPointedPageView(index);
}

void MVDocumentViewController::searchSelectedChangePageIndexHighlightRect(MVSearchViewController *,
                                                                         qint64 pageIndex, const QRectF &rect)
{
    if (m_pageViewController)
        m_pageViewController->textFinderHighlightRect(pageIndex, rect);
    markSearchHit(pageIndex, rect);
}

void MVDocumentViewController::searchUpdateDisplayPageIndex(MVSearchViewController *, qint64 pageIndex)
{
    markSearchHit(-1, QRectF());
    if (m_pageViewController)
        m_pageViewController->refreshPageDisplay(pageIndex);
}

// A page number of 0 or less stands for the page in focus; page 3 becomes index 2.
MVPageView *MVDocumentViewController::redactionPageViewAt(MVRedactionViewController *, qint64 pageNumber)
{
    if (!m_pageViewController)
        return nullptr;
    return m_pageViewController->pageViewAtIndex(pageNumber <= 0 ? m_focusPageIndex : pageNumber - 1);
}

void MVDocumentViewController::redactionSelectedChangeAtPosition(MVRedactionViewController *, qint64 pageNumber,
                                                                 const QPointF &position)
{
    if (m_pageViewController)
        m_pageViewController->jumpToPointedPageViewPosition(pageNumber - 1, position);
}

// Closes to the side bar's width and not to 0, so another panel can still be chosen.
void MVDocumentViewController::redactionClose(MVRedactionViewController *, QObject *)
{
    animateLeftPaneWidth(kLeftCollapsedWidth);
}

void MVDocumentViewController::pdfDocumentDocumentDidSave(GXPDFDocument *, std::nullptr_t)
{
    QPointer<MVDocumentViewController> self(this);
    // Runs on a later pass of the event loop, after the save has returned. A properties panel
    // never loaded is left alone, as selecting it loads it anyway.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_inspectorViewController && self->m_inspectorViewController->reloadViewFlag())
            self->m_inspectorViewController->reloadView();
    });
}

void MVDocumentViewController::pageViewShowOrHideFinder(MVPageViewController *, bool flag)
{
    if (!flag || !m_redactionViewController || !m_redactionViewController->isViewLoaded())
        return;
    // isVisible stays true for a panel that is clipped away entirely, as in a collapsed pane, so
    // the visible region is tested too.
    QWidget *panel = m_redactionViewController->view();
    if (!panel->isVisible() || panel->visibleRegion().isEmpty())
        return;
    QPointer<MVDocumentViewController> self(this);
    QTimer::singleShot(300, this, [self] {
        if (self)
            self->redactionClose(self->m_redactionViewController.get(), nullptr);
    });
}
