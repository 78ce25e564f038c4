/*
 * Searches the document for a phrase, lists the hits as a tree and turns the ticked ones into
 * redaction annotations. search collects pages, finders and options in a Job on the main thread;
 * runSearch works through it on a worker thread and posts the finished tree to searchComplete,
 * which installs it. A shared flag stops the worker, and m_searchNumber lets a late result be
 * recognised and dropped. The model rows hold raw pointers into the tree kept by m_rootItem, so
 * installTree has to follow every exchange of that tree.
 */
#include "MVRedactionViewController.h"

#include "MVRedactionView.h"
#include "MVRedactionViewCell.h"
#include "common/GXPDFCommon.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFTextFinder.h"
#include "text/GXPDFParagraph.h"
#include "notifications/NotificationCenter.h"
#include "controls/ImageNamed.h"
#include "undo/UndoManager.h"
#include "Annotations/MVGraphicComm.h"
#include "Controls/MVImageButton.h"
#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/MVViewControllerDelegate.h"
#include "DocumentView/PageList/MVPageView.h"
#include "Panels/Find/MVSpinningIndicator.h"
#include "PageTools/MVRedactMessageBox.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"

#include <vellum/Ref.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>

namespace {

constexpr int kMargin = 20;

// Rows carry their item as a raw pointer without owning it, so the result is good only as long as
// m_rootItem keeps the tree. An invalid index gives null.
MVRedactionItem *itemOf(const QModelIndex &index)
{
    return index.isValid() ? static_cast<MVRedactionItem *>(index.data(Qt::UserRole + 1).value<void *>()) : nullptr;
}

// The events held back during a search. Shortcuts are among them, so a menu command cannot start
// through the keyboard, while painting, timers and resizing go on.
bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

// All that the worker reads, gathered beforehand so that it needs neither the widgets nor the
// document. finders runs parallel to pages, with a null entry where a page has none.
struct MVRedactionViewController::Job {
    quint64 number = 0;
    QString text;
    bool matchCase = false;
    bool wholeWords = false;
    QString fileName;
    QList<std::shared_ptr<GXPDFPage>> pages;
    // Private finders: the find panel's own are not disturbed.
    QList<std::shared_ptr<GXPDFTextFinder>> finders;
    // The same flag as the controller's m_cancel while this job is the newest. Each search makes a
    // new one, so starting again does not revive an older worker.
    std::shared_ptr<std::atomic_bool> cancel;
};

MVRedactionViewController::MVRedactionViewController(QObject *parent) : MVViewController(QString(), parent) {}

// The worker's function holds a bare pointer to this controller, so the thread is joined here
// before any member goes. A result already posted is discarded by Qt together with its receiver.
MVRedactionViewController::~MVRedactionViewController()
{
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    watchPages(nullptr);
    stopWorker();
    if (qApp)
        qApp->removeEventFilter(this);
    // The panel's widgets may go after this part of the controller: they
    // call nothing of it any more.
    if (m_root) {
        for (QObject *sender : m_root->findChildren<QObject *>())
            disconnect(sender, nullptr, this, nullptr);
        if (m_redactionView)
            m_redactionView->viewport()->removeEventFilter(this);
        m_root->removeEventFilter(this);
    }
}

// Builds the panel in code; the name argument is not used. The widgets are children of the root
// and are placed by layoutViews, not by a Qt layout.
QWidget *MVRedactionViewController::viewFromNib(const QString &)
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("MVRedactionViewController"));
    m_root = root;
    m_titleTextField = new QLabel(getLocalizedString(QStringLiteral("Search & Redact")), root);
    QFont bold = m_titleTextField->font();
    bold.setBold(true);
    m_titleTextField->setFont(bold);
    m_closeButton = new MVImageButton(root);
    m_closeButton->setNormalImage(cocoa::imageNamed(QStringLiteral("btn_close_normal.png")));
    m_closeButton->setMouseOnImage(cocoa::imageNamed(QStringLiteral("btn_enter_close.png")));
    m_closeButton->setMouseDownImage(cocoa::imageNamed(QStringLiteral("btn_click_close.png")));
    m_subjectTextField = new QLabel(getLocalizedString(QStringLiteral("Search for a word or phrase to mark for redaction:")), root);
    m_subjectTextField->setWordWrap(true);
    m_searchTextField = new QLineEdit(root);
    m_wholeWordsButton = new QCheckBox(getLocalizedString(QStringLiteral("Whole words only")), root);
    m_caseSensitiveButton = new QCheckBox(getLocalizedString(QStringLiteral("Case-Sensitive")), root);
    m_searchButton = new MVImageButton(root);
    m_searchButton->resize(150, 26);
    m_progressIndicator = new MVSpinningIndicator(root);
    m_progressIndicator->resize(18, 18);
    m_redactionView = new MVRedactionView(root);
    m_model = new QStandardItemModel(m_redactionView);
    m_redactionView->setModel(m_model);
    m_skippedLabel = new QLabel(root);
    m_skippedLabel->hide();
    m_markButton = new MVImageButton(root);
    m_markButton->resize(260, 26);

    connect(m_searchButton, &cocoa::Button::action, this, &MVRedactionViewController::clickSearchButton);
    connect(m_markButton, &cocoa::Button::action, this, &MVRedactionViewController::clickMarkButton);
    connect(m_closeButton, &cocoa::Button::action, this, &MVRedactionViewController::clickCloseButton);
    connect(m_wholeWordsButton, &QCheckBox::clicked, this, &MVRedactionViewController::clickWholeWordsOnlyButton);
    connect(m_caseSensitiveButton, &QCheckBox::clicked, this, &MVRedactionViewController::clickCaseSensitiveButton);
    connect(m_searchTextField, &QLineEdit::textChanged, this, &MVRedactionViewController::textDidChange);
    connect(m_searchTextField, &QLineEdit::returnPressed, this, &MVRedactionViewController::clickSearchButton);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_redactionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MVRedactionViewController::selectionDidChange);
    // Later, never inside the tree view's own layout pass.
    auto place = [this] { QTimer::singleShot(0, this, &MVRedactionViewController::placeVisibleCells); };
    connect(m_redactionView->verticalScrollBar(), &QScrollBar::valueChanged, this, place);
    connect(m_redactionView, &QTreeView::expanded, this, place);
    // A resized viewport can uncover rows that have no widget yet; eventFilter then places them.
    m_redactionView->viewport()->installEventFilter(this);

    // This already runs layoutViews, which touches every widget of the panel, so it has to stay
    // below their creation.
    setSearchButtonTitle(getLocalizedString(QStringLiteral("Search & Redact")));
    MVRedactMessageBox::setDrawnButtonImages(m_markButton,
                                             getLocalizedString(QStringLiteral("Mark Checked Results for Redaction")));
    root->installEventFilter(this);
    // Changed text (an edit, an applied mark) is searched again while the
    // panel shows; a burst of changes makes one search.
    m_researchTimer = new QTimer(root);
    m_researchTimer->setSingleShot(true);
    m_researchTimer->setInterval(300);
    connect(m_researchTimer, &QTimer::timeout, this, [this] {
        // Refreshes a list that is there but never makes a first search: without a tree nothing
        // happens. The empty visible region covers a panel that counts as visible while none of it
        // can be seen.
        if (m_root && m_root->isVisible() && !m_root->visibleRegion().isEmpty() && !m_isSearching
            && !m_searchTextField->text().isEmpty() && rootItem())
            search();
    });
    // Holds the timer weakly and not the controller, because the timer goes with the root widget.
    // Each notification starts the 300 ms again, so the search follows the last change.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, GXPDFParagraphDidChangeNotification, [timer = QPointer<QTimer>(m_researchTimer)](const cocoa::Notification &) {
            if (timer)
                timer->start();
        });
    reset();
    return root;
}

void MVRedactionViewController::fitMarkButton(int width)
{
    // The title's size is lowered until it fits the panel, from 12 points.
    const QString title = getLocalizedString(QStringLiteral("Mark Checked Results for Redaction"));
    double size = 12;
    QFont font = QApplication::font();
    // Tries 12 down to 7 points and settles for 6 if none fits. With a title 200 wide and a panel
    // width of 215, 200 + 10 fits, and the button becomes 215 wide, as 200 + 20 would be too much.
    for (; size > 6; size -= 1) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(title) + 10 <= width)
            break;
    }
    m_markButtonPointSize = size;
    m_markButton->resize(std::max(1, std::min(width, QFontMetrics(font).horizontalAdvance(title) + 20)), 26);
    MVRedactMessageBox::setDrawnButtonImages(m_markButton, title, size);
}

// Places everything by hand from the root's size. At a width of 300 the inner width is 260, the
// two check boxes get 130 each at 20 and 150, and the search button of 150 starts at 75.
void MVRedactionViewController::layoutViews()
{
    if (!m_root)
        return;
    const int w = m_root->width();
    const int inner = std::max(0, w - 2 * kMargin);
    auto centre = [&](QWidget *b, int y) {
        // A button wider than the inner width starts at the margin, so its left end stays in view.
        const int x = b->width() <= inner ? (w - b->width()) / 2 : kMargin;
        b->move(x, y);
    };
    m_closeButton->setGeometry(std::max(0, w - 22), 6, 14, 14);
    m_titleTextField->setGeometry(6, 2, std::max(0, w - 22 - 6 - 6), 22);
    m_subjectTextField->setGeometry(kMargin, 30, inner, 34);
    m_searchTextField->setGeometry(kMargin, 68, inner, 24);
    m_wholeWordsButton->setGeometry(kMargin, 98, inner / 2, 22);
    m_caseSensitiveButton->setGeometry(kMargin + inner / 2, 98, inner / 2, 22);
    centre(m_searchButton, 126);
    m_progressIndicator->move(std::min(w - 24, m_searchButton->geometry().right() + 6), 130);
    // Changes the button's width, so it has to run before the button is centred at the end.
    fitMarkButton(inner);
    const int bottom = m_root->height() - 40;
    m_skippedLabel->setGeometry(kMargin, bottom - 22, inner, 20);
    // The tree gives up 20 points of height while the label shows. At a height of 600, bottom is
    // 560 and the tree ends at 536 with the label and at 556 without it.
    const int treeBottom = m_skippedLabel->isVisible() ? bottom - 24 : bottom - 4;
    m_redactionView->setGeometry(kMargin, 160, inner, std::max(0, treeBottom - 160));
    centre(m_markButton, bottom + 6);
}

// Serves three installations: on the root for resizing and showing, on the tree's viewport for
// resizing, and during a search on the whole application. The first two return false, so the
// widget still handles its own event.
bool MVRedactionViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_root && event->type() == QEvent::Resize) {
        layoutViews();
        return false;
    }
    // Makes up for the search that pagesDidChange put off while the panel was hidden. The flag is
    // cleared first, so showing the panel again does not repeat it.
    if (watched == m_root && event->type() == QEvent::Show && m_researchWhenShown) {
        m_researchWhenShown = false;
        QTimer::singleShot(0, this, [self = QPointer<MVRedactionViewController>(this)] {
            if (self && !self->m_isSearching && !self->m_searchTextField->text().isEmpty())
                self->search();
        });
        return false;
    }
    if (m_redactionView && watched == m_redactionView->viewport() && event->type() == QEvent::Resize) {
        QTimer::singleShot(0, this, &MVRedactionViewController::placeVisibleCells);
        return false;
    }
    // While a search runs the window takes no input but the search button's click.
    if (m_isSearching && m_filteredWindow && isInputEvent(event->type())) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Other windows keep their input; just the one that holds the panel is blocked. Returning
        // true swallows the event before its widget sees it.
        if (widget && widget->window() == m_filteredWindow) {
            const bool onSearchButton = widget == m_searchButton
                                        && (event->type() == QEvent::MouseButtonPress
                                            || event->type() == QEvent::MouseButtonRelease
                                            || event->type() == QEvent::MouseMove);
            if (!onSearchButton)
                return true;
        }
    }
    return MVViewController::eventFilter(watched, event);
}

void MVRedactionViewController::setSearchButtonTitle(const QString &title)
{
    m_searchButtonTitle = title;
    m_searchButton->resize(150, 26);
    MVRedactMessageBox::setDrawnButtonImages(m_searchButton, title);
    m_searchButton->setAccessibleName(title);
    layoutViews();
}

void MVRedactionViewController::reloadView()
{
    // reset uses the widgets without testing for them, so the view has to be asked for first.
    view();
    reset();
}

void MVRedactionViewController::reset()
{
    // Ends the worker first, so that no result can arrive after the panel has been emptied.
    cancelSearchAndWait();
    m_searchButton->setEnabled(false);
    m_markButton->setEnabled(false);
    {
        // Without the blocker, clear would call textDidChange, which does its own clearing of the
        // tree and redraws the pages.
        const QSignalBlocker quiet(m_searchTextField);
        m_searchTextField->clear();
    }
    m_progressIndicator->hide();
    m_progressIndicator->stopAnimation();
    m_skippedLabel->hide();
    std::atomic_store(&m_rootItem, std::shared_ptr<MVRedactionItem>());
    installTree();
}

// One button for both actions, told apart by m_isSearching.
void MVRedactionViewController::clickSearchButton()
{
    if (m_isSearching) {
        // The cancel click: the worker stops before its next page and its tree is dropped.
        if (m_cancel)
            m_cancel->store(true);
        // Makes the result of the cancelled search out of date, even if it is already posted. The
        // thread is not joined here, so the click returns at once; the next stopWorker does that.
        // The tree of an earlier search stays as it is.
        ++m_searchNumber;
        m_isSearching = false;
        setSearchingInput(false);
        setSearchButtonTitle(getLocalizedString(QStringLiteral("Search & Redact")));
        m_progressIndicator->hide();
        m_progressIndicator->stopAnimation();
        return;
    }
    search();
}

void MVRedactionViewController::clickWholeWordsOnlyButton()
{
    // A changed option makes the listed hits out of date, so the search is run again, provided
    // there is a text and no search is under way.
    if (!m_searchTextField->text().isEmpty() && !m_isSearching)
        search();
}

void MVRedactionViewController::clickCaseSensitiveButton()
{
    if (!m_searchTextField->text().isEmpty() && !m_isSearching)
        search();
}

void MVRedactionViewController::clickMarkButton()
{
    m_progressIndicator->show();
    m_progressIndicator->startAnimation();
    QPointer<MVRedactionViewController> self(this);
    // Marking runs on the main thread and holds up painting; the delay gives the indicator time to
    // appear first.
    QTimer::singleShot(100, this, [self] {
        if (self)
            self->doMarkCheckedResultsForRedaction();
    });
}

void MVRedactionViewController::clickCloseButton()
{
    if (m_delegate)
        m_delegate->redactionClose(this, m_closeButton);
}

// The flag is set before the join, which otherwise would wait for the whole document. The worker
// posts its result as a queued call and does not wait for this thread to take it, so the join ends
// once the worker has left its loop.
void MVRedactionViewController::stopWorker()
{
    if (m_cancel)
        m_cancel->store(true);
    if (m_thread.joinable())
        m_thread.join();
}

void MVRedactionViewController::watchPages(const std::shared_ptr<GXPDFPageManager> &manager)
{
    auto watched = m_watchedPages.lock();
    // The same manager is not registered twice. A null manager just ends the watching, as the
    // destructor needs.
    if (watched == manager)
        return;
    if (watched)
        watched->removeDelegate(this);
    if (manager)
        manager->addDelegate(this);
    m_watchedPages = manager;
}

void MVRedactionViewController::pagesDidChange()
{
    // Nothing to do unless results are listed or being gathered. After the first change of a
    // series both are gone, so the next ones return here and the one queued search serves them
    // all.
    if (!m_root || m_searchTextField->text().isEmpty() || (!rootItem() && !m_isSearching))
        return;
    // The rows name pages and rectangles of the pages as they were: they go
    // at once, so that nothing is marked from them.
    cancelSearchAndWait();
    std::atomic_store(&m_rootItem, std::shared_ptr<MVRedactionItem>());
    installTree();
    m_markButton->setEnabled(false);
    m_skippedLabel->hide();
    setAllPageViewNeedDisplay(true);
    if (!m_root->isVisible()) {
        m_researchWhenShown = true;
        return;
    }
    // After the page operation has finished (several changes make one search).
    QTimer::singleShot(0, this, [self = QPointer<MVRedactionViewController>(this)] {
        // The state is tested again because it may have changed before the queued call runs: a
        // search may have started or the text may have been emptied.
        if (self && !self->m_isSearching && !self->m_searchTextField->text().isEmpty() && !self->rootItem())
            self->search();
    });
}

void MVRedactionViewController::cancelSearchAndWait()
{
    stopWorker();
    if (m_isSearching) {
        // The worker may have posted its tree just before the join. The raised number makes
        // searchComplete ignore it.
        ++m_searchNumber;
        m_isSearching = false;
        setSearchingInput(false);
        if (!m_root)
            return;
        setSearchButtonTitle(getLocalizedString(QStringLiteral("Search & Redact")));
        m_progressIndicator->hide();
        m_progressIndicator->stopAnimation();
    }
}

// The filter sits on the application to see events of every widget, and m_filteredWindow narrows
// it to the panel's window. Removing it leaves the separate filters on the root and the viewport
// in place.
void MVRedactionViewController::setSearchingInput(bool blocked)
{
    if (blocked) {
        m_filteredWindow = m_root ? m_root->window() : nullptr;
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        m_filteredWindow = nullptr;
    }
}

// Prepares a job on the main thread and starts the worker. The old thread has to be joined before
// m_thread is assigned again, as assigning to a joinable std::thread ends the program.
void MVRedactionViewController::search()
{
    const auto document = this->document();
    const QString text = m_searchTextField->text();
    if (!document || text.isEmpty() || !document->pageManager())
        return;
    // A previous worker is told to stop; it is joined so that one runs at a time.
    stopWorker();
    m_researchWhenShown = false;
    watchPages(document->pageManager());
    auto job = std::make_shared<Job>();
    // Taken after the old worker has been joined, so whatever that one posted carries a smaller
    // number.
    job->number = ++m_searchNumber;
    // Copies the characters, so the worker's text shares no buffer with the one read from the line
    // edit.
    job->text = QString(text.constData(), text.size());
    job->matchCase = m_caseSensitiveButton->isChecked();
    job->wholeWords = m_wholeWordsButton->isChecked();
    job->fileName = QFileInfo(document->pdfDocumentPath()).fileName();
    job->pages = document->pageManager()->pages();
    for (const auto &page : job->pages) {
        std::shared_ptr<GXPDFTextFinder> finder;
        if (page && page->pdfPageObject()) {
            auto engine = nsVellum::Ref<nsVellum::IPDFTextFinder>::adopt(
                nsVellum::GetPdfPageTextFinder(page->pdfPageObject()));
            if (engine)
                finder = std::make_shared<GXPDFTextFinder>(engine.get(), page);
        }
        // Added even when null, so that finder i keeps belonging to page i.
        job->finders << finder;
    }
    job->cancel = m_cancel = std::make_shared<std::atomic_bool>(false);
    m_isSearching = true;
    setSearchButtonTitle(getLocalizedString(QStringLiteral("Cancel")));
    // The button now cancels, so it has to be usable whatever its state was.
    m_searchButton->setEnabled(true);
    m_progressIndicator->show();
    m_progressIndicator->startAnimation();
    m_skippedLabel->hide();
    setSearchingInput(true);
    m_thread = std::thread([this, job] { runSearch(job); });
}

// Runs on the worker thread. The tree it builds is known to nobody else until it is posted at the
// end, so it needs no lock.
void MVRedactionViewController::runSearch(std::shared_ptr<Job> job)
{
    // Two document items: the invisible root, which gets no row, and the document row below it.
    auto root = MVRedactionItem::createDocumentItemChildItems(QString(), {});
    auto doc = MVRedactionItem::createDocumentItemChildItems(QString(), {});
    MVRedactionItem::ItemList pageItems;
    long total = 0;
    long skipped = 0;
    bool result = true;
    for (qsizetype i = 0; i < job->pages.size(); ++i) {
        // A cancel that comes later, during the last page, leaves result true. The tree is dropped
        // all the same, because the cancelling side also raises m_searchNumber.
        if (job->cancel->load()) {
            result = false;
            break;
        }
        const auto &finder = job->finders.value(i);
        // Page numbers count from 1 and list positions from 0; later lookups by page number
        // subtract the 1 again.
        const qint64 pageNum = i + 1;
        // A page whose finder cannot start (no text layer, damaged content)
        // is passed over; the others are still searched.
        if (!finder || !finder->findStartMatchCaseMatchWholeWordStartIndex(job->text, job->matchCase,
                                                                           job->wholeWords, 0)) {
            ++skipped;
            continue;
        }
        auto pageItem = MVRedactionItem::createPageItemPageNumParentItemChildItems(QString(), pageNum, doc.get(), {});
        MVRedactionItem::ItemList hits;
        // The flag is tested per hit as well, so a page with very many hits does not hold up a
        // cancel.
        while (!job->cancel->load() && finder->findNext()) {
            QList<QRectF> rects;
            for (long r = 0; r < finder->countRects(); ++r)
                rects << finder->storageRectAtIndex(r);
            // A hit without rectangles could be neither shown nor marked; it is left out of the
            // list and of the counts.
            if (!rects.isEmpty())
                hits << MVRedactionItem::createTextItemPageNumTextRectsParentItem(job->text, pageNum, rects,
                                                                                  pageItem.get());
        }
        finder->findEnd();
        // A page without hits gets no row. Otherwise its title carries the count, such as "Page 3
        // (Result:5)" where the words are not translated.
        if (!hits.isEmpty()) {
            pageItem->setTitle(QStringLiteral("%1 %2 (%3:%4)")
                                   .arg(getLocalizedString(QStringLiteral("Page")))
                                   .arg(pageNum)
                                   .arg(getLocalizedString(QStringLiteral("Result")))
                                   .arg(hits.size()));
            pageItem->setChildItems(hits);
            pageItems << pageItem;
        }
        total += hits.size();
    }
    doc->setTitle(QStringLiteral("%1 (%2:%3)").arg(job->fileName, getLocalizedString(QStringLiteral("Result"))).arg(total));
    doc->setChildItems(pageItems);
    // Gives the document item its parent. Without it levelOfView would count a page as level 0
    // instead of 1, and the rows would be indented wrongly.
    root->setChildItems({doc});
    // The lambda holds the tree's shared pointer, which keeps it alive until the main thread takes
    // it over. It is queued, so widgets are made there and not on this thread.
    QMetaObject::invokeMethod(
        this, [this, number = job->number, result, root, skipped] { searchComplete(number, result, root, skipped); },
        Qt::QueuedConnection);
}

// Runs on the main thread and takes over a finished tree.
void MVRedactionViewController::searchComplete(quint64 number, bool result, std::shared_ptr<MVRedactionItem> tree,
                                               long skipped)
{
    // Only the newest search counts; an earlier one's tree goes with it.
    if (number != m_searchNumber)
        return;
    // Posting was the worker's last step, so this wait is short; it leaves m_thread free for the
    // next search.
    if (m_thread.joinable())
        m_thread.join();
    m_isSearching = false;
    setSearchingInput(false);
    setSearchButtonTitle(getLocalizedString(QStringLiteral("Search & Redact")));
    m_progressIndicator->hide();
    m_progressIndicator->stopAnimation();
    if (!result)
        return;
    // Has to come before installTree, because the row views ask the delegate whether they are
    // selected as soon as they refresh.
    tree->setDelegate(this);
    std::atomic_store(&m_rootItem, tree);
    installTree();
    m_markButton->setEnabled(canDoMarkRedaction());
    if (skipped > 0) {
        m_skippedLabel->setText(getLocalizedString(QStringLiteral("%ld pages could not be searched."))
                                    .replace(QStringLiteral("%ld"), QString::number(skipped)));
        m_skippedLabel->show();
    } else {
        m_skippedLabel->hide();
    }
    // The label has just been shown or hidden, and the height of the tree depends on it.
    layoutViews();
    setAllPageViewNeedDisplay(true);
}

// Copies the item tree into the model row by row. The pointer goes under Qt::UserRole + 1, the
// role that itemOf reads.
void MVRedactionViewController::addRows(QStandardItem *parent, MVRedactionItem *item)
{
    for (const auto &child : item->childItems()) {
        auto *row = new QStandardItem;
        row->setData(QVariant::fromValue(static_cast<void *>(child.get())), Qt::UserRole + 1);
        // Occurrences are 25 high, pages and the document 27.
        row->setSizeHint(QSize(0, child->style() == MVRedactionItem::StyleText ? 25 : 27));
        row->setEditable(false);
        parent->appendRow(row);
        addRows(row, child.get());
    }
}

void MVRedactionViewController::installTree()
{
    if (!m_model)
        return;
    // Clears before asking for the root, so without a tree the view is left empty.
    m_model->clear();
    const auto root = rootItem();
    if (!root)
        return;
    addRows(m_model->invisibleRootItem(), root.get());
    // Items start out as expanded, so the view has to open all rows to agree with their buttons.
    m_redactionView->expandAll();
    placeVisibleCells();
}

// Makes row widgets just for the rows in sight, so a search with thousands of hits does not make
// thousands of widgets at once. It runs again after scrolling, expanding and resizing, and rows
// that already have a widget keep it.
void MVRedactionViewController::placeVisibleCells()
{
    if (!m_root || !m_redactionView || !m_model || m_model->rowCount() == 0)
        return;
    const int bottom = m_redactionView->viewport()->height();
    // Starts at the topmost row in sight and walks down the rows as shown, whatever their level,
    // until one begins below the viewport.
    for (QModelIndex index = m_redactionView->indexAt(QPoint(1, 1)); index.isValid();
         index = m_redactionView->indexBelow(index)) {
        if (m_redactionView->visualRect(index).top() > bottom)
            break;
        MVRedactionItem *item = itemOf(index);
        if (item && !m_redactionView->indexWidget(index)) {
            // The tree view takes ownership of the widget. The item keeps a guarded pointer, which
            // becomes null when the view deletes it.
            m_redactionView->setIndexWidget(index, item->view());
            item->existingView()->refresh();
        }
    }
}

// True as soon as one page has a hit. Ticks are not looked at; with none set, marking simply adds
// nothing.
bool MVRedactionViewController::canDoMarkRedaction() const
{
    const auto root = rootItem();
    if (!root)
        return false;
    for (const auto &doc : root->childItems())
        for (const auto &page : doc->childItems())
            if (!page->childItems().isEmpty())
                return true;
    return false;
}

void MVRedactionViewController::textDidChange()
{
    m_searchButton->setEnabled(!m_searchTextField->text().isEmpty());
    if (!rootItem())
        return;
    // The rows belong to the text as it was, so they go at once and nothing can be marked from
    // them under a new text.
    std::atomic_store(&m_rootItem, std::shared_ptr<MVRedactionItem>());
    installTree();
    m_markButton->setEnabled(false);
    m_skippedLabel->hide();
    setAllPageViewNeedDisplay(true);
}

void MVRedactionViewController::setAllPageViewNeedDisplay(bool)
{
    const auto document = this->document();
    if (!document || !m_delegate)
        return;
    // Pages count from 1 here. A page for which the delegate has no view is passed over.
    for (long n = 1; n <= document->pageCount(); ++n)
        if (MVPageView *pageView = m_delegate->redactionPageViewAt(this, n))
            pageView->update();
}

MVRedactionItem *MVRedactionViewController::selectedItem() const
{
    if (!m_redactionView)
        return nullptr;
    const QModelIndexList rows = m_redactionView->selectionModel()->selectedRows();
    // The view allows a single selection, so the first row is the only one.
    return rows.isEmpty() ? nullptr : itemOf(rows.first());
}

// Looks through the model depth first for the row that holds the item. A null item, or one that
// has no row, clears the selection.
void MVRedactionViewController::selectItem(MVRedactionItem *item)
{
    std::function<QModelIndex(const QModelIndex &)> find = [&](const QModelIndex &parent) -> QModelIndex {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex index = m_model->index(r, 0, parent);
            if (itemOf(index) == item)
                return index;
            if (QModelIndex inner = find(index); inner.isValid())
                return inner;
        }
        return {};
    };
    const QModelIndex index = item ? find(QModelIndex()) : QModelIndex();
    if (index.isValid())
        m_redactionView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        m_redactionView->selectionModel()->clearSelection();
}

bool MVRedactionViewController::isSelected(MVRedactionItem *item) { return item && item == selectedItem(); }

// Called by the item after it has changed its own state; this brings the tree view in line.
// Opening a row sends the expanded signal, which places widgets for the rows that come into sight.
void MVRedactionViewController::redactionItemExpand(MVRedactionItem *item, bool expand)
{
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex index = m_model->index(r, 0, parent);
            if (itemOf(index) == item) {
                m_redactionView->setExpanded(index, expand);
                return;
            }
            walk(index);
        }
    };
    walk(QModelIndex());
}

void MVRedactionViewController::selectionDidChange()
{
    // Goes through all items, since both the row that lost the selection and the one that gained
    // it need their colour changed. Items without a row view are skipped, so none is made here.
    std::function<void(MVRedactionItem *)> refresh = [&](MVRedactionItem *item) {
        if (item->existingView())
            item->existingView()->refresh();
        for (const auto &child : item->childItems())
            refresh(child.get());
    };
    if (const auto root = rootItem())
        refresh(root.get());
    MVRedactionItem *item = selectedItem();
    const auto document = this->document();
    // The document row has no page to go to and is not reported. A page row reports the point (0,
    // 0), an occurrence the top left corner of its first rectangle, even when it spans several
    // lines.
    if (item && document && m_delegate && item->style() != MVRedactionItem::StyleDocument) {
        QPointF origin;
        if (item->style() == MVRedactionItem::StyleText && !item->textRects().isEmpty())
            if (auto page = document->pageManager()->pageAtIndex(long(item->pageNum() - 1)))
                origin = GXPDFCommon::transformRect_Storage_To_Display(item->textRects().first(), page.get()).topLeft();
        m_delegate->redactionSelectedChangeAtPosition(this, item->pageNum(), origin);
    }
    // Every page: the previously painted occurrence may lie on another one.
    setAllPageViewNeedDisplay(true);
}

// Tints the selected occurrence and leaves every page but its own untouched. The rectangles are
// kept in storage space and converted at each call with the page as it is now.
void MVRedactionViewController::drawRectPageAt(QPainter &painter, qint64 pageNum)
{
    MVRedactionItem *item = selectedItem();
    const auto document = this->document();
    if (!item || item->style() != MVRedactionItem::StyleText || item->pageNum() != pageNum || !document)
        return;
    auto page = document->pageManager()->pageAtIndex(long(pageNum - 1));
    if (!page)
        return;
    QPainterPath path;
    for (const QRectF &rect : item->textRects())
        path.addRect(GXPDFCommon::transformRect_Storage_To_Display(rect, page.get()).adjusted(-2, -2, 2, 2));
    painter.save();
    painter.fillPath(path, QColor::fromRgbF(0.1f / 255.f, 56.f / 255.f, 1.f, 0.5f));
    painter.restore();
}

// Makes one annotation for one occurrence, however many rectangles it has. It returns null if the
// page is gone, the item has no rectangles or no annotation can be made; the caller adds the
// result to the page.
std::shared_ptr<GXPDFPageAnnot> MVRedactionViewController::createRedactAnnot(MVRedactionItem *item)
{
    const auto document = this->document();
    auto page = item && document ? document->pageManager()->pageAtIndex(long(item->pageNum() - 1)) : nullptr;
    if (!page)
        return nullptr;
    QVariantList points;
    for (const QRectF &rect : item->textRects()) {
        const QRectF r = GXPDFCommon::transformRect_Storage_To_Display(rect, page.get());
        // Four corners per rectangle in the order top left, top right, bottom left, bottom right.
        // A rectangle at (10, 20) of 30 by 5 gives (10, 20), (40, 20), (10, 25), (40, 25).
        points << QVariant::fromValue(QList<QPointF>{r.topLeft(), QPointF(r.right(), r.top()),
                                                     QPointF(r.left(), r.bottom()), r.bottomRight()});
    }
    if (points.isEmpty())
        return nullptr;
    auto list = GXPDFPageAnnots::pdfObject(page);
    auto annot = list ? list->createAnnot(GXPDFPageAnnotKindRedaction) : nullptr;
    if (!annot)
        return nullptr;
    // The setters below have to stay between this call and openUndoRedo.
    annot->closeUndoRedo();
    MVDocumentViewController::setRedactAnnotDefaultData(annot);
    annot->setAnnotPoints(points);
    annot->setRect(MVGraphicComm::maxRectWithArrayPoints(points));
    // Keeps the angle below a full turn: 450 becomes 90.
    annot->setRotate(page->rotate() % 360);
    annot->openUndoRedo();
    return annot;
}

// Goes through the tree page by page and collects the marks of a page before adding them together.
void MVRedactionViewController::doMarkCheckedResultsForRedaction()
{
    const auto root = rootItem();
    const auto document = this->document();
    if (root && document) {
        for (const auto &doc : root->childItems())
            for (const auto &pageItem : doc->childItems()) {
                auto page = document->pageManager()->pageAtIndex(long(pageItem->pageNum() - 1));
                auto list = page ? GXPDFPageAnnots::pdfObject(page) : nullptr;
                if (!list)
                    continue;
                GXPDFPageAnnotList marks;
                for (const auto &hit : pageItem->childItems()) {
                    // A disabled hit has been dealt with by an earlier pass, so a second click
                    // does not mark it twice.
                    if (!hit->isChecked() || !hit->isEnabled())
                        continue;
                    if (auto mark = createRedactAnnot(hit.get()))
                        marks.append(mark);
                    hit->setEnabled(false);
                }
                // One undo step per page; a page with nothing ticked makes none.
                if (marks.isEmpty())
                    continue;
                list->addPageAnnots(marks);
                list->updateAnnotsAppearance(marks);
                // Closing the group here separates the pages: ticked hits on three pages make
                // three undo steps.
                if (auto *undo = document->undoManager())
                    undo->closeAutomaticGroup();
            }
    }
    // Reached in every case, also without a tree or document, so the indicator started by
    // clickMarkButton does not keep turning.
    m_progressIndicator->hide();
    m_progressIndicator->stopAnimation();
}

#include "moc_MVRedactionViewController.cpp"
