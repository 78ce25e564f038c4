/*
 * Drives the converter's buttons, the program's buttons and the transparent variant through
 * pointer, state and loading cases, and checks both what a button chooses and what it paints. A
 * case places a button in the fixture's window, sets its colours and pictures, moves the pointer
 * with the fixture's helpers, then compares the chosen values with sampled pixels. The pointer is
 * shared by all buttons of a test, so it has to be taken off one before the next is tried. The
 * remaining tests cover the picture and title rectangles, the shrinking of a title's font and the
 * system version query.
 */
#include "ControlsTestSupport.h"

#include "Controls/DVCustomButton.h"
#include "Controls/DVCustomButtonDelegate.h"
#include "Controls/DVTransparentCustomButton.h"
#include "Controls/MVCustomButton.h"
#include "system/SystemVersion.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace custom_button_tests {

using namespace controlstest;

namespace {

// Adds nothing to the base; it gives these tests a suite name of their own.
class CustomButtons : public ControlWindow {};

// Counts the delegate calls. It lives on the stack, so a button that outlives it must be given a
// null delegate first.
struct Recorder : DVCustomButtonDelegate {
    int entered = 0, exited = 0, down = 0;
    void customButtonMouseEntered(DVCustomButton *, QEvent *) override { ++entered; }
    void customButtonMouseExited(DVCustomButton *, QEvent *) override { ++exited; }
    void customButtonMouseDown(DVCustomButton *, QMouseEvent *) override { ++down; }
};

// Painted by the program's button behind its alternate picture; no test sets it, so it is the
// class's own default.
const QColor kBlue(37, 162, 246);

} // namespace

TEST_F(CustomButtons, ConverterButtonLooksAndEvents)
{
    const QImage normal = solid(Qt::gray, {10, 10}), alternate = solid(Qt::darkGray, {10, 10}),
                 slip = solid(Qt::blue, {10, 10});
    struct Case {
        const char *name;
        int type;
        // Takes the fixture as an argument because a captureless lambda in the table has no other
        // way to its pointer helpers.
        std::function<void(CustomButtons *, DVCustomButton *)> run;
        QColor background;
        QColor text;
        const char *image;
        // Expected totals once the pointer has left the button again, not at the moment its look
        // is checked.
        int actions, entered, exited, down;
    };
    const QColor white(Qt::white), altBg(200, 200, 255), slipBg(220, 255, 220), black(Qt::black), red(Qt::red);
    // Some rows are easy to misread. Pressing or clicking also brings the pointer in, so "right
    // click" counts one entry without calling enter(). After a left click the resting look returns
    // although the pointer is still over the button, while a right click keeps the slip look and
    // runs nothing. For the toggle types, state 1 shows the normal look and state 0 the alternate
    // one.
    const QList<Case> cases = {
        {"at rest", 0, [](CustomButtons *, DVCustomButton *) {}, white, black, "normal", 0, 0, 0, 0},
        {"pointer over", 0, [](CustomButtons *t, DVCustomButton *b) { t->enter(b); }, slipBg, red, "slip", 0, 1, 0, 0},
        {"pressed", 0, [](CustomButtons *t, DVCustomButton *b) { t->enter(b); t->press(b); }, altBg, black, "alternate", 0, 1, 0, 1},
        {"click", 0, [](CustomButtons *t, DVCustomButton *b) { t->enter(b); t->click(b); }, white, black, "normal", 1, 1, 0, 1},
        {"release outside", 0,
         [](CustomButtons *t, DVCustomButton *b) {
             // The release point is in the button's own coordinates and lies outside it, so the
             // press is counted but the action does not run.
             t->press(b);
             t->dragOut();
             t->release(b, QPoint(-50, -5));
         },
         white, black, "normal", 0, 1, 0, 1},
        {"double click", 0, [](CustomButtons *t, DVCustomButton *b) { t->doubleClick(b); }, white, black, "normal", 2, 1, 0, 2},
        {"right click", 0, [](CustomButtons *t, DVCustomButton *b) { t->click(b, Qt::RightButton); }, slipBg, red, "slip", 0, 1, 0, 0},
        {"disabled swallows everything", 0,
         [](CustomButtons *t, DVCustomButton *b) {
             b->setEnabled(false);
             t->enter(b);
             t->click(b);
         },
         white, Qt::gray, "normal", 0, 0, 0, 0},
        {"toggle on", 1, [](CustomButtons *, DVCustomButton *b) { b->setState(1); }, white, black, "normal", 0, 0, 0, 0},
        {"toggle off", 1, [](CustomButtons *, DVCustomButton *b) { b->setState(0); }, altBg, Qt::darkGray, "alternate", 0, 0, 0, 0},
        {"toggle clicked on", 6, [](CustomButtons *t, DVCustomButton *b) { t->click(b); }, white, black, "normal", 1, 1, 0, 1},
    };
    QList<QPair<QString, QImage>> sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses the same spot, which is why the button is deleted at the end of the
        // round.
        auto *b = place(new DVCustomButton(&window), QRect(100, 100, 80, 30));
        b->setButtonType(c.type);
        b->setImage(normal);
        b->setAlternateImage(alternate);
        b->setImagePosition(cocoa::Button::ImageLeft);
        b->setTitle("Start");
        b->setAlternateBackgroundColor(altBg);
        // Toggle types get a different colour so that "toggle off" can be told from the resting
        // black; the pressed push button keeps black.
        b->setAlternateTextColor(c.type ? QColor(Qt::darkGray) : black);
        b->setDisabledTextColor(Qt::gray);
        b->setSlipImage(slip);
        b->setSlipTextColor(red);
        b->setSlipBackgroundColor(slipBg);
        b->setDrawShadowLine(true);
        Recorder delegate;
        b->setDelegate(&delegate);
        int actions = 0;
        // The button is also the context object, so the connection ends with it, before the
        // counter it refers to goes out of scope.
        QObject::connect(b, &cocoa::Button::action, b, [&] { ++actions; });
        c.run(this, b);
        EXPECT_EQ(b->chosenBackgroundColor(), c.background);
        EXPECT_EQ(b->chosenTextColor(), c.text);
        const QString img = QString::fromLatin1(c.image);
        const QImage expected = img == "slip" ? slip : img == "alternate" ? alternate : normal;
        // Copies of a QImage share one cache key until one of them is changed, so equal keys mean
        // the very picture that was set and not just equal pixels.
        EXPECT_EQ(b->chosenImage().cacheKey(), expected.cacheKey());
        const QImage shot = look(b);
        // (60, 3) lies right of the picture and above the title, so only background shows there.
        // The 30 high button has its last row at y 29, where the shadow line runs.
        EXPECT_TRUE(rgbNear(shot, QPoint(60, 3), c.background));
        EXPECT_TRUE(rgbNear(shot, QPoint(40, 29), QColor(166, 166, 166)));
        sheet.append({c.name, shot});
        // The looks above had to be read with the pointer still in place; the counts below need
        // the pointer gone, so that the exit is included.
        finish();
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(delegate.entered, c.entered);
        EXPECT_EQ(delegate.exited, c.entered); // every entry was left again
        EXPECT_EQ(delegate.down, c.down);
        b->setDelegate(nullptr);
        delete b;
    }
    keepSheet("DVCustomButton", sheet);
}

TEST_F(CustomButtons, WithoutSlipValuesNoPointerLook)
{
    auto *dv = place(new DVCustomButton(&window), QRect(20, 20, 80, 30));
    Recorder delegate;
    dv->setDelegate(&delegate);
    enter(dv);
    // With no slip value there is nothing to change under the pointer, so no tracking area is
    // made, and the delegate hears of neither entry nor exit.
    EXPECT_FALSE(dv->hasTrackingArea());
    EXPECT_FALSE(dv->isMouseEnter());
    park();
    EXPECT_EQ(delegate.entered + delegate.exited, 0);
    // The button belongs to the window and outlives the recorder on this stack.
    dv->setDelegate(nullptr);

    // The program's button needs a slip picture; a slip colour is not enough.
    auto *mv = place(new MVCustomButton(&window), QRect(120, 20, 80, 30));
    mv->setSlipTextColor(Qt::red);
    enter(mv);
    EXPECT_FALSE(mv->hasTrackingArea());
    EXPECT_EQ(mv->chosenTextColor(), QColor(Qt::black));
    park();
}

TEST_F(CustomButtons, ToolboxTabAndModeButtons)
{
    const QImage normal = solid(Qt::gray, {10, 10}), alternate = solid(Qt::darkGray, {10, 10}),
                 slip = solid(Qt::blue, {10, 10});
    QList<QPair<QString, QImage>> sheet;

    // A tab of the tool-box bar: type 6, built in code.
    auto *tab = place(new MVCustomButton(&window), QRect(20, 20, 40, 30));
    tab->setButtonType(6);
    // For type 6 the state picks the picture, normal for 1 and alternate for 0, and the slip
    // picture wins over both while the pointer is on the tab.
    tab->setState(1);
    tab->setImage(normal);
    tab->setAlternateImage(alternate);
    tab->setSlipImage(slip);
    EXPECT_EQ(tab->chosenImage().cacheKey(), normal.cacheKey());
    sheet.append({"tab on", look(tab)});
    tab->setState(0);
    EXPECT_EQ(tab->chosenImage().cacheKey(), alternate.cacheKey());
    sheet.append({"tab off", look(tab)});
    enter(tab);
    EXPECT_EQ(tab->chosenImage().cacheKey(), slip.cacheKey());
    sheet.append({"tab slip", look(tab)});
    // Takes the pointer off so that the next enter() is a real entry, made with the new state.
    park();
    tab->setState(1);
    enter(tab);
    EXPECT_EQ(tab->chosenImage().cacheKey(), slip.cacheKey());
    park();

    // A toolbar mode button of type 1: blue behind its alternate picture when off.
    auto *mode = place(new MVCustomButton(&window), QRect(100, 20, 40, 30));
    mode->setButtonType(1);
    mode->setImage(normal);
    mode->setAlternateImage(alternate);
    mode->setDrawShadowLine(true);
    mode->setState(0);
    QImage shot = look(mode);
    // A 10 by 10 picture centred in 40 by 30 covers x 15 to 24 and y 10 to 19, so (6, 15) samples
    // the ground beside it and (20, 15) the picture.
    EXPECT_TRUE(rgbNear(shot, QPoint(6, 15), kBlue));
    EXPECT_TRUE(rgbNear(shot, QPoint(20, 15), QColor(Qt::darkGray)));
    sheet.append({"mode off", shot});
    mode->setState(1);
    shot = look(mode);
    EXPECT_TRUE(rgbNear(shot, QPoint(6, 15), Qt::white));
    EXPECT_TRUE(rgbNear(shot, QPoint(20, 29), QColor(166, 166, 166)));
    sheet.append({"mode on", shot});
    // Clicking it toggles its state.
    click(mode);
    EXPECT_EQ(mode->state(), 0);

    // Disabled without a disabled picture: no picture, title in the disabled colour.
    auto *off = place(new MVCustomButton(&window), QRect(180, 20, 80, 30));
    off->setImage(normal);
    off->setImagePosition(cocoa::Button::ImageLeft);
    off->setTitle("OCR");
    off->setDisabledTextColor(Qt::gray);
    off->setEnabled(false);
    // The normal picture does not stand in for a missing disabled one here, unlike the converter's
    // button, which keeps showing it when disabled.
    EXPECT_TRUE(off->chosenImage().isNull());
    EXPECT_EQ(off->chosenTextColor(), QColor(Qt::gray));
    sheet.append({"disabled", look(off)});
    keepSheet("MVCustomButton", sheet);
}

TEST_F(CustomButtons, InterfaceFileDefaults)
{
    auto *mv = new MVCustomButton(cocoa::fromInterfaceFile, &window);
    mv->setTitle("From the file");
    mv->setImagePosition(cocoa::Button::ImageLeft);
    // Loading ends here, and it resets the title and the picture position. Whatever was set before
    // is lost, so code that wants a title has to set it afterwards.
    mv->awakeFromNib();
    EXPECT_TRUE(mv->title().isEmpty());
    EXPECT_EQ(mv->imagePosition(), cocoa::Button::ImageOnly);
    EXPECT_EQ(mv->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(mv->slipTextColor(), QColor(Qt::black));

    // A converter button from a file has only the colours it is given.
    auto *dv = new DVCustomButton(cocoa::fromInterfaceFile, &window);
    EXPECT_FALSE(dv->backgroundColor().isValid());
    EXPECT_EQ(dv->buttonType(), 0);
    auto *clear = new DVTransparentCustomButton(cocoa::fromInterfaceFile, &window);
    // Set before awakeFromNib() to show that the slip colour survives it, while the normal,
    // alternate and disabled backgrounds become transparent.
    clear->setSlipBackgroundColor(Qt::yellow);
    clear->awakeFromNib();
    EXPECT_EQ(clear->backgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(clear->alternateBackgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(clear->disabledBackgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(clear->slipBackgroundColor(), QColor(Qt::yellow));

    // Only picture and title show over the window.
    place(clear, QRect(20, 20, 80, 30));
    clear->setImage(solid(Qt::gray, {10, 10}));
    clear->setImagePosition(cocoa::Button::ImageLeft);
    clear->setTitle("Add");
    clear->setTextColor(Qt::black);
    QList<QPair<QString, QImage>> sheet{{"normal", look(clear)}};
    // The white is the window showing through; (75, 3) is near the top right corner, away from
    // picture and title.
    EXPECT_TRUE(rgbNear(look(clear), QPoint(75, 3), Qt::white));
    enter(clear);
    EXPECT_TRUE(rgbNear(look(clear), QPoint(75, 3), Qt::yellow));
    sheet.append({"pointer over", look(clear)});
    park();
    keepSheet("DVTransparentCustomButton", sheet);
}

TEST_F(CustomButtons, ContentRectangles)
{
    struct Case {
        const char *name;
        bool program; // MVCustomButton, else DVCustomButton
        // The raw position number: 0 title only, 1 picture only, 2 picture left, 3 picture right,
        // 6 both on top of each other.
        int position;
        bool bordered;
        QRectF image, title;
    };
    // The picture is a square as high as the content, with a gap of 2 to the title. At 100 by 30
    // with the picture left, the title starts at 30 + 2 = 32 and gets 100 - 32 = 68, or one less
    // in the converter's button. A border takes 2 from each side: the picture is 26, the title
    // starts at 2 + 26 + 2 = 30 and is 98 - 30 - 1 = 67 wide.
    const QList<Case> cases = {
        {"converter, image left", false, 2, false, {0, 0, 30, 30}, {32, 0, 67, 30}},
        {"program, image left", true, 2, false, {0, 0, 30, 30}, {32, 0, 68, 30}},
        {"converter, image right", false, 3, false, {70, 0, 30, 30}, {0, 0, 68, 30}},
        {"program, image right", true, 3, false, {70, 0, 30, 30}, {0, 0, 68, 30}},
        {"converter, image left, bordered", false, 2, true, {2, 2, 26, 26}, {30, 2, 67, 26}},
        {"title only", false, 0, false, {}, {0, 0, 100, 30}},
        {"image only", true, 1, false, {0, 0, 100, 30}, {}},
        {"overlap", false, 6, false, {0, 0, 100, 30}, {0, 0, 100, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The two classes are different pointer types, so one branch is cast to the base to give
        // the conditional a common type.
        CustomButtonBase *b = c.program ? static_cast<CustomButtonBase *>(new MVCustomButton(&window))
                                        : new DVCustomButton(&window);
        b->resize(100, 30);
        b->setImagePosition(c.position);
        b->setBordered(c.bordered);
        QRectF image, title;
        b->calculateTextRect(&image, &title);
        EXPECT_EQ(image, c.image);
        EXPECT_EQ(title, c.title);
        delete b;
    }
    // A rectangle computed below zero is empty.
    DVCustomButton narrow(&window);
    // The picture takes the full 30, so the title would start at 32 with a width below zero.
    narrow.resize(30, 30);
    narrow.setImagePosition(2);
    narrow.setBordered(false);
    EXPECT_TRUE(narrow.textRect().isEmpty());
}

TEST_F(CustomButtons, TitleShrinksInHalfPointSteps)
{
    auto *b = place(new DVCustomButton(&window), QRect(20, 20, 90, 24));
    b->setImagePosition(cocoa::Button::NoImage);
    QFont f = b->font();
    f.setPointSizeF(13);
    b->setFont(f);
    // Holds because the title is still empty and fits at 13; the shrinking under test has to start
    // from this size.
    ASSERT_EQ(b->font().pointSizeF(), 13);
    const QString title = "Convert all files";
    b->setTitle(title);

    // The first size, going down from 13 in 0.5 steps, at which the title fits.
    auto fits = [&](qreal p) {
        QFont g = f;
        g.setPointSizeF(p);
        const QSizeF s = b->textSizeTextSpaceWidth(g, title, b->spaceWidthFont(title, g));
        // Strictly smaller: a title exactly 90 wide counts as too wide.
        return s.width() < 90 && s.height() < 24;
    };
    // Halves are exact in binary, so the repeated subtraction does not drift and the sizes can be
    // compared with ==.
    qreal expected = 13;
    while (expected > 5 && !fits(expected))
        expected -= 0.5;
    // Guards the test itself: if the title already fitted at 13 on this machine's font, nothing
    // would have to shrink.
    ASSERT_LT(expected, 13);
    ASSERT_TRUE(fits(expected));
    EXPECT_EQ(b->font().pointSizeF(), expected);
    // The next size up must fail, so the button took the largest fitting size and not merely a
    // small one.
    EXPECT_FALSE(fits(expected + 0.5));
    keepSheet("DVCustomButton-title", {{"fitted title", look(b)}});

    // No size down to 5 points fits: the font stays.
    auto *tiny = place(new DVCustomButton(&window), QRect(20, 60, 20, 8));
    tiny->setImagePosition(cocoa::Button::NoImage);
    tiny->setFont(f); // refused: even the empty title's line is too high
    // Read back from the button and not taken from f, because the button kept its earlier font.
    const QFont before = tiny->font();
    tiny->setTitle("A title far too long for this button");
    EXPECT_EQ(tiny->font(), before);
    (void)tiny->textRect();
    // Asking for the title rectangle must not leave a reduced font behind either.
    EXPECT_EQ(tiny->font(), before);
}

TEST(SystemVersionOfButtons, LinuxIsAlwaysLater)
{
    // 1 means that the running system counts as later than the given version; even 99.0 is
    // reached, so a branch that asks for a newer system is taken here.
    EXPECT_EQ(DVCustomButton::compareSystemVersion("10.10"), 1);
    EXPECT_TRUE(DVCustomButton::isGreaterEqualSystemVersion("99.0"));
}

} // namespace custom_button_tests
