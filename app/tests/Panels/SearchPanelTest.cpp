// The search panel in a real document view: rows against each page's own
// finder and selector, the header, stepping, the case box, clearing, the
// View menu's Search, the chosen hit's marker, and pages deleted while the
// worker searches.

#include "FindFixtures.h"

#include "Controls/MVCustomSegment.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "Panels/Find/MVSearchViewController.h"
#include "Panels/Find/MVSpinningIndicator.h"

#include "common/GXPDFCommon.h"
#include "text/GXPDFTextSelector.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

using findtest::FindView;

namespace {

// Drives the panel through its own widgets, so a search here takes the same path as one started by
// the user: text in the field, Return, then a wait. The search goes on after the key event has
// returned, so results may be read only once settle() has answered true.
struct SearchView : FindView {
    using FindView::FindView;
    MVSearchViewController *panel() const { return controller->searchViewController(); }
    void show()
    {
        // The menu action is a toggle: sent to a panel already shown, it would hide it. The guard
        // lets search() call show() before every search.
        if (!controller->isSearchPanelShown())
            controller->performAction("click_ShowHide_Search_MenuItem:", nullptr);
    }
    bool search(const QString &text)
    {
        show();
        panel()->searchFeild()->setText(text);
        QTest::keyClick(panel()->searchFeild(), Qt::Key_Return);
        return settle();
    }
    bool settle() const
    {
        // qWaitFor keeps the event loop turning while it polls, so whatever reaches this thread as
        // an event is still delivered. With no search running it returns true at once; after a
        // minute it gives up with false.
        return QTest::qWaitFor([this] { return !panel()->isSearching(); }, 60000);
    }
    qsizetype selectedRow() const
    {
        const auto rows = panel()->searchResultsTable()->selectionModel()->selectedRows();
        // -1 stands for no selection, so row 0 stays a real answer.
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    void step(int segment) const
    {
        MVCustomSegment *s = panel()->segmentControl();
        // Aims at the middle of the left half for segment 0 and of the right half for segment 1,
        // at half height. On a control 80 wide that is x 20 or x 60.
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(segment == 0 ? s->width() / 4 : s->width() * 3 / 4, s->height() / 2));
    }
};

// The display rectangles of every hit of every page, by a finder apart.
qsizetype ownRectCount(const std::shared_ptr<GXPDFDocument> &document, const QString &text, bool matchCase)
{
    // Counts rectangles, not hits: a hit broken over two lines adds 2, just as it fills two rows
    // in the panel.
    qsizetype rects = 0;
    for (const auto &page : document->pageManager()->pages()) {
        // The reference owns the engine for this turn of the loop. It is declared before the
        // finder that uses it, so it is destroyed after it.
        auto engine = nsVellum::Ref<nsVellum::IPDFTextFinder>::adopt(nsVellum::GetPdfPageTextFinder(page->pdfPageObject()));
        GXPDFTextFinder finder(engine.get(), page);
        // findNext() is called only after a start that succeeded. A page without an engine, or one
        // where the start fails, adds nothing.
        if (engine && finder.findStartMatchCaseMatchWholeWordStartIndex(text, matchCase, false, 0))
            while (finder.findNext())
                rects += finder.countRects();
    }
    return rects;
}

} // namespace

// Each text is checked against a fixed count and against a second count made with a finder outside
// the panel, so an error shared by the header and the rows still shows.
TEST(SearchPanelTest, RowsAreTheHitRectanglesWithTheirPageText)
{
    struct Case {
        const char *name;
        const char *text;
        qsizetype rows;
    };
    // With the case box off, "cat" is found once on page 1 and twice on page 2, where "CAT" counts
    // too: 3 rows. "cat dog" is a single hit, but it has one rectangle at the end of the first
    // line and one at the start of the second: 2 rows.
    const Case cases[] = {
        {"a word on two pages", "cat", 3},
        {"a hit over two lines gives two rows", "cat dog", 2},
        {"absent", "zebra", 0},
    };
    // The line break between "cat" and "dog" makes the hit that spans two lines, and "CAT" on page
    // 2 is the one hit that the case box takes away.
    SearchView v(findtest::textPdf({{QStringLiteral("one two cat"), QStringLiteral("dog three")},
                                    {QStringLiteral("a cat and a CAT")}}));
    ASSERT_TRUE(v.opened());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(v.search(QString::fromLatin1(c.text)));
        const QList<MVSearchResultItem> rows = v.panel()->results();
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.size(), ownRectCount(v.document, QString::fromLatin1(c.text), false));
        EXPECT_EQ(v.panel()->headerTitle(), QStringLiteral("%1 found").arg(c.rows));
        QAbstractItemModel *model = v.panel()->searchResultsTable()->model();
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("%1 found").arg(c.rows));
        // Fatal on a mismatch, because the loop below reads the model by the indexes of the
        // results list.
        ASSERT_EQ(model->rowCount(), c.rows);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // pageNum() counts from 1 and pageAtIndex() from 0.
            auto page = v.document->pageManager()->pageAtIndex(long(rows[i].pageNum() - 1));
            ASSERT_TRUE(page);
            // The row must show what the page's selector reads inside the row's own rectangle, so
            // a half of a split hit shows only its half.
            EXPECT_EQ(rows[i].resultValue(), page->textSelector()->boundedText(rows[i].resultRect()));
            EXPECT_EQ(model->index(int(i), 0).data().toString(), QString::number(rows[i].pageNum()));
            EXPECT_EQ(model->index(int(i), 1).data().toString(), rows[i].resultValue());
        }
    }
    // The table ended on the absent text, which left no rows, so the split hit is searched again.
    // value() gives a default item when the list is too short, so a missing row fails the check
    // instead of reading past the end.
    ASSERT_TRUE(v.search(QStringLiteral("cat dog")));
    EXPECT_EQ(v.panel()->results().value(0).pageNum(), 1);
    EXPECT_EQ(v.panel()->results().value(1).pageNum(), 1);
    EXPECT_TRUE(v.panel()->results().value(0).resultValue().contains(QStringLiteral("cat")));
    EXPECT_TRUE(v.panel()->results().value(1).resultValue().contains(QStringLiteral("dog")));
    // The case box searches again at once.
    ASSERT_TRUE(v.search(QStringLiteral("cat")));
    // No Return is sent here: the toggle alone has to start the search. Of the three hits "CAT"
    // drops out, leaving 2.
    v.panel()->checkBox()->setChecked(true);
    ASSERT_TRUE(v.settle());
    EXPECT_EQ(v.panel()->results().size(), 2);
}

TEST(SearchPanelTest, StepsAndSegments)
{
    SearchView v(findtest::textPdf({{QStringLiteral("cat"), QStringLiteral("cat"), QStringLiteral("cat")}}));
    ASSERT_TRUE(v.opened());
    ASSERT_TRUE(v.search(QStringLiteral("cat")));
    ASSERT_EQ(v.panel()->results().size(), 3);
    MVCustomSegment *s = v.panel()->segmentControl();
    // Nothing is selected yet, and in that state both directions are open.
    EXPECT_TRUE(s->isEnabledForSegment(0));
    EXPECT_TRUE(s->isEnabledForSegment(1));
    struct Step {
        int segment;
        qsizetype row;
        // Whether each segment is enabled after the click, not before it.
        bool previous, next;
    };
    // The steps run in order, each from the row the last one left. The first "next" selects row 0
    // and shuts "previous"; the third reaches row 2 and shuts "next"; a fourth click changes
    // nothing. Going back, the row stops at 0 in the same way.
    const Step steps[] = {{1, 0, false, true}, {1, 1, true, true}, {1, 2, true, false}, {1, 2, true, false},
                          {0, 1, true, true},  {0, 0, false, true}, {0, 0, false, true}};
    for (const Step &step : steps) {
        v.step(step.segment);
        EXPECT_EQ(v.selectedRow(), step.row);
        EXPECT_EQ(s->isEnabledForSegment(0), step.previous);
        EXPECT_EQ(s->isEnabledForSegment(1), step.next);
    }
    // The option button folds the case box away; the table takes its room.
    QWidget *options = v.panel()->caseInContrainerView();
    QTableView *table = v.panel()->searchResultsTable();
    EXPECT_EQ(options->height(), 30);
    const int tall = table->height();
    v.panel()->caseIngoreButton()->click();
    EXPECT_EQ(options->height(), 0);
    // The table gains exactly the 30 the options gave up and starts where they start, so neither a
    // gap nor an overlap is left. The second click must bring back both heights.
    EXPECT_EQ(table->height(), tall + 30);
    EXPECT_EQ(table->y(), options->y());
    v.panel()->caseIngoreButton()->click();
    EXPECT_EQ(options->height(), 30);
    EXPECT_EQ(table->height(), tall);
    // One result, selected: previous stays enabled and does nothing.
    SearchView one(findtest::textPdf({{QStringLiteral("cat")}}));
    ASSERT_TRUE(one.search(QStringLiteral("cat")));
    one.step(1);
    EXPECT_EQ(one.selectedRow(), 0);
    // This differs from row 0 of three results above, where "previous" is shut.
    EXPECT_TRUE(one.panel()->segmentControl()->isEnabledForSegment(0));
    one.step(0);
    EXPECT_EQ(one.selectedRow(), 0);
}

TEST(SearchPanelTest, ChosenRowIsMarkedOnItsPageAndAnEmptyFieldClears)
{
    SearchView v(findtest::textPdf({{QStringLiteral("cat")}, {QStringLiteral("x"), QStringLiteral("cat")}}));
    ASSERT_TRUE(v.opened());
    // The View menu's Search shows the panel in the navigation view.
    EXPECT_TRUE(v.controller->respondsToAction("click_ShowHide_Search_MenuItem:"));
    v.controller->performAction("click_ShowHide_Search_MenuItem:", nullptr);
    ASSERT_TRUE(v.controller->isSearchPanelShown());
    EXPECT_EQ(v.controller->leftViewTypeLabel()->text(), QStringLiteral("Search"));
    EXPECT_GE(v.panel()->view()->width(), 284 - 60);
    ASSERT_TRUE(v.search(QStringLiteral("cat")));
    ASSERT_EQ(v.panel()->results().size(), 2);
    v.panel()->searchResultsTable()->selectRow(1);
    // The marker may come some time after the selection, so the test waits for it instead of
    // reading it straight away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.controller->searchMarker() != nullptr; }, 5000));
    MVPageView *second = v.pages()->pageViewAtIndex(1);
    // The marker is a child of the page view, so its geometry is in that view's coordinates and
    // can be compared with the display rectangle below.
    EXPECT_EQ(v.controller->searchMarker()->parentWidget(), second);
    // Results keep their rectangle in the page's storage space; the page is needed to turn it into
    // display coordinates.
    const QRectF display = GXPDFCommon::transformRect_Storage_To_Display(v.panel()->results()[1].resultRect(),
                                                                         second->pdfPage().get());
    // Containment, not equality: the marker may be larger than the hit but must cover all of it.
    EXPECT_TRUE(QRectF(v.controller->searchMarker()->geometry()).contains(display));
    // A QPointer becomes null when its widget is destroyed, so the next wait proves that the old
    // marker has gone and another has come. A plain pointer would be left dangling.
    QPointer<QWidget> first = v.controller->searchMarker();
    v.panel()->searchResultsTable()->selectRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull() && v.controller->searchMarker(); }, 5000));
    EXPECT_EQ(v.controller->searchMarker()->parentWidget(), v.pages()->pageViewAtIndex(0));
    // An empty field: no rows, no hits on the pages, no marker.
    ASSERT_TRUE(v.search(QString()));
    EXPECT_TRUE(v.panel()->results().isEmpty());
    // Clearing has to reach the pages too: each page's finder keeps its own list of hit
    // rectangles, apart from the panel's rows.
    EXPECT_TRUE(v.document->pageManager()->pageAtIndex(0)->textFinder()->currentAllFindRects().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.controller->searchMarker() == nullptr; }, 5000));
    // Search again hides it; a side-bar press replaces it.
    v.controller->performAction("click_ShowHide_Search_MenuItem:", nullptr);
    EXPECT_FALSE(v.controller->isSearchPanelShown());
    v.controller->performAction("click_ShowHide_Search_MenuItem:", nullptr);
    ASSERT_TRUE(v.controller->isSearchPanelShown());
    v.controller->leftSideBarController()->selectType(1);
    EXPECT_FALSE(v.controller->isSearchPanelShown());
}

TEST(SearchPanelTest, PagesDeletedDuringASearchStopItSafely)
{
    QList<QStringList> pages;
    // 400 pages of 40 lines make the search long enough to be still running when the deletion
    // comes.
    for (int i = 0; i < 400; ++i)
        pages << QStringList(40, QStringLiteral("lorem ipsum dolor sit amet lorem ipsum dolor sit amet"));
    SearchView v(findtest::textPdf(pages));
    ASSERT_TRUE(v.opened());
    v.show();
    v.panel()->searchFeild()->setText(QStringLiteral("lorem"));
    QTest::keyClick(v.panel()->searchFeild(), Qt::Key_Return);
    // If the search were already over, the deletion would interrupt nothing and the rest would
    // prove little, so the test stops here in that case.
    ASSERT_TRUE(v.panel()->isSearching());
    auto manager = v.document->pageManager();
    QList<std::shared_ptr<GXPDFPage>> doomed;
    for (long i = 0; i < 200; ++i)
        doomed << manager->pageAtIndex(i);
    ASSERT_TRUE(manager->deletePagesProgress(doomed, nullptr));
    // Drops the test's own references before waiting, so that this list does not keep the deleted
    // pages alive for the worker.
    doomed.clear();
    ASSERT_TRUE(v.settle());
    // Cancelled: the flag is clear, the indicator stopped, no rows.
    EXPECT_FALSE(v.panel()->isSearching());
    EXPECT_FALSE(v.panel()->progressIndicator()->isVisible());
    EXPECT_TRUE(v.panel()->results().isEmpty());
    // And it searches again, over the pages left.
    ASSERT_TRUE(v.search(QStringLiteral("amet")));
    // 200 pages remain, each with 40 lines holding "amet" twice: 16000 rows. The last one is on
    // page 200, not 400, because the remaining pages are numbered anew.
    EXPECT_EQ(v.panel()->results().size(), 200 * 40 * 2);
    EXPECT_EQ(v.panel()->results().constLast().pageNum(), 200);
}

TEST(SearchPanelTest, ANewSearchOrEscapeStopsTheRunningOne)
{
    QList<QStringList> pages;
    for (int i = 0; i < 400; ++i)
        pages << QStringList(40, QStringLiteral("lorem ipsum dolor sit amet lorem ipsum dolor sit amet"));
    SearchView v(findtest::textPdf(pages));
    ASSERT_TRUE(v.opened());
    v.show();
    QLineEdit *field = v.panel()->searchFeild();
    // Another text while a search runs: the first stops, the second runs.
    field->setText(QStringLiteral("lorem"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(v.panel()->isSearching());
    field->setText(QStringLiteral("dolor sit amet"));
    // Return arrives while the first search is running, with no wait between, so the panel itself
    // has to put the first aside.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(v.settle());
    // "lorem" also stands twice in every line and would give the same 32000 rows, so the count
    // cannot tell which search finished. The text of the first row does.
    EXPECT_EQ(v.panel()->results().size(), 400 * 40 * 2);
    EXPECT_TRUE(v.panel()->results().constFirst().resultValue().contains(QStringLiteral("dolor")));
    // Escape stops one and shows nothing of it.
    field->setText(QStringLiteral("ipsum"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(v.panel()->isSearching());
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(v.settle());
    EXPECT_FALSE(v.panel()->progressIndicator()->isVisible());
    // The 32000 rows of the search before must be gone as well, not only the partial hits of the
    // stopped one.
    EXPECT_TRUE(v.panel()->results().isEmpty());
}
