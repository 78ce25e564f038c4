// The mode tool bar: one status change per tool click, the status pressing
// the right button, tools waiting for their handler family, and hiding
// comments on the page.

#include "ToolbarTestSupport.h"

#include "controls/Button.h"
#include "Controls/MVCustomButton.h"
#include "DocumentView/Toolbars/MVCustomToolBarController.h"
#include "DocumentView/Toolbars/MVDocumentToolBarController.h"
#include "DocumentView/MVPageEventHandler.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Stamps/MVPageViewAnnotStamp.h"
#include "Stamps/MVStampData.h"

#include <QStackedWidget>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace mode_tool_bar_tests {

using namespace qwapptest;

namespace {

// Adds nothing to its base and records nothing; the tests only need some handler to be present for
// a family, because that is what enables the family's tools.
struct RecordingFamily : MVPageEventHandler {};

// One page with a red square comment drawn by its own appearance.
QByteArray annotatedPdf()
{
    // Fills a 60 by 60 square with red. The annotation's rectangle runs from 70 to 130 on a page
    // 200 wide and high, so the square covers the page centre, where the test reads its pixel.
    const QByteArray ap = "1 0 0 rg 0 0 60 60 re f";
    // An object's number is its place in the list, counted from 1: the page names the annotation
    // as 4 and the annotation its appearance as 5. Inserting an object means renumbering these
    // references.
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
         "<< /Type /Annot /Subtype /Square /Rect [70 70 130 130] /C [1 0 0] /IC [1 0 0] /F 4 /AP << /N 5 0 R >> >>",
         "<< /Type /XObject /Subtype /Form /BBox [0 0 60 60] /Length " + QByteArray::number(ap.size()) +
             " >>\nstream\n" + ap + "\nendstream"},
        "%PDF-1.7\n");
}

// Prepares a window in which the tools are enabled or disabled by choice, and offers short ways to
// set a status and to find a tool button by name.
class ModeToolBarTest : public ToolbarWindowTest {
protected:
    // Returns null when the document cannot be opened, and bar is then left unset, so a test has
    // to assert the result before using the helpers below.
    MVDocumentWindowController *openWithFamilies(const QByteArray &pdf, bool families = true)
    {
        MVDocumentWindowController *window = openShown(writePdf(QStringLiteral("a.pdf"), pdf));
        if (!window)
            return nullptr;
        bar = window->customToolBarController();
        // A stamp already chosen: the stamp tool stays without the palette.
        stampPlacer = std::make_unique<MVPageViewAnnotStamp>(document->documentViewController());
        // The placer belongs to the open document's view controller, so it can be made only after
        // opening.
        stampPlacer->setStampData(MVStampData::stampDataWithStampType(301));
        // Every family recorded, or none at all (the view installs its own
        // annotation handler when it loads).
        MVDocumentViewController *controller = document->documentViewController();
        for (auto family : {MVPageEventFamily::Annotation, MVPageEventFamily::TextElement, MVPageEventFamily::Form})
            controller->setPageEventHandler(family, families ? std::make_shared<RecordingFamily>() : nullptr);
        // Handlers were swapped but the status is the same as before, so the notice is forced to
        // make the bar work out again which tools are enabled.
        MVStatusCenter::share()->forceStatusNotice();
        return window;
    }
    void setStatus(qint64 mode, qint64 type, qint64 object)
    {
        // Sets all three values in one call through the bar.
        bar->setStatusHandleTypeHandleObject(mode, type, object);
    }
    // The name is matched at run time, so a misspelt one shows up in the test run and not when
    // compiling.
    cocoa::Button *button(const char *name) const { return bar->buttonNamed(QString::fromLatin1(name)); }
    // Borrowed from the window and filled in by openWithFamilies.
    MVCustomToolBarController *bar = nullptr;
    // Held by the fixture so that the chosen stamp lasts beyond openWithFamilies and through the
    // test.
    std::unique_ptr<MVPageViewAnnotStamp> stampPlacer;
};

// Every row sets its own starting status, so rows can be added or moved freely. A click on an
// inactive tool selects it, and a click on the active one goes back to type 0 and object -1.
TEST_F(ModeToolBarTest, EveryToolClickIsOneChangeWithItsTriple)
{
    MVDocumentWindowController *window = openWithFamilies(plainPdf(1));
    ASSERT_TRUE(window);
    MVStatusCenter *center = MVStatusCenter::share();
    center->registerStatusStatus(&observer, nullptr);
    const struct {
        // The link tools change the mode too: from mode 1 they go to mode 4, and leaving them, by
        // linkEditButton again or by selectButton, returns to mode 1.
        std::array<qint64, 3> from; // the status before the click
        const char *button;
        std::array<qint64, 3> expected;
    } rows[] = {
        {{1, 0, -1}, "stickyButton", {1, 1, 50}},    {{1, 0, -1}, "textBoxButton", {1, 1, 52}},
        {{1, 0, -1}, "calloutButton", {1, 1, 53}},   {{1, 0, -1}, "writerButton", {1, 1, 54}},
        {{1, 0, -1}, "stampButton", {1, 1, 66}},     {{1, 0, -1}, "pencilButton", {1, 1, 69}},
        {{1, 0, -1}, "eraserButton", {1, 3, -1}},    {{1, 1, 50}, "stickyButton", {1, 0, -1}},
        {{1, 0, -1}, "linkButton", {4, 1, 51}},      {{1, 0, -1}, "linkEditButton", {4, 0, 51}},
        {{4, 0, 51}, "linkEditButton", {1, 0, -1}},  {{1, 1, 57}, "graphicButton", {1, 0, -1}},
        {{1, 1, 50}, "selectButton", {1, 0, -1}},    {{4, 1, 51}, "selectButton", {1, 0, -1}},
        {{3, 0, -1}, "buttonFieldButton", {3, 1, 0}}, {{3, 0, -1}, "checkFieldButton", {3, 1, 1}},
        {{3, 0, -1}, "radioFieldButton", {3, 1, 2}}, {{3, 0, -1}, "comboFieldButton", {3, 1, 3}},
        {{3, 0, -1}, "listFieldButton", {3, 1, 4}},  {{3, 0, -1}, "textFieldButton", {3, 1, 5}},
        {{3, 1, 5}, "textFieldButton", {3, 0, -1}},  {{2, 0, -1}, "textButton", {2, 1, 100}},
        {{2, 0, -1}, "imageButton", {2, 1, 101}},    {{2, 1, 101}, "imageButton", {2, 0, -1}},
    };
    for (const auto &row : rows) {
        setStatus(row.from[0], row.from[1], row.from[2]);
        cocoa::Button *b = button(row.button);
        ASSERT_TRUE(b) << row.button;
        // A disabled button would ignore the click and look like a missing status change, so this
        // is ruled out first.
        ASSERT_TRUE(b->isEnabled()) << row.button;
        // Comes after setStatus, so that the change to the starting status is not counted with the
        // click's own.
        observer.reset();
        click(b);
        EXPECT_EQ(observer.wills, 1) << row.button;
        EXPECT_EQ(observer.dids, 1) << row.button;
        EXPECT_EQ(observer.last, row.expected) << row.button;
    }

    // Select while the select tool is active: no change, and it stays off.
    setStatus(1, 0, -1);
    // Clears the notice count left by setStatus, without which the expected 0 would mean nothing.
    observer.reset();
    click(bar->selectButton());
    EXPECT_EQ(observer.dids, 0);
    EXPECT_EQ(bar->selectButton()->state(), 0);

    // The drawing menu's cloud.
    for (QAction *item : bar->graphicMenu()->actions())
        if (item->data().toInt() == 12)
            bar->clickGraphicMenuItem(item);
    // The menu item carrying 12 leads to object 61, which belongs to graphicButton, as do 55 and
    // 58.
    EXPECT_EQ(observer.last, (std::array<qint64, 3>{1, 1, 61}));
    EXPECT_EQ(bar->graphicMenu()->actions().size(), 7);
}

// The reverse direction: the status is set without a click, and the bar has to show the matching
// set and press the matching button.
TEST_F(ModeToolBarTest, TheStatusPressesTheButtonOfTheTool)
{
    MVDocumentWindowController *window = openWithFamilies(plainPdf(1));
    ASSERT_TRUE(window);
    const struct {
        std::array<qint64, 3> status;
        // Compared with the button's object name; null matches none, so all buttons must then be
        // off.
        const char *on; // null: no tool button on
        int set;
    } rows[] = {
        {{1, 0, -1}, "selectButton", 0},      {{1, 3, -1}, "eraserButton", 0},  {{1, 1, 50}, "stickyButton", 0},
        {{1, 1, 52}, "textBoxButton", 0},     {{1, 1, 53}, "calloutButton", 0}, {{1, 1, 54}, "writerButton", 0},
        {{1, 1, 55}, "graphicButton", 0},     {{1, 1, 58}, "graphicButton", 0}, {{1, 1, 61}, "graphicButton", 0},
        {{1, 1, 66}, "stampButton", 0},       {{1, 1, 69}, "pencilButton", 0},  {{4, 1, 51}, "linkButton", 0},
        {{4, 0, 51}, "linkEditButton", 0},    {{3, 0, -1}, "selectButton", 1},  {{3, 1, 0}, "buttonFieldButton", 1},
        {{3, 1, 1}, "checkFieldButton", 1},   {{3, 1, 2}, "radioFieldButton", 1}, {{3, 1, 3}, "comboFieldButton", 1},
        {{3, 1, 4}, "listFieldButton", 1},    {{3, 1, 5}, "textFieldButton", 1}, {{3, 1, 6}, "signatureFieldButton", 1},
        {{2, 0, -1}, "selectButton", 2},      {{2, 1, 100}, "textButton", 2},   {{2, 1, 101}, "imageButton", 2},
        {{0, 0, -1}, nullptr, 0},
    };
    for (const auto &row : rows) {
        // Rows follow each other without a reset, so the button of the row before must be released
        // as well as the new one pressed.
        setStatus(row.status[0], row.status[1], row.status[2]);
        EXPECT_EQ(bar->switchView()->currentIndex(), row.set) << row.on;
        // Goes through all tool buttons, not just the expected one, so a second button left on is
        // found too. Here 1 is on and 0 is off.
        for (cocoa::Button *b : bar->toolButtons())
            EXPECT_EQ(b->state(), row.on && b->objectName() == QLatin1String(row.on) ? 1 : 0)
                << (row.on ? row.on : "none") << " " << b->objectName().toStdString();
    }
    // The highlight tool leaves the tool buttons as they were.
    setStatus(1, 1, 52);
    // Turned on by hand first, so that the 0 expected afterwards can come only from the change to
    // the highlight tool.
    bar->showorHideAnnotationButton()->setState(1);
    setStatus(1, 1, 62);
    // Object 62 has no button of its own in this bar, so textBoxButton from the status before
    // stays pressed.
    EXPECT_EQ(button("textBoxButton")->state(), 1);
    EXPECT_EQ(bar->showorHideAnnotationButton()->state(), 0);
    // Form mode's select tooltip.
    setStatus(3, 0, -1);
    EXPECT_EQ(bar->selectButton()->toolTip(), "Select Tool");
}

// A tool needs two things to be enabled, a handler for its family and the permission in the status
// flag; the test supplies the first and then takes away the second.
TEST_F(ModeToolBarTest, ToolsWaitForTheirHandlerFamily)
{
    MVDocumentWindowController *window = openWithFamilies(plainPdf(1), false);
    ASSERT_TRUE(window);
    setStatus(1, 0, -1);
    for (const char *name : {"stickyButton", "pencilButton", "linkButton", "graphicButton"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_FALSE(bar->batchDeleteButton()->isEnabled());
    // Only the annotation family gets a handler, so the form and text tools checked below must
    // stay disabled.
    document->documentViewController()->setPageEventHandler(MVPageEventFamily::Annotation,
                                                            std::make_shared<RecordingFamily>());
    MVStatusCenter::share()->forceStatusNotice();
    EXPECT_TRUE(button("stickyButton")->isEnabled());
    EXPECT_FALSE(button("textFieldButton")->isEnabled());
    EXPECT_FALSE(button("textButton")->isEnabled());
    MVStatusCenter::share()->registerStatusStatus(&observer, nullptr);
    click(button("stickyButton"));
    EXPECT_EQ(observer.last, (std::array<qint64, 3>{1, 1, 50}));
    // Permissions apply on top: without the comment bit nothing is enabled.
    MVStatusCenter::share()->setStatusFlag(MVStatusCenter::share()->statusFlag() & ~qint64(0x20));
    MVStatusCenter::share()->forceStatusNotice();
    // The handler is still installed here, which shows that a handler alone is not enough.
    EXPECT_FALSE(button("stickyButton")->isEnabled());
}

// Hides the comments while a comment tool is active and then shows them again, checking the drawn
// page as well as the flags.
TEST_F(ModeToolBarTest, HidingCommentsTakesThemOffThePageAndDropsTheTool)
{
    MVDocumentWindowController *window = openWithFamilies(annotatedPdf());
    ASSERT_TRUE(window);
    MVDocumentViewController *controller = document->documentViewController();
    MVPageView *page = controller->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(page);
    // Takes the page as drawn and tests its middle pixel. The middle is worked out from the image,
    // whose size can differ from the widget's on a scaled screen, and the wide limits allow for
    // small colour shifts.
    const auto red = [page] {
        const QImage image = page->grab().toImage();
        const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    };
    // Pages redraw a moment after a change.
    const auto centreIsRed = [&red](bool expected) { return QTest::qWaitFor([&] { return red() == expected; }, 3000); };
    // Confirms that the square is drawn at all; without this a page that failed to draw would pass
    // as hidden.
    EXPECT_TRUE(centreIsRed(true));
    // Gives the status a tool to lose, so that the type 0 and object -1 below are a change.
    setStatus(1, 1, 50);
    click(bar->showorHideAnnotationButton());
    EXPECT_EQ(bar->showorHideAnnotationButton()->state(), 1);
    // The two values run opposite ways: the button's 1 means hidden, while the controller's flag
    // is true when comments are shown.
    EXPECT_FALSE(controller->showOrHideAnnotation());
    EXPECT_TRUE(centreIsRed(false));
    EXPECT_EQ(MVStatusCenter::share()->handleType(), 0);
    EXPECT_EQ(MVStatusCenter::share()->handleObject(), -1);
    EXPECT_EQ(MVStatusCenter::share()->mainMode(), 1);
    // The tooltip names what the next click will do, not the present state.
    EXPECT_EQ(bar->showorHideAnnotationButton()->toolTip(), "Show All Comments");
    click(bar->showorHideAnnotationButton());
    EXPECT_TRUE(controller->showOrHideAnnotation());
    EXPECT_TRUE(centreIsRed(true));
    // Showing the comments again does not bring back the tool that hiding them dropped.
    EXPECT_EQ(MVStatusCenter::share()->handleObject(), -1);
    EXPECT_EQ(bar->showorHideAnnotationButton()->toolTip(), "Hide All Comments");
}

} // namespace

} // namespace mode_tool_bar_tests
