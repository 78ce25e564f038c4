#include "PageViewFixtures.h"

#include "render/GXPDFContentRender.h"
#include "core/GXPDFFactory.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "render/GXPDFRenderPause.h"

#include <vellum/Render.h>

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <future>
#include <thread>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_render_tests {

using namespace pagetest;

namespace {

// Rough colour classes of a probe.
char colourAt(const QImage &image, QPointF at)
{
    const QColor c = image.pixelColor(int(at.x()), int(at.y()));
    if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
        return 'r';
    if (c.blue() > 200 && c.red() < 80 && c.green() < 80)
        return 'b';
    if (c.green() > 200 && c.red() < 80 && c.blue() < 80)
        return 'g';
    if (c.red() > 240 && c.green() > 240 && c.blue() > 240)
        return 'w';
    return '?';
}

// The colour class of the page's top-right quadrant, drawn on the calling
// thread; '?' when the render failed.
char topRightDrawnHere(const std::shared_ptr<GXPDFPage> &page)
{
    std::shared_ptr<GXPDFContentRender> render = GXPDFFactory::shareFactory()->createRender();
    QImage image(QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    const QTransform matrix = page->displayMatrixRotate(QRectF(0, 0, 20, 20), 0);
    const long status = render->renderEnginePageContentKindMatrixIntoImageRenderPause(
        page->pdfPageObject(), nsVellum::IPDFRender::ContentAll, matrix, &image, GXPDFRenderPause::pdfObject());
    return status == nsVellum::IPDFRender::StatusFinished ? colourAt(image, {15, 5}) : '?';
}

} // namespace

TEST(PageRenderTest, GrabbedPagesShowTheirBoxesAtEveryScaleAndRotation)
{
    // Red is the page's top-left quadrant, blue its bottom-right; rotating
    // turns them clockwise. Probes at quarters of the view.
    const struct {
        int rotate;
        QPointF red, blue;
    } rows[] = {{0, {0.25, 0.25}, {0.75, 0.75}},
                {90, {0.75, 0.25}, {0.25, 0.75}},
                {180, {0.75, 0.75}, {0.25, 0.25}},
                {270, {0.25, 0.75}, {0.75, 0.25}}};
    for (double scale : {1.0, 2.0}) {
        for (const auto &r : rows) {
            SCOPED_TRACE(QStringLiteral("scale %1 rotation %2").arg(scale).arg(r.rotate).toStdString());
            auto doc = openFixture({{200, 100, r.rotate}});
            ASSERT_TRUE(doc);
            doc->setScale(scale);
            Shown shown(doc, 1);
            ASSERT_TRUE(shown.settle());
            MVPageView *view = shown.page(0);
            const bool turned = r.rotate % 180 != 0;
            EXPECT_EQ(view->size(), QSize(int((turned ? 100 : 200) * scale), int((turned ? 200 : 100) * scale)));
            // Whole page, at the screen's pixels per point.
            EXPECT_EQ(view->pageImageRect(), QRectF(view->rect()));
            EXPECT_EQ(view->pageImage().size(), (QSizeF(view->size()) * view->devicePixelRatioF()).toSize());
            EXPECT_EQ(view->pageImage().devicePixelRatio(), view->devicePixelRatioF());
            // Opaque throughout, and said to be: painted as a copy, not a blend.
            EXPECT_EQ(view->pageImage().format(), QImage::Format_RGB32);
            const QImage grabbed = view->grab().toImage();
            const QSizeF s(grabbed.size());
            EXPECT_EQ(colourAt(grabbed, {r.red.x() * s.width(), r.red.y() * s.height()}), 'r');
            EXPECT_EQ(colourAt(grabbed, {r.blue.x() * s.width(), r.blue.y() * s.height()}), 'b');
            EXPECT_EQ(colourAt(grabbed, {r.red.x() * s.width(), r.blue.y() * s.height()}), 'w');
        }
    }
}

TEST(PageRenderTest, EngineRendersRunOffTheMainThread)
{
    Shown shown(openFixture({{300, 300}, {300, 300}, {300, 300}}), 1);
    ASSERT_TRUE(shown.settle());
    const auto threads = shown.queue()->renderThreads();
    ASSERT_FALSE(threads.empty());
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_GE(shown.queue()->counters().delivered, 2);
}

TEST(PageRenderTest, LargePageRendersItsVisibleStripAndSmallPagesRenderOnce)
{
    // A page far larger than the viewport: only what shows is rendered.
    Shown large(openFixture({{1500, 3000, 0, 0, true}}), 1);
    ASSERT_TRUE(large.settle());
    MVPageView *page = large.page(0);
    const QRectF strip = page->visibleRect();
    EXPECT_EQ(page->pageImageRect(), strip);
    EXPECT_LT(strip.height(), page->height() / 4);
    large.list()->verticalScrollBar()->setValue(1200);
    const QRectF exposed = page->visibleRect();
    ASSERT_NE(exposed, strip);
    ASSERT_TRUE(large.settle());
    EXPECT_EQ(page->pageImageRect(), exposed);
    // The newly exposed part shows the page, not white: the red quarter
    // ends at half height, the green fill goes on below it.
    ASSERT_TRUE(exposed.top() < 1490 && exposed.bottom() > 1510 && exposed.left() < 700);
    const QImage grabbed = page->grab(exposed.toRect()).toImage();
    EXPECT_EQ(colourAt(grabbed, QPointF(5, 1490 - exposed.top())), 'r');
    EXPECT_EQ(colourAt(grabbed, QPointF(5, 1510 - exposed.top())), 'g');

    // Small pages: scrolling without a new page coming into view renders
    // nothing again.
    Shown small(openFixture({{300, 300}, {300, 300}, {300, 300}, {300, 300}}), 1);
    ASSERT_TRUE(small.settle());
    small.queue()->resetCounters();
    for (int y = 10; y <= 50; y += 10) {
        small.list()->verticalScrollBar()->setValue(y);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(small.settle());
    EXPECT_EQ(small.queue()->counters().queued, 0);
    // Past the image budget, a page that would render whole renders only
    // what shows.
    small.page(1)->setPageImage(QImage());
    small.queue()->setBudget(small.queue()->bytesHeld() + 1000);
    small.page(1)->updateImageToDisplay();
    ASSERT_TRUE(small.settle());
    EXPECT_EQ(small.page(1)->pageImageRect(), small.page(1)->visibleRect());
    EXPECT_LT(small.page(1)->pageImageRect().height(), small.page(1)->height());
}

// Scrolling a continuous layout: the pages below the last one in sight are
// drawn before they show (once the first screen is drawn), and showing them asks for no render of them; in
// the single-page layout nothing is drawn ahead.
TEST(PageRenderTest, PagesBelowTheSightAreDrawnAheadInContinuousLayouts)
{
    const struct {
        const char *name;
        qint64 mode;
        bool ahead;
    } rows[] = {{"single page continuous", 1, true}, {"single page", 0, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Shown shown(openFixture(QList<FixturePage>(8, FixturePage{300, 300})), r.mode);
        MVPageListView *list = shown.list();
        ASSERT_TRUE(shown.settle());
        qint64 last = -1;
        for (MVPageView *view : list->visiblePageViews())
            last = std::max(last, list->indexOfPageView(view));
        ASSERT_GE(last, 0);
        MVPageView *below = list->existingPageViewAtIndex(last + 1);
        EXPECT_EQ(below && !below->pageImage().isNull(), r.ahead);
        if (!r.ahead)
            continue;
        ASSERT_FALSE(list->isVisibleView(below));
        const qint64 image = below->pageImage().cacheKey();
        shown.queue()->resetCounters();
        list->scrollIndexToVisible(last + 1);
        QCoreApplication::processEvents();
        ASSERT_TRUE(list->isVisibleView(below));
        EXPECT_FALSE(shown.queue()->hasJob(below));
        EXPECT_EQ(below->pageImage().cacheKey(), image);
        ASSERT_TRUE(shown.settle());
        EXPECT_EQ(below->pageImage().cacheKey(), image);
    }
}

TEST(PageRenderTest, HeavyPageKeepsTheMainThreadFreeAndStopsWhenScrolledAway)
{
    auto doc = openFixture({{500, 500, 0, 120000}, {200, 200}});
    ASSERT_TRUE(doc);
    Shown shown(doc, 0);
    MVPageView *heavy = shown.page(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.queue()->runningCount() > 0; }, 10000));
    // A queued main-thread event runs while the page renders. (Its job, not
    // a running count: a new request for the page cancels the running job,
    // and the count is zero until the new one starts.)
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = shown.queue()->hasJob(heavy); });
    QTest::qWait(20);
    EXPECT_TRUE(ran);
    // Turning the page stops that render early; its result never arrives.
    shown.list()->scrollIndexToVisible(1);
    ASSERT_TRUE(shown.settle());
    const auto counters = shown.queue()->counters();
    EXPECT_GE(counters.stopped + counters.dropped, 1);
    EXPECT_TRUE(heavy->pageImage().isNull());
    EXPECT_FALSE(shown.page(1)->pageImage().isNull());
}

TEST(PageRenderTest, ModelNoticesCoalesce)
{
    auto doc = openFixture({{200, 100}, {200, 100}, {200, 100}, {200, 100}, {200, 100}});
    Shown shown(doc, 1, QSize(600, 250));
    ASSERT_TRUE(shown.settle());
    auto page = [&](long i) { return doc->pageManager()->pageAtIndex(i); };
    MVPageViewController *c = shown.controller.get();
    ASSERT_TRUE(shown.list()->isVisibleView(shown.page(0)));
    ASSERT_FALSE(shown.list()->isVisibleView(shown.page(4)));

    const struct {
        const char *name;
        QList<long> pages;
        qint64 immediate, afterFlush;
    } rows[] = {{"the same page twice: at once, then once more in the flush", {0, 0}, 1, 2},
                {"three pages: the first at once, the other two in the flush", {0, 1, 2}, 1, 3},
                {"a page out of view: no render", {4}, 0, 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        QTest::qWait(30); // back to idle
        shown.queue()->resetCounters();
        for (long i : r.pages)
            c->pdfPageUpdateDisplay(page(i).get(), nullptr);
        EXPECT_EQ(shown.queue()->counters().queued, r.immediate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->updateCount() == 0 && c->operationQueueCount() == 0; }));
        EXPECT_EQ(shown.queue()->counters().queued, r.afterFlush);
        ASSERT_TRUE(shown.settle());
    }
    EXPECT_TRUE(shown.page(4)->pageImage().isNull());
    // Decoration notices: indexes past the end are skipped.
    QTest::qWait(30);
    shown.queue()->resetCounters();
    c->decorationPageIndexs({10, 1});
    EXPECT_EQ(shown.queue()->counters().queued, 1);
    ASSERT_TRUE(shown.settle());
    // A part notice for a page holding an image renders at once, even in a
    // burst.
    QTest::qWait(30);
    shown.queue()->resetCounters();
    c->pdfPageUpdateDisplay(page(1).get(), nullptr);
    c->pdfPageUpdatePart(page(0).get(), QRectF(0, 0, 10, 10));
    EXPECT_EQ(shown.queue()->counters().queued, 2);
    ASSERT_TRUE(shown.settle());
}

TEST(PageRenderTest, PageManagerChangesKeepTheViewsInTheManagersOrder)
{
    QList<FixturePage> fixturePages;
    for (int i = 0; i < 8; ++i)
        fixturePages << FixturePage{double(100 + 10 * i), 100};
    auto doc = openFixture(fixturePages);
    Shown shown(doc, 1);
    ASSERT_TRUE(shown.settle());
    auto manager = doc->pageManager();
    const auto inOrder = [&] {
        if (shown.controller->countOfPageViews() != manager->count())
            return false;
        for (long i = 0; i < manager->count(); ++i)
            if (shown.page(i)->pdfPage() != manager->pageAtIndex(i))
                return false;
        return true;
    };
    const struct {
        const char *name;
        std::function<bool()> change;
        long count;
    } rows[] = {
        {"insert copies at 2", [&] { return manager->insertPagesPosProgress({manager->pageAtIndex(0), manager->pageAtIndex(1)}, 2, nullptr); }, 10},
        {"append", [&] { return manager->addPage(manager->pageAtIndex(3)) != nullptr; }, 11},
        {"remove", [&] { return manager->deletePagesProgress({manager->pageAtIndex(4), manager->pageAtIndex(0)}, nullptr); }, 9},
        {"rotate", [&] { return manager->rotatePagesDegreesProgress({manager->pageAtIndex(1)}, 90, nullptr); }, 9},
        {"crop", [&] { return manager->cropPagesCropRect({3}, QRectF(0, 0, 50, 50)); }, 9},
        {"move several pages forwards", [&] { return manager->movePagesPosProgress({manager->pageAtIndex(0), manager->pageAtIndex(5), manager->pageAtIndex(2)}, 7, nullptr); }, 9},
        {"move several pages backwards", [&] { return manager->movePagesPosProgress({manager->pageAtIndex(8), manager->pageAtIndex(6)}, 1, nullptr); }, 9},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.change());
        EXPECT_EQ(manager->count(), r.count);
        EXPECT_TRUE(inOrder());
        for (long i = 0; i < manager->count(); ++i)
            EXPECT_EQ(QSizeF(shown.page(i)->size()), manager->pageAtIndex(i)->showRect().size()) << i;
        ASSERT_TRUE(shown.settle());
    }
}

TEST(PageRenderTest, RegistrationsAreWithdrawnOnReloadAndTeardown)
{
    auto doc = openFixture({{200, 100}, {200, 100}});
    auto manager = doc->pageManager();
    {
        Shown shown(doc, 1);
        ASSERT_TRUE(shown.settle());
        shown.controller->reloadView();
        ASSERT_TRUE(shown.settle());
        EXPECT_EQ(shown.controller->countOfPageViews(), 2);
    }
    // The controller is gone: model notices must reach no one.
    EXPECT_TRUE(manager->rotatePagesDegreesProgress({manager->pageAtIndex(0)}, 90, nullptr));
    manager->pageAtIndex(1)->reload();
    EXPECT_TRUE(manager->deletePagesProgress({manager->pageAtIndex(1)}, nullptr));
}

TEST(PageRenderTest, ThousandPagesPagedThroughWithKeysAndClosedWithJobsInFlight)
{
    QList<FixturePage> fixturePages(1000, FixturePage{300, 200});
    auto doc = openFixture(fixturePages);
    ASSERT_TRUE(doc);
    auto shown = std::make_unique<Shown>(doc, 1);
    MVPageListView *list = shown->list();
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(list, Qt::Key_PageDown);
        QCoreApplication::processEvents();
    }
    EXPECT_GT(list->indexOfFocusPageView(), 60);
    EXPECT_EQ(shown->owner.focusChanges.last(), list->indexOfFocusPageView());
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->indexOfFocusPageView(), 999);
    QTest::keyClick(list, Qt::Key_Home);
    // Closed with renders queued or running.
    shown.reset();
    SUCCEED();
}

TEST(PageRenderTest, ViewsAreMadeOnlyNearSightAndOnDemand)
{
    QList<FixturePage> fixturePages(1000, FixturePage{300, 200});
    auto doc = openFixture(fixturePages);
    ASSERT_TRUE(doc);
    auto manager = doc->pageManager();
    const struct {
        const char *name;
        qint64 mode;
        qint64 lastFocus; // the focus after End
    } rows[] = {{"single page continuous", 1, 999},
                {"two pages continuous", 3, 999},
                {"single page", 0, 999},
                {"two pages", 2, 998}};
    // Shown, the document has made page objects only for the pages in sight.
    {
        Shown first(doc, 1);
        EXPECT_FALSE(manager->madePages().isEmpty());
        EXPECT_LE(manager->madePages().size(), first.list()->existingPageViews().size());
    }
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Shown shown(doc, r.mode);
        MVPageListView *list = shown.list();
        const auto madeIndexes = [&] {
            QList<qint64> made;
            for (MVPageView *view : list->existingPageViews())
                made << list->indexOfPageView(view);
            return made;
        };
        // A 400-point area shows two or three 200-point pages (or pairs).
        EXPECT_LE(madeIndexes().size(), 10);
        EXPECT_TRUE(madeIndexes().contains(0));
        EXPECT_EQ(list->countOfPageViews(), 1000);

        // Paging through keeps the made views few and near the visible pages.
        qsizetype most = 0;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(list, Qt::Key_PageDown);
            most = std::max(most, madeIndexes().size());
        }
        EXPECT_LE(most, 12);
        EXPECT_GT(list->indexOfFocusPageView(), 10);
        const qint64 focus = list->indexOfFocusPageView();
        for (qint64 index : madeIndexes())
            EXPECT_LE(std::abs(index - focus), 6) << index;
        for (MVPageView *view : list->visiblePageViews())
            EXPECT_TRUE(view->isVisible());

        // End: the last page shows, rendered; page 0's view went.
        QTest::keyClick(list, Qt::Key_End);
        EXPECT_EQ(list->indexOfFocusPageView(), r.lastFocus);
        EXPECT_EQ(list->existingPageViewAtIndex(0), nullptr);
        MVPageView *last = list->existingPageViewAtIndex(999);
        ASSERT_TRUE(last);
        EXPECT_TRUE(list->visiblePageViews().contains(last));
        EXPECT_EQ(last->pdfPage(), manager->pageAtIndex(999));
        ASSERT_TRUE(shown.settle());
        for (MVPageView *view : list->visiblePageViews())
            EXPECT_FALSE(view->pageImage().isNull());
    }

    // Any page's view on demand: the right page, where the layout put it,
    // the same view while it lives, and what the page answers as its view.
    Shown shown(doc, 1);
    MVPageListView *list = shown.list();
    EXPECT_EQ(list->existingPageViewAtIndex(700), nullptr);
    MVPageView *far = shown.page(700);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->pdfPage(), manager->pageAtIndex(700));
    EXPECT_EQ(QRectF(far->geometry()), list->pageFrameAtIndex(700));
    EXPECT_EQ(shown.page(700), far);
    EXPECT_EQ(manager->pageAtIndex(700)->pageView(), far);
    EXPECT_EQ(list->indexOfPageView(far), 700);
    EXPECT_EQ(list->pageViewAtIndex(1000), nullptr);
    EXPECT_EQ(list->pageViewAtIndex(-1), nullptr);
    // Jumping there makes it the focus page, shown and rendered.
    shown.controller->jumpToPointedPageView(700);
    EXPECT_EQ(list->indexOfFocusPageView(), 700);
    EXPECT_TRUE(list->visiblePageViews().contains(far));
    ASSERT_TRUE(shown.settle());
    EXPECT_FALSE(far->pageImage().isNull());
    // Dropped views no longer count as the page's view; asked again, a new
    // one is made at the same place.
    shown.controller->jumpToPointedPageView(0);
    EXPECT_EQ(list->existingPageViewAtIndex(700), nullptr);
    MVPageView *again = shown.page(700);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pdfPage(), manager->pageAtIndex(700));
    EXPECT_EQ(QRectF(again->geometry()), list->pageFrameAtIndex(700));
}

TEST(PageRenderTest, ACopyOpenedAheadServesTheThreadsRendersUntilTheDocumentChanges)
{
    // A plain page (white top right), then one filled green.
    auto doc = openFixture({{200, 200}, {200, 200, 0, 0, true}});
    ASSERT_TRUE(doc);
    auto manager = doc->pageManager();
    nsVellum::IPDFDocument *engine = doc->pdfDocumentObject();
    // The main thread draws through the document itself.
    EXPECT_FALSE(nsVellum::PrepareRenderCopy(engine));
    nsVellum::ResetPdfRenderTimings();
    const auto timings = [] { return nsVellum::GetPdfRenderTimings(); };

    struct {
        bool prepared = false, preparedAgain = false, preparedChanged = true;
        qint64 copiesAhead = -1, copiesAfterRender = -1, fromCopies = -1, fromCopiesChanged = -1;
        char plain = 0, filledFirst = 0;
    } seen;
    const std::shared_ptr<GXPDFPage> plain = manager->pageAtIndex(0);
    std::shared_ptr<GXPDFPage> firstAfterMove;
    std::promise<void> drawn, moved;
    std::thread worker([&] {
        seen.prepared = nsVellum::PrepareRenderCopy(engine);
        seen.copiesAhead = timings().copiesOpened;
        seen.preparedAgain = nsVellum::PrepareRenderCopy(engine);
        seen.plain = topRightDrawnHere(plain);
        seen.copiesAfterRender = timings().copiesOpened;
        seen.fromCopies = timings().fromCopies;
        drawn.set_value();
        moved.get_future().wait();
        // The copy holds the bytes as opened: it is not prepared for the
        // changed document, but the moved page, unchanged, is found in it by
        // its object and drawn from it.
        seen.preparedChanged = nsVellum::PrepareRenderCopy(engine);
        seen.filledFirst = topRightDrawnHere(firstAfterMove);
        seen.fromCopiesChanged = timings().fromCopies;
    });
    drawn.get_future().wait();
    const bool movedOk = manager->movePagesPosProgress({manager->pageAtIndex(1)}, 0, nullptr);
    firstAfterMove = manager->pageAtIndex(0);
    moved.set_value();
    worker.join();
    ASSERT_TRUE(movedOk);

    EXPECT_TRUE(seen.prepared);
    EXPECT_TRUE(seen.preparedAgain);
    EXPECT_EQ(seen.copiesAhead, 1);
    // The render found the copy ready: none opened again, drawn from it.
    EXPECT_EQ(seen.copiesAfterRender, 1);
    EXPECT_EQ(seen.fromCopies, 1);
    EXPECT_EQ(seen.plain, 'w');
    EXPECT_FALSE(seen.preparedChanged);
    EXPECT_EQ(seen.filledFirst, 'g');
    EXPECT_EQ(seen.fromCopiesChanged, 2);
}

TEST(PageRenderTest, TheFirstPagesUseTheCopyOpenedAtReloadAndPagesOneAtATimeNeedNoOtherCopy)
{
    // Two pages in sight at first, then pages taller than the view, one in
    // sight at a time.
    auto doc = openFixture({{300, 300}, {300, 300}, {300, 900}, {300, 900}, {300, 900}});
    ASSERT_TRUE(doc);
    nsVellum::ResetPdfRenderTimings();
    OwnerStub owner;
    auto controller = std::make_unique<MVPageViewController>();
    controller->setDelegate(&owner);
    controller->setPdfDocument(doc);
    controller->view()->resize(600, 400);
    controller->view()->show();
    // The layout is chosen before the pages are loaded, as a document window does.
    controller->switchPageDisplayLayoutMode(1);
    controller->reloadView();
    MVPageListView *list = controller->pageListView();
    MVPageRenderQueue *queue = controller->renderQueue();
    const auto settled = [&] {
        return QTest::qWaitFor(
            [&] {
                if (queue->pendingCount() || queue->runningCount())
                    return false;
                for (MVPageView *view : list->visiblePageViews())
                    if (queue->hasJob(view) || view->pageImage().isNull())
                        return false;
                return true;
            },
            20000);
    };
    ASSERT_TRUE(settled());
    EXPECT_EQ(list->visiblePageViews().size(), 2);
    for (qint64 index = 2; index < 5; ++index) {
        list->scrollIndexToVisible(index);
        ASSERT_TRUE(settled()) << index;
    }
    const auto t = nsVellum::GetPdfRenderTimings();
    EXPECT_GE(queue->counters().finished, 5);
    EXPECT_EQ(t.fromCopies, t.renders);
    // One worker, the one that opened its copy at reload, drew every page:
    // the second page waited for the first rather than open another copy.
    EXPECT_EQ(queue->renderThreads().size(), 1u);
    EXPECT_EQ(t.copiesOpened, 1);
    controller.reset();
}

// A queue of its own, fed straight: each job wakes one worker, and jobs
// left waiting while the workers holding a copy are busy still reach the
// others, however the submissions and the workers' wake-ups interleave.
TEST(PageRenderTest, EveryJobOfABurstIsDrawnAndWaitingJobsReachTheIdleWorkers)
{
    auto doc = openFixture(QList<FixturePage>(8, FixturePage{200, 200, 0, 20000}));
    ASSERT_TRUE(doc);
    struct Requester : MVPageRenderRequester {
        int images = 0;
        void receivePageImage(const QImage &image, const QRectF &, const QSizeF &) override
        {
            images += !image.isNull();
        }
    };
    const struct {
        const char *name;
        int workers;
        bool prepared; // a worker opens its copy first, as at a document's reload
        size_t threadsAtLeast;
    } rows[] = {{"one worker draws all", 1, false, 1},
                {"three workers, no copy opened ahead", 3, false, 2},
                {"three workers, a copy opened ahead", 3, true, 2}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        MVPageRenderQueue queue(r.workers);
        if (r.prepared)
            queue.prepareDocument(doc->pdfDocumentObject());
        std::vector<Requester> requesters(8);
        for (int round = 0; round < 3; ++round) {
            for (size_t i = 0; i < requesters.size(); ++i) {
                const auto page = doc->pageManager()->pageAtIndex(long(i));
                MVPageRenderQueue::Request request;
                request.page = nsVellum::Ref<nsVellum::IPDFDocPage>::retain(page->pdfPageObject());
                request.matrix = page->displayMatrixRotate(QRectF(0, 0, 200, 200), 0);
                request.pixelSize = QSize(200, 200);
                request.rect = QRectF(0, 0, 200, 200);
                request.frameSize = QSizeF(200, 200);
                queue.submit(&requesters[i], request);
            }
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return std::all_of(requesters.begin(), requesters.end(),
                                       [&](const Requester &q) { return q.images == round + 1; });
                },
                20000));
        }
        EXPECT_EQ(queue.counters().finished, 24);
        EXPECT_GE(queue.renderThreads().size(), r.threadsAtLeast);
        EXPECT_LE(queue.renderThreads().size(), size_t(r.workers));
    }
}

} // namespace page_render_tests
