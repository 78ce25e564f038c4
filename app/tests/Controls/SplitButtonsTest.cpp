/*
 * Sends pointer and key events to split buttons in a test window and checks the state, pictures,
 * signals and menus that result. A fixture places a button at a fixed rectangle and derives from
 * its width a point on either side of the dividing line, while a small counter records the signals
 * sent. The table-driven tests build a new button for each row, act on it, compare the outcome,
 * then hide the menu and delete the button so that no state reaches the next row. The last test
 * takes one button through its looks in a fixed order, where each step starts from the state the
 * previous one left.
 */
#include "../ControlsTestSupport.h"

#include "controls/Button.h"
#include "controls/ImageNamed.h"
#include "controls/ImageView.h"
#include "Controls/SplitButtons/MVCustomMarkupButton.h"
#include "Controls/SplitButtons/MVMarkupButton.h"
#include "Controls/SplitButtons/MVOCRToolbarButton.h"
#include "Controls/PullDowns/MVPictureMenuAction.h"

#include <QMenu>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace split_buttons_tests {

using namespace controlstest;

namespace {

// The first two are the values endColor() gives at rest and during a press. The border grey
// doubles as the colour of the triangle on a disabled button.
const QColor kIdleEnd(239, 239, 239), kPressedEnd(200, 200, 200), kBorder(176, 176, 176);

// The helper points belong to the 60 × 28 size that make() gives: y = 14 is the vertical middle,
// and x is counted back from the right edge.
class SplitButtons : public ControlWindow {
public:
    template <class B>
    B *make()
    {
        // In window coordinates the button covers 100 to 159 across and 100 to 127 down, so a
        // window point such as (105, 105) is (5, 5) in the button, inside its left part.
        return place(new B(&window), QRect(100, 100, 60, 28));
    }
    // Left and right parts, either side of the dividing coordinate w − 21.
    static QPoint leftPart(QWidget *b) { return QPoint(b->width() - 21, 14); }
    // At width 60 the left point is x = 39 and this one x = 40. Being neighbours, they pin the
    // split to a single pixel.
    static QPoint rightPart(QWidget *b) { return QPoint(b->width() - 20, 14); }
    // Comparing the name of the picture instead of its pixels lets a test tell a normal from a
    // pressed variant by its resource.
    static QString picture(MVSplitButtonBase *b) { return cocoa::imageName(b->imageView()->image()); }
    // Reads the tick from MVPictureMenuAction::state, not from QAction::isChecked, and keeps menu
    // order. Comparing the result with a list of one entry therefore proves that this entry is
    // ticked and that no other is.
    static QList<QAction *> ticked(QMenu *menu)
    {
        QList<QAction *> on;
        for (QAction *a : menu->actions())
            if (MVPictureMenuAction::state(a))
                on << a;
        return on;
    }
    // The title must match exactly, including the leading space the entries carry, as in " Pink".
    // The first match wins, and null comes back when there is none.
    static QAction *entry(QMenu *menu, const QString &title)
    {
        for (QAction *a : menu->actions())
            if (a->text() == title)
                return a;
        return nullptr;
    }
    void choose(QMenu *menu, QAction *a)
    {
        // The menu must already be open, because the click below relies on its layout. A failed
        // assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(menu->isVisible());
        // The click goes to the menu widget in the menu's own coordinates, so the entry's
        // rectangle needs no mapping to the window.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    // A pixel inside the triangle of a button of height 28.
    static QPoint inTriangle(QWidget *b) { return QPoint(b->width() - 2 - 10, 14); }
};

// The lambdas capture this, so a counter must stay alive and in place while its button can still
// send. The button is the context object of each connection, so deleting it ends them.
struct Counts {
    int action = 0, action2 = 0;
    void watch(MVSplitButtonBase *b)
    {
        QObject::connect(b, &MVSplitButtonBase::action, b, [this] { ++action; });
    }
    // Kept apart from watch() because listening to action2 changes what a markup button does: a
    // press on the right part then sends action2 instead of opening the menu.
    void watch2(MVSplitButtonBase *b)
    {
        QObject::connect(b, &MVSplitButtonBase::action2, b, [this] { ++action2; });
    }
};

} // namespace

TEST_F(SplitButtons, MarkupPointerSequences)
{
    // The function acts and checks whatever holds only in the middle of a sequence; the fields
    // after it describe the state once it has returned.
    struct Case {
        const char *name;
        // The fixture comes in as an argument because the lambdas capture nothing, and press,
        // release and choose need an object.
        std::function<void(SplitButtons *, MVMarkupButton *)> run;
        bool selected;
        const char *picture;
        int actions;
        bool menuShown;
    };
    const QList<Case> cases = {
        {"press on the dividing coordinate toggles",
         [](SplitButtons *t, MVMarkupButton *b) {
             t->press(b, leftPart(b));
             // The click status tells which part is held: −1 for the left, 1 for the right, and 0
             // once the press has ended.
             EXPECT_EQ(b->clickStatus(), -1);
             EXPECT_EQ(b->endColor(), kPressedEnd);
             t->release(b, leftPart(b));
         },
         true, "tools-toolbar_Highlight_down", 1, false},
        {"double click toggles twice",
         [](SplitButtons *t, MVMarkupButton *) {
             // These are window coordinates and fall in the left part. The two toggles cancel out,
             // so the row expects an unselected button but two actions.
             QTest::mouseMove(t->handle(), QPoint(105, 105));
             QTest::mouseDClick(t->handle(), Qt::LeftButton, {}, QPoint(105, 105));
         },
         false, "tools-toolbar_Highlight_normal", 2, false},
        {"one point right opens the menu below the right part",
         [](SplitButtons *t, MVMarkupButton *b) {
             // No release is sent in this row: the menu has to open on the press alone.
             t->press(b, rightPart(b));
             QMenu *menu = b->mainMenu();
             ASSERT_TRUE(menu->isVisible());
             // For a 60 × 28 button this is its own point (40, 29): the first column of the right
             // part, just below the bottom edge.
             EXPECT_EQ(menu->pos(), b->mapToGlobal(QPoint(b->width() - 20, b->height() + 1)));
             // Every entry shows.
             EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(menu->actions().constLast())));
             EXPECT_GE(menu->width(), b->width());
             EXPECT_EQ(b->clickStatus(), 1);
         },
         false, "tools-toolbar_Highlight_normal", 0, true},
        {"Escape ends the press and sends nothing",
         [](SplitButtons *t, MVMarkupButton *b) {
             t->press(b, rightPart(b));
             // The key goes to the menu, and the button gets no release. Closing the menu must
             // therefore bring the click status back to 0 by itself.
             QTest::keyClick(b->mainMenu(), Qt::Key_Escape);
             EXPECT_EQ(b->clickStatus(), 0);
             EXPECT_EQ(b->endColor(), kIdleEnd);
         },
         false, "tools-toolbar_Highlight_normal", 0, false},
        {"Underline",
         [](SplitButtons *t, MVMarkupButton *b) {
             t->press(b, rightPart(b));
             t->choose(b->mainMenu(), entry(b->mainMenu(), " Underline"));
             EXPECT_EQ(b->mode(), 1);
             // Underline sets a colour of its own and leaves no entry ticked, not even the one
             // just chosen.
             EXPECT_EQ(b->highlightColor(), QColor(105, 213, 213));
             EXPECT_TRUE(ticked(b->mainMenu()).isEmpty());
             // The last colour chosen stays the selected item.
             EXPECT_EQ(b->selectedItem(), nullptr);
             EXPECT_EQ(b->clickStatus(), 0);
         },
         true, "MVMarkupUnderline_Down", 1, false},
        {"Strikethrough after Pink",
         [](SplitButtons *t, MVMarkupButton *b) {
             t->press(b, rightPart(b));
             // Choosing an entry sends one action and opening the menu sends none, so the two
             // choices in this row add up to the expected count of 2.
             t->choose(b->mainMenu(), entry(b->mainMenu(), " Pink"));
             EXPECT_EQ(ticked(b->mainMenu()), QList<QAction *>{entry(b->mainMenu(), " Pink")});
             t->finish();
             t->press(b, rightPart(b));
             t->choose(b->mainMenu(), entry(b->mainMenu(), " Strikethrough"));
             EXPECT_EQ(b->mode(), 2);
             EXPECT_EQ(b->highlightColor(), QColor(255, 18, 0));
             EXPECT_TRUE(ticked(b->mainMenu()).isEmpty());
             // Pink has lost its tick but is still the selected item. In the Underline row, where
             // no colour was chosen before, the same call gives null.
             EXPECT_EQ(b->selectedItem(), entry(b->mainMenu(), " Pink"));
         },
         true, "MVMarkupStrike_Down", 2, false},
        {"disabled",
         [](SplitButtons *t, MVMarkupButton *b) {
             // Disabled before the first event, so none of the presses below may toggle the
             // button, send an action or open the menu.
             b->setEnabled(false);
             EXPECT_EQ(b->graphicColor(), kBorder);
             EXPECT_TRUE(rgbNear(t->look(b), inTriangle(b), kBorder, 6));
             t->press(b, leftPart(b));
             t->release(b, leftPart(b));
             t->press(b, rightPart(b));
         },
         false, "tools-toolbar_Highlight_normal", 0, false},
        {"disabled during a press",
         [](SplitButtons *t, MVMarkupButton *b) {
             // Selection and action come with the press, not the release. Disabling the button in
             // between leaves both in place, hence true and 1 in this row, and resets only the
             // press.
             t->press(b, leftPart(b));
             b->setEnabled(false);
             EXPECT_EQ(b->clickStatus(), 0);
             EXPECT_EQ(b->endColor(), kIdleEnd);
         },
         true, "tools-toolbar_Highlight_down", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each row keeps mode, selected item and ticks from carrying over.
        auto *b = make<MVMarkupButton>();
        Counts counts;
        counts.watch(b);
        c.run(this, b);
        EXPECT_EQ(b->isSelected(), c.selected);
        EXPECT_EQ(picture(b), c.picture);
        EXPECT_EQ(counts.action, c.actions);
        EXPECT_EQ(b->mainMenu()->isVisible(), c.menuShown);
        // Some rows leave the menu open, and an open popup would catch the pointer events of the
        // next row.
        b->mainMenu()->hide();
        finish();
        // Every row uses the same rectangle, so the old button has to go before the next one is
        // placed on top of it.
        delete b;
    }
}

// Fixes the order and spelling of the entries, on which the other tests depend when they look
// entries up by title. Counted from 0, index 1 is Green, 6 the separator and 8 Strikethrough.
TEST_F(SplitButtons, MarkupMenuEntries)
{
    auto *b = make<MVMarkupButton>();
    QMenu *menu = b->mainMenu();
    EXPECT_EQ(menu->title(), "Markup");
    QStringList titles;
    // Separators are written as a dash so that their position is compared along with the titles.
    for (QAction *a : menu->actions())
        titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(titles, QStringList({" Yellow", " Green", " Blue", " Pink", " Purple", " Custom", "-", " Underline",
                                   " Strikethrough"}));
    // A colour entry's picture: a 15 × 15 circle of the colour.
    const QImage circle = menu->actions().at(1)->icon().pixmap(15, 15).toImage();
    // (7, 7) is the centre of a 15 × 15 picture, away from the smoothed rim of the circle.
    EXPECT_TRUE(rgbNear(circle, QPoint(7, 7), QColor(189, 230, 178)));
    EXPECT_EQ(MVPictureMenuAction::tag(menu->actions().at(8)), 11);
    EXPECT_EQ(b->highlightColor(), QColor(250, 231, 173));
    // In this sample each channel is the input divided by 1.16: 116 gives 100, 232 gives 200 and
    // 58 gives 50.
    EXPECT_EQ(MVSplitButtonBase::generateBorderColor(QColor(116, 232, 58)), QColor(100, 200, 50));
}

// A colour set from code takes one of two ways: if an entry offers it, that entry is ticked,
// otherwise it goes to Custom, which takes the colour over.
TEST_F(SplitButtons, HighlightColourFollowsTheTool)
{
    auto *b = make<MVMarkupButton>();
    QMenu *menu = b->mainMenu();
    // Starting in mode 2 makes the later check for mode 0 meaningful: setting a highlight colour
    // is what brings the button back to highlighting.
    b->setMode(2);
    b->setHighlightColor(QColor(189, 230, 178));
    EXPECT_EQ(ticked(menu), QList<QAction *>{entry(menu, " Green")});
    EXPECT_EQ(b->mode(), 0);
    EXPECT_EQ(b->selectedItem(), entry(menu, " Green"));

    const QColor own(30, 90, 200);
    b->setHighlightColor(own);
    QAction *custom = entry(menu, " Custom");
    EXPECT_EQ(ticked(menu), QList<QAction *>{custom});
    EXPECT_EQ(b->highlightColor(), own);
    // The Custom entry must repaint its circle too, not just keep the value.
    EXPECT_TRUE(rgbNear(custom->icon().pixmap(15, 15).toImage(), QPoint(7, 7), own));

    // Choosing "Custom" later reports that colour.
    Counts counts;
    counts.watch(b);
    // Moves the button off its own colour first, so that choosing Custom has to bring the colour
    // back instead of finding it still set.
    b->setHighlightColor(QColor(250, 231, 173));
    press(b, rightPart(b));
    choose(menu, custom);
    EXPECT_EQ(b->highlightColor(), own);
    EXPECT_EQ(ticked(menu), QList<QAction *>{custom});
    // The one action comes from the menu choice. The colour set from code after the counter was
    // attached sent none.
    EXPECT_EQ(counts.action, 1);
    finish();
}

// With both part flags off, modes 0 to 2 still answer on both parts, while mode 3 answers on
// neither.
TEST_F(SplitButtons, PartFlagsGateOnlyModeThree)
{
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        auto *b = make<MVMarkupButton>();
        b->setMode(mode);
        // Both flags start off.
        Counts counts;
        counts.watch(b);
        press(b, leftPart(b));
        release(b, leftPart(b));
        press(b, rightPart(b));
        // Read now because the menu is hidden before the checks run.
        const bool open = b->mainMenu()->isVisible();
        b->mainMenu()->hide();
        finish();
        // Only the press on the left part sends action here; the one on the right part just opens
        // the menu.
        EXPECT_EQ(counts.action, mode == 3 ? 0 : 1);
        EXPECT_EQ(open, mode != 3);
        delete b;
    }
}

// Merely having a listener on action2 turns the right part from a menu opener into a second push
// button that sends on the press.
TEST_F(SplitButtons, Action2TakesTheRightPart)
{
    auto *b = make<MVMarkupButton>();
    Counts counts;
    counts.watch(b);
    counts.watch2(b);
    press(b, rightPart(b));
    EXPECT_EQ(counts.action2, 1);
    EXPECT_EQ(counts.action, 0);
    EXPECT_FALSE(b->mainMenu()->isVisible());
    release(b, rightPart(b));
    // With no menu to close, the release is what ends the press.
    EXPECT_EQ(b->clickStatus(), 0);
    finish();
}

// This button has neither menu nor picture, and its two parts report through two signals of their
// own.
TEST_F(SplitButtons, CustomButtonSplitsTheClick)
{
    auto *b = make<MVCustomMarkupButton>();
    EXPECT_EQ(b->mainMenu(), nullptr);
    EXPECT_TRUE(b->imageView()->image().isNull());
    int first = 0, second = 0;
    QObject::connect(b, &MVCustomMarkupButton::firstAction, b, [&] { ++first; });
    QObject::connect(b, &MVCustomMarkupButton::secondAction, b, [&] { ++second; });
    // Taken before any press, so that the held button can be compared with it pixel for pixel.
    const QImage idle = look(b);
    press(b, leftPart(b));
    // Never a pressed look.
    EXPECT_EQ(look(b), idle);
    release(b, leftPart(b));
    press(b, rightPart(b));
    release(b, rightPart(b));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    b->setEnabled(false);
    press(b, rightPart(b));
    // Still 1 from the earlier press: the disabled button added nothing.
    EXPECT_EQ(second, 1);
    finish();
    keepSheet("MVCustomMarkupButton", {{"idle", idle}, {"disabled", look(b)}});
}

// In contrast to the markup button, a press here only arms the part under the pointer, and the
// signal waits for the release.
TEST_F(SplitButtons, OCRActsOnRelease)
{
    struct Case {
        const char *name;
        bool left, right;
        // Tells where the press lands. The two flags before it tell which parts are enabled, so a
        // row can press a disabled part while the other one is enabled.
        bool onRight;
        bool pressedLook;
        int actions, actions2;
    };
    const QList<Case> cases = {
        {"left part", true, false, false, true, 1, 0},
        {"left part disabled", false, true, false, false, 0, 0},
        {"right part disabled", true, false, true, false, 0, 0},
        {"right part enabled", true, true, true, true, 0, 1},
    };
    QList<QPair<QString, QImage>> sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *b = make<MVOCRToolbarButton>();
        b->setMode(3);
        b->setLeftEnabled(c.left);
        b->setRightEnabled(c.right);
        Counts counts;
        counts.watch(b);
        counts.watch2(b);
        const QImage idle = look(b);
        const QPoint at = c.onRight ? rightPart(b) : leftPart(b);
        press(b, at);
        // The sum covers both signals at once: nothing may be sent while the button is held.
        EXPECT_EQ(counts.action + counts.action2, 0);
        EXPECT_EQ(b->endColor(), c.pressedLook ? kPressedEnd : kIdleEnd);
        const QImage held = look(b);
        // Checks the drawn pixels as well as the reported colour, so a disabled part must not
        // change its look at all.
        EXPECT_EQ(held != idle, c.pressedLook);
        sheet.append({QString(c.name) + " held", held});
        // Released anywhere: the press counts for the part it began on.
        QTest::mouseMove(handle(), QPoint(470, 310));
        // (470, 310) is far outside the button, which ends at x = 159 and y = 127. A button that
        // tested the release point would fail the enabled rows here.
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(470, 310));
        EXPECT_EQ(counts.action, c.actions);
        EXPECT_EQ(counts.action2, c.actions2);
        EXPECT_EQ(b->clickStatus(), 0);
        EXPECT_FALSE(b->mainMenu()->isVisible());
        EXPECT_EQ(picture(b), "tools-toolbar_OCR_normal");
        finish();
        delete b;
    }
    keepSheet("MVOCRToolbarButton", sheet);
}

// Repeats by hand the order in which an interface file sets up a control: construct it with the
// tag, set its properties, then call awakeFromNib(). make() does not fit, since it passes only the
// parent.
TEST_F(SplitButtons, OCRFromInterfaceFileLocalises)
{
    auto *b = new MVOCRToolbarButton(cocoa::fromInterfaceFile, &window);
    b->setGeometry(100, 100, 60, 28);
    b->setToolTip("OCR");
    b->awakeFromNib();
    EXPECT_EQ(b->toolTip(), "OCR");
    EXPECT_EQ(b->mainMenu()->title(), "Markup");
    EXPECT_TRUE(b->isEnabled());
}

// The steps build on each other, as the left press leaves the button selected for the pictures
// after it, so they cannot be reordered freely.
TEST_F(SplitButtons, MarkupLooks)
{
    QList<QPair<QString, QImage>> sheet;
    auto *b = make<MVMarkupButton>();
    sheet.append({"idle", look(b)});
    // Idle: white, the dividing line, the black triangle.
    EXPECT_TRUE(rgbNear(look(b), QPoint(3, 3), Qt::white));
    EXPECT_TRUE(rgbNear(look(b), inTriangle(b), Qt::black, 6));
    press(b, leftPart(b));
    sheet.append({"left pressed", look(b)});
    // Near the bottom of the pressed part the gradient is close to grey 200.
    EXPECT_TRUE(rgbNear(look(b), QPoint(3, 25), kPressedEnd, 12));
    release(b, leftPart(b));
    finish();
    sheet.append({"selected", look(b)});
    press(b, rightPart(b));
    sheet.append({"right pressed", look(b)});
    EXPECT_TRUE(rgbNear(look(b), QPoint(b->width() - 3, 25), kPressedEnd, 12));
    // Only the pressed part darkens. The left part stays white although the button is selected.
    EXPECT_TRUE(rgbNear(look(b), QPoint(3, 25), Qt::white));
    // Closes the menu and ends the press, so the disabled picture does not show a held button.
    QTest::keyClick(b->mainMenu(), Qt::Key_Escape);
    finish();
    b->setEnabled(false);
    sheet.append({"disabled", look(b)});
    b->setEnabled(true);
    // Clears the selection from the earlier left press, so that the pictures of the modes all
    // start from an unselected button.
    b->setSelected(false);
    for (int mode : {0, 1, 2, 3}) {
        b->setMode(mode);
        sheet.append({QStringLiteral("mode %1").arg(mode), look(b)});
        EXPECT_FALSE(b->imageView()->image().isNull());
    }
    // Modes 0 to 3 each have a picture; a number outside them must clear it, not keep the last
    // one.
    b->setMode(7);
    EXPECT_TRUE(b->imageView()->image().isNull());
    keepSheet("MVMarkupButton", sheet);
}

} // namespace split_buttons_tests
