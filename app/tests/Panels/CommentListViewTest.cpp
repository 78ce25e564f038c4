// The comments list as a table of behaviours: row heights and expansion,
// the scroller's coming, which rows are shown, mouse anchors, scrolling to a
// row and the highlight band's rules; and the page-by-page load of a long
// document.

#include "CommentFixtures.h"

#include "Panels/Comments/MVCommentContainer.h"

#include <QFile>
#include <QScrollBar>

#include <gtest/gtest.h>

using cmtest::Panel;

namespace {

// `count` pages with one note each; notes listed in `longOnes` carry `words` words.
QByteArray notesWithText(int count, const QList<int> &longOnes, int words)
{
    // The words are only letters, digits and spaces, so the text can stand inside a PDF string in
    // round brackets without any escaping.
    QByteArray text;
    for (int i = 0; i < words; ++i)
        text += "word" + QByteArray::number(i) + " ";
    // An object's number in the PDF is its place in this list counted from 1. The empty second
    // entry holds the place of object 2, the page tree, whose /Kids are known only after the loop.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    QByteArray kids;
    for (int i = 0; i < count; ++i) {
        // Two objects are in the list before the loop, so page 0 becomes object 3 with its note as
        // object 4, page 1 becomes 5 with 6, and so on. The two appends below must keep this
        // order, because /Annots names the note as page + 1.
        const qsizetype page = objects.size() + 1;
        kids += QByteArray::number(page) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [" + QByteArray::number(page + 1) + " 0 R] >>";
        objects << "<< /Type /Annot /Subtype /Text /Rect [20 150 40 170] /Contents (" +
                       (longOnes.contains(i) ? text : "note " + QByteArray::number(i)) + ") >>";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

QWidget *containerOf(const Panel &p) { return p.list()->container(); }

void click(const Panel &p, qint64 row, Qt::KeyboardModifiers modifiers = {})
{
    // The click goes to the container that holds the rows, at the centre of the wanted row. Posted
    // events are then delivered, so checks right after this helper see their effects.
    QTest::mouseClick(containerOf(p), Qt::LeftButton, modifiers, p.rowCentre(row));
    QCoreApplication::processEvents();
}

} // namespace

TEST(CommentListViewTest, CollapsedRowsAreAtMost90AndTheSecondClickExpands)
{
    Panel p(notesWithText(3, {1}, 120));
    p.settle();
    MVCommentViewCell *row = p.list()->rowViewAtRow(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->height(), 90);
    EXPECT_LT(p.list()->rowViewAtRow(0)->height(), 90);
    // This asks for the height the text would need if expanded at the present width. The check
    // below makes sure the text is really cut off at 90; otherwise expanding would change nothing
    // worth measuring.
    const double needed = row->forecastHeightOfContentAreaWidthOfCell(true, row->width());
    ASSERT_GT(needed, 100);
    // The first click on an unselected row only selects it. A click on the row that is already
    // selected turns the expansion over, which the third click below shows by collapsing it again.
    click(p, 1);
    EXPECT_FALSE(row->isExpanded());
    EXPECT_EQ(row->height(), 90);
    click(p, 1);
    // The change of height runs as a queued task, so the height is read only once no task is
    // waiting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.list()->waitedTaskCount() == 0; }));
    EXPECT_TRUE(row->isExpanded());
    // The forecast is a double while widget sizes are whole pixels, hence the tolerance of 1.
    EXPECT_NEAR(row->contentArea().height(), row->forecastHeightOfContentAreaWidthOfCell(true, row->width()), 1);
    // The row below moved down with it.
    EXPECT_EQ(p.list()->rowViewAtRow(2)->y(), row->geometry().bottom() + 1);
    click(p, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.list()->waitedTaskCount() == 0; }));
    EXPECT_FALSE(row->isExpanded());
    EXPECT_EQ(row->height(), 90);
}

TEST(CommentListViewTest, TheScrollerComingNarrowsEveryRow)
{
    // Collapsed, the rows fit; the expanded one does not.
    Panel p(notesWithText(4, {0}, 400), true, QSize(280, 420));
    p.settle();
    // The rows first fill the whole width of the list, which shows that no scroller takes any
    // space yet.
    const int full = p.list()->rowViewAtRow(0)->width();
    EXPECT_EQ(full, p.list()->width());
    click(p, 0);
    click(p, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.list()->waitedTaskCount() == 0; }));
    // Once the 400 words are expanded the content is taller than the list. The scroller appears
    // and its width is taken from the collapsed rows too, not just from the expanded one.
    const int narrow = full - int(p.list()->scrollerWidth());
    for (qint64 i = 0; i < p.list()->numberOfRows(); ++i)
        EXPECT_EQ(p.list()->rowViewAtRow(i)->width(), narrow) << i;
    MVCommentViewCell *row = p.list()->rowViewAtRow(0);
    // Narrower text wraps into more lines, so the height must be the one forecast for the narrow
    // width. A height kept from before the scroller came would cut the text off.
    EXPECT_NEAR(row->contentArea().height(), row->forecastHeightOfContentAreaWidthOfCell(true, narrow), 1);
}

TEST(CommentListViewTest, OnlyTheRowsInSightAndOneEitherSideAreShown)
{
    Panel p(cmtest::notesPdf(200));
    p.settle();
    ASSERT_EQ(p.list()->numberOfRows(), 200);
    // 200 collapsed rows of at most 90 make at most 18000, so 100000 lies past the end and tests
    // the last rows, as 0 tests the first.
    for (int scroll : {0, 3000, 100000}) {
        SCOPED_TRACE(scroll);
        p.list()->scrollToPoint(QPointF(0, scroll));
        const auto [first, last] = p.list()->visibleIndexes(p.list()->documentVisibleRect());
        QList<qint64> shown;
        // isHidden() tells whether the row itself was hidden, whereas isVisible() would also
        // depend on its parents being shown.
        for (qint64 i = 0; i < p.list()->numberOfRows(); ++i)
            if (!p.list()->rowViewAtRow(i)->isHidden())
                shown << i;
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.first(), first);
        EXPECT_EQ(shown.last(), last);
        // Matching ends and a matching count together rule out gaps: rows 40 to 50 must be 11
        // shown rows.
        EXPECT_EQ(shown.size(), last - first + 1);
        // If visibleIndexes() returned the whole list, the checks above would still agree with
        // each other. This bound catches that.
        EXPECT_LT(shown.size(), 30);
        const QRectF visible = p.list()->documentVisibleRect();
        // The first shown row starts at or above the visible top, so no empty strip is left there
        // while scrolling.
        EXPECT_LE(p.list()->rowViewAtRow(first)->y(), visible.top());
    }
}

TEST(CommentListViewTest, ShiftAndCommandAnchors)
{
    Panel p(cmtest::notesPdf(8));
    p.settle();
    struct Step {
        qint64 row;
        Qt::KeyboardModifiers modifiers;
        QList<qint64> selected;
        qint64 anchor;
    };
    // The steps share one panel, so each starts from the selection and anchor the last one left.
    // Shift selects from the anchor to the clicked row and drops the rest: with anchor 2, a click
    // on 0 gives 0 to 2 and rows 3 to 5 go. Control on the selected row 1 removes it and leaves
    // the anchor at 2, while on the unselected row 6 it adds the row and moves the anchor there.
    // Qt reports the Command key as ControlModifier on macOS.
    const Step steps[] = {
        {2, {}, {2}, 2},
        {5, Qt::ShiftModifier, {2, 3, 4, 5}, 2},
        {0, Qt::ShiftModifier, {0, 1, 2}, 2},
        {1, Qt::ControlModifier, {0, 2}, 2},
        {6, Qt::ControlModifier, {0, 2, 6}, 6},
        {4, {}, {4}, 4},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.row);
        click(p, s.row, s.modifiers);
        EXPECT_EQ(p.list()->selectedRowIndexes(), s.selected);
        EXPECT_EQ(p.list()->firstMouseDownRow(), s.anchor);
        EXPECT_EQ(p.owner.selections.last().size(), s.selected.size());
    }
    // A click below every row clears the selection and still tells.
    const int calls = int(p.owner.selections.size());
    // There must be free space under the last row, or the click 10 pixels below it would miss the
    // viewport.
    ASSERT_LT(containerOf(p)->height() + 20, p.list()->viewport()->height());
    QTest::mouseClick(p.list()->viewport(), Qt::LeftButton, {}, QPoint(10, containerOf(p)->height() + 10));
    EXPECT_TRUE(p.list()->selectedRowIndexes().isEmpty());
    EXPECT_EQ(p.owner.selections.size(), calls + 1);
}

TEST(CommentListViewTest, ScrollToRowCentresARowNotWhollyInSight)
{
    Panel p(cmtest::notesPdf(100));
    p.settle();
    const double visible = p.list()->viewport()->height();
    p.list()->scrollToRow(50);
    const QRect row = p.list()->rowViewAtRow(50)->geometry();
    // The row's top, not its middle, lands at half the viewport height: with a viewport of 600 and
    // a row top of 3000 the value would be 2700. Row 50 of 100 is far enough from both ends for
    // the value not to be limited.
    EXPECT_NEAR(p.list()->verticalScrollBar()->value(), row.top() - visible / 2, 1);
    // In sight already: no scroll.
    const int now = p.list()->verticalScrollBar()->value();
    p.list()->scrollToRow(51);
    EXPECT_EQ(p.list()->verticalScrollBar()->value(), now);
    p.list()->scrollToRow(99);
    // For the last row the centred position lies past the end, so the scroll bar stops at its
    // maximum, which is the container's height less the viewport's.
    EXPECT_EQ(p.list()->verticalScrollBar()->value(), p.list()->verticalScrollBar()->maximum());
    EXPECT_NEAR(p.list()->verticalScrollBar()->value(), containerOf(p)->height() - visible, 1);
}

TEST(CommentListViewTest, HighlightBandRules)
{
    struct Case {
        double height;
        QList<double> offsets;
    };
    // The cases fit rules at multiples of 16, each drawn only if more than 8 remain below it.
    // Height 24 leaves exactly 8 under 16, so there is none, while 25 leaves 9 and gets one. In
    // the same way 40 stops at 16 and 41 reaches 32.
    for (const Case &c : {Case{60, {16, 32, 48}}, Case{24, {}}, Case{25, {16}}, Case{40, {16}}, Case{41, {16, 32}}}) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(MVCommentViewCell::bandRuleOffsets(c.height), c.offsets);
    }
}

TEST(CommentListViewTest, TitleFollowsAuthorAndDate)
{
    struct Case {
        const char *author, *date, *title;
    };
    // The separator appears only when both parts are there, so a missing author or date leaves no
    // stray dash.
    for (const Case &c : {Case{"Ann", "2024/01/02", "Ann - 2024/01/02"}, Case{"", "2024/01/02", "2024/01/02"},
                          Case{"Ann", "", "Ann"}}) {
        SCOPED_TRACE(c.title);
        MVCommentViewCell cell;
        cell.setAuthor(QString::fromLatin1(c.author));
        cell.setDate(QString::fromLatin1(c.date));
        EXPECT_EQ(cell.title(), QString::fromLatin1(c.title));
    }
}

TEST(CommentListViewTest, LongDocumentLoadsPageByPage)
{
    QTemporaryDir dir;
    const QString three = dir.filePath(QStringLiteral("three.pdf"));
    const QString source = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-freeculture.pdf"));
    if (!QFile::exists(source))
        GTEST_SKIP() << "corpus file missing";
    // The same source is named three times, which gives 1056 pages, and the "--" closes qpdf's
    // page list. An exit code other than 0 ends the test here.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), source, source,
                                                      source, QStringLiteral("--"), three}),
              0);
    {
        // settle() is not called yet, because the next checks need the load to be still under way.
        Panel p(three, QByteArray());
        ASSERT_EQ(p.owner.doc->pageCount(), 1056);
        // Page 1's rows at once, the rest waiting.
        const qsizetype firstPage = p.annotsOf(0)->annots().size();
        EXPECT_EQ(p.panel->comments().size(), firstPage);
        EXPECT_EQ(p.panel->pendingPageCount(), 1055);
        EXPECT_TRUE(p.panel->loadBox()->isVisible());
        // A click during the load is handled before it ends.
        p.filterItem(6)->trigger();
        // The queue is run by hand, one operation at a time, and stops at the first link row or
        // after 300 operations. Most pages therefore still wait when the click comes.
        for (int i = 0; i < 300 && p.list()->numberOfRows() == 0; ++i)
            cocoa::OperationQueue::mainQueue()->runNextOperation();
        ASSERT_GT(p.list()->numberOfRows(), 0);
        click(p, 0);
        EXPECT_EQ(p.owner.selections.size(), 1);
        // With over 1000 pages still pending, the selection just reported must have been made in
        // the middle of the load.
        EXPECT_GT(p.panel->pendingPageCount(), 1000);
        p.settle();
        EXPECT_EQ(p.panel->pendingPageCount(), 0);
        EXPECT_FALSE(p.panel->loadBox()->isVisible());
        QList<uint64_t> ids;
        for (const auto &item : p.panel->comments())
            ids << item->annotID();
        // Integer division drops the remainder, so this holds only for a multiple of 3: 10 would
        // give 9. Three copies of one file must add equal shares.
        EXPECT_EQ(ids.size(), 3 * (ids.size() / 3));
        // The row clicked during the load is still the selected one after all later pages have
        // added theirs.
        EXPECT_EQ(p.list()->selectedRowIndexes(), QList<qint64>{0});
    }
    {
        // Closed mid-load: no queued page runs afterwards.
        Panel p(three, QByteArray());
        // Without a full queue at this point, an empty one after closing would prove nothing.
        ASSERT_GT(cocoa::OperationQueue::mainQueue()->operationCount(), 1000);
        const qint64 ran = cocoa::OperationQueue::mainQueue()->executedCount();
        p.panel.reset();
        p.owner.doc.reset();
        EXPECT_EQ(cocoa::OperationQueue::mainQueue()->operationCount(), 0);
        // The event loop runs for 50 ms to give any operation left behind its chance. The
        // unchanged count then shows that none ran.
        QTest::qWait(50);
        EXPECT_EQ(cocoa::OperationQueue::mainQueue()->executedCount(), ran);
    }
}

TEST(CommentListViewTest, LiveResizeRelaysTheRowsInSightFirst)
{
    Panel p(cmtest::notesPdf(80));
    p.settle();
    const int before = p.list()->rowViewAtRow(60)->width();
    p.panel->view()->resize(200, 600);
    QCoreApplication::processEvents();
    // 80 rows do not fit the height, so the scroller's width comes off here too.
    const int narrow = p.list()->width() - int(p.list()->scrollerWidth());
    EXPECT_EQ(p.list()->rowViewAtRow(0)->width(), narrow);
    // Far rows wait for the full pass a moment later.
    EXPECT_EQ(p.list()->rowViewAtRow(60)->width(), before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.list()->rowViewAtRow(60)->width() == narrow; }, 1000));
    // QRect::bottom() is y + height - 1, so the next row starts one pixel further. The full pass
    // must leave neither gaps nor overlaps.
    for (qint64 i = 1; i < p.list()->numberOfRows(); ++i)
        EXPECT_EQ(p.list()->rowViewAtRow(i)->y(), p.list()->rowViewAtRow(i - 1)->geometry().bottom() + 1) << i;
}

TEST(CommentListViewTest, ExpansionsQueueAtMostTwoTasksPerRow)
{
    Panel p(notesWithText(3, {1}, 120));
    p.settle();
    // The duration is set on the class, not on this panel. At 60 ms the first animation is still
    // running when the later clicks arrive, so their tasks pile up.
    MVCommentView::setAnimationDuration(60);
    MVCommentViewCell *row = p.list()->rowViewAtRow(1);
    // The first click selects and the other three each ask for an expansion, of which two are
    // kept.
    click(p, 1);
    click(p, 1);
    click(p, 1);
    click(p, 1);
    // The state flips only when an animation completes: all asked to expand,
    // and a third task for the row is dropped.
    EXPECT_EQ(p.list()->waitedTaskCount(), 2);
    EXPECT_FALSE(row->isExpanded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.list()->waitedTaskCount() == 0; }, 3000));
    // Both kept tasks were asked to expand, so the second does not collapse what the first opened.
    EXPECT_TRUE(row->isExpanded());
    EXPECT_NEAR(row->contentArea().height(), row->forecastHeightOfContentAreaWidthOfCell(true, row->width()), 1);
    // Tests that run later share this setting and need rows to change without a delay.
    MVCommentView::setAnimationDuration(0);
}
