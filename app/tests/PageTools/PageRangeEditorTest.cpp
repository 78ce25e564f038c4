// The page-range editor and the page selector.

#include "PageToolsFixtures.h"

#include "PageTools/Pages/MVCustomPageRangeDelegate.h"
#include "PageTools/Pages/MVCustomPageRangeViewController.h"
#include "PageTools/Pages/MVPageSelectorController.h"

#include "Controls/Skinned/MVRangeTokenView.h"
#include "Controls/Skinned/MVTokenField.h"
#include "page/GXPDFPage.h"

#include "controls/TextField.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

namespace page_range_editor_tests {

using namespace pagetoolstest;

// Counts the delegate calls, whatever the reason for them, so a test can compare the number of
// notifications with the number of Adds.
struct Counter : MVCustomPageRangeDelegate {
    int told = 0;
    void pageRangeUpdated(MVCustomPageRangeViewController *) override { ++told; }
};

// Reads the strings shown in the token field, not the editor's command list, so the tests check
// what the user sees and in which order.
QStringList tokenTexts(MVCustomPageRangeViewController *editor)
{
    QStringList texts;
    for (int i = 0; i < editor->documentView()->objectValue().size(); ++i)
        texts << editor->documentView()->displayStringAt(i);
    return texts;
}

struct Editor {
    std::unique_ptr<MVCustomPageRangeViewController> editor =
        MVViewController::viewController<MVCustomPageRangeViewController>();
    Counter counter;
    explicit Editor(qint64 total)
    {
        editor->view()->resize(400, 90);
        editor->setNumberOfPages(total);
        editor->setPageRangeDelegate(&counter);
    }
    // Goes through the fields and a real click on the button, so parsing, range checks, clearing
    // and notifying all take part. The bounds are strings so that input such as "abc" or "2x" can
    // be tried.
    void add(const QString &from, const QString &to)
    {
        editor->fromNumTextField()->setText(from);
        editor->toNumTextField()->setText(to);
        QTest::mouseClick(editor->btnAdd(), Qt::LeftButton);
    }
};

TEST(PageRangeEditorTest, AddedRangesGiveTheirTokensAndPageList)
{
    // Tokens keep the order of the Adds, while the page list is sorted and free of repeats: 7-9,
    // 2-3 and 8-10 stay three tokens but give 2, 3, 7, 8, 9, 10.
    const struct Case {
        const char *name;
        qint64 total;
        QList<std::pair<QString, QString>> ranges;
        QStringList tokens;
        QList<qint64> pages;
    } cases[] = {
        {"overlapping ranges merge in the page list", 10, {{"7", "9"}, {"2", "3"}, {"8", "10"}},
         {"7-9", "2-3", "8-10"}, {2, 3, 7, 8, 9, 10}},
        {"the same range twice is one token", 10, {{"3", "5"}, {"3", "5"}}, {"3-5"}, {3, 4, 5}},
        {"1-5 and 3-8 stay two tokens", 10, {{"1", "5"}, {"3", "8"}}, {"1-5", "3-8"}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a single page reads n-n", 10, {{"5", "5"}}, {"5-5"}, {5}},
        {"from 0 is dropped", 10, {{"0", "3"}}, {}, {}},
        {"beyond the count is dropped", 10, {{"3", "11"}}, {}, {}},
        {"from above to is dropped", 10, {{"5", "2"}}, {}, {}},
        {"text without digits is dropped", 10, {{"abc", "4"}}, {}, {}},
        {"leading digits count", 10, {{"2x", "4y"}}, {"2-4"}, {2, 3, 4}},
        {"no page without a document", 0, {{"1", "1"}}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor for each case, so the count of notifications starts at 0 and no token
        // carries over.
        Editor e(c.total);
        for (const auto &[from, to] : c.ranges)
            e.add(from, to);
        EXPECT_EQ(tokenTexts(e.editor.get()), c.tokens);
        EXPECT_EQ(e.editor->customPageArray(), c.pages);
        // Validity follows the page list: a case whose ranges were all dropped leaves the editor
        // invalid.
        EXPECT_EQ(e.editor->isValidPages(), !c.pages.isEmpty());
        // Told after every Add, valid or not; the fields end empty.
        EXPECT_EQ(e.counter.told, c.ranges.size());
        EXPECT_TRUE(e.editor->fromNumTextField()->text().isEmpty());
        EXPECT_TRUE(e.editor->toNumTextField()->text().isEmpty());
    }
}

// Consecutive numbers form one run. Sorted, 5, 1, 2, 3, 9 becomes 1, 2, 3, 5, 9 and gives 1-3,
// 5-5, 9-9. In 3, 3, 4 the second 3 is not one above the first, so 3-3 is closed and 3-4 begins.
TEST(PageRangeEditorTest, PresetNumbersGroupIntoRuns)
{
    const struct Case {
        const char *name;
        QList<qint64> numbers;
        QStringList tokens;
    } cases[] = {
        {"unsorted numbers are sorted first", {5, 1, 2, 3, 9}, {"1-3", "5-5", "9-9"}},
        {"a repeated number starts a new run", {3, 3, 4}, {"3-3", "3-4"}},
        {"one number", {7}, {"7-7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Editor e(10);
        // A token from before the preset. No case expects 8-8, so it must be gone after the call
        // that passes true.
        e.add(QStringLiteral("8"), QStringLiteral("8"));
        // The call sorts the list it is given, so it gets a copy of the constant case data. The
        // check on the order below looks at this same list.
        QList<qint64> numbers = c.numbers;
        e.editor->addPageRangesWithItemCountClean(numbers, numbers.size(), true);
        EXPECT_EQ(tokenTexts(e.editor.get()), c.tokens);
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    }
    // Through the Add logic, each run is checked against the count.
    Editor e(6);
    // With 6 pages the runs are 1-3, 5-5 and 9-9. The last is dropped as beyond the count, yet it
    // still notifies, hence two tokens and three calls.
    e.editor->setCustomPageArray({1, 2, 3, 5, 9});
    EXPECT_EQ(tokenTexts(e.editor.get()), (QStringList{"1-3", "5-5"}));
    EXPECT_EQ(e.counter.told, 3);
}

TEST(PageRangeEditorTest, TokensComeOnlyFromAddAndAreEditedByKey)
{
    Editor e(10);
    // An empty answer means that nothing offered to the field becomes a token, even a well-formed
    // range such as 4-6.
    EXPECT_TRUE(MVCustomPageRangeViewController::tokenFieldShouldAddObjectsAtIndex({QStringLiteral("4-6")}, 0).isEmpty());
    EXPECT_EQ(MVCustomPageRangeViewController::tokenFieldDisplayStringForRepresentedObject(
                  QVariant::fromValue(MVCustomPageCommand(2, 9))),
              QStringLiteral("2-9"));
    // A value that is not a page command has no range to show and gives an empty string.
    EXPECT_TRUE(MVCustomPageRangeViewController::tokenFieldDisplayStringForRepresentedObject(QStringLiteral("x")).isEmpty());
    // Shown before the key presses, since a hidden widget cannot take the keyboard focus.
    e.editor->view()->show();
    e.add(QStringLiteral("1"), QStringLiteral("2"));
    e.add(QStringLiteral("6"), QStringLiteral("7"));
    // A typed token is refused.
    MVTokenField *field = e.editor->documentView();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("4-5,"));
    EXPECT_EQ(tokenTexts(e.editor.get()), (QStringList{"1-2", "6-7"}));
    // Deleting the selected token reaches the editor on the key release.
    const int before = e.counter.told;
    field->selectToken(0);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(tokenTexts(e.editor.get()), QStringList{"6-7"});
    // The editor's commands must shrink together with the tokens, or a deleted range would still
    // count as chosen.
    EXPECT_EQ(e.editor->pageCommandArray().size(), 1);
    EXPECT_GT(e.counter.told, before);
    // An emptied list is invalid.
    field->selectToken(0);
    // Index 0 is now 6-7, because the remaining token moved up when 1-2 was deleted.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(e.editor->isValidPages());
    EXPECT_TRUE(e.editor->customPageArray().isEmpty());
}

TEST(PageRangeEditorTest, PageSelectorPreselectsAndAnswersPages)
{
    SheetView one(labelledPdf(1));
    ASSERT_TRUE(one.opened());
    SheetView ten(labelledPdf(10));
    ASSERT_TRUE(ten.opened());
    const auto pagesOf = [](const QList<std::shared_ptr<GXPDFPage>> &pages) {
        QList<long> numbers;
        for (const auto &page : pages)
            numbers << page->pageNum();
        return numbers;
    };
    // Row and preselected are ids of the same radio group: 0 is the current page, 1 the even
    // pages, 2 the odd pages and 3 the custom ranges. Custom is preselected for 3, 4, 8 but not
    // for the single page 6. The even pages of a one-page document give an empty answer, and the
    // sheet still closes with OK.
    const struct Case {
        const char *name;
        SheetView *view;
        QList<long> given;
        int row;             // the row to choose, -1 keeps the preselection
        int preselected;
        QStringList tokens;
        QList<long> answer;
    } cases[] = {
        {"no page given: the current page", &ten, {}, -1, 0, {}, {1}},
        {"one page given: still the current page", &ten, {6}, -1, 0, {}, {1}},
        {"pages given: their ranges", &ten, {3, 4, 8}, -1, 3, {"3-4", "8-8"}, {3, 4, 8}},
        {"even pages", &ten, {}, 1, 0, {}, {2, 4, 6, 8, 10}},
        {"odd pages", &ten, {}, 2, 0, {}, {1, 3, 5, 7, 9}},
        {"even pages of one page", &one, {}, 1, 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto selector = MVWindowController::windowController<MVPageSelectorController>();
        QList<std::shared_ptr<GXPDFPage>> given;
        // Page numbers start at 1, indexes at 0.
        for (long n : c.given)
            given << c.view->pages()->pageAtIndex(n - 1);
        // Matches no expected id, so a handler that did not run fails the comparison below.
        int seen = -1;
        QStringList tokens;
        Driver driver;
        // Queued before the sheet opens, because the handler has to act while the call that shows
        // the sheet is still running.
        driver.sheet<MVPageSelectorController>([&](MVPageSelectorController *s) {
            // Read before any click, since choosing a row changes the checked id.
            seen = s->pageRangeTypeRadio()->checkedId();
            tokens = tokenTexts(s->customPageRangeViewController());
            if (c.row >= 0)
                s->rowButton(c.row)->click();
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        });
        EXPECT_TRUE(selector->showWindowTitleDocument(given, QStringLiteral("Mark Pages"), c.view->document));
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(seen, c.preselected);
        EXPECT_EQ(tokens, c.tokens);
        EXPECT_EQ(pagesOf(selector->selectedPages()), c.answer);
    }

    // Custom ranges left empty: the range message, and the sheet stays until Cancel.
    auto selector = MVWindowController::windowController<MVPageSelectorController>();
    Driver driver;
    driver.sheet<MVPageSelectorController>([](MVPageSelectorController *s) {
              s->rowButton(3)->click();
              QTest::mouseClick(s->okButton(), Qt::LeftButton);
          })
        .box()
        .sheet<MVPageSelectorController>([](MVPageSelectorController *s) { s->clickCancelButton(); });
    EXPECT_FALSE(selector->showWindowTitleDocument({}, QStringLiteral("Mark Pages"), ten.document));
    EXPECT_TRUE(driver.done());
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains(
        "Page range is invalid or out of range, please enter the valid page range."));
    // Without a document the answer is false at once, and no handler is queued for a sheet.
    EXPECT_FALSE(selector->showWindowTitleDocument({}, QStringLiteral("x"), nullptr));
}

} // namespace page_range_editor_tests
