/*
 * Builds the comments pane, fills it with an item per annotation and carries selections between
 * the list and the panel's delegate. reloadView starts over: it lists the first page at once and
 * queues an operation for each further page, whose items executeOperationTaskFinished appends.
 * m_comments holds the loaded items and m_filterComments those the filter menu lets through; row
 * numbers refer to the second. The menus, the label and the list exist only after viewFromNib, so
 * reloadView and the button handlers call view() first. Selections asked for before the first load
 * wait in m_recordSelectedComments.
 */
#include "MVCommentViewController.h"

#include "MVCommentItem.h"
#include "MVCommentView.h"
#include "MVCommentViewCell.h"
#include "Controls/MVCustomButton.h"
#include "Shell/Documents/MVDocument.h"
#include "DocumentView/MVDocumentViewController.h"
#include "localization/MVLocalization.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"
#include "Shell/MVStatusCenter.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"

#include "controls/ImageNamed.h"
#include "operations/OperationQueue.h"
#include "Shell/MVStatusCodes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The position of a title is its tag, so the order must agree with filterTagOfKind and with the
// tag numbers tested in clickFilterMenuItem.
const char *const kFilterTitles[] = {"None", "Notes", "Text Boxes", "Text Markups", "Stamps", "Drawings", "Links"};
const char *const kOptionTitles[] = {"Delete Selected Comments", "Select Comments on Current Page"};

// The filter item whose category holds the kind; -1 for kinds never listed.
int filterTagOfKind(quint32 kind)
{
    switch (kind) {
    case GXPDFPageAnnotKindNote: return 1;
    case GXPDFPageAnnotKindFreeText: case GXPDFPageAnnotKindCallout: case GXPDFPageAnnotKindTypewriter: return 2;
    case GXPDFPageAnnotKindHighlight: case GXPDFPageAnnotKindUnderline: case GXPDFPageAnnotKindSquiggly: case GXPDFPageAnnotKindStrikeOut: return 3;
    case GXPDFPageAnnotKindStamp: return 4;
    case GXPDFPageAnnotKindLine: case GXPDFPageAnnotKindArrow: case GXPDFPageAnnotKindSquare: case GXPDFPageAnnotKindCircle: case GXPDFPageAnnotKindPolygon: case GXPDFPageAnnotKindPolyLine: case GXPDFPageAnnotKindCloud: case GXPDFPageAnnotKindInk: return 5;
    case GXPDFPageAnnotKindLink: return 6;
    // isFilterItemOn answers false for -1, so such an annotation is kept in m_comments but passes
    // no filter setting.
    default: return -1;
    }
}

QAction *menuItem(QMenu *menu, const QString &title, const char *action, int tag, bool checkable)
{
    // One blank before every title, as the menus show them.
    QAction *item = menu->addAction(QStringLiteral(" ") + getLocalizedString(title));
    item->setData(QVariantMap{{QStringLiteral("action"), QByteArray(action)}, {QStringLiteral("tag"), tag}});
    item->setCheckable(checkable);
    return item;
}

} // namespace

MVCommentViewController::MVCommentViewController(QObject *parent)
    : MVViewController(QString(), parent)
{
}

// Queued page loads capture this, so they are cancelled before anything else is taken down. The
// list is held by a QPointer and may already be gone with its pane.
MVCommentViewController::~MVCommentViewController()
{
    cocoa::OperationQueue::mainQueue()->cancelOperationsWithTarget(this);
    leaveEverything();
    if (m_commentView)
        m_commentView->setDelegate(nullptr);
    m_filterComments.clear();
    m_comments.clear();
}

void MVCommentViewController::leaveEverything()
{
    for (const auto &[key, weak] : m_joined)
        if (auto object = weak.lock())
            object->removeDelegate(static_cast<GXPDFPageManagerDelegate *>(this));
    m_joined.clear();
}

QWidget *MVCommentViewController::viewFromNib(const QString &nibName)
{
    auto *pane = new QWidget;
    pane->setObjectName(nibName);
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pane->setPalette(palette);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 2, 6, 2);
    bar->addStretch();
    auto makeButton = [pane](const QString &image, const QString &tip) {
        auto *button = new MVCustomButton(pane);
        button->setFocusPolicy(Qt::NoFocus);
        button->setBordered(false);
        button->setImagePosition(cocoa::Button::ImageOnly);
        button->setImage(cocoa::imageNamed(image));
        button->setToolTip(getLocalizedString(tip));
        button->setFixedSize(24, 24);
        return button;
    };
    m_filterButton = makeButton(QStringLiteral("comment_filter"), QStringLiteral("Filter"));
    m_optionButton = makeButton(QStringLiteral("comment_option"), QStringLiteral("Options"));
    bar->addWidget(m_filterButton);
    bar->addWidget(m_optionButton);
    layout->addLayout(bar);
    m_commentView = new MVCommentView(pane);
    m_commentView->setObjectName(QStringLiteral("commentView"));
    layout->addWidget(m_commentView, 1);
    // Over the list's empty area, where the rows would be.
    m_messageLabel = new QLabel(getLocalizedString(QStringLiteral("No comments in this document.")),
                                m_commentView->viewport());
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setGeometry(0, 20, 260, 30);
    // Kept out of the layout: startLoadProgress lays it over the top of the list, so showing or
    // hiding it moves nothing.
    m_loadBox = new QWidget(pane);
    auto *boxLayout = new QHBoxLayout(m_loadBox);
    boxLayout->setContentsMargins(8, 4, 8, 4);
    m_loadProgress = new QProgressBar(m_loadBox);
    m_loadProgress->setRange(0, 1);
    m_loadProgress->setTextVisible(false);
    m_loadProgress->setMaximumHeight(8);
    boxLayout->addWidget(m_loadProgress);
    m_loadBox->resize(200, 20);

    m_filterMenu = new QMenu(pane);
    m_filterMenu->setObjectName(QStringLiteral("filterMenu"));
    for (int tag = 0; tag < 7; ++tag) {
        QAction *item = menuItem(m_filterMenu, QString::fromLatin1(kFilterTitles[tag]), "clickFilterMenuItem:", tag, true);
        // The item's own toggle is undone: the click rules decide.
        connect(item, &QAction::triggered, this, [this, item](bool checked) {
            // Qt has flipped the check mark before this signal. With Notes on, a click arrives
            // with checked false; setting it back to true lets clickFilterMenuItem see the old
            // state and turn it off itself. setChecked does not emit triggered, so this does not
            // run again.
            item->setChecked(!checked);
            clickFilterMenuItem(item);
        });
    }
    m_optionMenu = new QMenu(pane);
    m_optionMenu->setObjectName(QStringLiteral("optionMenu"));
    for (int tag = 0; tag < 2; ++tag) {
        QAction *item = menuItem(m_optionMenu, QString::fromLatin1(kOptionTitles[tag]), "clickOptionMenuItem:", tag, false);
        connect(item, &QAction::triggered, this, [this, item] { clickOptionMenuItem(item); });
    }
    connect(m_filterButton, &cocoa::Button::action, this, [this] { clickFilterButton(m_filterButton); });
    connect(m_optionButton, &cocoa::Button::action, this, [this] { clickOptionButton(m_optionButton); });
    awakeFromNib();
    return pane;
}

void MVCommentViewController::awakeFromNib()
{
    for (int tag = 0; tag < 7; ++tag)
        setFilterItemOn(tag, tag >= 1 && tag <= 5);
    m_messageLabel->hide();
    m_loadBox->hide();
}

bool MVCommentViewController::isFilterItemOn(int tag) const
{
    // Before the menu exists the list is empty, so each tag reads as off.
    const QList<QAction *> items = m_filterMenu ? m_filterMenu->actions() : QList<QAction *>();
    return tag >= 0 && tag < items.size() && items[tag]->isChecked();
}

void MVCommentViewController::setFilterItemOn(int tag, bool on)
{
    const QList<QAction *> items = m_filterMenu->actions();
    if (tag >= 0 && tag < items.size())
        items[tag]->setChecked(on);
}

// ---- loading ----

MVCommentViewController::Item MVCommentViewController::makeItem(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    return MVCommentItem::commentItem(annot);
}

void MVCommentViewController::joinAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    if (!annot)
        return;
    annot->addDelegate(static_cast<GXPDFPageAnnotDelegate *>(this));
    // Keyed by address with a weak pointer as value, so this entry does not keep the annotation
    // alive, and joining it again only replaces the entry.
    m_joined[annot.get()] = std::static_pointer_cast<GXPDFObject>(annot);
}

void MVCommentViewController::leaveAnnot(GXPDFPageAnnot *annot)
{
    if (!annot)
        return;
    annot->removeDelegate(static_cast<GXPDFPageAnnotDelegate *>(this));
    m_joined.erase(annot);
}

// Listens to the page's annotation list, not to the page or its annotations; those are joined one
// by one as their items are made.
void MVCommentViewController::joinPage(const std::shared_ptr<GXPDFPage> &page)
{
    if (auto list = page ? page->pdfPageAnnots() : nullptr) {
        list->addDelegate(static_cast<GXPDFPageAnnotsDelegate *>(this));
        m_joined[list.get()] = std::static_pointer_cast<GXPDFObject>(list);
    }
}

void MVCommentViewController::leavePage(const std::shared_ptr<GXPDFPage> &page)
{
    if (auto list = page ? page->pdfPageAnnots() : nullptr) {
        list->removeDelegate(static_cast<GXPDFPageAnnotsDelegate *>(this));
        m_joined.erase(list.get());
    }
}

void MVCommentViewController::reloadView()
{
    view();
    m_comments.clear();
    m_filterComments.clear();
    m_pendingPages.clear();
    // Loads queued by an earlier call would append their pages a second time to the fresh lists.
    cocoa::OperationQueue::mainQueue()->cancelOperationsWithTarget(this);
    stopLoadProgress();
    bool hasAnnots = false;
    auto doc = document();
    const auto manager = doc ? doc->pageManager() : nullptr;
    qsizetype pageCount = 0;
    if (manager) {
        manager->addDelegate(static_cast<GXPDFPageManagerDelegate *>(this));
        m_pageManager = manager;
        m_joined[manager.get()] = std::static_pointer_cast<GXPDFObject>(manager);
        const QList<std::shared_ptr<GXPDFPage>> pages = manager->pages();
        pageCount = pages.size();
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const std::shared_ptr<GXPDFPage> &page = pages[i];
            joinPage(page);
            auto list = page->pdfPageAnnots();
            // Only the first page is listed here, without waiting for the queue. With three pages,
            // i = 1 and i = 2 are queued and only i = 2 gets finished true, as 2 + 1 == 3.
            if (i == 0) {
                for (const auto &annot : list ? list->annots() : GXPDFPageAnnotList()) {
                    Item item = makeItem(annot);
                    m_comments << item;
                    if (canFilterRemain(annot))
                        m_filterComments << item;
                    joinAnnot(annot);
                }
            } else {
                startLoadProgress();
                const bool finished = i + 1 == pages.size();
                m_pendingPages.insert(page.get());
                // The queued call does not keep the page alive; if the page is gone by then,
                // lock() gives null and the load returns early.
                std::weak_ptr<GXPDFPage> weak = page;
                auto operation = std::make_shared<cocoa::InvocationOperation>(
                    this, QByteArrayLiteral("executeOperationTask:finished:"),
                    QVariantList{QVariant::fromValue(qint64(i)), finished},
                    [this, weak, finished] { executeOperationTaskFinished(weak.lock(), finished); });
                operation->setQueuePriority(cocoa::Operation::VeryLow);
                cocoa::OperationQueue::mainQueue()->addOperation(operation);
            }
            // Queued pages are asked too, so the empty message stays hidden while the only
            // comments sit on a page not yet loaded.
            if (!hasAnnots && list && !list->annots().isEmpty())
                hasAnnots = true;
        }
    }
    m_commentView->setDelegate(this);
    m_commentView->reloadData();
    m_messageLabel->setVisible(!hasAnnots);
    m_messageLabel->raise();
    MVViewController::reloadView();
    // With one page or none nothing was queued, so no last load will apply the recorded selection
    // and it is done here. Moving it out leaves the member null; with nothing recorded, an empty
    // list is passed instead.
    if (pageCount <= 1) {
        const auto recorded = std::move(m_recordSelectedComments);
        selectComments(recorded ? *recorded : QList<std::shared_ptr<GXPDFPageAnnot>>());
    }
}

// Loads one queued page. The page leaves m_pendingPages first, so from here on changes to its list
// are handled by the callbacks. A page number below 1 is turned away like a missing page.
void MVCommentViewController::executeOperationTaskFinished(const std::shared_ptr<GXPDFPage> &page, bool finished)
{
    if (page)
        m_pendingPages.remove(page.get());
    if (!page || page->pageNum() < 1)
        return;
    QList<MVCommentViewCell *> cells;
    auto list = page->pdfPageAnnots();
    for (const auto &annot : list ? list->annots() : GXPDFPageAnnotList()) {
        Item item = makeItem(annot);
        // Appending keeps page order only as long as the loads run in the order they were queued.
        m_comments << item;
        if (canFilterRemain(annot)) {
            m_filterComments << item;
            cells << item->view();
        }
        joinAnnot(annot);
    }
    // Passes on just the new cells, in the order their items were added to m_filterComments, so
    // cells and rows stay in step.
    m_commentView->addData(cells);
    if (finished) {
        // A selection asked for before the first load; one made in the list
        // meanwhile is the user's and stays.
        if (auto recorded = std::move(m_recordSelectedComments))
            selectComments(*recorded);
        stopLoadProgress();
    }
}

void MVCommentViewController::startLoadProgress()
{
    if (!m_loadBox || m_loadBox->isVisible())
        return;
    const QRect list = m_commentView->geometry();
    // The width stops short of the scroller: a list 260 wide with a scroller of 15 gets a box of
    // 245.
    m_loadBox->setGeometry(list.x(), list.y(), list.width() - int(m_commentView->scrollerWidth()), m_loadBox->height());
    m_loadProgress->setRange(0, 0);
    m_loadBox->show();
    m_loadBox->raise();
}

void MVCommentViewController::stopLoadProgress()
{
    if (!m_loadBox)
        return;
    m_loadProgress->setRange(0, 1);
    m_loadBox->hide();
}

// ---- filter and options ----

bool MVCommentViewController::canFilterRemain(const std::shared_ptr<GXPDFPageAnnot> &annot) const
{
    // None needs no test here: clickFilterMenuItem never leaves it on together with a category.
    return annot && isFilterItemOn(filterTagOfKind(annot->kind()));
}

void MVCommentViewController::filterComments()
{
    m_filterComments.clear();
    if (!isFilterItemOn(0))
        for (const Item &item : std::as_const(m_comments))
            if (isFilterItemOn(filterTagOfKind(item->kind())))
                m_filterComments << item;
    m_commentView->reloadData();
}

void MVCommentViewController::switchMainMode()
{
    // Links on selects mode 4, any other filter state mode 1. When the mode and the select handle
    // are already set, the early return avoids a needless status group.
    const qint64 mode = isFilterItemOn(6) ? 4 : 1;
    MVStatusCenter *center = MVStatusCenter::share();
    if (center->mainMode() == mode && center->handleType() == MVHandleTypeSelect)
        return;
    center->beginStatusGroup();
    center->setMainMode(mode);
    center->setHandleType(MVHandleTypeSelect);
    center->endStatusGroup();
}

void MVCommentViewController::clickFilterButton(QObject *)
{
    view();
    m_filterMenu->popup(m_filterButton->mapToGlobal(QPoint(0, m_filterButton->height())));
}

// None and Links each stand alone, while tags 1 to 5 combine. From the starting state a click on 3
// leaves 1, 2, 4 and 5 on; a click on 6 then leaves only 6; a second click on 6 leaves nothing,
// and the check at the end turns None on.
void MVCommentViewController::clickFilterMenuItem(QAction *item)
{
    const long tag = MVMenuItemTag(item);
    if (tag == 0) {
        for (int t = 0; t < 7; ++t)
            setFilterItemOn(t, t == 0);
    } else if (tag >= 1 && tag <= 5) {
        setFilterItemOn(int(tag), !isFilterItemOn(int(tag)));
        setFilterItemOn(0, false);
        setFilterItemOn(6, false);
    } else if (tag == 6) {
        for (int t = 0; t <= 5; ++t)
            setFilterItemOn(t, false);
        setFilterItemOn(6, !isFilterItemOn(6));
    }
    bool any = false;
    for (int t = 0; t < 7; ++t)
        any = any || isFilterItemOn(t);
    if (!any)
        setFilterItemOn(0, true);
    switchMainMode();
    filterComments();
}

void MVCommentViewController::updateOptionMenu()
{
    auto doc = document();
    MVDocumentViewController *docView = doc ? doc->documentViewController() : nullptr;
    // Without a document view the annotations are taken as shown, so selecting by page stays
    // enabled; deleting still needs a selected row.
    const bool shown = docView ? docView->showOrHideAnnotation() : true;
    const QList<QAction *> items = m_optionMenu->actions();
    items[0]->setEnabled(!m_commentView->selectedRowIndexes().isEmpty() && shown);
    items[1]->setEnabled(shown);
}

void MVCommentViewController::clickOptionButton(QObject *)
{
    view();
    updateOptionMenu();
    m_optionMenu->popup(m_optionButton->mapToGlobal(QPoint(0, m_optionButton->height())));
}

void MVCommentViewController::clickOptionMenuItem(QAction *item)
{
    const long tag = MVMenuItemTag(item);
    if (tag == 0) {
        if (m_delegate)
            m_delegate->commentRemovePageSelectedAnnots(this);
    } else if (tag == 1 && m_delegate) {
        const qint64 focus = m_delegate->commentFocusPageIndex(this);
        if (focus < 0)
            return;
        QList<qint64> rows;
        for (qsizetype i = 0; i < m_filterComments.size(); ++i) {
            auto annot = m_filterComments[i]->annot();
            // The focus index counts from 0 and pageNum from 1: focus 2 takes the annotations with
            // pageNum 3.
            if (annot && annot->pdfPage() && annot->pdfPage()->pageNum() == focus + 1)
                rows << i;
        }
        m_commentView->selectRowIndexes(rows);
        // Reported by hand so the selection also reaches the delegate; with no match rows is empty
        // and an empty selection is passed on.
        commentViewSelectDidChanged(m_commentView, rows);
    }
}

// ---- the list ----

qint64 MVCommentViewController::numberOfRows(MVCommentView *) { return m_filterComments.size(); }

MVCommentViewCell *MVCommentViewController::commentViewRow(MVCommentView *, qint64 row)
{
    return row >= 0 && row < m_filterComments.size() ? m_filterComments[row]->view() : nullptr;
}

void MVCommentViewController::commentViewSelectDidChanged(MVCommentView *, const QList<qint64> &rows)
{
    QList<std::shared_ptr<GXPDFPageAnnot>> annots;
    // Rows that are out of range or whose annotation is gone are dropped, so annots may be shorter
    // than rows.
    for (qint64 row : rows)
        if (row >= 0 && row < m_filterComments.size())
            if (auto annot = m_filterComments[row]->annot())
                annots << annot;
    switchMainMode();
    if (m_delegate)
        m_delegate->commentSelectedChangeComments(this, annots);
}

QList<std::shared_ptr<GXPDFPageAnnot>> MVCommentViewController::selectedComments() const
{
    if (!reloadViewFlag())
        return m_recordSelectedComments ? *m_recordSelectedComments : QList<std::shared_ptr<GXPDFPageAnnot>>();
    // Read from the cells of all loaded items, so a selected item hidden by the filter still
    // counts. The result follows list order, not the order of selection.
    QList<std::shared_ptr<GXPDFPageAnnot>> selected;
    for (const Item &item : m_comments)
        if (item->view() && item->view()->isSelected())
            if (auto annot = item->annot())
                selected << annot;
    return selected;
}

// Before the first load the request is only recorded, and a later one replaces it. After it, the
// old selection is cleared first, hidden items included, and annotations are matched by ID, null
// ones being skipped. Those on pages still waiting for their load find no item and are ignored.
void MVCommentViewController::selectComments(const QList<std::shared_ptr<GXPDFPageAnnot>> &annots)
{
    if (!reloadViewFlag()) {
        if (!m_recordSelectedComments)
            m_recordSelectedComments = std::make_unique<QList<std::shared_ptr<GXPDFPageAnnot>>>();
        *m_recordSelectedComments = annots;
        return;
    }
    for (const Item &item : std::as_const(m_comments))
        if (item->view())
            item->view()->setSelected(false);
    if (annots.isEmpty())
        return;
    QList<uint64_t> remaining;
    for (const auto &annot : annots)
        if (annot)
            remaining << annot->ID();
    qint64 first = -1;
    for (const Item &item : std::as_const(m_comments)) {
        if (remaining.isEmpty())
            break;
        const qsizetype at = remaining.indexOf(item->annotID());
        if (at < 0)
            continue;
        remaining.removeAt(at);
        if (item->view())
            item->view()->setSelected(true);
        // Hidden items are selected too but give row -1 and do not count for scrolling. With
        // matches at -1, 4 and 9, first ends as 4 and the list scrolls there.
        const qsizetype row = m_filterComments.indexOf(item);
        if (row >= 0 && (first < 0 || row < first))
            first = row;
    }
    if (first >= 0)
        m_commentView->scrollToRow(first);
}

MVCommentView *MVCommentViewController::commentView() const { return m_commentView; }

#include "moc_MVCommentViewController.cpp"
