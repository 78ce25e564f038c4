/*
 * Checks three pull-down controls: one for dash patterns, one for line ends and one for scale.
 * Each test places a control on the fixture's window, changes it through setters, menu clicks or
 * typed text, then reads back its value, the ticked entries and the pixels of the picture it
 * shows. The pixel helpers judge ink by alpha, so they work on the controls' own images and not on
 * screenshots. A small counter on the action signal tells a user's choice from a silent change.
 */
#include "../ControlsTestSupport.h"
#include "MenuEntries.h"

#include "controls/ImageView.h"
#include "Controls/PullDowns/MVDashStyleButton.h"
#include "Controls/PullDowns/MVLineEndStyleButton.h"
#include "Controls/PullDowns/MVScaleButton.h"
#include "controls/TextField.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace line_style_pull_downs_tests {

using namespace controlstest;

namespace {

// Fixture whose makers put each control at the same spot of one window. Tests that build several
// controls delete each before the next is placed.
class LineStyles : public ControlWindow {
public:
    // Image views of 80 × 10 and 100 × 20: samples at their own size.
    MVDashStyleButton *dash() { return place(new MVDashStyleButton(&window), QRect(100, 100, 112, 22)); }
    // The frame takes 32 of the width and 12 of the height: 112 × 22 leaves 80 × 10, and 132 × 32
    // leaves 100 × 20. The pixel positions used in the tests hold only for these sizes.
    MVLineEndStyleButton *lineEnd() { return place(new MVLineEndStyleButton(&window), QRect(100, 100, 132, 32)); }
    MVScaleButton *scale() { return place(new MVScaleButton(&window), QRect(100, 100, 90, 24)); }

    // Runs of inked pixels along a row: lengths, alternating on and off,
    // starting with the first run on.
    static QList<int> runs(const QImage &image, int y)
    {
        QList<int> lengths;
        // Starting with "on" keeps even indexes for ink and odd ones for gaps. Three inked, two
        // clear and four inked pixels give 3, 2, 4; a row that begins clear gives a leading 0.
        bool on = true;
        int length = 0;
        for (int x = 0; x < image.width(); ++x) {
            const bool inked = qAlpha(image.pixel(x, y)) > 40;
            if (inked == on) {
                ++length;
            } else {
                lengths << length;
                on = inked;
                length = 1;
            }
        }
        // The last run has no change of ink to close it, so it is added after the loop.
        lengths << length;
        return lengths;
    }
    // Uses the same threshold as runs, so faint antialiased edges count as empty. The point must
    // lie inside the image.
    static bool inked(const QImage &image, QPoint at) { return qAlpha(image.pixel(at)) > 40; }
    // The colour of the first well-covered pixel, without its coverage.
    static QColor ink(const QImage &image, const QRect &area)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qAlpha(image.pixel(x, y)) > 100) {
                    const QColor c = image.pixelColor(x, y);
                    return QColor(c.red(), c.green(), c.blue());
                }
        // Nothing covered well enough gives an invalid colour, which sameInk turns into a failure.
        return {};
    }
    // Coverage rounding moves a channel by one or two.
    static bool sameInk(const QColor &a, const QColor &b)
    {
        // The measured colour goes first, because only it is checked for validity. An invalid
        // QColor has channels of 0, so without the check an empty picture would pass as black.
        return a.isValid() && qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2
               && qAbs(a.blue() - b.blue()) <= 2;
    }
    // Something drawn in column x away from the line along y = 10.
    static bool headAt(const QImage &image, int x)
    {
        // Rows 8 to 11 belong to the line itself and are skipped; a head has to reach above or
        // below them.
        for (int y = 0; y < image.height(); ++y)
            if ((y < 8 || y > 11) && inked(image, QPoint(x, y)))
                return true;
        return false;
    }
};

// Counts the action signal. The lambda keeps a pointer to this object, so it must stay in place
// for as long as the watched button can emit.
struct Actions {
    int count = 0;
    void watch(MVPullDownButton *b)
    {
        QObject::connect(b, &MVPullDownButton::action, b, [this] { ++count; });
    }
};

} // namespace

TEST_F(LineStyles, DashStyleShowsAndTicksTheChoice)
{
    MVDashStyleButton *b = dash();
    EXPECT_EQ(b->menu()->actions().size(), 5);
    // An entry's tag is its style number here, and a new control starts with style 0 ticked.
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), 0)});
    b->setDashStyle(3);
    EXPECT_EQ(b->dashStyle(), 3);
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), 3)});
    const QImage shown = b->imageView()->image();
    ASSERT_EQ(shown.size(), QSize(80, 10));
    const QList<int> lengths = runs(shown, 5);
    // Keeps the loop below from passing on an almost empty list. With 5 on and 4 off, 80 pixels
    // hold about 18 runs.
    ASSERT_GE(lengths.size(), 10);
    // The last run is left out because the image's edge may cut it short: eight periods fill 72
    // pixels, then 5 on leaves only 3 for the gap.
    for (int i = 0; i + 1 < lengths.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lengths.at(i), i % 2 == 0 ? 5 : 4, 1);
    }
    EXPECT_TRUE(sameInk(ink(shown, shown.rect()), QColor(Qt::red)));

    // Disabled: grey samples, the same style shown and ticked.
    b->setEnabled(false);
    EXPECT_TRUE(sameInk(ink(b->imageView()->image(), shown.rect()), QColor(128, 128, 128)));
    // Entry 0 is not the chosen one, so this shows that disabling also redraws pictures inside the
    // menu.
    EXPECT_TRUE(sameInk(ink(MVPictureMenuAction::imageOf(entryWithTag(b->menu(), 0)), shown.rect()), QColor(128, 128, 128)));
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), 3)});
    EXPECT_EQ(b->selectedItem(), entryWithTag(b->menu(), 3));
    // Only the colour may change; the pattern has to match the enabled picture pixel for pixel.
    EXPECT_EQ(runs(b->imageView()->image(), 5), lengths);
    b->setEnabled(true);
    EXPECT_TRUE(sameInk(ink(b->imageView()->image(), shown.rect()), QColor(Qt::red)));

    // Style 0 is solid.
    b->setDashStyle(0);
    EXPECT_EQ(runs(b->imageView()->image(), 5), QList<int>{80});
}

TEST_F(LineStyles, DashStyleChosenFromTheMenu)
{
    MVDashStyleButton *b = dash();
    Actions actions;
    actions.watch(b);
    press(b);
    // Clicking an entry relies on its geometry in an open menu, so the test stops here if the menu
    // did not open.
    ASSERT_TRUE(b->menu()->isVisible());
    clickEntry(b->menu(), entryWithTag(b->menu(), 2));
    EXPECT_FALSE(b->menu()->isVisible());
    EXPECT_EQ(b->dashStyle(), 2);
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), 2)});
    EXPECT_EQ(actions.count, 1);
    finish();
}

TEST_F(LineStyles, LineEndTypes)
{
    // The indexes are the tags of style 0 in each group, so index plus style gives an entry's tag;
    // -1 marks a group the type does not have.
    struct Case {
        qint64 type;
        int visible;
        qint64 startIndex, endIndex;
    };
    // Type 0 has ten start styles at tags 1 to 10 and ten end styles at 12 to 21, with one more
    // visible entry making 21. The hidden first entry takes tag 0, which is why the groups start
    // at 1.
    const Case cases[] = {{0, 21, 1, 12}, {1, 10, 1, -1}, {2, 10, -1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        MVLineEndStyleButton *b = lineEnd();
        b->setType(c.type);
        EXPECT_EQ(b->menu()->title(), "LineEndStyleMenu");
        EXPECT_EQ(visibleEntries(b->menu()).size(), c.visible);
        EXPECT_EQ(b->startStyleItemIndex(), c.startIndex);
        EXPECT_EQ(b->endStyleItemIndex(), c.endIndex);
        // The hidden first entry is the one the control shows.
        EXPECT_FALSE(b->menu()->actions().constFirst()->isVisible());
        EXPECT_EQ(b->selectedItem(), b->menu()->actions().constFirst());
        // Both ends start at 9, even the end that a one-sided type offers no entries for.
        EXPECT_EQ(b->startStyle(), 9);
        EXPECT_EQ(b->endStyle(), 9);
        delete b;
    }
}

TEST_F(LineStyles, StartCircleChosenOnAStartChooser)
{
    MVLineEndStyleButton *b = lineEnd();
    b->setType(1);
    Actions actions;
    actions.watch(b);
    // Taken before the choice, so that ink found at the circle's edge afterwards must come from
    // the choice.
    const QImage plain = b->imageView()->image();
    // The circle's leftmost point, 9 left of the line's start at (10, 10).
    const QPoint circleEdge(1, 10);
    EXPECT_FALSE(inked(plain, circleEdge));
    press(b);
    ASSERT_TRUE(b->menu()->isVisible());
    clickEntry(b->menu(), entryWithTag(b->menu(), b->startStyleItemIndex() + 1));
    EXPECT_EQ(b->startStyle(), 1);
    EXPECT_EQ(b->endStyle(), 9);
    EXPECT_EQ(actions.count, 1);
    EXPECT_TRUE(inked(b->imageView()->image(), circleEdge));
    // Column 98 mirrors column 1 in a picture 100 wide: a circle drawn at the wrong end would show
    // here.
    EXPECT_FALSE(inked(b->imageView()->image(), QPoint(98, 10)));
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), b->startStyleItemIndex() + 1)});
    finish();
}

TEST_F(LineStyles, BothEndsSurviveRebuilds)
{
    MVLineEndStyleButton *b = lineEnd();
    Actions actions;
    actions.watch(b);
    // An end entry: the arrow (2).
    entryWithTag(b->menu(), b->endStyleItemIndex() + 2)->trigger();
    EXPECT_EQ(b->startStyle(), 9);
    EXPECT_EQ(b->endStyle(), 2);
    // Each change of the enabled state rebuilds the menu with fresh tags. Entries and indexes from
    // before a rebuild must not be kept, so every round looks them up again.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        b->setEnabled(false);
        b->setEnabled(true);
        EXPECT_EQ(b->startStyle(), 9);
        EXPECT_EQ(b->endStyle(), 2);
        // Two ticks are expected, one for each group. The lists compare in menu order, with the
        // start entry first.
        EXPECT_EQ(tickedEntries(b->menu()),
                  QList<QAction *>({entryWithTag(b->menu(), b->startStyleItemIndex() + 9),
                                    entryWithTag(b->menu(), b->endStyleItemIndex() + 2)}));
    }
    // Tags went on growing; choices still land on the right style.
    EXPECT_GT(b->startStyleItemIndex(), 22);
    entryWithTag(b->menu(), b->startStyleItemIndex() + 4)->trigger();
    EXPECT_EQ(b->startStyle(), 4);
    EXPECT_EQ(b->endStyle(), 2);
    // One action for the arrow and one for the new start style; the rebuilds in between send none.
    EXPECT_EQ(actions.count, 2);
    // The control shows both ends: heads at both ends of the sample.
    const QImage shown = b->imageView()->image();
    EXPECT_TRUE(headAt(shown, 14));
    EXPECT_TRUE(headAt(shown, 86));
    EXPECT_FALSE(headAt(shown, 50));

    // setType starts the tags at 0 again.
    b->setType(2);
    EXPECT_EQ(MVPictureMenuAction::tag(b->menu()->actions().constFirst()), 0);
    EXPECT_EQ(b->endStyleItemIndex(), 1);
    // The hidden entry and the ten end styles.
    EXPECT_EQ(b->menuItemCount(), 11);
    // The arrow chosen earlier is dropped: setType puts the style back to 9.
    EXPECT_EQ(b->endStyle(), 9);
}

TEST_F(LineStyles, ScaleShowsZoomFactors)
{
    MVScaleButton *b = scale();
    EXPECT_EQ(b->menu()->title(), "Scale");
    QStringList titles;
    for (QAction *a : b->menu()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%", "800%",
                                   "1600%", "3200%", "6400%"}));
    EXPECT_EQ(b->title(), "100%");
    struct Case {
        float factor;
        const char *shown;
        bool ticked;
    };
    // Factors are held between 1% and 6400%: 0.004 would be 0.4% and is raised to 1%, 80 would be
    // 8000% and is cut to 6400%, and negative numbers and NAN end at the lower limit. A tick
    // appears only when the result is one of the menu's entries, so 53% has none.
    const Case cases[] = {{0.004f, "1%", false}, {80.0f, "6400%", true}, {1.0f, "100%", true},
                          {0.53f, "53%", false}, {-3.0f, "1%", false},  {NAN, "1%", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        b->setFloatValue(c.factor);
        EXPECT_EQ(b->title(), c.shown);
        const QList<QAction *> on = tickedEntries(b->menu());
        EXPECT_EQ(on.size(), c.ticked ? 1 : 0);
        if (c.ticked) {
            EXPECT_EQ(on.constFirst()->text(), c.shown);
        }
    }
}

TEST_F(LineStyles, ScaleTakesTypedPercentages)
{
    struct Case {
        const char *typed;
        float factor;
        const char *shown;
        int actions;
        bool ticked;
    };
    // A percent sign may be typed or left out, and 9000 is cut to the upper limit but still counts
    // as an action. Text that is not a number, or no text, keeps the 200% set beforehand and sends
    // nothing.
    const Case cases[] = {{"150", 1.5f, "150%", 1, true},  {"150%", 1.5f, "150%", 1, true},
                          {"37", 0.37f, "37%", 1, false},  {"9000", 64.0f, "6400%", 1, true},
                          {"abc", 2.0f, "200%", 0, true},  {"", 2.0f, "200%", 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        MVScaleButton *b = scale();
        // Set before the counter is attached, so only what the typing causes is counted.
        b->setFloatValue(2.0f);
        Actions actions;
        actions.watch(b);
        cocoa::TextField *field = b->textField();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        // Emptied by key press and not by a setter, so the field sees the same editing as from a
        // user.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FLOAT_EQ(b->floatValue(), c.factor);
        EXPECT_EQ(b->title(), c.shown);
        EXPECT_EQ(actions.count, c.actions);
        EXPECT_EQ(tickedEntries(b->menu()).size(), c.ticked ? 1 : 0);
        delete b;
    }
}

TEST_F(LineStyles, EveryWholePercentageReadsBack)
{
    MVScaleButton *b = scale();
    // Gathers the failures so that a broken conversion reports one count and one example, not
    // thousands of lines.
    QList<int> lost;
    for (int m = 1; m <= 6400; ++m) {
        // Calls the end-of-editing handler directly, which spares the key presses for 6400 values.
        b->pullDownButtonTextDidEndEditing(b, QString::number(m));
        // Many hundredths have no exact float: 0.29 is held slightly below its value, so cutting
        // the product to a whole number instead of rounding could give 28.
        if (b->title() != QStringLiteral("%1%").arg(m) || std::lround(b->floatValue() * 100) != m)
            lost << m;
    }
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " lost, first " << (lost.isEmpty() ? 0 : lost.first());
}

TEST_F(LineStyles, ScaleChosenFromTheMenu)
{
    MVScaleButton *b = scale();
    Actions actions;
    actions.watch(b);
    // Ten points in from the right edge lies on the arrow; the middle of this control is a text
    // field.
    press(b, QPoint(b->width() - 10, 12));
    ASSERT_TRUE(b->menu()->isVisible());
    // Index 7, counted from 0, is "200%".
    QAction *twice = b->menu()->actions().at(7);
    clickEntry(b->menu(), twice);
    EXPECT_FLOAT_EQ(b->floatValue(), 2.0f);
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{twice});
    EXPECT_EQ(actions.count, 1);
    finish();
}

// Collects pictures of the controls in their states and makes no checks of its own.
TEST_F(LineStyles, Sheets)
{
    QList<QPair<QString, QImage>> dashes;
    MVDashStyleButton *d = dash();
    for (qint64 style = 0; style <= 4; ++style) {
        d->setDashStyle(style);
        dashes.append({QStringLiteral("dash %1").arg(style), look(d)});
    }
    d->setEnabled(false);
    for (qint64 style = 0; style <= 4; ++style) {
        d->setDashStyle(style);
        dashes.append({QStringLiteral("grey %1").arg(style), look(d)});
    }
    keepSheet("MVDashStyleButton", dashes);
    delete d;

    QList<QPair<QString, QImage>> ends;
    MVLineEndStyleButton *l = lineEnd();
    l->setType(0);
    ends.append({"type 0", look(l)});
    // Pairing s with 8 - s puts each of the styles 0 to 8 once at either end in nine pictures.
    for (qint64 s = 0; s <= 8; ++s) {
        l->setStartStyle(s);
        l->setEndStyle(8 - s);
        ends.append({QStringLiteral("%1 / %2").arg(s).arg(8 - s), look(l)});
    }
    // The type comes before the style, because setType resets the ends.
    l->setType(1);
    l->setStartStyle(2);
    ends.append({"type 1, start 2", look(l)});
    l->setType(2);
    l->setEndStyle(7);
    ends.append({"type 2, end 7", look(l)});
    l->setEnabled(false);
    ends.append({"disabled", look(l)});
    keepSheet("MVLineEndStyleButton", ends);
    // Every style's entry picture, start and end.
    QList<QPair<QString, QImage>> samples;
    for (qint64 s = 0; s <= 9; ++s)
        samples.append({QString::number(s), l->drawBorderStyle(s, s)});
    keepSheet("MVLineEndStyleButton-samples", samples);
    delete l;

    MVScaleButton *s = scale();
    QList<QPair<QString, QImage>> scales{{"100%", look(s)}};
    s->setFloatValue(0.37f);
    scales.append({"37%", look(s)});
    s->setEnabled(false);
    scales.append({"disabled", look(s)});
    keepSheet("MVScaleButton", scales);
}

} // namespace line_style_pull_downs_tests
