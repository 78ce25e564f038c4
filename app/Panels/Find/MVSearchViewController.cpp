/*
 * Lists every hit of a text in a document as table rows and highlights the hit of the selected
 * row. The main thread gathers pages and finders into a Job, one worker walks them page by page,
 * and the rows come back through a queued call to searchDone, which fills the table. m_isCancel
 * stops the worker, m_isSearching stays set until searchDone runs, and m_searchAgain asks for one
 * more search after that. The panel is also a delegate of the finders and passes their notices on
 * to its own delegate on the main thread. reloadView has to run when the document changes, since
 * it moves these registrations over.
 */
#include "MVSearchViewController.h"

#include "MVSpinningIndicator.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "Controls/MVCustomSegment.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"

#include "common/GXPDFCommon.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFParagraph.h"
#include "text/GXPDFTextFinder.h"
#include "text/GXPDFTextSelector.h"

#include "controls/ImageNamed.h"
#include "notifications/NotificationCenter.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QThreadPool>
#include <QToolButton>

namespace {

// Height of the option strip when open. The table starts at 70 + 30 = 100 with the strip open and
// at 70 with it closed.
constexpr int kOptionHeight = 30;

// Holds no rows itself: it reads the panel's results at each call, so a change of that list must
// be followed by reload.
class ResultsModel : public QAbstractTableModel {
public:
    explicit ResultsModel(MVSearchViewController *panel) : QAbstractTableModel(panel), m_panel(panel) {}

    int rowCount(const QModelIndex &parent) const override
    {
        // A table has no child rows, so a valid parent has none.
        return parent.isValid() ? 0 : int(m_panel->results().size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || index.row() >= m_panel->results().size())
            return {};
        const MVSearchResultItem &item = m_panel->results().at(index.row());
        // The column "page" shows the number; any other the text.
        return index.column() == 0 ? QVariant(QString::number(item.pageNum())) : QVariant(item.resultValue());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QVariant(getLocalizedString(QStringLiteral("page"))) : QVariant(m_panel->headerTitle());
    }
    void reload()
    {
        // The reset makes the table ask again for rows and header, and drops the selection, which
        // would point into the old list.
        beginResetModel();
        endResetModel();
    }

private:
    // Not owned; the panel is the model's QObject parent.
    MVSearchViewController *m_panel;
};

} // namespace

MVSearchViewController::MVSearchViewController(QObject *parent)
    : MVViewController(QString(), parent), m_searchQueue(std::make_unique<QThreadPool>())
{
    // One worker, jobs in order: the serial queue.
    m_searchQueue->setMaxThreadCount(1);
    m_searchQueue->setObjectName(QStringLiteral("MVSearchViewController.search"));
}

// The order matters: the flag makes the worker leave at its next check, the wait lets it finish
// using the finders and this object, and only then are the delegate lists changed.
MVSearchViewController::~MVSearchViewController()
{
    m_isCancel = true;
    m_searchQueue->waitForDone();
    withdrawDelegates();
}

// Waits for the worker only. The result it posted still sits in the event queue, so the table
// changes once the main thread has processed events.
void MVSearchViewController::waitForIdle() { m_searchQueue->waitForDone(); }

// Undoes what reloadView and search registered. Finders and the manager are held weakly, so those
// already gone are skipped and none is kept alive by the panel.
void MVSearchViewController::withdrawDelegates()
{
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    for (const auto &weak : m_registeredFinders)
        if (auto finder = weak.lock())
            finder->removeDelegate(this);
    m_registeredFinders.clear();
    if (auto manager = m_registeredManager.lock())
        manager->removeDelegate(this);
    m_registeredManager.reset();
}

// Builds the widgets in code; the nib name only becomes the object name. Signals are connected
// later, in viewDidLoad, so the initial states set here trigger no handler.
QWidget *MVSearchViewController::viewFromNib(const QString &nibName)
{
    m_view = new QWidget;
    m_view->setObjectName(nibName);
    m_view->setAutoFillBackground(true);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_view->setPalette(palette);
    m_searchFeild = new QLineEdit(m_view);
    m_searchFeild->setObjectName(QStringLiteral("searchFeild"));
    m_searchFeild->setPlaceholderText(getLocalizedString(QStringLiteral("Search")));
    m_searchFeild->setClearButtonEnabled(true);
    m_progressIndicator = new MVSpinningIndicator(m_view);
    m_caseIngoreButton = new QToolButton(m_view);
    m_caseIngoreButton->setObjectName(QStringLiteral("caseIngoreButton"));
    m_caseIngoreButton->setText(getLocalizedString(QStringLiteral("Options")));
    m_caseIngoreButton->setCheckable(true);
    // The option strip starts open; viewDidLoad applies this state.
    m_caseIngoreButton->setChecked(true);
    m_segmentControl = new MVCustomSegment(m_view);
    m_segmentControl->setObjectName(QStringLiteral("segmentControl"));
    m_caseInContrainerView = new QWidget(m_view);
    m_caseInContrainerView->setObjectName(QStringLiteral("caseInContrainerView"));
    m_checkBox = new QCheckBox(getLocalizedString(QStringLiteral("Match Case")), m_caseInContrainerView);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->move(10, 5);
    m_searchResultsTable = new QTableView(m_view);
    m_searchResultsTable->setObjectName(QStringLiteral("searchResultsTable"));
    m_model = new ResultsModel(this);
    m_searchResultsTable->setModel(m_model);
    m_searchResultsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_searchResultsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_searchResultsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_searchResultsTable->verticalHeader()->hide();
    m_searchResultsTable->horizontalHeader()->setStretchLastSection(true);
    // Needs the model in place, since a header without columns has nothing to size. The page
    // column gets 50 and the text column stretches over the rest.
    m_searchResultsTable->setColumnWidth(0, 50);
    m_view->installEventFilter(this);
    m_searchFeild->installEventFilter(this);
    return m_view;
}

void MVSearchViewController::viewDidLoad()
{
    // Segment 0 steps up and segment 1 down; changeDirection and updateSegmentStatus rely on this
    // order.
    m_segmentControl->setSegmentCount(2);
    m_segmentControl->setTrackingMode(cocoa::SegmentedControl::Momentary);
    m_segmentControl->setImageForSegment(cocoa::imageNamed(QStringLiteral("search_upon_on")), 0);
    m_segmentControl->setAlternateImageForSegment(cocoa::imageNamed(QStringLiteral("search_upon_down")), 0);
    m_segmentControl->setDisabledImageForSegment(cocoa::imageNamed(QStringLiteral("search_upon_dis")), 0);
    m_segmentControl->setImageForSegment(cocoa::imageNamed(QStringLiteral("search_under_on")), 1);
    m_segmentControl->setAlternateImageForSegment(cocoa::imageNamed(QStringLiteral("search_under_down")), 1);
    m_segmentControl->setDisabledImageForSegment(cocoa::imageNamed(QStringLiteral("search_under_dis")), 1);
    m_progressIndicator->hide();
    connect(m_searchFeild, &QLineEdit::returnPressed, this, [this] { search_(); });
    connect(m_checkBox, &QCheckBox::toggled, this, [this] { toggleIgnoreCase(); });
    connect(m_caseIngoreButton, &QToolButton::toggled, this, [this] { expandIgnoreCase(); });
    connect(m_segmentControl, &cocoa::SegmentedControl::action, this, [this] { changeDirection(); });
    // The selection model belongs to the model set in viewFromNib. Setting another model on the
    // table would replace it and lose this connection.
    connect(m_searchResultsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    // The button was checked before its signal was connected, so the first layout has to be asked
    // for here.
    updateFramesOfCustome();
}

bool MVSearchViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is not consumed; it goes on to the base class below.
    if (watched == m_view && event->type() == QEvent::Resize)
        layoutView();
    // Escape in the field stops a running search; what it found so far is
    // not shown.
    if (watched == m_searchFeild && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_isSearching) {
        m_isCancel = true;
        // Drops a search waiting behind this one as well, which searchDone would otherwise start.
        m_searchAgain = false;
        setResults({});
        return true;
    }
    return MVViewController::eventFilter(watched, event);
}

// Places everything from the view's size and the strip's current height. In a view 300 wide and
// 400 high with the strip open, the field is 260 wide and the table starts at 100 and is 300 high.
// The max calls keep sizes from going negative in a tiny view.
void MVSearchViewController::layoutView()
{
    const int w = m_view->width();
    m_searchFeild->setGeometry(8, 8, std::max(0, w - 40), 26);
    m_progressIndicator->setGeometry(w - 28, 13, 16, 16);
    m_caseIngoreButton->setGeometry(8, 40, 80, 24);
    m_segmentControl->setGeometry(w - 64, 40, 56, 24);
    const int option = m_caseInContrainerView->height();
    m_caseInContrainerView->setGeometry(0, 70, w, option);
    m_searchResultsTable->setGeometry(0, 70 + option, w, std::max(0, m_view->height() - 70 - option));
}

void MVSearchViewController::updateFramesOfCustome()
{
    const bool on = m_caseIngoreButton->isChecked();
    // Must come before layoutView, which reads the strip's height back to place the table.
    m_caseInContrainerView->resize(m_caseInContrainerView->width(), on ? kOptionHeight : 0);
    m_caseInContrainerView->setVisible(on);
    layoutView();
}

void MVSearchViewController::expandIgnoreCase() { updateFramesOfCustome(); }

void MVSearchViewController::reloadView()
{
    view();
    // Leaves the previous document's manager and finders first, so reloading the same document
    // does not register the panel twice. Finders are joined later, by search.
    withdrawDelegates();
    const auto document = this->document();
    m_hasDocument = document != nullptr;
    if (document) {
        if (auto manager = document->pageManager()) {
            manager->addDelegate(this);
            m_registeredManager = manager;
        }
        cocoa::NotificationCenter::defaultCenter().addObserver(
            this, GXPDFParagraphDidChangeNotification, [this](const cocoa::Notification &) { documentChanged(); });
    }
    MVViewController::reloadView();
}

// The flag is set only during a search, because onMain also drops notices while it is set and only
// the next search clears it.
void MVSearchViewController::documentChanged()
{
    // The worker's pages are no longer the document's: it stops.
    if (m_isSearching)
        m_isCancel = true;
}

// Title of the text column, empty until a search has completed.
QString MVSearchViewController::headerTitle() const { return m_header; }

void MVSearchViewController::setResults(const QList<MVSearchResultItem> &results)
{
    m_results = results;
    static_cast<ResultsModel *>(m_model)->reload();
}

// Searching.

void MVSearchViewController::search_()
{
    // A search asked for while one runs (another text, the field emptied)
    // stops that one within a page; this one follows when it has stopped.
    if (m_isSearching) {
        m_isCancel = true;
        // A flag, not a count: three requests during one run lead to a single further search, with
        // the text then in the field.
        m_searchAgain = true;
        return;
    }
    const QString text = m_searchFeild->text();
    if (text.isEmpty()) {
        // An emptied field ends the find on each page and clears the table. No job is using the
        // finders at this point, as m_isSearching is off.
        const auto document = this->document();
        if (document)
            for (const auto &page : document->pageManager()->pages())
                if (const auto finder = page ? page->textFinder() : nullptr) {
                    finder->findEnd();
                    finder->updateFindShow();
                }
        setResults({});
    } else {
        search();
    }
    GXPDFHeapLog::info(17, QStringLiteral("Perform Search"), text);
}

// Runs the same text again with the new setting, which search reads from the check box. With an
// empty field there is nothing to repeat.
void MVSearchViewController::toggleIgnoreCase()
{
    if (!m_searchFeild->text().isEmpty())
        search_();
}

void MVSearchViewController::search()
{
    const auto document = this->document();
    if (!document || m_isSearching)
        return;
    // Clearing the flag cannot revive an older job, because m_isSearching blocks this point until
    // that job's searchDone has run.
    m_isCancel = false;
    m_isSearching = true;
    m_progressIndicator->show();
    m_progressIndicator->startAnimation();
    Job job;
    job.number = ++m_searchNumber;
    const QString text = m_searchFeild->text();
    // Copies the characters, so the job does not share a buffer with the field's text.
    job.text = QString(text.constData(), text.size());
    job.matchCase = m_checkBox->isChecked();
    // Pages and their finders are taken here, and the panel joins each
    // finder here: the worker never touches a delegate list.
    job.pages = document->pageManager()->pages();
    for (const auto &page : job.pages) {
        auto finder = page ? page->textFinder() : nullptr;
        // A finder met in an earlier search already has the panel as delegate, so it is neither
        // joined nor remembered twice.
        if (finder && !finder->delegateHasExist(this)) {
            finder->addDelegate(this);
            m_registeredFinders.push_back(finder);
        }
        // Added even when null, so that finders[i] still belongs to pages[i] in the worker.
        job.finders << finder;
        // The result is not needed here. Calling it now means that whatever a first call sets up
        // is done on the main thread, before the worker asks for the selector.
        if (page)
            page->textSelector();
    }
    m_searchQueue->start([this, job = std::move(job)]() mutable { findWithTextFieldIsIgnoreCase(std::move(job)); });
}

// Runs on the worker. It works on its own Job, reads m_isCancel and leaves widgets and the result
// list to searchDone. Pages are taken in order, so the rows come out sorted by page.
void MVSearchViewController::findWithTextFieldIsIgnoreCase(Job job)
{
    QList<MVSearchResultItem> results;
    bool logged = false;
    bool cancelled = false;
    for (qsizetype i = 0; i < job.pages.size() && !cancelled; ++i) {
        const auto &page = job.pages[i];
        const auto &finder = job.finders[i];
        if (m_isCancel) {
            cancelled = true;
            break;
        }
        if (!page || !finder)
            continue;
        if (!finder->findStartMatchCaseMatchWholeWordStartIndex(job.text, job.matchCase, false, 0)) {
            // One unreadable page finds nothing; the others are still searched.
            if (!logged)
                qWarning().noquote() << QStringLiteral("pdf page search %1 failed").arg(job.text);
            // One warning for each search, however many pages fail.
            logged = true;
            continue;
        }
        const auto selector = page->textSelector();
        // The assignment keeps the reason for leaving the loop: true when cancelled, false when
        // the page has no more hits. The flag is read before each hit, so a page with many hits
        // can be left midway.
        while (!(cancelled = m_isCancel) && finder->findNext()) {
            // Storage space: no page geometry is read off the main thread.
            for (long r = 0; r < finder->countRects(); ++r) {
                // Each rectangle makes a row, so a hit made of two rectangles gives two rows and
                // adds two to the count in the header.
                MVSearchResultItem item;
                item.setPageNum(i + 1);
                item.setResultRect(finder->storageRectAtIndex(r));
                item.setResultValue(selector ? selector->boundedText(item.resultRect()) : QString());
                results << item;
            }
        }
        finder->updateFindShow();
    }
    // The pages and finders are captured though the body does not use them: this holds them until
    // the call has run, so the worker does not drop the last reference to one.
    QMetaObject::invokeMethod(
        this,
        [this, number = job.number, cancelled, results = std::move(results), pages = std::move(job.pages),
         finders = std::move(job.finders)] { searchDone(number, cancelled, results); },
        Qt::QueuedConnection);
}

void MVSearchViewController::searchDone(quint64 number, bool cancelled, const QList<MVSearchResultItem> &results)
{
    // Only the latest search counts: when m_searchNumber is 3, a result numbered 2 is dropped.
    if (number != m_searchNumber)
        return;
    m_isSearching = false;
    m_progressIndicator->stopAnimation();
    m_progressIndicator->hide();
    // Comes before the test for cancelled, since the run that made way for a new search is itself
    // a cancelled one. The flag is cleared first, or the new search would be repeated too.
    if (m_searchAgain) {
        m_searchAgain = false;
        search_();
        return;
    }
    // A partial list is discarded and the table stays as it is.
    if (cancelled)
        return;
    // The localized text carries a printf-style placeholder, replaced here as text. The header is
    // set before setResults, whose reset makes the table read it again.
    m_header = getLocalizedString(QStringLiteral("%ld found")).replace(QStringLiteral("%ld"), QString::number(results.size()));
    setResults(results);
    // No row is selected after the reset, so both directions are on. With no results a click does
    // nothing, as changeDirection returns at once.
    m_segmentControl->setEnabledForSegment(true, 0);
    m_segmentControl->setEnabledForSegment(true, 1);
    m_segmentControl->update();
}

// Rows.

void MVSearchViewController::tableViewSelectionDidChange()
{
    const QModelIndexList rows = m_searchResultsTable->selectionModel()->selectedRows();
    // Also reached when changeDirection clears the selection before selecting the next row.
    if (rows.isEmpty()) {
        qWarning().noquote() << QStringLiteral("error index");
        return;
    }
    const qsizetype row = rows.first().row();
    const auto document = this->document();
    if (!document || row < 0 || row >= m_results.size())
        return;
    const MVSearchResultItem &item = m_results.at(row);
    // A row whose page is gone highlights nothing.
    const auto page = document->pageManager()->pageAtIndex(long(item.pageNum() - 1));
    const auto finder = page ? page->textFinder() : nullptr;
    if (!finder)
        return;
    // The row keeps storage space, as the worker must not read page geometry; the conversion is
    // done here, on the main thread.
    finder->highlightRect(GXPDFCommon::transformRect_Storage_To_Display(item.resultRect(), page.get()));
}

// Moves the selection one row without wrapping. With five rows, down on row 4 stays at 4 and up on
// row 0 stays at 0.
void MVSearchViewController::changeDirection()
{
    const qsizetype n = m_results.size();
    if (n == 0)
        return;
    const QModelIndexList rows = m_searchResultsTable->selectionModel()->selectedRows();
    const qsizetype r = rows.isEmpty() ? -1 : rows.first().row();
    qsizetype next = r;
    if (m_segmentControl->selectedSegment() == 1)
        next = r == n - 1 ? r : r + 1;
    else
        next = r == 0 ? r : r - 1;
    // With nothing selected r is -1: down gives 0, up gives -2, which is raised to 0. Either way
    // the first row is chosen.
    next = std::max<qsizetype>(next, 0);
    // Clearing first makes the selection change even when the row stays the same, so at either end
    // the hit is highlighted again.
    m_searchResultsTable->selectionModel()->clearSelection();
    m_searchResultsTable->selectRow(int(next));
    updateSegmentStatus();
}

// With five rows, row 4 turns the down segment off, row 0 turns the up segment off, and rows 1 to
// 3 leave both on.
void MVSearchViewController::updateSegmentStatus()
{
    const QModelIndexList rows = m_searchResultsTable->selectionModel()->selectedRows();
    const qsizetype r = rows.isEmpty() ? -1 : rows.first().row(), n = m_results.size();
    if (r == n - 1) {
        m_segmentControl->setEnabledForSegment(true, 0);
        m_segmentControl->setEnabledForSegment(false, 1);
    } else {
        m_segmentControl->setEnabledForSegment(r != 0, 0);
        m_segmentControl->setEnabledForSegment(true, 1);
    }
    m_segmentControl->update();
}

// Finder notices: on the worker during a search, handed to the main thread.

void MVSearchViewController::onMain(GXPDFTextFinder *finder, std::function<void(qint64)> call)
{
    // Tested on the calling thread and once more on delivery, because a cancel can arrive while
    // the notice is queued.
    if (m_isCancel || !finder)
        return;
    // Held weakly, so a waiting notice does not keep a page alive; if the page is gone by then,
    // the notice is dropped.
    std::weak_ptr<GXPDFPage> page = finder->pdfPage();
    QMetaObject::invokeMethod(
        this,
        [this, page, call = std::move(call)] {
            // The delegate is tested here, so the handlers below use it without a test of their
            // own. They get a zero-based index: page number 3 arrives as 2.
            const auto held = page.lock();
            if (held && !m_isCancel && m_delegate)
                call(held->pageNum() - 1);
        },
        Qt::QueuedConnection);
}

// The delegate is told only that a search begins, so the page index is ignored.
void MVSearchViewController::pdfTextFinderStartTextFind(GXPDFTextFinder *finder, QString)
{
    onMain(finder, [this](qint64) { m_delegate->searchWillExecute(this); });
}

// The rectangles are not passed on; the delegate learns which page to update.
void MVSearchViewController::pdfTextFinderUpdateFind(GXPDFTextFinder *finder, QList<QRectF>)
{
    onMain(finder, [this](qint64 index) { m_delegate->searchUpdateDisplayPageIndex(this, index); });
}

// The end of a find changes what the page shows too, so it sends the same message as an update.
void MVSearchViewController::pdfTextFinderEndTextFind(GXPDFTextFinder *finder)
{
    onMain(finder, [this](qint64 index) { m_delegate->searchUpdateDisplayPageIndex(this, index); });
}

void MVSearchViewController::pdfTextFinderHighlightRect(GXPDFTextFinder *finder, QRectF rect)
{
    // The rectangle is captured by value, since the call runs after this method has returned.
    onMain(finder,
           [this, rect](qint64 index) { m_delegate->searchSelectedChangePageIndexHighlightRect(this, index, rect); });
}

#include "moc_MVSearchViewController.cpp"
