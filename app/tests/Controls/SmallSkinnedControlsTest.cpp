/*
 * Covers a set of small skinned controls, one or a few per test: image view, digit formatter, page
 * range tokens, slider, labels and boxes, radio group, check box and window. Most tests place a
 * control of known size in the fixture's window, feed it values or input events, and compare its
 * state and pixels with numbers worked out from that size. The token and window tests open
 * top-level windows of their own, because they depend on a dialog's default button and on the
 * window's position. Tables of steps that share one control build on each other, so their order
 * counts.
 */
#include "../ControlsTestSupport.h"

#include "controls/ButtonCell.h"
#include "controls/ImageNamed.h"
#include "Controls/Skinned/MVButtonCell.h"
#include "Controls/Skinned/MVCheckBox.h"
#include "colors/MVExtensions.h"
#include "Controls/Skinned/MVImage.h"
#include "Controls/Skinned/MVInspectorLabel.h"
#include "Controls/Skinned/MVNumberFormatter.h"
#include "Controls/Skinned/MVPopUpButtonCell.h"
#include "Controls/Skinned/MVRadioGroup.h"
#include "Controls/Skinned/MVRangeTokenView.h"
#include "Controls/Skinned/MVRangeTokenViewDelegate.h"
#include "Controls/Skinned/MVSlider.h"
#include "Controls/Skinned/MVTextField.h"
#include "Controls/Skinned/MVTitleBoxView.h"
#include "Controls/Skinned/MVTokenField.h"
#include "Controls/Skinned/MVWindow.h"
#include "controls/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QStyleHints>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace small_skinned_controls_tests {

using namespace controlstest;

namespace {

class SmallControls : public ControlWindow {};

const QColor kGrey(128, 128, 128);

} // namespace

TEST_F(SmallControls, ImageIsFittedAndCentredOnGrey)
{
    struct Case {
        const char *name;
        QSize picture;
        QRectF expected;
    };
    // The picture is scaled by the smaller of the two ratios and centred. For 600 by 200 in 300 by
    // 200 that is 0.5, giving 300 by 100 with (200 - 100) / 2 = 50 above. For 100 by 400 it is 0.5
    // again, giving 50 by 200 with 125 at the left.
    const Case cases[] = {
        {"wide", QSize(600, 200), QRectF(0, 50, 300, 100)},
        {"tall", QSize(100, 400), QRectF(125, 0, 50, 200)},
        {"none", QSize(), QRectF()},
    };
    QList<QPair<QString, QImage>> sheet;
    // One view serves all rows, so the last one also proves that an empty image clears the picture
    // before it.
    auto *view = place(new MVImage(&window), QRect(20, 20, 300, 200));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->setImage(c.picture.isEmpty() ? QImage() : solid(Qt::red, c.picture));
        EXPECT_EQ(view->imageRect(), c.expected);
        const QImage shot = look(view);
        // The corner lies outside both fitted pictures, since the wide one starts at y = 50 and
        // the tall one at x = 125, so the grey must show there.
        EXPECT_TRUE(rgbNear(shot, QPoint(2, 2), kGrey));
        EXPECT_TRUE(rgbNear(shot, QPoint(150, 100), c.picture.isEmpty() ? kGrey : QColor(Qt::red)));
        sheet.append({QString::fromLatin1(c.name), shot});
    }
    keepSheet("MVImage", sheet);
}

TEST_F(SmallControls, NumberFormatterLetsOnlyDigitsIn)
{
    // The test keeps its own reference to the formatter, to read the last error after each edit.
    auto formatter = std::make_shared<MVNumberFormatter>();
    auto *field = place(new cocoa::TextField(&window), QRect(20, 20, 120, 24));
    field->setFormatter(formatter);
    field->setFocus();
    struct Step {
        const char *name;
        std::function<void()> edit;
        const char *text;
        // True when the edit must be turned down: the text stays as it was and the formatter holds
        // an error.
        bool refused;
    };
    // Each step edits the text the last one left. A paste is taken or refused as a whole: "5y"
    // adds nothing, not even the 5.
    const Step steps[] = {
        {"type 1 and 2", [&] { QTest::keyClicks(field, QStringLiteral("12")); }, "12", false},
        {"type a letter", [&] { QTest::keyClicks(field, QStringLiteral("x")); }, "12", true},
        {"paste 34", [&] { QApplication::clipboard()->setText(QStringLiteral("34")); field->paste(); }, "1234", false},
        {"paste 5y", [&] { QApplication::clipboard()->setText(QStringLiteral("5y")); field->paste(); }, "1234", true},
        {"delete one", [&] { QTest::keyClick(field, Qt::Key_Backspace); }, "123", false},
        {"replace all by a digit", [&] { field->selectAll(); QTest::keyClicks(field, QStringLiteral("7")); }, "7", false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.edit();
        EXPECT_EQ(field->text(), QString::fromLatin1(s.text));
        // An accepted edit must also clear the error of the refused one before it.
        EXPECT_EQ(formatter->lastErrorDescription(), s.refused ? QStringLiteral("不是数字") : QString());
    }
    // The full check, as the toolkit calls it: a deletion inserts nothing.
    QString error;
    // Going from "1ab" to "1a" is allowed although a letter remains, because only inserted text is
    // checked.
    EXPECT_TRUE(formatter->isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
        QStringLiteral("1a"), 0, QStringLiteral("1ab"), 2, &error));
    // Here the same "1a" comes from "1", so the letter is new and the edit is refused with an
    // error text.
    EXPECT_FALSE(formatter->isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
        QStringLiteral("1a"), 2, QStringLiteral("1"), 1, &error));
    EXPECT_EQ(error, QStringLiteral("不是数字"));
}

namespace {
// Counts the calls, so that a change reported twice is noticed.
struct Modified : MVRangeTokenViewDelegate {
    int count = 0;
    void tokenModified() override { ++count; }
};
} // namespace

// Follows one token field through double click, selection, deletion, typing and Return. The steps
// share the field's contents, which go from two tokens to one and back to two.
TEST_F(SmallControls, PageRangeTokensInTheirScrollView)
{
    QDialog dialog;
    dialog.resize(320, 160);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(220, 120, 80, 28);
    // Return must reach this button when the token field has no use for it; the accepted counter
    // shows whether it did.
    ok->setDefault(true);
    int accepted = 0;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] { ++accepted; });
    auto *scroll = new MVRangeTokenView(&dialog);
    scroll->setGeometry(10, 10, 300, 90);
    // Made without a parent, since setWidget below puts it into the scroll view.
    auto *tokens = new MVTokenField;
    tokens->resize(280, 60);
    scroll->setWidget(tokens);
    Modified modified;
    scroll->setTarget(&modified);
    // Changes only what is shown: the stored object stays "5" while the token reads "p. 5".
    tokens->setDisplayStringForRepresentedObject([](const QVariant &o) { return QStringLiteral("p. %1").arg(o.toString()); });
    tokens->setObjectValue({QStringLiteral("1-3"), QStringLiteral("5")});
    dialog.show();
    // Focus and mouse input need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    tokens->setFocus();

    // Double clicks on the field or on the scroll view change nothing.
    const QPoint onToken = tokens->tokenRect(1).center().toPoint();
    QTest::mouseDClick(tokens, Qt::LeftButton, {}, onToken);
    // -1 means that no token is selected.
    EXPECT_EQ(tokens->selectedToken(), -1);
    QTest::mouseDClick(scroll->viewport(), Qt::LeftButton, {}, QPoint(290, 80));
    EXPECT_EQ(tokens->objectValue().size(), 2);
    EXPECT_EQ(tokens->displayStringAt(1), QStringLiteral("p. 5"));

    // A single click selects, Delete removes.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    // The wait above outlasts the double-click interval, so this press counts as a new single
    // click and not as part of the earlier ones.
    QTest::mouseClick(tokens, Qt::LeftButton, {}, onToken);
    EXPECT_EQ(tokens->selectedToken(), 1);
    QTest::keyClick(tokens, Qt::Key_Delete);
    EXPECT_EQ(tokens->objectValue(), QVariantList{QStringLiteral("1-3")});

    // A key release reaches the scroll view once: tokenModified once.
    modified.count = 0;
    // keyClick sends a press and a release; the release must lead to a single call, not one from
    // the field and another from the scroll view.
    QTest::keyClick(tokens, Qt::Key_8);
    EXPECT_EQ(modified.count, 1);
    // The comma ends the typed text and turns the 8 into the second token. That also leaves
    // nothing typed for the Return check below.
    QTest::keyClick(tokens, Qt::Key_Comma);
    EXPECT_EQ(tokens->objectValue().size(), 2);
    EXPECT_EQ(tokens->objectValue().at(1).toString(), QStringLiteral("8"));

    // Return with nothing typed still reaches the dialog's default button.
    QTest::keyClick(tokens, Qt::Key_Return);
    EXPECT_EQ(accepted, 1);
    keepSheet("MVTokenField", {{"tokens", dialog.grab().toImage()}});
}

// The slider is 200 wide, so x = 50 and x = 150 are its quarter points. At 50 of 100 the blue
// reaches about the middle and covers the first point but not the second.
TEST_F(SmallControls, SliderBlueFollowsTheValue)
{
    auto *slider = place(new MVSlider(&window), QRect(20, 20, 200, 20));
    slider->awakeFromNib();
    slider->setRange(0, 100);
    const QColor blue(0, 0, 255);
    struct Case {
        const char *name;
        int maximum, value;
        bool blueAtQuarter, blueAtThreeQuarters;
    };
    // The last row has an empty range, 0 to 0, where value divided by range has no meaning; no
    // blue may be drawn.
    const Case cases[] = {
        {"empty at 0", 100, 0, false, false},
        {"half", 100, 50, true, false},
        {"full at maximum", 100, 100, true, true},
        {"maximum 0", 0, 0, false, false},
    };
    QList<QPair<QString, QImage>> sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The maximum goes first because a Qt slider clamps its value to the range in force.
        slider->setMaximum(c.maximum);
        slider->setValue(c.value);
        const QImage shot = look(slider);
        EXPECT_EQ(rgbNear(shot, QPoint(50, 10), blue), c.blueAtQuarter);
        EXPECT_EQ(rgbNear(shot, QPoint(150, 10), blue), c.blueAtThreeQuarters);
        sheet.append({QString::fromLatin1(c.name), shot});
    }
    keepSheet("MVSliderCell", sheet);
}

TEST_F(SmallControls, LabelsTitlesAndBoxes)
{
    auto *label = place(new MVInspectorLabel(&window), QRect(20, 20, 240, 24));
    label->setTitle(QString());
    // An empty title falls back to this word instead of leaving the label blank.
    EXPECT_EQ(label->shownTitle(), QStringLiteral("Title"));
    const QImage shot = look(label);
    EXPECT_TRUE(rgbNear(shot, label->barRect().center().toPoint(), Qt::black));
    // Looks 10 points into the rule, at half the label's height. The wide tolerance allows for a
    // thin line blended with its background. The next check, 4 points before the start, finds the
    // white gap between title and rule.
    EXPECT_TRUE(rgbNear(shot, QPoint(label->ruleLine().p1().toPoint().x() + 10, 12), Qt::black, 60));
    EXPECT_TRUE(rgbNear(shot, QPoint(label->ruleLine().p1().toPoint().x() - 4, 12), Qt::white));

    auto *cell = place(new MVButtonCell(&window), QRect(20, 60, 160, 24));
    cell->setTitle(QStringLiteral("Author"));
    // The grey and the left alignment come with setTitle alone, before a colour has been chosen.
    EXPECT_EQ(cell->attributedTitle().formatAt(0).foreground().color(), MVExtensions::grayColor104());
    EXPECT_EQ(cell->attributedTitle().alignment, std::optional<int>(cocoa::Button::LeftAlignment));
    cell->setTextColor(Qt::red);
    // A new colour must restyle the title without losing its text.
    EXPECT_EQ(cell->attributedTitle().text, QStringLiteral("Author"));
    EXPECT_EQ(cell->attributedTitle().formatAt(0).foreground().color(), QColor(Qt::red));

    auto *box = place(new MVTitleBoxView(&window), QRect(20, 100, 100, 30));
    EXPECT_TRUE(rgbNear(look(box), QPoint(50, 15), QColor(74, 199, 55)));
    // toRgb comes first because QColor's comparison also looks at the colour model, not just at
    // the resulting colour.
    EXPECT_EQ(MVTitleBoxView::brandFillColor(true).toRgb(), QColor(51, 165, 255));

    auto *text = place(new MVTextField(&window), QRect(20, 140, 120, 24));
    text->setText(QStringLiteral("Text"));
    auto *pop = place(new MVPopUpButtonCell(&window), QRect(160, 140, 120, 24));
    pop->addItems({QStringLiteral("Letter"), QStringLiteral("A4")});
    // The 10-point picture ends 10 points before the right edge, 120 - 10 - 10 = 100, and is
    // centred in the height, (24 - 10) / 2 = 7.
    EXPECT_EQ(pop->customStateImageRectForBounds(QRectF(0, 0, 120, 24)), QRectF(100, 7, 10, 10));
    const QImage field = look(text), popUp = look(pop);
    // The top row of pixels is the grey border; two points further down the white inside has
    // begun.
    EXPECT_TRUE(rgbNear(field, QPoint(60, 0), kGrey, 40));
    EXPECT_TRUE(rgbNear(field, QPoint(60, 2), Qt::white));
    EXPECT_TRUE(rgbNear(popUp, QPoint(60, 12), Qt::white));
    keepSheet("MVSmallControls", {{"label", shot}, {"button cell", look(cell)}, {"title box", look(box)},
                                  {"text field", field}, {"pop-up", popUp}});
}

TEST_F(SmallControls, RadioGroupAndCheckBoxFollowClicks)
{
    auto *group = place(new MVRadioGroup(&window), QRect(20, 20, 120, 70));
    // A 20-point cell and a 5-point gap put the rows 25 apart. The clicks below use row * 25 + 10,
    // so row 2 is hit at y = 60, the middle of its cell.
    group->setCellSize(QSizeF(120, 20));
    group->setIntercellSpacing(QSizeF(0, 5));
    group->initWithModeRowsColumns(cocoa::Matrix::RadioMode, 3, 1);
    group->awakeFromNib();
    int actions = 0;
    QObject::connect(group, &cocoa::Matrix::action, group, [&] { ++actions; });
    // A new radio matrix starts with its first row selected, before any click.
    EXPECT_EQ(group->selectedRow(), 0);
    // Row 1 comes twice on purpose: a click on the selected row must not switch it off, and it
    // still sends, which makes three actions in all.
    for (int row : {2, 1, 1}) {
        SCOPED_TRACE(row);
        press(group, QPoint(10, row * 25 + 10));
        release(group, QPoint(10, row * 25 + 10));
        EXPECT_EQ(group->selectedRow(), row);
        // Checks the other rows too, so a cell that stays on after losing the selection is caught.
        // The picture must change along with the state.
        for (int r = 0; r < 3; ++r) {
            auto *cell = static_cast<cocoa::ButtonCell *>(group->cellAtRowColumn(r, 0));
            EXPECT_EQ(cell->state(), r == row ? 1 : 0);
            EXPECT_EQ(cocoa::imageName(cell->shownImage()),
                      r == row ? QStringLiteral("Tools_pages_radioSelected") : QStringLiteral("Tools_pages_radioUnselected"));
        }
    }
    EXPECT_EQ(actions, 3);
    // Row and column -1 clear the selection, which a click in this mode does not do.
    group->selectCellAtRowColumn(-1, -1);
    EXPECT_EQ(group->selectedRow(), -1);

    auto *check = place(new MVCheckBox(&window), QRect(20, 120, 120, 20));
    check->awakeFromNib();
    check->setTitle(QStringLiteral("Odd pages"));
    const QImage off = look(check);
    click(check);
    EXPECT_EQ(check->state(), 1);
    EXPECT_EQ(cocoa::imageName(check->alternateImage()), QStringLiteral("checkbox-2_normal"));
    const QImage on = look(check);
    // The state alone could change without a repaint, so the two pictures are compared as well.
    EXPECT_NE(off, on);
    finish();
    click(check);
    EXPECT_EQ(check->state(), 0);
    keepSheet("MVRadioGroup", {{"group", look(group)}, {"check off", off}, {"check on", on}});
}

// Drags the window by a point on its background and expects it to move by the pointer's path.
TEST_F(SmallControls, WindowMovesByItsBackground)
{
    MVWindow w;
    w.resize(200, 120);
    w.move(100, 100);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(MVWindow::canBecomeKeyWindow());
    const QPoint start = w.pos();
    // The events go to the native window handle, not to the widget, so they carry window positions
    // the way real pointer input does.
    QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(w.windowHandle(), QPoint(50, 60));
    // Where the pointer is now, in the moved window.
    QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    // A window manager may move it itself; without one it follows the pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pos() != start; }, 2000));
    // From (20, 20) to (50, 60) the pointer went 30 right and 40 down, and the window must have
    // moved by just that.
    EXPECT_EQ(w.pos(), start + QPoint(30, 40));
}

} // namespace small_skinned_controls_tests
