/*
 * Runs one set of tests over two page choosers that share a base class but report to different
 * delegate types. The fixture builds a chooser, connects a recording delegate and then sets its
 * range; tests select pages or click, and compare the row of labels, the buttons, the frames and
 * the recorded pages. The row depends on the pages visited before as well as on the current one,
 * so the order of the steps matters. Between clicks the tests let movement end and the
 * double-click time run out.
 */
#include "../ControlsTestSupport.h"

#include "controls/Button.h"
#include "Controls/Converter/DVCustomBox.h"
#include "controls/ImageNamed.h"
#include "Controls/Pagination/MVPaginationView.h"
#include "Controls/Pagination/MVPaginationViewDelegate.h"
#include "Conversion/DVPaginationView.h"
#include "Conversion/DVPaginationViewDelegate.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QStyleHints>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace pagination_view_tests {

using namespace controlstest;

namespace {

// Both page choosers share one pager; each tells its own delegate.
template <class View, class Delegate>
struct Told : Delegate {
    // Pages in the order they were reported, repeats included.
    QList<unsigned long long> pages;
    void paginationViewPaginationDidChange(View *, unsigned long long page) override { pages.append(page); }
};

// Left without a body, so a view that has no delegate named below fails to compile.
template <class View>
struct DelegateOf;
template <>
struct DelegateOf<MVPaginationView> {
    using type = MVPaginationViewDelegate;
};
template <>
struct DelegateOf<DVPaginationView> {
    using type = DVPaginationViewDelegate;
};

template <class View>
class Pager : public ControlWindow {
public:
    // The second number is a length and not a last page: 1 and 20 cover pages 1 to 20, while 0 and
    // 9 cover pages 0 to 8.
    View *make(unsigned long long location, unsigned long long length)
    {
        View *p = View::paginationViewOwner(QRect(10, 100, 460, 30), &window);
        p->show();
        p->setDelegate(&told);
        p->setRange({location, length});
        return p;
    }
    static QString row(const MVPaginationViewBase *p) { return p->shownTexts().join(QLatin1Char(' ')); }
    Told<View, typename DelegateOf<View>::type> told;
};

using Pagers = ::testing::Types<MVPaginationView, DVPaginationView>;
// Each TYPED_TEST below runs once for each of the two views, with TypeParam naming the current
// one.
TYPED_TEST_SUITE(Pager, Pagers);

} // namespace

TYPED_TEST(Pager, LabelsForRangesAndPages)
{
    struct Case {
        const char *name;
        unsigned long long location, length;
        // Pages selected one after another before the row is read.
        QList<unsigned long long> steps;
        const char *row;
        bool previous, next;
    };
    // Away from both ends, five pages stand between the gaps, and they move only when the page
    // falls outside them. From 7 to 8 the five become 4 to 8, with the new page last; 9 moves them
    // to 5 to 9, and going back to 8 leaves them there. From 9 to 13, page 8 comes in on the left
    // and gives 8 to 12.
    const Case cases[] = {
        {"1-5", 1, 5, {}, "1 2 3 4 5", false, true},
        {"1-5 at 3", 1, 5, {3}, "1 2 3 4 5", true, true},
        {"1-20 at 1", 1, 20, {}, "1 2 3 4 5 6 7 ... 20", false, true},
        {"1-20 at 20", 1, 20, {20}, "1 ... 14 15 16 17 18 19 20", true, false},
        {"1-20 7 to 8", 1, 20, {7, 8}, "1 ... 4 5 6 7 8 ... 20", true, true},
        {"1-20 7 to 8 to 9", 1, 20, {7, 8, 9}, "1 ... 5 6 7 8 9 ... 20", true, true},
        {"1-20 7 to 8 to 9 to 8", 1, 20, {7, 8, 9, 8}, "1 ... 5 6 7 8 9 ... 20", true, true},
        // A page of the first seven shows the head, even when it is shown.
        {"1-20 7 to 8 to 9 to 6", 1, 20, {7, 8, 9, 6}, "1 2 3 4 5 6 7 ... 20", true, true},
        {"1-20 13 to 9 to 10 to 8", 1, 20, {13, 9, 10, 8}, "1 ... 8 9 10 11 12 ... 20", true, true},
        {"1-10 at 5", 1, 10, {5}, "1 2 3 4 5 6 7 ... 10", true, true},
        {"1-10 at 8", 1, 10, {8}, "1 ... 4 5 6 7 8 9 10", true, true},
        {"1-20 back from 14 to 13", 1, 20, {20, 14, 13}, "1 ... 13 14 15 16 17 ... 20", true, true},
        {"0-9 at 8", 0, 9, {8}, "0 1 2 3 4 5 6 7 8", true, false},
    };
    QList<QPair<QString, QImage>> sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture depends on TypeParam, so its members are found only through this->.
        TypeParam *p = this->make(c.location, c.length);
        for (unsigned long long page : c.steps)
            p->selectPaginationIsAnimation(page, false);
        EXPECT_EQ(this->row(p), QString::fromLatin1(c.row));
        // A long row has nine fields: the first page, a gap, five pages, a gap and the last page.
        // Shorter ranges have one field for each page.
        EXPECT_EQ(p->visibleTextFields().size(), qMin<qsizetype>(9, qsizetype(c.length)));
        EXPECT_EQ(p->previousButton()->isEnabled(), c.previous);
        EXPECT_EQ(cocoa::imageName(p->previousButton()->image()),
                  c.previous ? QStringLiteral("paging_up_on") : QStringLiteral("paging_up_no"));
        EXPECT_EQ(p->nextButton()->isEnabled(), c.next);
        EXPECT_EQ(cocoa::imageName(p->nextButton()->image()),
                  c.next ? QStringLiteral("paging_down_on") : QStringLiteral("paging_down_no"));
        // The box sits one point under the current page's field.
        QLabel *current = p->textFieldWithPagination(p->pagination());
        // Stops the test here, since the next line reads through the pointer.
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(p->shadowBox()->geometry(), current->geometry().translated(0, 1));
        // The row is centred, the buttons 5 points outside it.
        const QList<QLabel *> shown = p->visibleTextFields();
        // QRect::right() is one less than left plus width, so 1 is added to get the real edge.
        const int left = shown.first()->geometry().left(), right = shown.last()->geometry().right() + 1;
        // In a view 460 wide, a centred row has equal space on both sides, so left and right add
        // up to 460. An odd remainder may shift it by one.
        EXPECT_LE(qAbs((left + right) - 460), 1);
        EXPECT_EQ(p->previousButton()->geometry().right() + 1, left - 5);
        EXPECT_EQ(p->nextButton()->geometry().left(), right + 5);
        if (c.length == 5 || c.length == 20)
            sheet.append({QString::fromLatin1(c.name), this->look(p)});
        delete p;
    }
    // The class name keeps the sheets of the two views apart.
    keepSheet(QString::fromLatin1(TypeParam::staticMetaObject.className()), sheet);
}

TYPED_TEST(Pager, EmptyRangeDisablesBothButtonsInPlace)
{
    // Starts with a full range, so the buttons have places that the empty range must leave alone.
    TypeParam *p = this->make(1, 20);
    const QRect previous = p->previousButton()->geometry(), next = p->nextButton()->geometry();
    for (unsigned long long location : {1ULL, 0ULL, 7ULL}) {
        SCOPED_TRACE(location);
        p->setRange({location, 0});
        EXPECT_TRUE(p->visibleTextFields().isEmpty());
        EXPECT_FALSE(p->previousButton()->isEnabled());
        EXPECT_FALSE(p->nextButton()->isEnabled());
        EXPECT_EQ(p->previousButton()->geometry(), previous);
        EXPECT_EQ(p->nextButton()->geometry(), next);
        // With no pages to go to, both clicks must leave the page at the range's location, also
        // when that is 0.
        p->clickNextButton();
        p->clcikPreviousButton();
        EXPECT_EQ(p->pagination(), location);
    }
}

TYPED_TEST(Pager, UserActionsTellTheDelegate)
{
    TypeParam *p = this->make(1, 20);
    auto &told = this->told;
    // Previous at the first page: no change, still told.
    p->clcikPreviousButton();
    EXPECT_EQ(told.pages, QList<unsigned long long>{1});
    this->click(p->nextButton());
    EXPECT_EQ(p->pagination(), 2u);
    p->selectPaginationIsAnimation(10, false);
    EXPECT_EQ(this->row(p), QStringLiteral("1 ... 6 7 8 9 10 ... 20"));
    // From here the list is to hold only what the next clicks report.
    told.pages.clear();
    // The left "..." goes to the first page, the right one to the last.
    QLabel *leftGap = p->visibleTextFields().at(1);
    this->finish();
    this->click(leftGap);
    EXPECT_EQ(p->pagination(), 1u);
    p->selectPaginationIsAnimation(10, false);
    this->finish();
    // Waits past the double-click time, so that the next click is not joined to the one before it.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    // The row is again 1, gap, 6 to 10, gap, 20, which puts the right gap at index 7.
    this->click(p->visibleTextFields().at(7));
    EXPECT_EQ(p->pagination(), 20u);
    this->finish();
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    // At page 20 the row is 1, gap, 14 to 20, so index 3 is page 15.
    this->click(p->visibleTextFields().at(3));
    EXPECT_EQ(p->pagination(), 15u);
    // Page 10 was selected in code between the clicks and is not in the list: only user actions
    // are reported.
    EXPECT_EQ(told.pages, (QList<unsigned long long>{1, 20, 15}));
    // Five steps take page 15 exactly to the last page, 20.
    p->clickNextButton();
    p->clickNextButton();
    p->clickNextButton();
    p->clickNextButton();
    p->clickNextButton();
    EXPECT_EQ(p->pagination(), 20u);
    EXPECT_EQ(told.pages.last(), 20u);
}

TYPED_TEST(Pager, AnimatedSelectEndsOnTheUnanimatedFrames)
{
    TypeParam *animated = this->make(1, 20);
    TypeParam *plain = this->make(1, 20);
    // Moves the second chooser clear of the first. The frames compared below are relative to each
    // chooser, so the shift does not affect them.
    plain->move(10, 200);
    animated->selectPaginationIsAnimation(9, true);
    plain->selectPaginationIsAnimation(9, false);
    // Without this check the wait below would also pass if no animation had ever started.
    EXPECT_TRUE(animated->isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !animated->isAnimating(); }, 3000));
    const QList<QLabel *> a = animated->visibleTextFields(), b = plain->visibleTextFields();
    // The loop reads both lists by the same index, so their lengths must agree first.
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_EQ(a.at(i)->geometry(), b.at(i)->geometry()) << i;
    EXPECT_EQ(animated->shadowBox()->geometry(), plain->shadowBox()->geometry());
    EXPECT_EQ(animated->nextButton()->geometry(), plain->nextButton()->geometry());

    QPropertyAnimation *out = animated->easeOutAnimation();
    EXPECT_EQ(out->duration(), 300);
    EXPECT_EQ(out->endValue().toReal(), 0.0);
    // Runs to its end before the opposite animation is asked for.
    out->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return out->state() == QAbstractAnimation::Stopped; }, 2000));
    QPropertyAnimation *in = animated->easeInAnimation();
    EXPECT_EQ(in->duration(), 500);
    EXPECT_EQ(in->endValue().toReal(), 1.0);
}

} // namespace pagination_view_tests
