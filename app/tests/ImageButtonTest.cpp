/*
 * Tests the picture buttons: MVImageButton, which derives its looks from one image, and
 * MVGeneralButton with its colour variants, which look theirs up by skin name. Pointer events move
 * a button between the normal, on, down and disable pictures, and the tests compare rendered
 * pixels, cache keys or picture names, whichever identifies the look in question. Delegate
 * messages, title formatting, awakening and the lookup by name in cocoa::imageNamed are covered as
 * well. Rendered looks are gathered into sheets and passed to keepSheet.
 */
#include "ControlsTestSupport.h"

#include "controls/ImageNamed.h"
#include "Controls/MVBlackImageButton.h"
#include "Controls/MVBlueImageButton.h"
#include "Controls/MVGeneralButton.h"
#include "Controls/MVGeneralButtonDelegate.h"
#include "Controls/MVGrayImageButton.h"
#include "Controls/MVGreenImageButton.h"
#include "Controls/MVImageButton.h"
#include "Controls/MVOrangeImageButton.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace image_button_tests {

using namespace controlstest;

namespace {

// Adds nothing to its base; googletest names a TEST_F suite after its fixture class, so this gives
// the tests here a suite name of their own.
class ImageButtons : public ControlWindow {};

struct CountingDelegate : MVGeneralButtonDelegate {
    int entered = 0, exited = 0;
    void mouseDidEnteredMVGeneralButton(MVGeneralButton *) override { ++entered; }
    void mouseDidExitedMVGeneralButton(MVGeneralButton *) override { ++exited; }
};

// Answers only one of the two messages.
struct EnterOnlyDelegate : MVGeneralButtonDelegate {
    int entered = 0;
    void mouseDidEnteredMVGeneralButton(MVGeneralButton *) override { ++entered; }
};

} // namespace

TEST_F(ImageButtons, DerivedPicturesBlendByOpacityOverWhite)
{
    auto *b = place(new MVImageButton(&window), QRect(20, 20, 40, 30));
    b->setImage(solid(Qt::red));
    const QPoint mid(20, 15);
    // Expected colours of pure red painted over white: green and blue come to 255 × (1 − opacity).
    // The values match opacities of 0.7 for normal (76.5, so 77), 1 for hover, 0.9 for pressed
    // (25.5, so 26) and 0.5 for disabled (127.5, so 128).
    const QColor normal(255, 77, 77), full(255, 0, 0), pressed(255, 26, 26), disabled(255, 128, 128);

    QList<QPair<QString, QImage>> sheet;
    EXPECT_TRUE(rgbNear(look(b), mid, normal));
    sheet.append({"normal", look(b)});
    enter(b);
    EXPECT_TRUE(rgbNear(look(b), mid, full));
    sheet.append({"pointer over", look(b)});
    press(b);
    EXPECT_TRUE(rgbNear(look(b), mid, pressed));
    sheet.append({"pressed", look(b)});
    release(b);
    // The pointer leaves before the button is disabled, so the last look is reached from the
    // normal state and not from a hover.
    park();
    b->setEnabled(false);
    EXPECT_TRUE(rgbNear(look(b), mid, disabled));
    sheet.append({"disabled", look(b)});
    keepSheet("MVImageButton", sheet);

    // The message boxes' way: derived looks, full-opacity normal picture.
    b->setEnabled(true);
    const QImage red = solid(Qt::red);
    // setImage comes first because it derives the normal look too and would overwrite one set
    // earlier. setNormalImage then replaces that look alone, so the button shows full red at rest
    // while the pressed look keeps its derived 26.
    b->setImage(red);
    b->setNormalImage(red);
    EXPECT_TRUE(rgbNear(look(b), mid, full));
    press(b);
    EXPECT_TRUE(rgbNear(look(b), mid, pressed));
    release(b);
}

TEST_F(ImageButtons, PointerSequencesShowPicturesAndSendOnce)
{
    struct Case {
        const char *name;
        std::function<void(ImageButtons *, MVImageButton *)> run;
        const char *shows; // normal, on, down, disable
        int actions;
    };
    // The rows follow those for MVGeneralImageButton with one difference to preserve: a double
    // click sends a single action here, where that class sends two.
    const QList<Case> cases = {
        {"enter", [](ImageButtons *t, MVImageButton *b) { t->enter(b); }, "on", 0},
        {"press", [](ImageButtons *t, MVImageButton *b) { t->enter(b); t->press(b); }, "down", 0},
        {"click", [](ImageButtons *t, MVImageButton *b) { t->enter(b); t->click(b); }, "on", 1},
        {"drag out, release outside",
         [](ImageButtons *t, MVImageButton *b) {
             t->enter(b);
             t->press(b);
             t->dragOut();
             t->release(b, QPoint(-50, -5));
         },
         "normal", 0},
        {"drag out and back, release inside",
         [](ImageButtons *t, MVImageButton *b) {
             t->enter(b);
             t->press(b);
             t->dragOut();
             t->moveTo(b, QPoint(5, 5));
             t->release(b, QPoint(5, 5));
         },
         "on", 1},
        {"double click sends once", [](ImageButtons *t, MVImageButton *b) { t->enter(b); t->doubleClick(b); }, "on", 1},
        {"right click", [](ImageButtons *t, MVImageButton *b) { t->enter(b); t->click(b, Qt::RightButton); }, "on", 0},
        {"disabled",
         [](ImageButtons *t, MVImageButton *b) {
             // Disabling comes before the pointer arrives, and the row ends by parking, so enter,
             // click and leave must all pass without changing the disabled picture.
             b->setEnabled(false);
             t->enter(b);
             t->click(b);
             t->park();
         },
         "disable", 0},
        {"enabled again", [](ImageButtons *, MVImageButton *b) { b->setEnabled(false); b->setEnabled(true); }, "normal", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *b = place(new MVImageButton(&window), QRect(100, 100, 40, 30));
        b->setImage(solid(Qt::red));
        int actions = 0;
        QObject::connect(b, &cocoa::Button::action, b, [&](cocoa::Button *sender) {
            EXPECT_EQ(sender, b);
            ++actions;
        });
        c.run(this, b);
        const QString shows = QString::fromLatin1(c.shows);
        // The expected picture is read from the button after the sequence has run, since the four
        // looks are derived inside it and the test holds no copies. A word that matches none of
        // the three tests means the normal picture.
        const QImage expected = shows == "on" ? b->mouseOnImage()
                                : shows == "down" ? b->mouseDownImage()
                                : shows == "disable" ? b->disableImage()
                                                     : b->normalImage();
        EXPECT_EQ(b->image().cacheKey(), expected.cacheKey());
        EXPECT_EQ(actions, c.actions);
        park();
        delete b;
    }
}

// Covers a button whose action signal is connected to nothing, then the effect of a null image.
// That clears the normal, hover and disabled looks, but the pressed look and the picture on
// display stay as they were, so their keys are saved beforehand for comparison.
TEST_F(ImageButtons, WithoutTargetNothingIsSentAndNullImageClearsThreeLooks)
{
    auto *b = place(new MVImageButton(&window), QRect(20, 20, 40, 30));
    b->setImage(solid(Qt::red));
    EXPECT_FALSE(b->hasTarget());
    enter(b);
    click(b); // no target: nothing to send, nothing raised
    const QImage down = b->mouseDownImage();
    const qint64 shown = b->image().cacheKey();
    b->setImage(QImage());
    EXPECT_TRUE(b->normalImage().isNull());
    EXPECT_TRUE(b->mouseOnImage().isNull());
    EXPECT_TRUE(b->disableImage().isNull());
    EXPECT_EQ(b->mouseDownImage().cacheKey(), down.cacheKey());
    EXPECT_EQ(b->image().cacheKey(), shown);
}

TEST_F(ImageButtons, InterfaceFileButtonTracksAfterAwaking)
{
    auto *b = place(new MVImageButton(cocoa::fromInterfaceFile, &window), QRect(20, 20, 40, 30));
    EXPECT_EQ(b->trackingTag(), 0);
    b->awakeFromNib();
    const qint64 tag = b->trackingTag();
    EXPECT_NE(tag, 0);
    // Awakening twice must keep the first tracking tag; a changed tag would mean that the pointer
    // area had been registered again.
    b->awakeFromNib();
    EXPECT_EQ(b->trackingTag(), tag);
}

TEST_F(ImageButtons, GeneralButtonSkinsAndDelegate)
{
    auto *b = place(new MVGeneralButton(&window), QRect(20, 20, 96, 28));
    // The skin name is the middle part of the picture names, so "blue" leads to
    // Button_blue_normal, Button_blue_on, Button_blue_down and Button_blue_disable.
    b->setImageName("blue");
    CountingDelegate delegate;
    b->setDelegate(&delegate);
    b->setTitle("Open");

    QList<QPair<QString, QImage>> sheet;
    EXPECT_EQ(cocoa::imageName(b->image()), "Button_blue_normal");
    sheet.append({"normal", look(b)});
    enter(b);
    EXPECT_EQ(cocoa::imageName(b->image()), "Button_blue_on");
    sheet.append({"pointer over", look(b)});
    press(b);
    EXPECT_EQ(cocoa::imageName(b->image()), "Button_blue_down");
    sheet.append({"pressed", look(b)});
    release(b);
    park();
    // Pressing and releasing inside the button must not count as entering or leaving, so one visit
    // gives exactly one message of each kind.
    EXPECT_EQ(delegate.entered, 1);
    EXPECT_EQ(delegate.exited, 1);

    // Disabled: no pictures change, but the delegate still hears the pointer.
    b->setEnabled(false);
    EXPECT_EQ(cocoa::imageName(b->image()), "Button_blue_disable");
    sheet.append({"disabled", look(b)});
    enter(b);
    EXPECT_EQ(cocoa::imageName(b->image()), "Button_blue_disable");
    park();
    EXPECT_EQ(delegate.entered, 2);
    EXPECT_EQ(delegate.exited, 2);
    keepSheet("MVGeneralButton", sheet);

    // A delegate answering only one message is safe.
    b->setEnabled(true);
    EnterOnlyDelegate partial;
    // This delegate overrides only the enter message, so the leave caused by park() falls to the
    // base class's own version.
    b->setDelegate(&partial);
    enter(b);
    park();
    EXPECT_EQ(partial.entered, 1);
    // The delegate is a local variable while the button belongs to the window and outlives it, so
    // the pointer is cleared before the test ends.
    b->setDelegate(nullptr);

    // A skin without pictures leaves its looks empty.
    b->setImageName("purple");
    EXPECT_TRUE(b->image().isNull());
    enter(b);
    EXPECT_TRUE(b->image().isNull());
    park();
}

TEST_F(ImageButtons, GeneralButtonTitle)
{
    auto *b = place(new MVGeneralButton(&window), QRect(20, 20, 96, 28));
    b->setTitle("Save");
    cocoa::AttributedString t = b->attributedTitle();
    EXPECT_EQ(t.text, "Save");
    EXPECT_EQ(t.formatAt(0).foreground().color(), QColor(Qt::white));
    EXPECT_EQ(t.alignment, 0);
    EXPECT_FALSE(t.formatAt(0).fontUnderline());

    // Alignment and underline wait for the next title; a colour rebuilds it.
    b->setTitleAlignment(2);
    b->setTitleUnderlined(true);
    // t still holds the title read before the two setters, so equality shows that neither of them
    // touched the existing text. setTextColor then rebuilds the title and brings in the waiting
    // alignment and underline along with the colour.
    EXPECT_EQ(b->attributedTitle(), t);
    b->setTextColor(Qt::yellow);
    t = b->attributedTitle();
    EXPECT_EQ(t.formatAt(0).foreground().color(), QColor(Qt::yellow));
    EXPECT_EQ(t.alignment, 2);
    EXPECT_TRUE(t.formatAt(0).fontUnderline());

    // A button made for an interface file gets its defaults in awakeFromNib. Its title alignment
    // becomes 2 there, whereas the button built in code above started with 0.
    auto *nib = new MVGeneralButton(cocoa::fromInterfaceFile, &window);
    nib->awakeFromNib();
    EXPECT_EQ(nib->titleAlignment(), 2);
    EXPECT_EQ(nib->imageScaling(), cocoa::Button::ScaleAxesIndependently);
    EXPECT_FALSE(nib->isBordered());
}

TEST_F(ImageButtons, ColourButtonsTakeTheirSkinWhenAwaking)
{
    // Each button is paired with the skin its class is expected to choose. No setImageName call
    // follows, so the picture names checked below can come only from the classes themselves.
    const QList<QPair<QString, MVGeneralButton *>> buttons = {
        {"black", new MVBlackImageButton(cocoa::fromInterfaceFile, &window)},
        {"orange", new MVOrangeImageButton(cocoa::fromInterfaceFile, &window)},
        {"gray", new MVGrayImageButton(cocoa::fromInterfaceFile, &window)},
        {"blue", new MVBlueImageButton(cocoa::fromInterfaceFile, &window)},
        {"green", new MVGreenImageButton(cocoa::fromInterfaceFile, &window)},
    };
    QList<QPair<QString, QImage>> sheet;
    int x = 10;
    for (const auto &[skin, b] : buttons) {
        SCOPED_TRACE(skin.toStdString());
        place(b, QRect(x, 200, 96, 28));
        // The buttons are 96 wide and placed 100 apart, starting at 10, so neighbours are
        // separated by 4 and do not overlap.
        x += 100;
        b->awakeFromNib();
        b->setTitle(skin);
        EXPECT_EQ(cocoa::imageName(b->normalImage()), "Button_" + skin + "_normal");
        EXPECT_EQ(cocoa::imageName(b->mouseDownImage()), "Button_" + skin + "_down");
        EXPECT_EQ(cocoa::imageName(b->mouseOnImage()), "Button_" + skin + "_on");
        EXPECT_EQ(cocoa::imageName(b->disableImage()), "Button_" + skin + "_disable");
        EXPECT_EQ(b->image().cacheKey(), b->normalImage().cacheKey());
        for (const char *state : {"normal", "on", "down", "disable"}) {
            // Each state's picture is put in the normal slot in turn, so that look(b) can draw it
            // without pointer events. This overwrites the button's own normal picture and
            // therefore has to come after the name checks. Five skins with four states give twenty
            // entries.
            b->setNormalImage(cocoa::imageNamed("Button_" + skin + "_" + state));
            sheet.append({skin + " " + state, look(b)});
        }
    }
    keepSheet("MVColourImageButtons", sheet);
}

TEST(ImageNamed, FindsOurPicturesByNameAndKeepsTheName)
{
    // The bare name and the .png and .tif forms must all find the same picture, and the name
    // reported back has no extension in any of the three cases.
    for (const QString &name : {QString("Button_tips_normal"), QString("Button_tips_normal.png"),
                                QString("Button_tips_normal.tif")}) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = cocoa::imageNamed(name);
        // A null image ends the test here, before its name and size are read.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(cocoa::imageName(image), "Button_tips_normal");
        // This size is in device-independent units, pixels divided by the device pixel ratio, so a
        // picture of 32 by 32 pixels with ratio 2 would also pass.
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(16, 16));
    }
    EXPECT_TRUE(cocoa::imageNamed("Button_nosuch_normal").isNull());
    EXPECT_TRUE(cocoa::imageNamed("").isNull());
    // The argument is a name and not a path: even a relative path ending in an existing picture's
    // name must find nothing.
    EXPECT_TRUE(cocoa::imageNamed("../images/Button_tips_normal").isNull());
}

} // namespace image_button_tests
