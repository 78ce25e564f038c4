/*
 * Tests number and text steppers by pressing their arrows, typing into their field and reading
 * back value, text, colours and action count. The fixture derives the arrow positions from the
 * size of the control and can replace the text of the field as a user would. Numeric steppers work
 * out each step themselves, with wrapping or clamping, whereas the plain stepper passes the
 * current text to a delegate and shows the answer. The tests also cover how a press ends when the
 * control is disabled and how the field's font follows the height.
 */
#include "../ControlsTestSupport.h"

#include "controls/LayoutMetrics.h"
#include "Controls/Steppers/MVOpactiyButton.h"
#include "Controls/Steppers/MVStepperNumButton.h"
#include "Controls/Steppers/MVThicknessButton.h"
#include "controls/TextField.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace stepper_buttons_tests {

using namespace controlstest;

namespace {

// Steppers are placed at (100, 100) and are 90 × 24 unless a test asks for another size, as the
// font test does.
class Steppers : public ControlWindow {
public:
    template <class S>
    S *make(const QSize &size = QSize(90, 24))
    {
        return place(new S(&window), QRect(QPoint(100, 100), size));
    }
    // On a 90 × 24 stepper the arrows are hit at (79, 8) and (79, 16), four points above and below
    // the middle.
    static QPoint upArrow(QWidget *s) { return QPoint(s->width() - 11, s->height() / 2 - 4); }
    static QPoint downArrow(QWidget *s) { return QPoint(s->width() - 11, s->height() / 2 + 4); }
    // Typed into the field and committed with Return.
    void type(MVStepperButton *s, const QString &text)
    {
        QTest::mouseClick(s->textField(), Qt::LeftButton);
        s->textField()->selectAll();
        // Emptying the field is an edit of its own. The delegate test depends on it and expects an
        // empty text before "a" and "ab".
        QTest::keyClick(s->textField(), Qt::Key_Backspace);
        QTest::keyClicks(s->textField(), text);
        QTest::keyClick(s->textField(), Qt::Key_Return);
    }
};

struct Actions {
    int count = 0;
    void watch(MVStepperButton *s)
    {
        QObject::connect(s, &MVStepperButton::action, s, [this] { ++count; });
    }
};

// Answers steps with fixed words and keeps what it is told.
struct Words : MVStepperButtonDelegate {
    // Each question is kept with its direction and the text the stepper held at that moment, so a
    // test can follow how one answer feeds the next.
    QStringList asked, changed, began, ended;
    std::optional<QString> stepperButtonUp(MVStepperButton *, const QString &text) override
    {
        asked << "up " + text;
        // The returned word becomes the new text of the stepper.
        return QStringLiteral("higher");
    }
    std::optional<QString> stepperButtonDown(MVStepperButton *, const QString &text) override
    {
        asked << "down " + text;
        return QStringLiteral("lower");
    }
    void stepperButtonTextDidChange(MVStepperButton *, const QString &t) override { changed << t; }
    void stepperButtonTextDidBeginEditing(MVStepperButton *, const QString &t) override { began << t; }
    void stepperButtonTextDidEndEditing(MVStepperButton *, const QString &t) override { ended << t; }
};

} // namespace

// Thickness runs from 1 to 12 and wraps by default, so a step up from 12 gives 1 and a step down
// from 1 gives 12.
TEST_F(Steppers, ArrowsStepAndWrap)
{
    struct Case {
        const char *name;
        double from;
        bool up;
        double to;
        const char *shown;
    };
    const Case cases[] = {{"12 up wraps to 1", 12, true, 1, "1.0pt"},
                          {"1 down wraps to 12", 1, false, 12, "12.0pt"},
                          {"5 up", 5, true, 6, "6.0pt"},
                          {"5 down", 5, false, 4, "4.0pt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *s = make<MVThicknessButton>();
        // Set before the counter is attached, so that only the press can be counted.
        s->setCurrentValue(c.from);
        Actions actions;
        actions.watch(s);
        press(s, c.up ? upArrow(s) : downArrow(s));
        // The pressed arrow greys until the release.
        EXPECT_EQ(c.up ? s->upArrowColor() : s->downArrowColor(), MVStepperButton::pressedArrowColor());
        release(s, c.up ? upArrow(s) : downArrow(s));
        EXPECT_EQ(s->upArrowColor(), QColor(Qt::black));
        EXPECT_EQ(s->currentValue(), c.to);
        EXPECT_EQ(s->value(), c.shown);
        EXPECT_EQ(actions.count, 1);
        finish();
        delete s;
    }
}

TEST_F(Steppers, StoppingAtTheEnds)
{
    auto *s = make<MVStepperNumButton>();
    s->setValueWraps(false);
    s->setCurrentValue(10);
    press(s, upArrow(s));
    // Checked while the arrow is still held, because the step happens on the press.
    EXPECT_EQ(s->currentValue(), 10);
    // Without a formatter the field shows the step's own text.
    EXPECT_EQ(s->value(), "10.0");
    release(s, upArrow(s));
    s->setCurrentValue(0);
    // A value set from code is written with six decimals, while a step writes one, as in "10.0"
    // above.
    EXPECT_EQ(s->value(), "0.000000");
    press(s, downArrow(s));
    EXPECT_EQ(s->currentValue(), 0);
    finish();
}

// Typed text is read as a number, cut to a whole one and brought into range before the unit is
// added: 7.9 becomes 7, 250 becomes 100, and both 0 and "abc" end at the minimum of 1. A typed
// unit, as in "42%", does no harm.
TEST_F(Steppers, TypedValuesAreCommittedWhole)
{
    struct Case {
        const char *name;
        bool opacity;
        const char *typed;
        double committed;
        const char *shown;
    };
    const Case cases[] = {
        {"opacity 0", true, "0", 1, "1.0%"},        {"opacity without digits", true, "abc", 1, "1.0%"},
        {"opacity 250", true, "250", 100, "100.0%"}, {"opacity 42%", true, "42%", 42, "42.0%"},
        {"thickness 7.9", false, "7.9", 7, "7.0pt"}, {"thickness 3pt", false, "3pt", 3, "3.0pt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The casts give both branches the common base type, which the conditional operator needs
        // to pick between two different button classes.
        MVStepperNumButton *s = c.opacity ? static_cast<MVStepperNumButton *>(make<MVOpactiyButton>())
                                          : static_cast<MVStepperNumButton *>(make<MVThicknessButton>());
        Actions actions;
        actions.watch(s);
        type(s, c.typed);
        EXPECT_EQ(s->currentValue(), c.committed);
        EXPECT_EQ(s->value(), c.shown);
        // Several keys were typed but only the commit counts, so one action is expected.
        EXPECT_EQ(actions.count, 1);
        delete s;
    }
}

TEST_F(Steppers, PresetsAndClamping)
{
    auto *t = make<MVThicknessButton>();
    EXPECT_EQ(t->value(), "1.0pt");
    EXPECT_EQ(t->minValue(), 1);
    EXPECT_EQ(t->maxValue(), 12);
    auto *o = make<MVOpactiyButton>();
    EXPECT_EQ(o->value(), "100.0%");
    EXPECT_EQ(o->currentValue(), 100);

    auto *s = make<MVStepperNumButton>();
    EXPECT_EQ(s->currentValue(), 0);
    EXPECT_TRUE(s->valueWraps());
    s->setMinValue(5);
    s->setMaxValue(3);
    // With a minimum of 5 above a maximum of 3, the value 4 ends at 5: the minimum wins when the
    // range is upside down.
    s->setCurrentValue(4);
    EXPECT_EQ(s->currentValue(), 5);
    s->setMinValue(0);
    s->setMaxValue(10);
    // NaN compares false with both bounds and could slip through an ordinary clamp. It must end at
    // 0, the minimum, instead.
    s->setCurrentValue(NAN);
    EXPECT_EQ(s->currentValue(), 0);
}

// A press outside the arrows still sends the action but must leave the value alone, so an action
// does not imply a step.
TEST_F(Steppers, PressesLeftOfTheArrowsSendButDoNotStep)
{
    auto *s = make<MVThicknessButton>();
    s->setCurrentValue(5);
    Actions actions;
    actions.watch(s);
    // Between the field and the separator, and in the left margin.
    for (const QPoint at : {QPoint(s->width() - 23, 12), QPoint(3, 12)}) {
        press(s, at);
        release(s, at);
    }
    EXPECT_EQ(actions.count, 2);
    EXPECT_EQ(s->currentValue(), 5);
    // A double click on an arrow steps twice, once per press.
    QTest::mouseMove(handle(), at(s, upArrow(s)));
    // The event is sent to the window, so the arrow's position is mapped from the stepper to
    // window coordinates first.
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, at(s, upArrow(s)));
    EXPECT_EQ(s->currentValue(), 7);
    // Two actions from the presses beside the arrows and two from the double click, which also
    // moved the value from 5 to 7.
    EXPECT_EQ(actions.count, 4);
    finish();
}

TEST_F(Steppers, DisabledSteppersDoNothing)
{
    auto *s = make<MVThicknessButton>();
    s->setCurrentValue(5);
    Actions actions;
    actions.watch(s);
    s->setEnabled(false);
    // Both arrows take the border colour while the control is disabled, which sets them apart from
    // the grey of a pressed arrow.
    EXPECT_EQ(s->upArrowColor(), s->borderColor());
    EXPECT_EQ(s->downArrowColor(), s->borderColor());
    EXPECT_TRUE(rgbNear(look(s), QPoint(s->width() - 11, 12 - 3), QColor(193, 193, 193), 10));
    EXPECT_FALSE(s->textField()->isEnabled());
    press(s, upArrow(s));
    release(s, upArrow(s));
    EXPECT_EQ(s->currentValue(), 5);
    EXPECT_EQ(actions.count, 0);
    finish();
    // Disabled during a press: the pressed arrow does not stay grey.
    s->setEnabled(true);
    press(s, upArrow(s));
    // Disabling has to end the press by itself: no release follows, so an arrow left grey would
    // still be grey after enabling.
    s->setEnabled(false);
    s->setEnabled(true);
    EXPECT_EQ(s->upArrowColor(), QColor(Qt::black));
    finish();
}

// The plain stepper has no number to count with. An arrow sends the current text to the delegate
// and shows what comes back, and without a delegate the text stays.
TEST_F(Steppers, PlainStepperAsksItsDelegate)
{
    auto *s = make<MVStepperButton>();
    s->setValue("middle");
    press(s, upArrow(s));
    // No delegate: nothing changes.
    EXPECT_EQ(s->value(), "middle");
    release(s, upArrow(s));
    Words words;
    s->setDelegate(&words);
    press(s, upArrow(s));
    release(s, upArrow(s));
    EXPECT_EQ(s->value(), "higher");
    press(s, downArrow(s));
    release(s, downArrow(s));
    EXPECT_EQ(s->value(), "lower");
    // The second question carries "higher", the answer to the first, which shows that the stepper
    // asks with its current text.
    EXPECT_EQ(words.asked, QStringList({"up middle", "down higher"}));
    type(s, "ab");
    // Clearing the field is the first edit.
    EXPECT_EQ(words.began, QStringList{""});
    EXPECT_EQ(words.changed, QStringList({"", "a", "ab"}));
    // Editing ends once, with the final text, however many changes came before.
    EXPECT_EQ(words.ended, QStringList{"ab"});
    // The delegate is a local of this test, while the stepper lives on with the window, so the
    // pointer is cleared before it would dangle.
    s->setDelegate(nullptr);
    finish();
}

TEST_F(Steppers, FieldFontFitsOrFallsBack)
{
    const QFont face = QGuiApplication::font();
    // A negative or NaN height gives −1, which marks an unusable rectangle. A height of 1 is valid
    // but too small for text and gives 0.
    EXPECT_EQ(MVStepperButton::fontSizeFitRect(face, QRectF(0, 0, 10, -1), QString()), -1);
    EXPECT_EQ(MVStepperButton::fontSizeFitRect(face, QRectF(0, 0, 10, 1), QString()), 0);
    EXPECT_EQ(MVStepperButton::fontSizeFitRect(face, QRectF(0, 0, 10, NAN), QString()), -1);
    // A control a few points high: size 0, the default size.
    auto *small = make<MVThicknessButton>(QSize(90, 12));
    EXPECT_EQ(small->textField()->font().pointSizeF(), face.pointSizeF());
    auto *tall = make<MVThicknessButton>(QSize(90, 30));
    EXPECT_LE(cocoa::defaultLineHeightForFont(tall->textField()->font()), 18);
    // One pixel more would exceed the line height of 18, so together with the line above this
    // proves that the chosen size is the largest that fits.
    EXPECT_GT(cocoa::defaultLineHeightForFont(cocoa::fontWithSize(face, tall->textField()->font().pixelSize() + 1)),
              18);
}

TEST_F(Steppers, Looks)
{
    QList<QPair<QString, QImage>> sheet;
    auto *t = make<MVThicknessButton>();
    t->setCurrentValue(3);
    sheet.append({"thickness", look(t)});
    press(t, upArrow(t));
    sheet.append({"up held", look(t)});
    // The point (79, 9) lies in the up arrow, which is held at this moment and so drawn in the
    // pressed grey.
    EXPECT_TRUE(rgbNear(look(t), QPoint(t->width() - 11, 12 - 3), QColor(170, 170, 170), 10));
    release(t, upArrow(t));
    finish();
    press(t, downArrow(t));
    sheet.append({"down held", look(t)});
    release(t, downArrow(t));
    finish();
    t->setEnabled(false);
    sheet.append({"disabled", look(t)});
    auto *o = make<MVOpactiyButton>();
    sheet.append({"opacity", look(o)});
    keepSheet("MVStepperButtons", sheet);
}

} // namespace stepper_buttons_tests
