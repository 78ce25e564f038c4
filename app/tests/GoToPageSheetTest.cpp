/*
 * Exercises the Go to Page sheet of a document view at three levels: what typing leaves in the
 * field, what OK does with an entry, and how text is turned into a number. The first two tests
 * open a twenty-page document, move to a known page, show the sheet through the view's controller
 * and then fetch the sheet from it. A refused entry must leave the page unchanged and the sheet
 * open beneath an alert. The number conversion is static and is tested without a document.
 */
#include "DocumentViewFixtures.h"

#include "DocumentView/Sheets/MVGoToPageWindowController.h"
#include "Controls/MVImageButton.h"
#include "Shell/MVMessageBox.h"
#include "DocumentView/PageList/MVPageViewController.h"

#include "windows/Application.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace go_to_page_sheet_tests {

using namespace docviewtest;

namespace {

// Twenty equal pages put the upper limit at 20, so the entries "20" and "21" test both sides of
// it.
QList<pagetest::FixturePage> twentyPages()
{
    return QList<pagetest::FixturePage>(20, pagetest::FixturePage{100, 100});
}

} // namespace

TEST(GoToPageSheetTest, TypingLeavesAPlainNumberOfAtMostSixDigits)
{
    OpenView v(twentyPages());
    ASSERT_TRUE(v.opened());
    v.controller->gotoPageNumber(4);
    v.controller->showGotoPageWindow();
    MVGoToPageWindowController *sheet = v.controller->gotoPageWnd();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(cocoa::Application::isSheetShowing(sheet->sheet()));
    EXPECT_EQ(sheet->txtLabGotoPage()->text(), QStringLiteral("Go to Page:"));
    QLineEdit *field = sheet->txtPageNum();
    EXPECT_EQ(field->text(), QStringLiteral("4")) << "the current page is offered";

    // Each row pairs the keys typed with the text left in the field. Leading zeros go, so "0012"
    // becomes "12" and a lone "0" leaves nothing; letters are dropped but later digits still
    // count, so "7x8" gives "78"; after six digits the rest is ignored.
    const struct {
        const char *typed;
        const char *left;
    } rows[] = {{"0012", "12"}, {"12ab", "12"}, {"ab", ""}, {"0", ""}, {"12345678", "123456"}, {"7x8", "78"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        // Text left from the previous row would count towards the six digits and hide the removal
        // of leading zeros.
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(r.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(r.left));
    }
    QTest::mouseClick(sheet->btnCancel(), Qt::LeftButton);
}

TEST(GoToPageSheetTest, OnlyPagesOfTheDocumentAreAcceptedAndCancelStaysPut)
{
    OpenView v(twentyPages());
    ASSERT_TRUE(v.opened());
    const struct {
        const char *entry;
        bool accepted;
        long page; // where the view is afterwards
    } rows[] = {{"21", false, 5}, {"-3", false, 5}, {"0", false, 5}, {"", false, 5},
                {"20", true, 20}, {"1", true, 1},   {"2147483648", false, 5}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.entry);
        // Accepted rows move the view to 20 or 1, so each row starts again from page 5; a refused
        // row then shows that nothing moved.
        v.controller->gotoPageNumber(5);
        v.controller->showGotoPageWindow();
        MVGoToPageWindowController *sheet = v.controller->gotoPageWnd();
        // setText puts in entries that typing could not leave there, such as "0" or the ten digits
        // of 2147483648, so the range check behind OK is tested apart from the typing filter.
        sheet->txtPageNum()->setText(QString::fromLatin1(r.entry));
        QTest::mouseClick(sheet->btnOK(), Qt::LeftButton);
        EXPECT_EQ(cocoa::Application::isSheetShowing(sheet->sheet()), !r.accepted);
        EXPECT_EQ(v.controller->currentPageNumber(), r.page);
        if (!r.accepted) {
            MVMessageBox *alert = sheet->rangeAlert();
            ASSERT_TRUE(alert);
            EXPECT_TRUE(alert->window()->isVisible());
            EXPECT_EQ(alert->contentTxt()->text(), QStringLiteral("Page range is invalid or out of range."));
            EXPECT_EQ(alert->titleTxt()->text(), QStringLiteral(" "));
            QTest::mouseClick(alert->firstBtn(), Qt::LeftButton);
            // The test does not return to an event loop here, so deferred deletions are delivered
            // by hand; otherwise the closed alert could still exist at the next check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(sheet->rangeAlert(), nullptr);
            EXPECT_TRUE(cocoa::Application::isSheetShowing(sheet->sheet())) << "the user can correct the entry";
            QTest::mouseClick(sheet->btnCancel(), Qt::LeftButton);
            EXPECT_FALSE(cocoa::Application::isSheetShowing(sheet->sheet()));
            EXPECT_EQ(v.controller->currentPageNumber(), 5);
        }
    }
}

TEST(GoToPageSheetTest, IntValueReadsTheLeadingInteger)
{
    // Leading spaces and a sign are accepted, reading stops at the first character that is not a
    // digit, and text without a leading number gives 0. Values beyond 32 bits are held at the
    // nearest limit, so 99999999999 becomes 2147483647.
    const struct {
        const char *text;
        qint64 value;
    } rows[] = {{"", 0},     {"abc", 0},   {"  42", 42},         {"+7", 7},          {"-12x", -12},
                {"007", 7},  {"3.9", 3},   {"99999999999", 2147483647}, {"-99999999999", -2147483648LL}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(MVGoToPageWindowController::intValue(QString::fromLatin1(r.text)), r.value);
    }
}

} // namespace go_to_page_sheet_tests
