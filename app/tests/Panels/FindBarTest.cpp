// The find bar on a real document view: hit counts against each page's own
// finder, the focus and its label, stepping, the field's rules, the menu
// rows, the drawing of hits, and closing during a long count.

#include "FindFixtures.h"

#include "Controls/MVCustomButton.h"
#include "Shell/Documents/MVDocument.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using findtest::FindView;

namespace {

// Each entry becomes one line of text on a page, so repeating a line repeats its hits.
QStringList repeated(const QString &line, int times) { return QStringList(times, line); }

// Page 1 holds "cat" five times, page 2 none, page 3 seven times.
QByteArray fiveZeroSeven()
{
    // Each line holds "cat" once, so lines and hits agree. "sat" stands only on the first page,
    // which the test of the starting focus relies on.
    return findtest::textPdf({repeated(QStringLiteral("a cat sat"), 5), {QStringLiteral("nothing here")},
                              repeated(QStringLiteral("the cat ran"), 7)});
}

} // namespace

TEST(FindBarTest, CountsAgreeWithEachPagesOwnFinder)
{
    struct Case {
        const char *name;
        const char *file;
        const char *text;
        bool matchCase;
        bool found;
    };
    // The table says only whether something is found; the exact numbers come from each page's own
    // finder. The pair on "hello" shows the case rule: the file has "Hello", which is found in any
    // case but not when case must match.
    const Case cases[] = {
        {"tracemonkey word", "pdf/pdfjs-tracemonkey.pdf", "the", false, true},
        {"tracemonkey word, case", "pdf/pdfjs-tracemonkey.pdf", "The", true, true},
        {"tracemonkey phrase over a line end", "pdf/pdfjs-tracemonkey.pdf", "information is", false, true},
        {"tracemonkey absent", "pdf/pdfjs-tracemonkey.pdf", "qqzzyxw", false, false},
        {"freeculture word", "pdf/pdfjs-freeculture.pdf", "the", false, true},
        {"freeculture word, case", "pdf/pdfjs-freeculture.pdf", "The", true, true},
        {"freeculture absent", "pdf/pdfjs-freeculture.pdf", "qqzzyxw", false, false},
        {"CJK", "pdf/pdfjs-vertical.pdf", "\u65e5\u672c\u8a9e", false, true},
        {"CJK absent", "pdf/pdfjs-vertical.pdf", "\u4e2d\u6587", false, false},
        {"rotated, any case", "pdf/pdfjs-hello_world_rotated.pdf", "hello", false, true},
        {"rotated, case", "pdf/pdfjs-hello_world_rotated.pdf", "hello", true, false},
        {"rotated phrase", "pdf/pdfjs-hello_world_rotated.pdf", "Hello world", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = findtest::fileBytes(qwtest::corpusPath(QString::fromLatin1(c.file)));
        // GTEST_SKIP returns from the test, so one missing file skips the remaining cases too.
        if (pdf.isEmpty())
            GTEST_SKIP() << "corpus file missing";
        FindView v(pdf);
        ASSERT_TRUE(v.opened());
        v.pages()->showFinder();
        // The option is set before searching, because switching it while results are shown would
        // drop them.
        if (c.matchCase)
            v.bar()->clickCaseSensitiveMenuItem();
        v.find(QString::fromUtf8(c.text));
        EXPECT_FALSE(v.bar()->isSearching());
        EXPECT_TRUE(v.bar()->isExpanding());
        const QList<qint64> counts = v.bar()->statisticsArray();
        // std::accumulate adds in the type of its start value; a plain 0 would sum in int.
        const qint64 total = std::accumulate(counts.cbegin(), counts.cend(), qint64(0));
        // The counts are compared page by page, since a right total could hide hits credited to
        // the wrong page.
        EXPECT_EQ(counts, findtest::ownCounts(v.document, QString::fromUtf8(c.text), c.matchCase));
        // A page without hits keeps its entry with 0, so an index into the list is a page index.
        EXPECT_EQ(counts.size(), v.document->pageCount());
        EXPECT_EQ(total > 0, c.found);
        // A search without hits still expands the bar, to show that there are none. The focus page
        // is then -1, and both directions are off.
        if (!c.found) {
            EXPECT_EQ(v.bar()->infoLabel()->text(), QStringLiteral("Page: 0     Result: 0/0"));
            EXPECT_EQ(v.bar()->focusPageIndex(), -1);
            EXPECT_FALSE(v.bar()->canFindNext());
            EXPECT_FALSE(v.bar()->canFindPrevious());
        }
    }
}

TEST(FindBarTest, FocusLabelAndStepsOverFiveZeroSeven)
{
    FindView v(fiveZeroSeven());
    ASSERT_TRUE(v.opened());
    v.find(QStringLiteral("cat"));
    ASSERT_EQ(v.bar()->statisticsArray(), (QList<qint64>{5, 0, 7}));
    EXPECT_EQ(v.bar()->focusPageIndex(), 0);
    EXPECT_EQ(v.bar()->focusRectIndex(), 0);
    EXPECT_FALSE(v.bar()->canFindPrevious());
    EXPECT_TRUE(v.bar()->canFindNext());
    // The focus starts on hit 1, so seven steps lead to hit 8. Five hits lie on the first page and
    // none on the second, so it is the third hit of page index 2, at index 2. The label counts
    // pages and hits from 1.
    for (int i = 0; i < 7; ++i)
        v.bar()->findNext();
    EXPECT_EQ(v.bar()->focusPageIndex(), 2);
    EXPECT_EQ(v.bar()->focusRectIndex(), 2);
    EXPECT_EQ(v.bar()->infoLabel()->text(), QStringLiteral("Page: 3     Result: 8/12"));
    EXPECT_TRUE(v.bar()->canFindPrevious());
    EXPECT_TRUE(v.bar()->canFindNext());
    // The segments step too: previous goes back over the empty page.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(v.bar()->searchSegment(), Qt::LeftButton, {},
                          QPoint(v.bar()->searchSegment()->width() / 4, v.bar()->searchSegment()->height() / 2));
    // The clicks landed in the left half of the control, which is the step back. Three steps from
    // hit 8 lead to hit 5, the last one on the first page.
    EXPECT_EQ(v.bar()->focusPageIndex(), 0);
    EXPECT_EQ(v.bar()->focusRectIndex(), 4);
    EXPECT_EQ(v.bar()->infoLabel()->text(), QStringLiteral("Page: 1     Result: 5/12"));
    // No wrap-around at either end.
    for (int i = 0; i < 20; ++i)
        v.bar()->findNext();
    // Only seven hits were left, so the other thirteen calls must have changed nothing.
    EXPECT_EQ(v.bar()->infoLabel()->text(), QStringLiteral("Page: 3     Result: 12/12"));
    EXPECT_FALSE(v.bar()->canFindNext());
    v.bar()->findNext();
    // The step is called although canFindNext() is false. The focus stays on the seventh hit of
    // the page, index 6.
    EXPECT_EQ(v.bar()->focusRectIndex(), 6);
    for (int i = 0; i < 20; ++i)
        v.bar()->findPrevious();
    EXPECT_EQ(v.bar()->infoLabel()->text(), QStringLiteral("Page: 1     Result: 1/12"));
    EXPECT_FALSE(v.bar()->canFindPrevious());
}

TEST(FindBarTest, FocusStartsAtOrAfterTheFocusPage)
{
    struct Case {
        const char *name;
        qint64 focusPage;
        const char *text;
        qint64 expectedPage;
    };
    // Pages count from 0 here. The search for a starting hit runs from the focus page to the end
    // and then from the beginning: "cat" from page 1 finds page 2, while "sat" from page 2 has to
    // come round to page 0.
    const Case cases[] = {
        {"page without hits: the next page with hits", 1, "cat", 2},
        {"hits only before the focus page: the first page with hits", 2, "sat", 0},
        {"the focus page has hits", 2, "cat", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FindView v(fiveZeroSeven(), QSize(1200, 500));
        ASSERT_TRUE(v.opened());
        v.pages()->jumpToPointedPageView(c.focusPage);
        QCoreApplication::processEvents();
        // The case means something only if the wanted page really has the focus before the search
        // starts.
        ASSERT_EQ(v.pages()->indexOfFocusPageView(), c.focusPage);
        v.find(QString::fromLatin1(c.text));
        EXPECT_EQ(v.bar()->focusPageIndex(), c.expectedPage);
        EXPECT_GE(v.bar()->focusRectIndex(), 0);
    }
}

TEST(FindBarTest, ReturnLetterCaseAndCancelRules)
{
    // The three spellings tell the two modes apart: three hits in any case, one when case must
    // match.
    FindView v(findtest::textPdf({{QStringLiteral("Cat cat CAT")}}));
    ASSERT_TRUE(v.opened());
    // Opening made no widgets of the bar; showing it does.
    EXPECT_FALSE(v.bar()->isViewLoaded());
    // The question has to be answered before any widget exists, because the menu can ask it while
    // the bar was never shown.
    EXPECT_FALSE(v.bar()->canFindNext());
    v.pages()->showFinder();
    EXPECT_TRUE(v.bar()->isViewLoaded());
    // Return in an empty field: nothing.
    QTest::keyClick(v.field(), Qt::Key_Return);
    EXPECT_FALSE(v.bar()->isExpanding());
    // A null string stands for no search in effect. isNull() is stricter than isEmpty(), which
    // would also accept an empty text that had been searched for.
    EXPECT_TRUE(v.bar()->lastSearchString().isNull());
    v.find(QStringLiteral("cat"));
    EXPECT_EQ(v.bar()->statisticsArray(), QList<qint64>{3});
    EXPECT_EQ(v.bar()->lastSearchString(), QStringLiteral("cat"));
    EXPECT_TRUE(v.bar()->cancelButton()->isVisibleTo(v.bar()->view()));
    // The results take another 30 pixels: the bar is 94 high when expanded and 64 when collapsed.
    EXPECT_EQ(v.bar()->view()->size(), QSize(340, 94));
    // Return with the same text does nothing: the page's hits stay.
    auto finderBefore = v.document->pageManager()->pageAtIndex(0)->textFinder();
    QTest::keyClick(v.field(), Qt::Key_Return);
    // The page still has the same finder object, which shows that Return did not start a second
    // search.
    EXPECT_EQ(v.document->pageManager()->pageAtIndex(0)->textFinder(), finderBefore);
    // One more letter drops the results; further letters do nothing more.
    QTest::keyClick(v.field(), Qt::Key_S);
    EXPECT_FALSE(v.bar()->isExpanding());
    EXPECT_TRUE(v.bar()->lastSearchString().isNull());
    EXPECT_FALSE(v.bar()->canFindNext());
    EXPECT_EQ(v.bar()->view()->size(), QSize(340, 64));
    // The field reads "cat" again, but the letter typed before cleared the last search. Return
    // therefore does not take it for the same text and searches anew.
    QTest::keyClick(v.field(), Qt::Key_Backspace);
    QTest::keyClick(v.field(), Qt::Key_Return);
    EXPECT_TRUE(v.bar()->isExpanding());
    // The case option while expanded drops the results; Return searches with it.
    v.bar()->optionMenu()->actions().first()->trigger();
    EXPECT_TRUE(v.bar()->isCaseSensitive());
    EXPECT_TRUE(v.bar()->optionMenu()->actions().first()->isChecked());
    EXPECT_FALSE(v.bar()->isExpanding());
    QTest::keyClick(v.field(), Qt::Key_Return);
    // With the same text in the field, only the lower-case "cat" counts now, so the changed option
    // alone was enough to make Return search.
    EXPECT_EQ(v.bar()->statisticsArray(), QList<qint64>{1});
    // The cancel button empties the field and collapses.
    QTest::mouseClick(v.bar()->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(v.field()->text().isEmpty());
    EXPECT_FALSE(v.bar()->isExpanding());
    EXPECT_FALSE(v.bar()->cancelButton()->isVisibleTo(v.bar()->view()));
    // The close button hides the bar.
    QTest::mouseClick(v.bar()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(v.bar()->isShowing());
    EXPECT_FALSE(v.bar()->view()->isVisible());
}

TEST(FindBarTest, BarSitsInTheTopRightCornerAndDragsOnlyUpAndDown)
{
    FindView v(fiveZeroSeven());
    ASSERT_TRUE(v.opened());
    v.pages()->showFinder();
    QWidget *area = v.pages()->view();
    QWidget *bar = v.bar()->view();
    EXPECT_EQ(bar->parentWidget(), area);
    // The bar is 340 wide and keeps 10 from the right edge, which gives the 350, and 5 from the
    // top.
    EXPECT_EQ(bar->geometry(), QRect(area->width() - 350, 5, 340, 64));
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 3));
    // The event is built by hand so that it carries the left button as held down, which makes the
    // move a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(160, 200), bar->mapToGlobal(QPointF(160, 200)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &drag);
    EXPECT_EQ(bar->x(), area->width() - 350);
    // The press was at height 3 and the move goes to 200, so the bar moves down by 197. The 60
    // pixels to the right are ignored.
    EXPECT_EQ(bar->y(), 5 + 197);
    // mapToGlobal() uses the bar's present place, so this event must be made after the first move
    // has been handled.
    QMouseEvent up(QEvent::MouseMove, QPointF(10, -900), bar->mapToGlobal(QPointF(10, -900)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &up);
    // From 202, a further move of -903 would lead to -701; the bar stops at its top margin
    // instead.
    EXPECT_EQ(bar->y(), 5);
    QTest::mouseRelease(bar, Qt::LeftButton);
}

TEST(FindBarTest, MenuRowsFollowTheBar)
{
    FindView v(fiveZeroSeven());
    ASSERT_TRUE(v.opened());
    MVDocumentViewController *c = v.controller.get();
    const auto next = [c] { return c->validateAction("click_Find_Next_MenuItem:"); };
    const auto previous = [c] { return c->validateAction("click_Find_Previous_MenuItem:"); };
    EXPECT_TRUE(c->respondsToAction("click_Find_MenuItem:"));
    EXPECT_FALSE(next());
    EXPECT_FALSE(previous());
    // The action is performed although it is not valid now and the bar has never been shown, so
    // there is no hit to step to.
    c->performAction("click_Find_Next_MenuItem:", nullptr);
    c->performAction("click_Find_MenuItem:", nullptr);
    ASSERT_TRUE(v.bar()->isShowing());
    // Showing the bar is not enough to enable Next: there must be results.
    EXPECT_FALSE(next());
    v.field()->setText(QStringLiteral("cat"));
    QTest::keyClick(v.field(), Qt::Key_Return);
    EXPECT_TRUE(next());
    // The focus is on the first hit, so there is nothing before it. After one step forward
    // Previous becomes valid.
    EXPECT_FALSE(previous());
    c->performAction("click_Find_Next_MenuItem:", nullptr);
    EXPECT_EQ(v.bar()->focusRectIndex(), 1);
    EXPECT_TRUE(previous());
    c->performAction("click_Find_Previous_MenuItem:", nullptr);
    EXPECT_EQ(v.bar()->focusRectIndex(), 0);
    c->performAction("click_Find_MenuItem:", nullptr);
    EXPECT_FALSE(v.bar()->isShowing());
    // The same menu action that showed the bar has hidden it, and Next goes off although the
    // search had hits.
    EXPECT_FALSE(next());
    c->performAction("click_Properties_MenuItem:", nullptr);
    EXPECT_EQ(c->leftSideBarController()->type(), 3);
}

TEST(FindBarTest, PagesAreVeiledAndHitsUndimmed)
{
    FindView v(findtest::textPdf({{QStringLiteral("alpha cat beta"), QStringLiteral(""), QStringLiteral("cat")}}),
               QSize(1200, 1000));
    ASSERT_TRUE(v.opened());
    MVPageView *view = v.pages()->pageViewAtIndex(0);
    ASSERT_TRUE(view);
    // The page image may arrive some time after opening, and a grab before that would measure a
    // page not yet drawn.
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->pageImage().isNull(); }, 10000));
    v.find(QStringLiteral("cat"));
    ASSERT_EQ(v.bar()->statisticsArray(), QList<qint64>{2});
    const QList<QRectF> hits = view->pdfPage()->textFinder()->currentAllFindRects();
    ASSERT_EQ(hits.size(), 2);
    ASSERT_EQ(v.bar()->focusRectIndex(), 0);
    const QImage shot = view->grab().toImage();
    // A grabbed image is in device pixels while the hits are in the view's own units. At a ratio
    // of 2 the point (10, 20) is pixel (20, 40).
    const auto at = [&](QPointF point) { return shot.pixelColor((point * shot.devicePixelRatio()).toPoint()); };
    // The margin the hits are grown by: page white, no glyph.
    const QColor focused = at(hits[0].topLeft() - QPointF(1, 1));
    const QColor other = at(hits[1].topLeft() - QPointF(1, 1));
    // The point lies low on the page, away from the lines of text, so the colour is that of the
    // veil over white paper.
    const QColor veiled = at(QPointF(view->width() / 2.0, view->height() - 40));
    // White at 255 comes down to about half, 128, with a little room for rounding.
    EXPECT_NEAR(veiled.red(), 128, 3);
    EXPECT_NEAR(veiled.blue(), 128, 3);
    EXPECT_EQ(other, QColor(Qt::white));
    // The hit with the focus is told from the others by a blue tint: little red and full blue. The
    // other hit stays pure white.
    EXPECT_LT(focused.red(), 140);
    EXPECT_GT(focused.blue(), 250);
    EXPECT_GT(focused.green(), 140);
    // Collapsed: the veil stays, the hits go; hidden: nothing.
    QTest::keyClick(v.field(), Qt::Key_S);
    EXPECT_NEAR(view->grab().toImage().pixelColor((hits[1].topLeft() - QPointF(1, 1)).toPoint() * 1).red(), 128, 3);
    v.pages()->hideFinder();
    EXPECT_EQ(view->grab().toImage().pixelColor(QPoint(view->width() / 2, view->height() - 40)), QColor(Qt::white));
}

TEST(FindBarTest, CloseDuringALongCountEndsTheWaitAndPagesCanGo)
{
    QTemporaryDir dir;
    const QString ten = dir.filePath(QStringLiteral("ten.pdf")), thousand = dir.filePath(QStringLiteral("1000.pdf"));
    QList<QStringList> pages;
    // Each line holds "lorem" three times and "amet" twice, so 45 lines give 135 and 90 hits per
    // page.
    for (int i = 0; i < 10; ++i)
        pages << repeated(QStringLiteral("lorem ipsum dolor sit amet lorem ipsum dolor sit amet lorem"), 45);
    QFile file(ten);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(findtest::textPdf(pages));
    file.close();
    QStringList args = {QStringLiteral("--empty"), QStringLiteral("--pages")};
    // A hundred copies of the ten pages make the 1000 pages that keep the count running long
    // enough to be interrupted.
    for (int i = 0; i < 100; ++i)
        args << ten;
    args << QStringLiteral("--") << thousand;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), args), 0);

    FindView v(findtest::fileBytes(thousand));
    ASSERT_TRUE(v.opened());
    ASSERT_EQ(v.document->pageCount(), 1000);
    // The close button, then Escape: either ends the count at once.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        v.pages()->showFinder();
        bool clickedWhileCounting = false;
        bool progressShown = false;
        QString progressText;
        QElapsedTimer sinceClick;
        // The timer fires while the Return below is still being handled, since the bar keeps
        // events running during its count. What it sees goes into variables outside and is checked
        // after the wait has ended.
        QTimer::singleShot(150, [&] {
            clickedWhileCounting = v.bar()->isSearching();
            // The count shows how far it is, page by page.
            progressShown = v.bar()->pageProgress()->isVisible();
            progressText = v.bar()->pageProgress()->toolTip();
            const QString shot = dir.filePath(QStringLiteral("finding.png"));
            v.bar()->view()->grab().save(shot);
            qwtest::keepOutput(shot, QStringLiteral("find-progress.png"));
            // Input other than the close button and Escape is dropped.
            QTest::keyClick(v.field(), Qt::Key_X);
            // The clock starts just before the closing input, so the time read later is how long
            // the count took to give up, not how long it ran.
            sinceClick.start();
            if (escape)
                QTest::keyClick(v.field(), Qt::Key_Escape);
            else
                QTest::mouseClick(v.bar()->closeButton(), Qt::LeftButton);
        });
        v.field()->setText(QStringLiteral("lorem"));
        // This call comes back only when the count has ended, whether complete or broken off.
        QTest::keyClick(v.field(), Qt::Key_Return);
        const qint64 waited = sinceClick.elapsed();
        // If the count had finished within 150 ms, the close would have interrupted nothing and
        // the remaining checks would be empty.
        ASSERT_TRUE(clickedWhileCounting);
        EXPECT_TRUE(progressShown);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Searching page [0-9]+ of 1000$")).match(progressText).hasMatch())
            << progressText.toStdString();
        EXPECT_FALSE(v.bar()->pageProgress()->isVisible());
        EXPECT_LT(waited, 1000);
        EXPECT_FALSE(v.bar()->isShowing());
        EXPECT_FALSE(v.bar()->isSearching());
        // A broken-off count leaves no partial numbers behind.
        EXPECT_TRUE(v.bar()->statisticsArray().isEmpty());
    }
    // The dropped thread may still be on a page: deleting pages is safe.
    auto manager = v.document->pageManager();
    // The pages are gathered before any is deleted, since the indexes shift as pages go. The
    // references are dropped afterwards so that this list does not keep the deleted pages alive.
    QList<std::shared_ptr<GXPDFPage>> doomed;
    for (long i = 0; i < 500; ++i)
        doomed << manager->pageAtIndex(i);
    ASSERT_TRUE(manager->deletePagesProgress(doomed, nullptr));
    doomed.clear();
    ASSERT_EQ(v.document->pageCount(), 500);
    // A new search counts the pages left.
    v.find(QStringLiteral("amet"));
    EXPECT_EQ(v.bar()->statisticsArray().size(), 500);
    // The last remaining page has 45 lines with two hits each. value() gives 0 for a missing
    // index, so a short list fails the check and does not crash.
    EXPECT_EQ(v.bar()->statisticsArray().value(499), 90);
}

TEST(FindBarTest, PageChangesSearchAgain)
{
    FindView v(fiveZeroSeven());
    ASSERT_TRUE(v.opened());
    v.find(QStringLiteral("cat"));
    // Six steps from hit 1 lead to hit 7. The first page has five and the second none, so the
    // focus is on the third page.
    for (int i = 0; i < 6; ++i)
        v.bar()->findNext();
    ASSERT_EQ(v.bar()->focusPageIndex(), 2);
    // The page of the focus goes: the count runs again and the focus moves
    // to a page that still has hits.
    auto manager = v.document->pageManager();
    ASSERT_TRUE(manager->deletePagesProgress({manager->pageAtIndex(2)}, nullptr));
    // The search was not started by hand: deleting the page did it, and the call returned only
    // after the new count was complete.
    EXPECT_FALSE(v.bar()->isSearching());
    EXPECT_EQ(v.bar()->statisticsArray(), (QList<qint64>{5, 0}));
    // Of the two pages left only the first has hits, so the focus can go nowhere else.
    EXPECT_EQ(v.bar()->focusPageIndex(), 0);
    EXPECT_TRUE(v.bar()->isExpanding());

    // A page removed while a count runs: the new count waits inside the
    // first, and both waits end.
    QList<QStringList> pages;
    for (int i = 0; i < 300; ++i)
        pages << repeated(QStringLiteral("lorem ipsum dolor sit amet lorem ipsum dolor sit amet lorem"), 45);
    FindView big(findtest::textPdf(pages));
    ASSERT_TRUE(big.opened());
    big.pages()->showFinder();
    bool removedWhileCounting = false;
    // This fires during the wait started by the Return below, so the page goes while its document
    // is being counted.
    QTimer::singleShot(30, [&] {
        removedWhileCounting = big.bar()->isSearching();
        auto m = big.document->pageManager();
        m->deletePagesProgress({m->pageAtIndex(0)}, nullptr);
    });
    big.field()->setText(QStringLiteral("amet"));
    QTest::keyClick(big.field(), Qt::Key_Return);
    // If the count had already ended when the timer fired, the nested case would not have been
    // reached.
    EXPECT_TRUE(removedWhileCounting);
    EXPECT_FALSE(big.bar()->isSearching());
    // 299 entries show that the result belongs to the second count; the first one began with 300
    // pages.
    EXPECT_EQ(big.bar()->statisticsArray().size(), 299);
    // The new first page has its full 90 hits, so the interrupted count neither added to the
    // numbers nor cut them short.
    EXPECT_EQ(big.bar()->statisticsArray().value(0), 90);
}
