/*
 * Checks version comparison against made-up system texts, and the mouse behaviour of buttons and
 * segmented controls. Mouse events are sent straight to the widgets, so a press and its release
 * can be examined separately, including a release somewhere else. Connected lambdas count the
 * actions sent, which shows when a click takes effect and when it is abandoned.
 */
#include "controls/Button.h"
#include "controls/ImageNamed.h"
#include "controls/SegmentedControl.h"
#include "system/SystemVersion.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using cocoa::SystemVersion;

namespace {

// Makes a fixed text the system version while it lives. The destructor installs an empty provider
// and not the previous one, so guards must not be nested: the outer one would lose its text.
struct ProviderGuard {
    explicit ProviderGuard(const QString &text) { SystemVersion::setProvider([text] { return text; }); }
    ~ProviderGuard() { SystemVersion::setProvider({}); }
};

void mouse(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton b = Qt::LeftButton)
{
    // On a release the set of buttons still held is empty, as Qt reports it for a real mouse,
    // while the button argument names the one let go. sendEvent delivers directly, so the handlers
    // have run when it returns.
    QMouseEvent e(type, p, w->mapToGlobal(p), b, type == QEvent::MouseButtonRelease ? Qt::NoButton : b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(SystemVersion, ComparesNumerically)
{
    struct Case {
        const char *system;
        const char *given;
        int order;
    };
    // Plain text order would fail on several of these: "10.9.5" is before "10.10" because 9 is
    // below 10, and "10.8" equals "10.08" once the zero is dropped. "10.10.1" is later than
    // "10.10" because it has text left over after the common part.
    for (const Case &c : {Case{"Version 10.9.5 (Build 13F34)", "10.10", -1}, Case{"Version 10.10 (Build 14A389)", "10.10", 0},
                          Case{"Version 10.10.1 (Build 14B25)", "10.10", 1}, Case{"Version 10.11 (Build 15A284)", "10.9", 1},
                          Case{"Version 10.8 (Build 12A269)", "10.08", 0}, Case{"Version 9 (Build 1)", "10.0", -1}}) {
        SCOPED_TRACE(std::string(c.system) + " vs " + c.given);
        ProviderGuard guard(c.system);
        EXPECT_EQ(SystemVersion::compareSystemVersion(c.given), c.order);
        EXPECT_EQ(SystemVersion::isGreaterEqualSystemVersion(c.given), c.order != -1);
    }
}

TEST(SystemVersion, WithoutVersionTextEverythingIsLater)
{
    EXPECT_TRUE(SystemVersion::operatingSystemVersionString().isNull());
    EXPECT_EQ(SystemVersion::compareSystemVersion("10.10"), 1);
    EXPECT_TRUE(SystemVersion::isGreaterEqualSystemVersion("1000"));
    // "Linux" is a single word, so there is no second word to compare and the answer is the same
    // as with no text.
    ProviderGuard guard("Linux");
    EXPECT_EQ(SystemVersion::compareSystemVersion("10.10"), 1);
}

TEST(Button, StandardPressTogglesTypesOneAndSixAndSendsToTarget)
{
    for (int type : {0, 1, 6, 7}) {
        SCOPED_TRACE(type);
        cocoa::Button b;
        b.resize(40, 20);
        b.setButtonType(type);
        int sent = 0;
        mouse(&b, QEvent::MouseButtonPress, {5, 5});
        mouse(&b, QEvent::MouseButtonRelease, {5, 5}); // no target: nothing sent
        QObject::connect(&b, &cocoa::Button::action, &b, [&](cocoa::Button *sender) {
            EXPECT_EQ(sender, &b);
            ++sent;
        });
        // No target was set by a call of its own: connecting to the action signal is what makes
        // the button have one.
        EXPECT_TRUE(b.hasTarget());
        mouse(&b, QEvent::MouseButtonPress, {5, 5});
        EXPECT_TRUE(b.isHighlighted());
        mouse(&b, QEvent::MouseButtonRelease, {5, 5});
        EXPECT_EQ(sent, 1);
        const bool toggles = type == 1 || type == 6;
        // Two presses released inside so far: a toggle went on and off again.
        EXPECT_EQ(b.state(), 0);
        mouse(&b, QEvent::MouseButtonPress, {5, 5});
        mouse(&b, QEvent::MouseButtonRelease, {60, 5}); // released outside
        EXPECT_EQ(sent, 1);
        mouse(&b, QEvent::MouseButtonPress, {5, 5});
        mouse(&b, QEvent::MouseButtonRelease, {5, 5});
        // Three presses were released inside, taking a toggling button through 1, 0 and 1. The
        // release at x = 60 lies beyond the width of 40 and changes nothing. Only two actions were
        // sent, since the first press came before the connection.
        EXPECT_EQ(b.state(), toggles ? 1 : 0);
        EXPECT_EQ(sent, 2);
    }
}

TEST(Button, TitlesAndImageName)
{
    cocoa::Button b;
    b.setTitle("Plain");
    EXPECT_EQ(b.attributedTitle().text, "Plain");
    EXPECT_TRUE(b.attributedTitle().runs.isEmpty());
    cocoa::AttributedString s("Rich");
    QTextCharFormat f;
    f.setForeground(Qt::red);
    s.addAttributes(f, 1, 2);
    b.setAttributedTitle(s);
    EXPECT_EQ(b.title(), "Rich");
    EXPECT_EQ(b.attributedTitle().formatAt(1).foreground().color(), QColor(Qt::red));
    // The red range starts at index 1, so the first character keeps a format without a brush.
    EXPECT_EQ(b.attributedTitle().formatAt(0).foreground().style(), Qt::NoBrush);
    // No program resources here: unknown names answer null.
    EXPECT_TRUE(cocoa::imageNamed("Button_tips_normal").isNull());
    EXPECT_TRUE(cocoa::imageName(QImage(4, 4, QImage::Format_ARGB32)).isEmpty());
}

TEST(SegmentedControl, SelectOneAndMomentaryTracking)
{
    cocoa::SegmentedControl s;
    s.resize(200, 30);
    // Over a width of 200, x = 50 falls in segment 0 and x = 150 in segment 1.
    s.setSegmentCount(2);
    int sent = 0;
    QObject::connect(&s, &cocoa::SegmentedControl::action, &s, [&] { ++sent; });
    mouse(&s, QEvent::MouseButtonPress, {150, 10});
    EXPECT_TRUE(s.isSelectedForSegment(1)); // shows selected while pressed
    mouse(&s, QEvent::MouseButtonRelease, {150, 10});
    EXPECT_EQ(s.selectedSegment(), 1);
    EXPECT_EQ(sent, 1);
    mouse(&s, QEvent::MouseButtonPress, {50, 10});
    mouse(&s, QEvent::MouseButtonRelease, {150, 10}); // released on another segment
    // Releasing on another segment abandons the click: the selection from before the press returns
    // and no action is sent.
    EXPECT_EQ(s.selectedSegment(), 1);
    EXPECT_FALSE(s.isSelectedForSegment(0));
    EXPECT_EQ(sent, 1);

    s.setTrackingMode(cocoa::SegmentedControl::Momentary);
    // The handler stores 0 or -1, so -2 would mean that it never ran.
    int seen = -2;
    QObject::connect(&s, &cocoa::SegmentedControl::action, &s,
                     [&](cocoa::SegmentedControl *c) { seen = c->isSelectedForSegment(0) ? 0 : -1; });
    mouse(&s, QEvent::MouseButtonPress, {50, 10});
    mouse(&s, QEvent::MouseButtonRelease, {50, 10});
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(s.selectedSegment(), 0);
    // In momentary tracking the segment is still selected while the action is sent, as `seen`
    // shows, and is deselected afterwards. selectedSegment nevertheless goes on naming it.
    EXPECT_FALSE(s.isSelectedForSegment(0));

    s.setEnabledForSegment(false, 1);
    mouse(&s, QEvent::MouseButtonPress, {150, 10});
    mouse(&s, QEvent::MouseButtonRelease, {150, 10});
    // A click on the disabled segment leaves the earlier choice alone.
    EXPECT_EQ(s.selectedSegment(), 0);
    EXPECT_EQ(s.segmentAtPoint({250, 10}), -1);
}
