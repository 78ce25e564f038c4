/*
 * Drives two custom buttons with simulated pointer input in a window and compares what they draw
 * with expected pictures, colours and label positions. The stepped-up button picks its picture and
 * title colour from the pointer state, filling gaps by name or from the normal look. The mask
 * button swaps its title for a translucent overlay while the pointer is over it. Pointer state
 * carries over from one step to the next, so the tests park or release the pointer before they go
 * on to another look.
 */
#include "ControlsTestSupport.h"

#include "controls/ImageNamed.h"
#include "Controls/MVButtonSteppedUp.h"
#include "Controls/MVMaskButton.h"

#include <QLabel>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace stepped_up_and_mask_tests {

using namespace controlstest;

namespace {

// Shares one way of making the button, so each test starts from the same place and size.
class SteppedUpButtons : public ControlWindow {
public:
    MVButtonSteppedUp *make()
    {
        auto *b = place(new MVButtonSteppedUp(&window), QRect(100, 100, 40, 30));
        // Image only and without a border, so nothing but the picture decides the colour found at
        // a probe point.
        b->setImagePosition(cocoa::Button::ImageOnly);
        b->setBordered(false);
        return b;
    }
};

} // namespace

TEST_F(SteppedUpButtons, NamedPicturesByLook)
{
    // The expected colours at the probe point, one for each picture the button can choose.
    const QColor normal(0x7a, 0x85, 0x94), on(0x25, 0x8e, 0xf0), down(0x17, 0x64, 0xad);
    // Inside the 16-point picture centred in the button, clear of its mark.
    const QPoint probe(15, 15);
    struct Case {
        const char *name;
        // Receives the fixture because the pointer helpers are its members and these lambdas
        // capture nothing.
        std::function<void(SteppedUpButtons *, MVButtonSteppedUp *)> run;
        const char *picture;
        QColor colour;
        int actions;
    };
    const QList<Case> cases = {
        {"normal", [](SteppedUpButtons *, MVButtonSteppedUp *) {}, "Button_tips_normal", normal, 0},
        {"pointer over", [](SteppedUpButtons *t, MVButtonSteppedUp *b) { t->enter(b); }, "Button_tips_on", on, 0},
        {"pressed", [](SteppedUpButtons *t, MVButtonSteppedUp *b) { t->enter(b); t->press(b); }, "Button_tips_down", down, 0},
        {"click", [](SteppedUpButtons *t, MVButtonSteppedUp *b) { t->enter(b); t->click(b); }, "Button_tips_on", on, 1},
        {"drag out, release outside",
         [](SteppedUpButtons *t, MVButtonSteppedUp *b) {
             // The press starts inside but the release falls outside, which must cancel the click:
             // no action, and the normal picture returns.
             t->enter(b);
             t->press(b);
             t->dragOut();
             t->release(b, QPoint(-50, -5));
         },
         "Button_tips_normal", normal, 0},
        {"right click", [](SteppedUpButtons *t, MVButtonSteppedUp *b) { t->enter(b); t->click(b, Qt::RightButton); }, "Button_tips_on", on, 0},
        {"disabled", [](SteppedUpButtons *t, MVButtonSteppedUp *b) { b->setEnabled(false); t->enter(b); t->press(b); }, "Button_tips_normal", normal, 0},
    };
    QList<QPair<QString, QImage>> sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own button, deleted at the end of the loop, so hover, press and
        // disabled states do not leak into the next.
        MVButtonSteppedUp *b = make();
        b->updateWithImageName("Button_tips_normal");
        int actions = 0;
        // The button is also the context object, so the connection and its reference to the local
        // counter end when the button is deleted.
        QObject::connect(b, &cocoa::Button::action, b, [&] { ++actions; });
        c.run(this, b);
        // The name proves which picture was chosen; the pixel test below proves that it was really
        // painted.
        EXPECT_EQ(cocoa::imageName(b->cell()->imageToDraw()), c.picture);
        const QImage shot = look(b);
        EXPECT_TRUE(rgbNear(shot, probe, c.colour));
        sheet.append({c.name, shot});
        // The look is taken before this call, so the pressed case is seen with the button still
        // held. The actions are counted after it.
        finish();
        EXPECT_EQ(actions, c.actions);
        delete b;
    }
    keepSheet("MVButtonSteppedUp", sheet);
}

TEST_F(SteppedUpButtons, NamesAndPicturesFallBack)
{
    MVButtonSteppedUp *b = make();
    // A name not ending in "normal" gives the same picture in every enabled look.
    b->updateWithImageName("Button_tips_on");
    enter(b);
    EXPECT_EQ(cocoa::imageName(b->cell()->imageToDraw()), "Button_tips_on");
    press(b);
    EXPECT_EQ(cocoa::imageName(b->cell()->imageToDraw()), "Button_tips_on");
    release(b);
    park();

    // The name comes from the normal picture when none was given.
    MVButtonSteppedUp *c = make();
    // Only the second argument, the normal picture, is given. Its name, ending in "normal", leads
    // to the pointer-over picture expected below.
    c->updateWithBackgroundImageNormalImageMouseOnImageMouseDownImageDisableImage(
        QImage(), cocoa::imageNamed("Button_tips_normal"), QImage(), QImage(), QImage());
    enter(c);
    EXPECT_EQ(c->cell()->customImageName(), "Button_tips_normal");
    EXPECT_EQ(cocoa::imageName(c->cell()->imageToDraw()), "Button_tips_on");
    park();

    // A missing picture leaves the look empty.
    MVButtonSteppedUp *d = make();
    d->updateWithImageName("Button_nosuch_normal");
    enter(d);
    EXPECT_TRUE(d->cell()->imageToDraw().isNull());
    park();
}

TEST_F(SteppedUpButtons, DisabledPictureAndTitleColours)
{
    MVButtonSteppedUp *b = make();
    // Three separate images, told apart by cache key. Copies of a QImage share their key, so equal
    // keys mean the very same picture and not just a similar one.
    const QImage normal = solid(Qt::gray), disabled = solid(Qt::lightGray), over = solid(Qt::blue);
    b->updateWithBackgroundImageNormalImageMouseOnImageMouseDownImageDisableImage(QImage(), normal, over, QImage(), QImage());
    b->setEnabled(false);
    // No disabled picture: the normal one.
    EXPECT_EQ(b->cell()->imageToDraw().cacheKey(), normal.cacheKey());
    b->updateWithBackgroundImageNormalImageMouseOnImageMouseDownImageDisableImage(QImage(), normal, over, QImage(), disabled);
    EXPECT_EQ(b->cell()->imageToDraw().cacheKey(), disabled.cacheKey());
    // Not passing a disabled picture keeps it; not passing another clears it.
    b->updateWithBackgroundImageNormalImageMouseOnImageMouseDownImageDisableImage(QImage(), normal, QImage(), QImage(), QImage());
    EXPECT_EQ(b->cell()->disableImage().cacheKey(), disabled.cacheKey());
    EXPECT_TRUE(b->cell()->mouseOnImage().isNull());
    b->setEnabled(true);

    b->setImagePosition(cocoa::Button::ImageLeft);
    b->setTitle("Open");
    b->updateWithBackgroundColorNormalTitleColorMouseOnTitleColorMouseDownColorDisableColor(
        Qt::white, Qt::black, QColor(), QColor(), Qt::gray);
    EXPECT_EQ(b->cell()->titleColor(), QColor(Qt::black));
    enter(b);
    // No pointer-over colour: the normal one.
    EXPECT_EQ(b->cell()->titleColor(), QColor(Qt::black));
    press(b);
    // With no pressed colour given, the button uses a fixed blue here, whereas the missing
    // pointer-over colour fell back to the normal black.
    EXPECT_EQ(b->cell()->titleColor(), QColor(25, 143, 253));
    release(b);
    park();
    b->setEnabled(false);
    EXPECT_EQ(b->cell()->titleColor(), QColor(Qt::gray));
}

TEST_F(SteppedUpButtons, BorderedLookPressedOverlay)
{
    MVButtonSteppedUp *b = make();
    b->setBordered(true);
    // Without a picture, the probe near the top edge sees only the button's own background.
    b->setImagePosition(cocoa::Button::NoImage);
    QList<QPair<QString, QImage>> sheet{{"bordered", look(b)}};
    EXPECT_TRUE(rgbNear(look(b), QPoint(20, 3), Qt::white));
    press(b);
    sheet.append({"bordered pressed", look(b)});
    EXPECT_TRUE(rgbNear(look(b), QPoint(20, 3), QColor(233, 233, 233)));
    release(b);
    park();
    // Resized: the outline follows the new bounds.
    b->resize(60, 30);
    // Column 59 is the last one of the new width and lay outside the old 40, so grey there shows
    // that the outline was worked out again after the resize.
    EXPECT_TRUE(rgbNear(look(b), QPoint(59, 15), QColor(192, 192, 192), 3));
    keepSheet("MVButtonSteppedUp-bordered", sheet);
}

namespace {

class MaskButtons : public ControlWindow {};

// White text lets the test find the title by looking for white pixels on the coloured base.
cocoa::AttributedString text(const QString &s)
{
    cocoa::AttributedString a(s);
    QTextCharFormat f;
    f.setForeground(Qt::white);
    a.addAttributes(f);
    return a;
}

} // namespace

TEST_F(MaskButtons, TitleAndMaskLooks)
{
    auto *b = place(new MVMaskButton(cocoa::fromInterfaceFile, &window), QRect(20, 20, 400, 100));
    b->setMaskColor(Qt::red); // replaced by the default when it awakes
    // Called by hand because no interface file is loaded here; it completes the set-up the special
    // constructor leaves open.
    b->awakeFromNib();
    EXPECT_EQ(b->defaultMaskColor(), MVMaskButton::initialMaskColor());
    b->setBaseColor(QColor(40, 120, 200));
    // Before a title is set, the label fills the button's whole height.
    EXPECT_EQ(b->titleLabel()->geometry(), QRect(20, 0, 160, 100));

    struct Case {
        const char *title;
        int height;
    };
    // 160 / 14 = 11.4 characters fit one line.
    for (const Case &c : {Case{"Edit PDF", 21}, Case{"Convert PDF files", 42}}) {
        SCOPED_TRACE(c.title);
        b->setBaseTitle(text(c.title));
        // A line is 21 high. "Edit PDF" has 8 characters and takes one line, so its top is (100 -
        // 21) / 2 = 39. "Convert PDF files" has 17 and takes two, which puts the top at 29.
        EXPECT_EQ(b->titleLabel()->geometry(), QRect(20, (100 - c.height) / 2, 160, c.height));
    }
    b->setMaskText(text("Change text, images and pages"));
    EXPECT_TRUE(b->titleLabel()->isVisible());
    QList<QPair<QString, QImage>> sheet{{"title", look(b)}};
    // The white title shows on the base colour.
    const QImage titled = look(b);
    bool white = false;
    // Scans the label's rectangle for the two-line title, the last one set in the loop: 20 to 179
    // across and 29 to 70 down. The wide tolerance accepts softened glyph edges.
    for (int x = 20; x < 180 && !white; ++x)
        for (int y = 29; y < 71 && !white; ++y)
            white = rgbNear(titled, QPoint(x, y), Qt::white, 40);
    EXPECT_TRUE(white);

    EXPECT_FALSE(b->maskView()->isVisible());
    enter(b);
    EXPECT_TRUE(b->maskView()->isVisible());
    // The title's text is emptied while the mask shows, so it cannot shine through; leaving the
    // button brings it back.
    EXPECT_TRUE(b->titleLabel()->text().isEmpty());
    sheet.append({"mask", look(b)});
    // Over the base colour: the default mask blends it towards its blue.
    const QColor base(40, 120, 200), mask = MVMaskButton::initialMaskColor();
    // Each channel is base * (1 - a) + mask * a, and adding 0.5 makes the conversion to int round
    // to the nearest value.
    const double a = mask.alphaF();
    const QColor blended(int(base.red() * (1 - a) + mask.red() * a + 0.5), int(base.green() * (1 - a) + mask.green() * a + 0.5),
                         int(base.blue() * (1 - a) + mask.blue() * a + 0.5));
    // The probe near the top right corner is well clear of the title label, which ends at 180.
    EXPECT_TRUE(rgbNear(look(b), QPoint(395, 5), blended));
    park();
    EXPECT_FALSE(b->maskView()->isVisible());
    EXPECT_TRUE(b->titleLabel()->text().contains("Convert PDF files"));

    // A colour set after awaking recolours the mask at once and at every entry.
    b->setMaskColor(QColor(0, 128, 0, 255));
    // This mask is opaque, so the base no longer shows through and pure green is expected.
    enter(b);
    EXPECT_TRUE(rgbNear(look(b), QPoint(395, 5), QColor(0, 128, 0)));
    park();
    keepSheet("MVMaskButton", sheet);
}

// A button only 200 wide has no room left for the title, and the label's width stops at 0.
TEST_F(MaskButtons, NarrowButtonGetsEmptyLabels)
{
    auto *b = place(new MVMaskButton(cocoa::fromInterfaceFile, &window), QRect(20, 20, 200, 60));
    b->awakeFromNib();
    EXPECT_EQ(b->titleLabel()->width(), 0);
    b->setBaseTitle(text("Combine"));
    // With no width, the title gets the two-line height of 42, though its 7 characters would fit
    // one line in the wide button.
    EXPECT_EQ(b->titleLabel()->height(), 42);
}

} // namespace stepped_up_and_mask_tests
