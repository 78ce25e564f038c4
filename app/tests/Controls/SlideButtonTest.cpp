/*
 * Checks a sliding switch: its state changes at once, the knob then travels, and the action signal
 * comes at the end of the slide. The fixture counts the signals, and tests set the counter back
 * where they need to. Without animation a click sends at once and a change from code sends
 * nothing. The last test compares pictures of the enabled and the disabled switch pixel by pixel.
 */
#include "../ControlsTestSupport.h"

#include "Controls/Converter/DVSlideButton.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace slide_button_tests {

using namespace controlstest;

namespace {

class SlideButton : public ControlWindow {
public:
    DVSlideButton *make()
    {
        auto *s = place(new DVSlideButton(&window), QRect(20, 40, 60, 24));
        s->setColor(QColor(0, 200, 0));
        s->setAlterColor(QColor(210, 210, 210));
        s->setKnobColor(Qt::white);
        // The switch is also the context object, so the connection ends when it is destroyed.
        QObject::connect(s, &DVSlideButton::action, s, [this] { ++actions; });
        return s;
    }
    // Sends a press straight to the switch (no pointer crossing).
    void pressOn(DVSlideButton *s)
    {
        // (30, 12) is the middle of the 60 by 24 switch; mouseClick sends both press and release.
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(30, 12));
    }
    int actions = 0;
};

} // namespace

TEST_F(SlideButton, ClickSlidesThenSends)
{
    DVSlideButton *s = make();
    const QImage off = look(s);
    const QRectF offKnob = s->knobFrame();
    // The knob is 24 - 2 * 2 = 20 points wide and high, with a 2-point margin.
    EXPECT_EQ(offKnob, QRectF(2, 2, 20, 20));
    EXPECT_EQ(s->startOrbitFrame().width(), 0);
    pressOn(s);
    EXPECT_EQ(s->state(), 1);
    EXPECT_TRUE(s->isMoving());
    // Long enough for the knob to have left its place, short enough to catch it before it arrives.
    // A change to the slide's duration has to keep this true.
    QTest::qWait(120);
    EXPECT_EQ(actions, 0);
    const QImage mid = look(s);
    const qreal midX = s->knobFrame().x();
    EXPECT_GT(midX, offKnob.x());
    // 38 is the resting place when on: 60 - 20 - 2.
    EXPECT_LT(midX, 38);
    // A click during the slide is dropped.
    pressOn(s);
    EXPECT_EQ(s->state(), 1);
    EXPECT_EQ(actions, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions > 0; }, 2000));
    // One action, though two clicks were made: the one during the slide is not kept for later
    // either.
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(s->isMoving());
    EXPECT_EQ(s->knobFrame(), QRectF(38, 2, 20, 20));
    EXPECT_EQ(s->endOrbitFrame().width(), 0);
    keepSheet("DVSlideButton-slide", {{"off", off}, {"mid-slide", mid}, {"on", look(s)}});
}

TEST_F(SlideButton, StateSetterAndNonAnimatedClicks)
{
    DVSlideButton *s = make();
    struct Step {
        const char *name;
        bool animated;
        std::function<void()> act;
        long long state;
        int actions;
    };
    // The steps share one switch, so each starts from the state the last one left and their order
    // matters. Setting 2 on a switch that is on reads back as 1, yet still sends an action.
    const Step steps[] = {
        {"equal value", true, [&] { s->setState(0); }, 0, 0},
        {"on in code slides and sends", true, [&] { s->setState(1); }, 1, 1},
        {"2 on on slides in place and sends", true, [&] { s->setState(2); }, 1, 1},
        {"non-animated click sends at once", false, [&] { pressOn(s); }, 0, 1},
        {"non-animated code stays silent", false, [&] { s->setState(1); }, 1, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        actions = 0;
        s->setAnimated(step.animated);
        step.act();
        EXPECT_EQ(s->state(), step.state);
        // A slide that will send must not have done so yet when the call returns.
        if (step.animated && step.actions) {
            EXPECT_EQ(actions, 0);
        }
        // 450 ms leaves time for the slide to end; a wait of 0 only lets pending events run.
        QTest::qWait(step.animated ? 450 : 0);
        EXPECT_EQ(actions, step.actions);
    }
}

TEST_F(SlideButton, DisabledDiffersOnlyInTheNeutralColour)
{
    DVSlideButton *s = make();
    // Without a slide the switch is at its end position at once, so both pictures show the same
    // knob place.
    s->setAnimated(false);
    s->setState(1);
    const QImage enabled = look(s);
    s->setEnabled(false);
    const QImage disabled = look(s);
    int differing = 0;
    for (int y = 0; y < enabled.height(); ++y) {
        for (int x = 0; x < enabled.width(); ++x) {
            const QColor a = enabled.pixelColor(x, y), b = disabled.pixelColor(x, y);
            if (a == b)
                continue;
            ++differing;
            // Where they differ, the enabled switch shows green and the
            // disabled one the neutral grey.
            EXPECT_GT(a.green(), a.red()) << x << "," << y;
            // Red and green at most 2 apart count as neutral, which leaves room for rounding.
            EXPECT_LE(qAbs(b.red() - b.green()), 2) << x << "," << y;
        }
    }
    // Without this, two equal pictures would pass the loop with nothing compared.
    EXPECT_GT(differing, 20);
    // A colour set to nothing is kept but not shown.
    s->setColor(QColor());
    EXPECT_FALSE(s->color().isValid());
    EXPECT_EQ(look(s), disabled);
    keepSheet("DVSlideButton", {{"on", enabled}, {"on, disabled", disabled}});
}

} // namespace slide_button_tests
