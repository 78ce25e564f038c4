/*
 * Turns document changes and grid gestures into work on thumbnail cells. A picture takes two
 * stages: queueRequests puts an operation on the main queue, and when that runs,
 * updateThumbnailCellImage checks the cell again and submits a render job for it. Both stages
 * count as pending in refreshOperationHasExisted, which keeps a cell from being requested twice.
 * Edits to a page's content gather in m_changedPages behind a timer, while rotation, cropping and
 * decoration changes go straight to updateThumbnailCellsDisplay. Delete and move gestures act on
 * the page manager, and the grid follows removals and insertions through its callbacks.
 */
#include "MVThumbnailViewController.h"

#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "DocumentView/PageList/MVPageRenderQueue.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "MVThumbnailMatrix.h"
#include "MVThumbnailView.h"
#include "MVThumbnailViewCell.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "render/GXPDFContentRender.h"

#include <QMenu>
#include <QMouseEvent>
#include "document/GXPDFDocSecurity.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"

#include "operations/OperationQueue.h"
#include "undo/UndoManager.h"

#include <QDebug>
#include <QFileInfo>
#include <QTimer>

#include <cmath>
#include <limits>
#include <utility>

namespace {
constexpr int kChangedPagesDelayMs = 250;
}

// The timer is single shot: the first change starts it, and changes that arrive while it runs
// share its one refresh.
MVThumbnailViewController::MVThumbnailViewController(QObject *parent) : MVViewController(QString(), parent)
{
    m_changedTimer.setSingleShot(true);
    m_changedTimer.setInterval(kChangedPagesDelayMs);
    QObject::connect(&m_changedTimer, &QTimer::timeout, this, [this] { refreshChangedPages(); });
}

// Queued operations hold a bare pointer to this controller, as do the objects it registered with
// and the view, so each of them is told to let go here. The view may already have been destroyed
// by its parent, in which case the QPointer is null.
MVThumbnailViewController::~MVThumbnailViewController()
{
    cocoa::OperationQueue::mainQueue()->cancelOperationsWithTarget(this);
    unregister();
    if (m_thumbnailView)
        m_thumbnailView->setDelegate(nullptr);
}

QWidget *MVThumbnailViewController::viewFromNib(const QString &nibName)
{
    auto *view = new MVThumbnailView;
    view->setObjectName(nibName);
    view->setDelegate(this);
    m_thumbnailView = view;
    return view;
}

// view() has to come first, because m_thumbnailView is set only when viewFromNib runs.
MVThumbnailView *MVThumbnailViewController::thumbnailView()
{
    view();
    return m_thumbnailView;
}

void MVThumbnailViewController::setRenderQueue(MVPageRenderQueue *queue) { m_renderQueue = queue; }

// A queue that was handed in wins for as long as it exists. Once it is destroyed the QPointer
// reads null, and the panel falls back on its own queue, built on first need.
MVPageRenderQueue *MVThumbnailViewController::renderQueue()
{
    if (m_renderQueue)
        return m_renderQueue;
    if (!m_ownQueue)
        m_ownQueue = std::make_unique<MVPageRenderQueue>();
    return m_ownQueue.get();
}

void MVThumbnailViewController::cancelAllRequests()
{
    // The queued requests go first, so that none is left to submit a fresh render after the cells'
    // jobs have been cancelled.
    cocoa::OperationQueue::mainQueue()->cancelOperationsWithTarget(this);
    if (!m_thumbnailView)
        return;
    // Chosen by hand and not through renderQueue(), which would build a queue merely to cancel
    // nothing on it.
    MVPageRenderQueue *queue = m_renderQueue ? m_renderQueue.data() : m_ownQueue.get();
    if (!queue)
        return;
    for (MVThumbnailViewCell *cell : m_thumbnailView->thumbnailCells())
        queue->cancel(cell);
}

std::shared_ptr<GXPDFPageManager> MVThumbnailViewController::pageManager()
{
    auto doc = document();
    return doc ? doc->pageManager() : nullptr;
}

// The references are weak, so objects that died with their document are skipped. The list is
// emptied afterwards, which makes a second call do nothing.
void MVThumbnailViewController::unregister()
{
    for (const auto &weak : std::as_const(m_registered))
        if (auto object = weak.lock())
            object->removeDelegate(this);
    m_registered.clear();
}

void MVThumbnailViewController::reloadView()
{
    auto doc = document();
    if (doc) {
        // Registrations are dropped only when the document has changed. This has to happen before
        // the calls to take below, which fill the same list again.
        if (m_registeredDocument.lock() != doc)
            unregister();
        m_registeredDocument = doc;
        // Skips a null object, so a document that lacks one of the managers needs no special case,
        // and remembers the rest weakly so the panel doesn't keep them alive.
        const auto take = [this](const std::shared_ptr<GXPDFObject> &object) {
            if (!object)
                return;
            object->addDelegate(this);
            m_registered.append(object);
        };
        take(doc->pageManager());
        take(doc->watermarkManagerNotInit());
        take(doc->backgroundManagerNotInit());
        take(doc->headerFooterManagerNotInit());
        take(doc->batesNumberManagerNotInit());
        if (auto manager = doc->pageManager())
            for (const auto &page : manager->pages())
                take(page);
    }
    // thumbnailView() builds the view when there is none yet, so a reload also works before the
    // panel was first shown.
    thumbnailView()->reloadPageImages();
    MVViewController::reloadView();
}

void MVThumbnailViewController::scrollToVisible(qint64 index)
{
    if (thumbnailView())
        m_thumbnailView->scrollToVisible(index);
}

void MVThumbnailViewController::undo()
{
    if (auto doc = document())
        doc->undoManager()->undo();
}

void MVThumbnailViewController::redo()
{
    if (auto doc = document())
        doc->undoManager()->redo();
}

// ---- requests ----

bool MVThumbnailViewController::refreshOperationHasExisted(const MVThumbnailViewCell *cell) const
{
    // A request is recognised by its first argument, the cell pointer that queueRequests stores
    // there. Changing that argument list would break this test and the cancelling in
    // pdfPageManagerRemovePagesPageIndexes.
    for (const auto &operation : cocoa::OperationQueue::mainQueue()->operations()) {
        const auto *invocation = dynamic_cast<const cocoa::InvocationOperation *>(operation.get());
        if (invocation && !invocation->arguments().isEmpty()
            && invocation->arguments().first().value<QObject *>() == cell)
            return true;
    }
    // A render on its way is pending too, until its picture arrives or is dropped.
    MVPageRenderQueue *queue = m_renderQueue ? m_renderQueue.data() : m_ownQueue.get();
    return queue && queue->hasJob(const_cast<MVThumbnailViewCell *>(cell));
}

// The fuller the main queue, the higher the priority of new requests: 0 operations give -8, 1
// gives -4, 2 gives 0 and 3 gives 4. Anything above 3 gets VeryHigh, which keeps the formula from
// growing past the scale.
int MVThumbnailViewController::operationPriority()
{
    const qsizetype n = cocoa::OperationQueue::mainQueue()->operationCount();
    return n > 3 ? int(cocoa::Operation::VeryHigh) : int(4 * n - 8);
}

void MVThumbnailViewController::queueRequests(const QList<MVThumbnailViewCell *> &cells)
{
    // Read once, before anything is added, so the whole batch shares one priority and doesn't
    // raise it by its own length.
    const int priority = operationPriority();
    std::vector<std::shared_ptr<cocoa::Operation>> batch;
    for (MVThumbnailViewCell *cell : cells) {
        // The cell may be deleted before the operation runs. The guarded pointer then reads null
        // and the request does nothing, while the plain pointer in the arguments serves to
        // identify the request.
        QPointer<MVThumbnailViewCell> guarded(cell);
        auto operation = std::make_shared<cocoa::InvocationOperation>(
            this, kUpdateSelector, QVariantList{QVariant::fromValue<QObject *>(cell)}, [this, guarded] {
                if (guarded)
                    updateThumbnailCellImage(guarded);
            });
        operation->setQueuePriority(priority);
        batch.push_back(std::move(operation));
    }
    // Passing false returns at once; the requests run later from the main queue.
    if (!batch.empty())
        cocoa::OperationQueue::mainQueue()->addOperationsWaitUntilFinished(batch, false);
}

void MVThumbnailViewController::visibleThumbnailCellDidChangeVisibleCells(MVThumbnailView *,
                                                                          const QList<MVThumbnailViewCell *> &cells)
{
    QList<MVThumbnailViewCell *> wanted;
    // A cell that already has its picture is left alone, so scrolling back and forth asks only for
    // what is missing. The blank drop placeholder stands for no page and is never requested here.
    for (MVThumbnailViewCell *cell : cells)
        if (cell->pageImage().isNull() && !cell->isBlank() && !refreshOperationHasExisted(cell))
            wanted.append(cell);
    queueRequests(wanted);
}

// Runs some time after the request was queued, so the cell's place, its visibility and its page
// are all looked up afresh and nothing is taken from the moment of the request.
void MVThumbnailViewController::updateThumbnailCellImage(MVThumbnailViewCell *cell)
{
    if (!m_thumbnailView || !cell)
        return;
    const qint64 index = m_thumbnailView->indexOfThumbnailCell(cell);
    if (index < 0 || index >= qint64(m_thumbnailView->customdocumentView()->subviews().size()))
        return;
    // A cell that has scrolled away gives up its picture instead of getting a new one. Its null
    // image is also what makes visibleThumbnailCellDidChangeVisibleCells request it again when it
    // comes back into sight.
    if (!m_thumbnailView->visibleThumbnailCells().contains(cell)) {
        cell->setPageImage(QImage());
        return;
    }
    auto doc = document();
    auto manager = doc ? doc->pageManager() : nullptr;
    const std::shared_ptr<GXPDFPage> page = manager ? manager->pageAtIndex(long(index)) : nullptr;
    if (!page)
        return;
    const QSizeF frame = cell->frame().size();
    if (frame.width() < 4 || frame.height() < 4) {
        qWarning("thumbnail cell of %gx%g points is too small to draw", frame.width(), frame.height());
        return;
    }
    // The preview's geometry: the crop box turned by the rotation, fitted
    // into the cell, sides rounded; then the screen's pixels per point.
    const QRectF crop = page->cropBox();
    double w = crop.width(), h = crop.height();
    // The crop box is stored unturned, so a quarter turn either way exchanges the sides, while 0
    // and 180 leave them as they are.
    if (page->rotate() % 180 != 0)
        std::swap(w, h);
    // An empty crop box would otherwise divide by zero in the scale below.
    if (w <= 0 || h <= 0)
        return;
    // The smaller ratio wins so that both sides fit. A crop box of 612 by 792 in a cell of 104 by
    // 168 gives min(0.170, 0.212), hence 104 by 135 points, and 208 by 270 pixels on a screen with
    // ratio 2. Turned by 90 degrees the same page gives 104 by 80 points.
    const double e = std::min(frame.width() / w, frame.height() / h);
    const QSizeF size(std::round(w * e), std::round(h * e));
    const double ratio = std::max(1.0, cell->devicePixelRatioF());
    MVPageRenderQueue::Request request;
    // The request takes its own reference to the page object, because the render goes on after
    // this method has returned.
    request.page = nsVellum::Ref<nsVellum::IPDFDocPage>::retain(page->pdfPageObject());
    request.contentKind = nsVellum::IPDFRender::ContentAll;
    request.pixelSize = QSize(int(std::round(size.width() * ratio)), int(std::round(size.height() * ratio)));
    // The matrix is built for the pixel rectangle and must agree with pixelSize, whereas rect and
    // frameSize below stay in points.
    request.matrix = page->displayMatrixRotate(QRectF(QPointF(0, 0), QSizeF(request.pixelSize)), 0);
    request.rect = QRectF(QPointF(0, 0), size);
    request.frameSize = frame;
    if (!request.page || request.pixelSize.isEmpty())
        return;
    MVPageRenderQueue *queue = renderQueue();
    // Set before submitting, so the cell already knows the queue that holds its job.
    cell->setRenderQueue(queue);
    queue->submit(cell, std::move(request));
}

// Unlike the request for cells in sight, this one also takes cells that have a picture, since that
// picture is now out of date. Cells out of sight are queued too: when their request runs, the old
// picture is dropped.
void MVThumbnailViewController::updateThumbnailCellsDisplay(const QList<std::shared_ptr<GXPDFPage>> &pages)
{
    auto manager = pageManager();
    if (!manager || !m_thumbnailView)
        return;
    QList<MVThumbnailViewCell *> cells;
    MVPageRenderQueue *queue = m_renderQueue ? m_renderQueue.data() : m_ownQueue.get();
    for (const auto &page : pages) {
        MVThumbnailViewCell *cell = m_thumbnailView->thumbnailCellAtIndex(manager->indexOfPage(page));
        if (!cell || cells.contains(cell))
            continue;
        // A render of the former page is superseded, so a changed page never
        // keeps its old picture.
        if (queue && queue->hasJob(cell))
            queue->cancel(cell);
        // With the render cancelled above, what can still be pending is a request that hasn't run.
        // It reads the page only when it does, so it will draw the new state and no second one is
        // needed.
        if (!refreshOperationHasExisted(cell))
            cells.append(cell);
    }
    queueRequests(cells);
}

// Indexes outside the document are passed over, so a list that still names removed pages does no
// harm to the rest.
void MVThumbnailViewController::refreshIndexes(const QList<long> &indexes)
{
    auto manager = pageManager();
    if (!manager)
        return;
    QList<std::shared_ptr<GXPDFPage>> pages;
    const long count = manager->count();
    for (long index : indexes)
        if (index >= 0 && index < count)
            if (auto page = manager->pageAtIndex(index))
                pages.append(page);
    updateThumbnailCellsDisplay(pages);
}

// ---- the view's delegate ----

qint64 MVThumbnailViewController::numOfPageImages(MVThumbnailView *)
{
    auto doc = document();
    return doc ? doc->pageCount() : 0;
}

// Asks the page for its preview directly, without the request and render queues. When the grid has
// no cell at the index, the standard cell size of 104 by 168 is used.
QImage MVThumbnailViewController::pageImageAtIndexIndex(MVThumbnailView *, qint64 index)
{
    auto manager = pageManager();
    auto page = manager ? manager->pageAtIndex(long(index)) : nullptr;
    if (!page)
        return QImage();
    const MVThumbnailViewCell *cell = m_thumbnailView ? m_thumbnailView->thumbnailCellAtIndex(index) : nullptr;
    const QSizeF size = cell ? cell->frame().size() : QSizeF(MVThumbnailViewCell::kWidth, MVThumbnailViewCell::kHeight);
    return page->previewImage(QSizeF(std::round(size.width()), std::round(size.height())));
}

void MVThumbnailViewController::pointedIndexDidChangePointedIndex(MVThumbnailView *, qint64 index)
{
    if (m_delegate)
        m_delegate->thumbnailSelectedChangeSelectedIndex(this, index);
}

void MVThumbnailViewController::rightMouseDownSelectedIndexEvent(MVThumbnailView *, const QList<qint64> &,
                                                                 QMouseEvent *event)
{
    QMenu *menu = MVRightMenu::thumbnailsMenu();
    // Last, so the document's permissions have the last word.
    MVRightMenu::updateThumbnailsMenu();
    // popup returns at once, so the mouse event is finished while the menu is still open.
    if (menu && event)
        menu->popup(event->globalPosition().toPoint());
}

void MVThumbnailViewController::deleteDidEndSelectedIndex(MVThumbnailView *, const QList<qint64> &selected)
{
    auto manager = pageManager();
    if (!manager)
        return;
    // Indexes are turned into pages before anything is deleted, because they shift as pages go.
    // The cells are not touched here; they leave in pdfPageManagerRemovePagesPageIndexes.
    GXPDFPageManager::PageList pages;
    for (qint64 index : selected)
        if (auto page = manager->pageAtIndex(long(index)))
            pages.append(page);
    // A document keeps one page at least.
    if (pages.isEmpty() || pages.size() >= manager->count())
        return;
    manager->deletePagesProgress(pages, nullptr);
}

void MVThumbnailViewController::dragDidEndSelectedIndexPosition(MVThumbnailView *, const QList<qint64> &selected,
                                                                qint64 position)
{
    auto manager = pageManager();
    if (!manager)
        return;
    GXPDFPageManager::PageList pages;
    for (qint64 index : selected)
        if (auto page = manager->pageAtIndex(long(index)))
            pages.append(page);
    // The selection can come in any order. Sorting hands the pages over in document order, so a
    // selection of 4 and 1 moves as 1, 4.
    std::sort(pages.begin(), pages.end(),
              [&](const auto &a, const auto &b) { return manager->indexOfPage(a) < manager->indexOfPage(b); });
    if (pages.isEmpty() || !manager->movePagesPosProgress(pages, long(position), nullptr))
        return;
    // The moved pages stay selected at their new places.
    QList<qint64> moved;
    // The page pointers survive the move but their indexes don't, so each one is looked up again.
    for (const auto &page : pages)
        moved.append(manager->indexOfPage(page));
    std::sort(moved.begin(), moved.end());
    if (m_thumbnailView)
        m_thumbnailView->customdocumentView()->setSelectedIndexes(moved);
}

// Builds a path that doesn't exist yet. For a document named a.b.pdf the first choice is
// a.bdragged.pdf, since completeBaseName cuts only the last suffix, and then a.bdragged_(1).pdf,
// a.bdragged_(2).pdf and so on until a free name is found.
QString MVThumbnailViewController::outPutFileName(const QString &folder)
{
    auto doc = document();
    QString base;
    if (doc && !doc->filePath().isEmpty()) {
        base = QFileInfo(doc->filePath()).completeBaseName();
    } else {
        // Not saved yet: the window's title names it.
        QString title = m_thumbnailView ? m_thumbnailView->window()->windowTitle() : QString();
        // Qt uses [*] in a window title as the place of its modified marker, and windowTitle
        // returns it as written. It goes before the suffix test, which would miss .pdf in
        // "Report.pdf[*]".
        title.remove(QStringLiteral("[*]"));
        title = title.trimmed();
        if (title.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            title.chop(4);
        base = title.isEmpty() ? QStringLiteral("Untitled") : title;
    }
    base += QStringLiteral("dragged");
    QString path = QStringLiteral("%1/%2.pdf").arg(folder, base);
    for (long n = 1; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1/%2_(%3).pdf").arg(folder, base).arg(n);
    return path;
}

// Returns the path of the written file, or a null string when there was nothing to extract or the
// extraction failed.
QString MVThumbnailViewController::dragOutsideApplicationDidEndSelectedIndexOutputDir(MVThumbnailView *,
                                                                                      const QList<qint64> &selected,
                                                                                      const QString &folder)
{
    auto manager = pageManager();
    if (!manager || folder.isEmpty())
        return QString();
    GXPDFPageManager::PageList pages;
    for (qint64 index : selected)
        if (auto page = manager->pageAtIndex(long(index)))
            pages.append(page);
    if (pages.isEmpty())
        return QString();
    const QString path = outPutFileName(folder);
    if (!manager->extractPagesFileNameProgress(pages, path, nullptr)) {
        // After the drag's own loop has ended.
        QTimer::singleShot(0, [] {
            MVMessageBox::showMessageBoxOkMessage(
                getLocalizedString(QStringLiteral("Extract Pages")),
                getLocalizedString(QStringLiteral("This document does not permit extracting pages.")));
        });
        return QString();
    }
    return path;
}

// ---- model callbacks ----

void MVThumbnailViewController::pdfPageUpdateDisplay(GXPDFPage *page, std::nullptr_t)
{
    auto manager = pageManager();
    // The callback brings a bare pointer, while the pending list needs a shared owner to take a
    // weak reference from. A page the manager can't supply is ignored.
    auto shared = manager ? manager->pageAtIndex(manager->indexOfPage(page)) : nullptr;
    if (!shared)
        return;
    // One entry per page is enough, however many changes it reports before the timer fires.
    for (const auto &pending : m_changedPages)
        if (pending.lock() == shared)
            return;
    m_changedPages.append(shared);
    // Not restarted by later changes: steady typing still shows within the delay.
    if (!m_changedTimer.isActive())
        m_changedTimer.start();
}

void MVThumbnailViewController::refreshChangedPages()
{
    QList<std::shared_ptr<GXPDFPage>> pages;
    // The list is emptied before any page is handled, so a change reported during the refresh
    // starts a new round. Pages that were destroyed while waiting fail to lock and drop out.
    for (const auto &pending : std::exchange(m_changedPages, {}))
        if (auto page = pending.lock())
            pages.append(page);
    auto manager = pageManager();
    if (!manager || pages.isEmpty())
        return;
    // Pages removed meanwhile have no cell to refresh.
    pages.removeIf([&](const std::shared_ptr<GXPDFPage> &page) { return manager->indexOfPage(page.get()) < 0; });
    updateThumbnailCellsDisplay(pages);
}

// The changed rectangle is ignored, as a thumbnail is drawn again as a whole.
void MVThumbnailViewController::pdfPageUpdatePart(GXPDFPage *page, QRectF) { pdfPageUpdateDisplay(page, nullptr); }

void MVThumbnailViewController::pdfPageManagerRotatePagesRotate(GXPDFPageManager *, Pages pages, int)
{
    // Needs no timer and no geometry of its own: the request works out the fitted size again from
    // the page's new rotation when it runs.
    updateThumbnailCellsDisplay(pages);
}

void MVThumbnailViewController::pdfPageManagerCropPagesRect(GXPDFPageManager *, Pages pages, QRectF)
{
    updateThumbnailCellsDisplay(pages);
}

void MVThumbnailViewController::pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages,
                                                                     QList<qint64> indexes)
{
    if (!m_thumbnailView)
        return;
    MVThumbnailMatrix *grid = m_thumbnailView->customdocumentView();
    // The selection is remembered as cells because positions shift. With 2 and 5 selected and 3
    // removed, the second cell is found again at 4, and the selection becomes 2 and 4.
    QList<MVThumbnailViewCell *> selected;
    for (qint64 index : grid->selectedIndexes())
        if (MVThumbnailViewCell *cell = m_thumbnailView->thumbnailCellAtIndex(index))
            selected.append(cell);
    // The indexes are those the pages had before removal, so the cells must be looked up while the
    // grid still holds them all.
    QList<MVThumbnailViewCell *> removed;
    for (qint64 index : indexes)
        if (MVThumbnailViewCell *cell = m_thumbnailView->thumbnailCellAtIndex(index); cell && !removed.contains(cell))
            removed.append(cell);
    // Their queued requests go with them.
    const auto queued = cocoa::OperationQueue::mainQueue()->operations();
    for (const auto &operation : queued) {
        const auto *invocation = dynamic_cast<const cocoa::InvocationOperation *>(operation.get());
        if (invocation && !invocation->arguments().isEmpty()
            && removed.contains(qobject_cast<MVThumbnailViewCell *>(invocation->arguments().first().value<QObject *>())))
            operation->cancel();
    }
    m_thumbnailView->removeThumbnailCells(removed);
    m_thumbnailView->updateDocumentView();
    QList<qint64> still;
    // Cells that were removed themselves have no index any more and fall out of the selection.
    for (MVThumbnailViewCell *cell : selected)
        if (const qint64 index = m_thumbnailView->indexOfThumbnailCell(cell); index >= 0)
            still.append(index);
    grid->setSelectedIndexes(still);
}

void MVThumbnailViewController::pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages pages, qint64 position)
{
    if (!m_thumbnailView)
        return;
    for (const auto &page : pages) {
        if (!page)
            continue;
        // New pages need the panel as their delegate, or later edits to them would never reach
        // pdfPageUpdateDisplay.
        page->addDelegate(this);
        m_registered.append(page);
    }
    QList<MVThumbnailViewCell *> cells;
    // One cell for each entry in pages, which keeps cell positions equal to page indexes. The
    // cells start without a picture and are requested once they are reported in sight.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        auto *cell = new MVThumbnailViewCell(QRectF(0, 0, MVThumbnailViewCell::kWidth, MVThumbnailViewCell::kHeight));
        cell->setDelegate(m_thumbnailView->customdocumentView());
        cells.append(cell);
    }
    // The largest qint64 stands for the end of the document and becomes the present number of
    // cells; with 10 cells, the new ones go in at 10.
    m_thumbnailView->insertThumbnailCellsPos(
        cells, position == std::numeric_limits<qint64>::max() ? m_thumbnailView->thumbnailCells().size() : position);
    m_thumbnailView->updateDocumentView();
}

// Decoration managers report plain page indexes, so this and the three callbacks below go through
// refreshIndexes, which checks them and finds the pages.
void MVThumbnailViewController::pdfWatermarkManagerPageIndexs(GXPDFWatermarkManager *, const QList<long> &indexes)
{
    refreshIndexes(indexes);
}

void MVThumbnailViewController::pdfHeaderFooterManagerPageIndexs(GXPDFHeaderFooterManager *,
                                                                 const QList<long> &indexes)
{
    refreshIndexes(indexes);
}

void MVThumbnailViewController::pdfBatesNumberManagerPageIndexs(GXPDFBatesNumberManager *, const QList<long> &indexes)
{
    refreshIndexes(indexes);
}

void MVThumbnailViewController::pdfBackgroundManagerPageIndexs(GXPDFBackgroundManager *, const QList<long> &indexes)
{
    refreshIndexes(indexes);
}

#include "moc_MVThumbnailViewController.cpp"
