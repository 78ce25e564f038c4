#include "PageViewFixtures.h"

#include "page/GXPDFPageManager.h"

#include <algorithm>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace long_document_layout_tests {

using namespace pagetest;

namespace {

// The first pages alike, the later ones of many sizes: the estimate the
// list starts with is wrong for most of them.
QList<FixturePage> mixedPages()
{
    const qint64 total = MVPageViewController::kPagesSizedAtReload + 2 * MVPageViewController::kPagesSizedPerTurn + 9;
    QList<FixturePage> pages;
    for (qint64 i = 0; i < total; ++i)
        pages << (i < MVPageViewController::kPagesSizedAtReload
                      ? FixturePage{200, 100}
                      : FixturePage{200.0 + 50 * (i % 3), 100.0 + 40 * (i % 5), i % 7 == 0 ? 90 : 0});
    return pages;
}

bool sizesRead(Shown &shown)
{
    return QTest::qWaitFor([&] { return !shown.controller->hasEstimatedPageSizes(); }, 20000);
}

// The sizes each page's own show rectangle gives.
QList<QSizeF> ownSizes(Shown &shown)
{
    QList<QSizeF> sizes;
    for (const QRectF &rect : shown.doc->pageManager()->showRects())
        sizes << QSizeF(rect.toRect().size());
    return sizes;
}

QList<QSizeF> listSizes(Shown &shown)
{
    QList<QSizeF> sizes;
    for (qint64 i = 0; i < shown.list()->countOfPageViews(); ++i)
        sizes << shown.list()->pageSizeAtIndex(i);
    return sizes;
}

QList<QRectF> listFrames(Shown &shown)
{
    QList<QRectF> frames;
    for (qint64 i = 0; i < shown.list()->countOfPageViews(); ++i)
        frames << shown.list()->pageFrameAtIndex(i);
    return frames;
}

} // namespace

// A long document shows its first pages before the others' sizes are read.
// A jump made before then lands on its page, which stays in sight while the
// sizes arrive (in the single column, where no scroller comes or goes, with
// its top where it was in the view); in the end the layout is the one of all
// sizes read at once.
TEST(LongDocumentLayoutTest, PagesReadLaterKeepTheJumpedToPageInSightAndEndInTheFullLayout)
{
    const QList<FixturePage> pages = mixedPages();
    const qint64 last = pages.size() - 1;
    const struct {
        qint64 mode;
        qint64 target;
        bool keepsTop;
    } rows[] = {{1, 300, true}, {1, last, true}, {1, 10, true}, {3, 301, false},
                {3, last, false}, {0, last, false}, {2, 300, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " page " << r.target);
        Shown shown(openFixture(pages), r.mode);
        ASSERT_TRUE(shown.doc);
        MVPageListView *list = shown.list();
        ASSERT_EQ(list->countOfPageViews(), pages.size());
        // The layout's pending resize of the list lands first: posted
        // events only, no timer, so no size is read yet.
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(shown.controller->hasEstimatedPageSizes());
        shown.controller->jumpToPointedPageView(r.target);
        ASSERT_EQ(list->indexOfFocusPageView(), r.target);
        const double into = list->documentVisibleRect().top() - list->pageFrameAtIndex(r.target).top();

        ASSERT_TRUE(sizesRead(shown));
        EXPECT_EQ(listSizes(shown), ownSizes(shown));
        MVPageView *view = list->existingPageViewAtIndex(r.target);
        ASSERT_TRUE(view);
        EXPECT_TRUE(list->visiblePageViews().contains(view));
        EXPECT_EQ(QSizeF(view->size()), ownSizes(shown)[r.target]);
        if (r.keepsTop) {
            EXPECT_EQ(list->indexOfFocusPageView(), r.target);
            EXPECT_DOUBLE_EQ(list->documentVisibleRect().top() - list->pageFrameAtIndex(r.target).top(), into);
        }

        const QList<QRectF> frames = listFrames(shown);
        const QSizeF documentSize = list->documentSize();
        shown.controller->resizeToShowRects();
        list->rearrangePageViews();
        EXPECT_EQ(listFrames(shown), frames);
        EXPECT_EQ(list->documentSize(), documentSize);
    }
}

// Pages removed and inserted before the sizes are all read end with their
// own sizes, wherever they were.
TEST(LongDocumentLayoutTest, PagesChangedWhileSizesAreReadEndWithTheirOwnSizes)
{
    Shown shown(openFixture(mixedPages()), 1);
    ASSERT_TRUE(shown.doc);
    const auto manager = shown.doc->pageManager();
    ASSERT_TRUE(shown.controller->hasEstimatedPageSizes());
    // One page before the estimated ones goes, one of them comes before,
    // one estimated page goes.
    ASSERT_TRUE(manager->removePage(manager->pageAtIndex(3)));
    ASSERT_TRUE(manager->insertPageIndex(manager->pageAtIndex(200), 0));
    ASSERT_TRUE(manager->removePage(manager->pageAtIndex(400)));
    ASSERT_TRUE(manager->createPageAtIndex(5));
    ASSERT_EQ(shown.list()->countOfPageViews(), manager->listedCount());
    ASSERT_TRUE(sizesRead(shown));
    EXPECT_EQ(listSizes(shown), ownSizes(shown));
}

// Reading sizes holds the document and the main thread: it waits until the
// pages first in sight have their images, then reads every size.
TEST(LongDocumentLayoutTest, SizesAreReadAfterThePagesInSightAreDrawn)
{
    const QList<FixturePage> pages = mixedPages();
    Shown shown(openFixture(pages), 1);
    ASSERT_TRUE(shown.doc);
    MVPageListView *list = shown.list();
    const QSizeF estimate = list->pageSizeAtIndex(MVPageViewController::kPagesSizedAtReload);
    const qint64 probe = pages.size() - 1;
    ASSERT_EQ(list->pageSizeAtIndex(probe), estimate);
    ASSERT_NE(ownSizes(shown)[probe], estimate);
    QList<QSizeF> atDelivery;
    shown.queue()->setDeliveredHook([&](MVPageView *) { atDelivery << list->pageSizeAtIndex(probe); });
    const QList<MVPageView *> inSight = list->visiblePageViews();
    ASSERT_FALSE(inSight.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(inSight.begin(), inSight.end(),
                               [](MVPageView *view) { return !view->pageImage().isNull(); });
        },
        20000));
    ASSERT_GE(atDelivery.size(), inSight.size());
    for (qsizetype i = 0; i < inSight.size(); ++i)
        EXPECT_EQ(atDelivery[i], estimate);
    ASSERT_TRUE(sizesRead(shown));
    EXPECT_EQ(listSizes(shown), ownSizes(shown));
}

} // namespace long_document_layout_tests
