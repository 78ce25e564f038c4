// The document toolbar in a real document window: its items, the paging
// keys without a click, the mode buttons, zoom steps and the page field.

#include "ToolbarTestSupport.h"

#include "Shell/MainMenu/MVAppMainMenu.h"
#include "Controls/MVCustomButton.h"
#include "Controls/MVCustomSegment.h"
#include "Controls/MVCustomTextField.h"
#include "DocumentView/Toolbars/MVCustomToolBarController.h"
#include "DocumentView/Toolbars/MVDocumentToolBarController.h"
#include "Controls/SplitButtons/MVMarkupButton.h"
#include "Controls/SplitButtons/MVOCRToolbarButton.h"
#include "PageTools/MVRedactButton.h"
#include "Controls/PullDowns/MVScaleButton.h"
#include "DocumentView/Toolbars/ValidatedViewToolbarItem.h"
#include "Shell/MVStatusCodes.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimeZone>
#include <QToolBar>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace document_tool_bar_tests {

using namespace qwapptest;

namespace {

using DocumentToolBarTest = ToolbarWindowTest;

// Pages taller than the window, so that Page Down moves one page on.
QByteArray tallPdf(int pages) { return qwapptest::plainPdf(pages, "[0 0 600 2000]"); }

// Matches identifier, item, toolbar action and label by one shared index from 0 to 14, so adding
// or moving an item means changing the expected labels and the fixed index 10 together.
TEST_F(DocumentToolBarTest, FifteenItemsInOrderWithBoxesAndLabels)
{
    MVDocumentWindowController *window = openShown(writePdf(QStringLiteral("a.pdf"), plainPdf(3)));
    ASSERT_TRUE(window);
    MVDocumentToolBarController *bar = window->docToolBarController();
    const QStringList ids = MVDocumentToolBarController::toolbarDefaultItemIdentifiers();
    // Fatal, because the loop below reads ids with indexes 0 to 14 and a shorter list would be
    // read past its end.
    ASSERT_EQ(ids.size(), 15);
    EXPECT_EQ(ids[10], MVDocumentToolBarController::flexibleSpaceItemIdentifier());
    EXPECT_EQ(MVDocumentToolBarController::toolbarAllowedItemIdentifiers(), ids);
    EXPECT_EQ(bar->toolbar()->actions().size(), 15);
    // Two labels are empty for different reasons: index 6 is a real item without a text, which the
    // loop checks like the others, while index 10 is the flexible space, which has no item and is
    // skipped.
    const QStringList labels{"View", "Zoom", "Scale", "Up/Down", "Page Number", "Hand", "", "Markup", "Edit", "Forms",
                             "", "Redaction", "Highlight", "OCR", "Convert"};
    for (int i = 0; i < 15; ++i) {
        if (i == 10)
            continue;
        ValidatedViewToolbarItem *item = bar->toolbarItemForItemIdentifier(ids[i]);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(item->label(), labels[i]);
        EXPECT_EQ(item->paletteLabel(), labels[i]);
        // Comparing pointers proves the order and also that the lookup hands out the very item in
        // the bar, not a second one built for the call.
        EXPECT_EQ(bar->toolbar()->actions()[i], item);
        // The control sits centred in a box 6 wider than itself and 25 high.
        QWidget *control = item->view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0);
        // value(0) gives null when the view has no child, and the size checks below would
        // dereference it.
        ASSERT_TRUE(control);
        // A control 30 wide and 22 high, for example, needs a box of 36 by 25 and sits at x 3 and
        // y (25 - 22) / 2 = 1, the half pixel being dropped.
        EXPECT_EQ(item->minSize(), QSize(control->width() + 6, 25));
        EXPECT_EQ(item->maxSize(), item->minSize());
        EXPECT_EQ(control->x(), 3);
        EXPECT_EQ(control->y(), (25 - control->height()) / 2);
    }
    // The lookup answers null both for an identifier it does not know and for the flexible space,
    // so a caller has to test the result.
    EXPECT_EQ(bar->toolbarItemForItemIdentifier(QStringLiteral("Unknown")), nullptr);
    EXPECT_EQ(bar->toolbarItemForItemIdentifier(ids[10]), nullptr);
    EXPECT_EQ(bar->toolbarItemForItemIdentifier(ids[5])->toolTip(), "Click to pan around the document");
    // Segment images outside the segments change nothing.
    const QImage before = bar->zoomButton()->imageForSegment(1);
    // Indexes 2 and -1 lie just beyond either end of segments 0 and 1. Both calls must return
    // without spilling into segment 1, whose image was kept for the comparison.
    bar->setSegmentButtonImageAlternateImageDisabledImageForSegment(bar->zoomButton(), QImage(4, 4, QImage::Format_ARGB32),
                                                                    QImage(), QImage(), 2);
    bar->setSegmentButtonImageAlternateImageDisabledImageForSegment(bar->zoomButton(), QImage(4, 4, QImage::Format_ARGB32),
                                                                    QImage(), QImage(), -1);
    EXPECT_EQ(bar->zoomButton()->imageForSegment(1), before);
    // Controls keep no focus from a click; the page field takes it.
    EXPECT_EQ(bar->handButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(bar->zoomButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(bar->pageNumberField()->focusPolicy(), Qt::NoFocus);
}

// Sends the keys to whatever holds the focus after opening, then reads both the view's page and
// the toolbar field, so a field that lags behind the view fails as well.
TEST_F(DocumentToolBarTest, PagingKeysWorkWithoutAClickAndThePageFieldFollows)
{
    MVDocumentWindowController *window = openShown(writePdf(QStringLiteral("a.pdf"), tallPdf(5)));
    ASSERT_TRUE(window);
    MVDocumentViewController *controller = document->documentViewController();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(controller->view()->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_End);
    // Runs the event loop for a moment, so that work queued by the key is done before page and
    // field are read.
    QTest::qWait(30);
    EXPECT_EQ(controller->currentPageNumber(), 5);
    EXPECT_EQ(window->docToolBarController()->pageNumberField()->text(), "5");
    // The focus widget is asked for again here, so the key goes to the widget that has the focus
    // now and not to a pointer kept from before End.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QTest::qWait(30);
    // Home goes from page 5 back to page 1 and Page Down one further, which gives 2.
    EXPECT_EQ(controller->currentPageNumber(), 2);
    EXPECT_EQ(window->docToolBarController()->pageNumberField()->text(), "2");
}

// Clicks through the modes in one window and checks the status notices, the four mode buttons, the
// height of the mode bar and the place of the tab bar after every click.
TEST_F(DocumentToolBarTest, ModeButtonsMakeOneChangeEach)
{
    MVDocumentWindowController *window = openShown(writePdf(QStringLiteral("a.pdf"), plainPdf(2)));
    ASSERT_TRUE(window);
    MVDocumentToolBarController *bar = window->docToolBarController();
    // A zoom of its own, not a fit: the tool box a mode shows would refit
    // the pages, a change of the scale besides the mode's.
    window->focusDocument()->setScale(1.0);
    QTest::qWait(10);
    MVStatusCenter *center = MVStatusCenter::share();
    center->registerStatusStatus(&observer, nullptr);
    // The tab bar's top before the first click is the baseline: with a mode bar 30 high it must
    // lie at tabY + 30, and without one at tabY again.
    const int tabY = window->tabBarView()->mapTo(window->window(), QPoint(0, 0)).y();

    struct Row {
        MVCustomButton *button;
        // Mode, handle type and handle object, in that order; 0 and -1 in the last two places mean
        // that no tool is chosen.
        std::array<qint64, 3> expected;
        int pressed; // 0 hand, 1 markup, 2 edit, 3 form
        // Set numbers are not mode numbers: mode 1 shows set 0, mode 2 shows set 2 and mode 3
        // shows set 1.
        int setIndex; // the mode bar's shown set, -1 for none
    };
    // The order of the rows matters, since each click starts from the mode the row before left.
    // The second form click therefore leaves mode 3 for 0, and the last hand click, made in mode
    // 0, goes on to mode 1.
    const Row rows[] = {
        {bar->markupButton(), {1, 0, -1}, 1, 0},
        {bar->handButton(), {0, 0, -1}, 0, -1},
        {bar->editButton(), {2, 0, -1}, 2, 2},
        {bar->formButton(), {3, 0, -1}, 3, 1},
        {bar->formButton(), {0, 0, -1}, 0, -1},
        {bar->handButton(), {1, 0, -1}, 1, 0},
    };
    for (const Row &row : rows) {
        observer.reset();
        click(row.button);
        QTest::qWait(10);
        // One will and one did for a click: mode, type and object have to change together, as
        // separate changes would be counted separately here.
        EXPECT_EQ(observer.wills, 1);
        EXPECT_EQ(observer.dids, 1);
        EXPECT_EQ(observer.last, row.expected);
        MVCustomButton *modes[] = {bar->handButton(), bar->markupButton(), bar->editButton(), bar->formButton()};
        // On these buttons state 0 is the pressed look and 1 the released one, the reverse of the
        // tool buttons in the mode bar.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(modes[i]->state(), i == row.pressed ? 0 : 1) << i;
        const int barHeight = window->customToolBarView()->height();
        EXPECT_EQ(barHeight, row.setIndex < 0 ? 0 : 30);
        EXPECT_EQ(window->tabBarView()->mapTo(window->window(), QPoint(0, 0)).y(), tabY + barHeight);
        // With the bar hidden there is no shown set to compare, so the index is left unchecked.
        if (row.setIndex >= 0) {
            EXPECT_EQ(window->customToolBarController()->switchView()->currentIndex(), row.setIndex);
        }
    }
    // In comment mode the Select tool is the pressed one.
    EXPECT_EQ(window->customToolBarController()->selectButton()->state(), 1);
}

TEST_F(DocumentToolBarTest, HomeTabDisablesEveryControl)
{
    MVDocumentWindowController *window = openShown(writePdf(QStringLiteral("a.pdf"), plainPdf(2)));
    ASSERT_TRUE(window);
    MVDocumentToolBarController *bar = window->docToolBarController();
    // Shows that a control was enabled with the document in front, so that the disabled state
    // below comes from the change of tab.
    EXPECT_TRUE(bar->handButton()->isEnabled());
    // A scale other than 1.0, so that the 1.0 expected on the home tab is a real reset and not the
    // value left from the document.
    document->setScale(2.0);
    window->selectTabAtIndex(0);
    QWidget *controls[] = {bar->viewButton(),  bar->zoomButton(),   bar->scaleButton(), bar->updownButton(),
                           bar->pageNumberField(), bar->handButton(), bar->markupButton(), bar->editButton(),
                           bar->formButton(),  bar->redactButton(), bar->highlightButton(), bar->convertButton()};
    for (QWidget *control : controls)
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    // The OCR button is split, and its left part is asked about separately from the widget's own
    // enabled state.
    EXPECT_FALSE(bar->ocrTaskV2Button()->isLeftEnabled());
    EXPECT_FLOAT_EQ(bar->scaleButton()->floatValue(), 1.0f);
    // Pages count from 1, so 0 stands for no page at all.
    EXPECT_EQ(bar->pageNumberField()->text(), "0");
}

// Quick presses in a row widen the step by 0.1 each time, and a longer pause puts it back to 0.1.
// A clock moved by hand makes the pauses exact.
TEST_F(DocumentToolBarTest, ZoomStepsAccelerateAndStayInBounds)
{
    MVDocumentWindowController *window = openShown(writePdf(QStringLiteral("a.pdf"), plainPdf(1)));
    ASSERT_TRUE(window);
    MVDocumentToolBarController *bar = window->docToolBarController();
    QDateTime now = QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC);
    // The clock reads now by reference, so moving the local variable on is enough to let time pass
    // for the toolbar.
    bar->setClock([&now] { return now; });
    document->setScale(1.0);
    const struct {
        int afterMs;
        quint16 key;
        double scale;
    } steps[] = {{0, 24, 1.1}, {300, 24, 1.3}, {300, 24, 1.6}, {1500, 24, 1.7}, {200, 27, 1.5}, {2000, 27, 1.4}};
    for (const auto &step : steps) {
        now = now.addMSecs(step.afterMs);
        bar->keyToolBarZoom(step.key);
        // Sums of 0.1 are not exact in binary, hence the small tolerance.
        EXPECT_NEAR(document->scale(), step.scale, 1e-9);
    }
    // The segments go the same way.
    now = now.addSecs(5);
    // The handler is called directly, without a mouse click, so the segment has to be selected
    // first. After 5 seconds the step is 0.1 again: 1.4 becomes 1.5.
    bar->zoomButton()->setSelectedSegment(0);
    bar->clickToolBarZoom(bar->zoomButton());
    EXPECT_NEAR(document->scale(), 1.5, 1e-9);
    // However large the step, 0.1 to 64.
    bar->setZoomIncrement(100);
    // With the last zoom dated now, the next key counts as a quick follow-up and uses the large
    // increment, where a pause would have put it back to 0.1.
    bar->setZoomDate(now);
    bar->keyToolBarZoom(24);
    EXPECT_DOUBLE_EQ(document->scale(), 64.0);
    bar->keyToolBarZoom(27);
    EXPECT_DOUBLE_EQ(document->scale(), 0.1);
    // Another key times the step and changes no scale.
    bar->keyToolBarZoom(3);
    EXPECT_DOUBLE_EQ(document->scale(), 0.1);

    // The main menu's Zoom In raises the scale.
    bar->setClock([] { return QDateTime::currentDateTimeUtc(); });
    // Starts from a known scale away from both bounds, so that there is room for an increase.
    document->setScale(1.0);
    QAction *zoomIn = MVAppMainMenu::share()->itemWithAction("click_Zoom_In:");
    ASSERT_TRUE(zoomIn);
    zoomIn->trigger();
    EXPECT_GT(document->scale(), 1.0);
}

// With four pages, 0 and -3 end at page 1 and 500 at page 4; the field must show the corrected
// number and not what was typed.
TEST_F(DocumentToolBarTest, PageFieldClampsToThePages)
{
    MVDocumentWindowController *window = openShown(writePdf(QStringLiteral("a.pdf"), plainPdf(4)));
    ASSERT_TRUE(window);
    MVDocumentToolBarController *bar = window->docToolBarController();
    const struct {
        const char *typed;
        const char *shown;
        long page;
    } cases[] = {{"3", "3", 3}, {"0", "1", 1}, {"-3", "1", 1}, {"500", "4", 4}};
    for (const auto &c : cases) {
        // Needed in every round, because Return at the end of the round before moved the focus
        // away from the field.
        bar->pageNumberField()->setFocus();
        bar->pageNumberField()->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(bar->pageNumberField(), Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_EQ(bar->pageNumberField()->text(), c.shown) << c.typed;
        EXPECT_EQ(document->documentViewController()->currentPageNumber(), c.page) << c.typed;
        // Enter gives the keys back to the pages.
        EXPECT_FALSE(bar->pageNumberField()->hasFocus());
    }
}

// Puts one document in each of two windows, changes the mode once, and expects the window in front
// to follow while the other keeps its state.
TEST_F(DocumentToolBarTest, OnlyTheMainWindowsBarsFollowTheStatus)
{
    MVDocumentWindowController *first = openShown(writePdf(QStringLiteral("a.pdf"), plainPdf(2)));
    ASSERT_TRUE(first);
    MVDocumentWindowController *made = MVDocumentWindowController::documentWindowController();
    made->window()->show();
    made->window()->activateWindow();
    // The second file is meant for this window, so it must be active before openShown is called;
    // the comparison after the call confirms where the file went.
    ASSERT_TRUE(QTest::qWaitForWindowActive(made->window()));
    MVDocumentWindowController *second = openShown(writePdf(QStringLiteral("b.pdf"), plainPdf(2)));
    ASSERT_EQ(second, made);
    ASSERT_NE(first, second);
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(MVMainModeForm);
    center->endStatusGroup();
    EXPECT_EQ(second->docToolBarController()->formButton()->state(), 0);
    EXPECT_EQ(second->customToolBarController()->switchView()->currentIndex(), 1);
    // State 1 is the released look, and set 0 is the one for mode 1, so the first window shows no
    // trace of form mode.
    EXPECT_EQ(first->docToolBarController()->formButton()->state(), 1);
    EXPECT_EQ(first->customToolBarController()->switchView()->currentIndex(), 0);
}

} // namespace

namespace {

// On an unlocked document the hand button in mode 0 switches to mode 1; here the same click must
// send no change at all.
TEST_F(DocumentToolBarTest, HandInViewModeOnALockedDocumentChangesNothing)
{
    const QString plain = writePdf(QStringLiteral("plain.pdf"), plainPdf(1));
    const QString locked = path(QStringLiteral("locked.pdf"));
    // --modify=none makes qpdf write a file that forbids changes, which is what turns off the
    // edit, form and redaction buttons below. The exit code must be 0, or there is no such file to
    // open.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("o"),
                                                       QStringLiteral("256"), QStringLiteral("--modify=none"),
                                                       QStringLiteral("--"), plain, locked}),
              0);
    MVDocumentWindowController *window = openShown(locked);
    ASSERT_TRUE(window);
    MVDocumentToolBarController *bar = window->docToolBarController();
    MVStatusCenter::share()->registerStatusStatus(&observer, nullptr);
    EXPECT_FALSE(bar->editButton()->isEnabled());
    EXPECT_FALSE(bar->formButton()->isEnabled());
    EXPECT_FALSE(bar->redactButton()->isEnabled());
    // The starting mode is checked first, since in another mode the hand click would be expected
    // to change the status.
    ASSERT_EQ(MVStatusCenter::share()->mainMode(), 0);
    click(bar->handButton());
    EXPECT_EQ(observer.dids, 0);
    // 0 is the pressed look, so the hand stays down after the click.
    EXPECT_EQ(bar->handButton()->state(), 0);
}

} // namespace

} // namespace document_tool_bar_tests
