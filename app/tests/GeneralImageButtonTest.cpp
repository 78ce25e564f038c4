/*
 * Drives MVGeneralImageButton and MVMenuButton with simulated pointer events and checks which
 * picture each shows, how often the action signal fires and when the menu opens. A fixture
 * supplies four solid pictures, and a test recognises the shown one by its cacheKey, which copies
 * of one QImage share and separately made images do not. The sequences sit in tables of lambdas,
 * each run under SCOPED_TRACE so that a failure names its row. Rendered looks are collected as
 * name and image pairs and handed to keepSheet at the end of a test.
 */
#include "ControlsTestSupport.h"

#include "Controls/MVGeneralImageButton.h"
#include "Controls/MVMenuButton.h"
#include "Controls/MVMenuButtonClickDelegate.h"

#include <QMenu>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace general_image_button_tests {

using namespace controlstest;

namespace {

class GeneralImageButtons : public ControlWindow {
public:
    // Builds a button along either of two paths. With awake set, awakeFromNib takes the normal and
    // pressed pictures from image and alternateImage; otherwise the two are set directly and the
    // button stays unawakened, which CodeButtonHasNoPointerLookUntilAwaking relies on. The hover
    // and disabled pictures are set the same way on both paths.
    MVGeneralImageButton *make(bool awake = true)
    {
        auto *b = place(new MVGeneralImageButton(&window), QRect(100, 100, 40, 30));
        // What an interface file would hold, then the owner's pictures.
        b->setImage(normal);
        b->setAlternateImage(pressed);
        if (awake) {
            b->awakeFromNib();
        } else {
            b->setImageNormal(normal);
            b->setImagePressed(pressed);
        }
        b->setImageMouseEntered(over);
        b->setImageDisabled(disabled);
        return b;
    }
    QImage normal = solid(Qt::gray), pressed = solid(Qt::darkBlue), over = solid(Qt::blue), disabled = solid(Qt::lightGray);
};

// Notes whether the menu was already on screen when the click message came, which is how the test
// proves that the delegate hears first. The menu pointer must be set before the first click,
// because the handler dereferences it unchecked.
struct Recorder : MVMenuButtonClickDelegate {
    QMenu *menu = nullptr;
    int clicks = 0;
    bool menuVisibleWhenTold = true;
    void mvMenuButtonClick(MVMenuButton *) override
    {
        ++clicks;
        menuVisibleWhenTold = menu->isVisible();
    }
};

} // namespace

TEST_F(GeneralImageButtons, PointerSequences)
{
    struct Case {
        const char *name;
        std::function<void(GeneralImageButtons *, MVGeneralImageButton *)> run;
        const char *shows;
        int actions;
    };
    // The lambdas receive the fixture and the button as arguments because the table is built
    // before any button exists. The last two fields are the picture expected at the end and the
    // number of actions sent.
    const QList<Case> cases = {
        {"enter", [](GeneralImageButtons *t, MVGeneralImageButton *b) { t->enter(b); }, "over", 0},
        {"press", [](GeneralImageButtons *t, MVGeneralImageButton *b) { t->enter(b); t->press(b); }, "pressed", 0},
        {"click", [](GeneralImageButtons *t, MVGeneralImageButton *b) { t->enter(b); t->click(b); }, "over", 1},
        {"drag out, release outside",
         [](GeneralImageButtons *t, MVGeneralImageButton *b) {
             t->enter(b);
             t->press(b);
             t->dragOut();
             t->release(b, QPoint(-50, -5));
         },
         "normal", 0},
        // Only the leave and enter events decide: coming back before the
        // release makes the click count again.
        {"drag out and back, release inside",
         [](GeneralImageButtons *t, MVGeneralImageButton *b) {
             t->enter(b);
             t->press(b);
             t->dragOut();
             t->moveTo(b, QPoint(5, 5));
             t->release(b, QPoint(5, 5));
         },
         "over", 1},
        {"double click sends twice", [](GeneralImageButtons *t, MVGeneralImageButton *b) { t->enter(b); t->doubleClick(b); }, "over", 2},
        {"right click", [](GeneralImageButtons *t, MVGeneralImageButton *b) { t->enter(b); t->click(b, Qt::RightButton); }, "over", 0},
        {"disabled",
         [](GeneralImageButtons *t, MVGeneralImageButton *b) {
             b->setEnabled(false);
             t->enter(b);
             t->click(b);
         },
         "disabled", 0},
        {"disabled without a disabled picture keeps its look",
         [](GeneralImageButtons *t, MVGeneralImageButton *b) {
             // A null disabled picture means there is nothing to switch to, so the hover picture
             // must survive the disabling.
             b->setImageDisabled(QImage());
             t->enter(b);
             b->setEnabled(false);
         },
         "over", 0},
        {"enabling shows the normal picture",
         [](GeneralImageButtons *t, MVGeneralImageButton *b) {
             // The pointer is still over the button when it is enabled again, yet the normal
             // picture is expected: enabling does not bring the hover look back.
             t->enter(b);
             b->setEnabled(false);
             b->setEnabled(true);
         },
         "normal", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVGeneralImageButton *b = make();
        int actions = 0;
        // With the button as context object the connection ends when the button is deleted, so
        // this reference to a counter local to the loop body cannot be used later.
        QObject::connect(b, &cocoa::Button::action, b, [&] { ++actions; });
        c.run(this, b);
        const QString s = QString::fromLatin1(c.shows);
        // A word other than over, pressed or disabled falls through to the normal picture, so a
        // misspelt entry in the table would be compared with normal.
        const QImage expected = s == "over" ? over : s == "pressed" ? pressed : s == "disabled" ? disabled : normal;
        EXPECT_EQ(b->image().cacheKey(), expected.cacheKey());
        EXPECT_EQ(actions, c.actions);
        // Each case uses a new button in the same rectangle, so the pointer is taken away first
        // and the next case's enter starts from outside.
        park();
        delete b;
    }
}

TEST_F(GeneralImageButtons, CodeButtonHasNoPointerLookUntilAwaking)
{
    MVGeneralImageButton *b = make(false);
    enter(b);
    EXPECT_EQ(b->image().cacheKey(), normal.cacheKey());
    // The pointer has to leave before the second enter, which must count as a new arrival on the
    // awakened button. The hover picture set before awakeFromNib is expected to survive it.
    park();
    b->awakeFromNib();
    enter(b);
    EXPECT_EQ(b->image().cacheKey(), over.cacheKey());
    park();
}

TEST_F(GeneralImageButtons, InterfaceFileGivesPicturesAndWhiteCentredTitle)
{
    auto *b = place(new MVGeneralImageButton(cocoa::fromInterfaceFile, &window), QRect(20, 20, 80, 30));
    b->setImage(normal);
    b->setAlternateImage(pressed);
    b->setTitle("Next");
    b->awakeFromNib();
    // Neither setImageNormal nor setImagePressed was called here, so these keys can match only if
    // awakening copied image and alternateImage across.
    EXPECT_EQ(b->imageNormal().cacheKey(), normal.cacheKey());
    EXPECT_EQ(b->imagePressed().cacheKey(), pressed.cacheKey());
    EXPECT_EQ(b->titleColor(), QColor(Qt::white));
    const cocoa::AttributedString t = b->attributedTitle();
    EXPECT_EQ(t.alignment, 2);
    EXPECT_EQ(t.formatAt(0).foreground().color(), QColor(Qt::white));
    QList<QPair<QString, QImage>> sheet{{"normal", look(b)}};
    press(b);
    sheet.append({"pressed", look(b)});
    release(b);
    park();
    keepSheet("MVGeneralImageButton", sheet);
}

TEST_F(GeneralImageButtons, MenuButtonTellsDelegateThenOpensOnce)
{
    QMenu menu;
    menu.addAction("Page number");
    int shown = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] { ++shown; });

    auto *b = place(new MVMenuButton(&window), QRect(100, 100, 40, 30));
    b->setImageNormal(normal);
    b->setImagePressed(pressed);
    b->setImage(normal);
    b->setMenu(&menu);
    b->setImageMouseEntered(over);
    b->setTitle("Date");
    Recorder delegate;
    delegate.menu = &menu;
    b->setClickDelegate(&delegate);
    int actions = 0;
    QObject::connect(b, &cocoa::Button::action, b, [&] { ++actions; });

    struct Case {
        const char *name;
        std::function<void()> run;
        int shown;
        int told;
    };
    // The order of the rows matters because they share one button. "disabled" leaves it disabled,
    // and "no delegate" enables it again and then removes the delegate for good; a row added after
    // that one would be told nothing.
    const QList<Case> cases = {
        {"click", [&] { press(b); }, 1, 1},
        {"double click", [&] {
             // The second press of a double click is ignored.
             QTest::mouseDClick(handle(), Qt::LeftButton, {}, centre(b));
         }, 1, 1},
        {"right click", [&] { click(b, Qt::RightButton); }, 0, 0},
        {"disabled", [&] { b->setEnabled(false); press(b); }, 0, 0},
        {"no delegate", [&] { b->setEnabled(true); b->setClickDelegate(nullptr); press(b); }, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shown = 0;
        delegate.clicks = 0;
        // Starts as true so that a false left by the previous row cannot satisfy the check below;
        // only a call made while the menu is hidden clears it.
        delegate.menuVisibleWhenTold = true;
        c.run();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(delegate.clicks, c.told);
        if (c.told) {
            EXPECT_FALSE(delegate.menuVisibleWhenTold);
        }
        // No pressed picture: the press handling is replaced.
        EXPECT_EQ(b->image().cacheKey(), normal.cacheKey());
        // The rows that open the menu only press, so the menu is still up here. It is hidden and
        // the left button released, or the next row would begin with an open popup and a button
        // held down.
        menu.hide();
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, centre(b));
        park();
    }
    // The counter is not reset between rows, so this covers all five: opening the menu replaces
    // the action, even when there is no delegate.
    EXPECT_EQ(actions, 0);
    QList<QPair<QString, QImage>> sheet{{"normal", look(b)}};
    b->awakeFromNib();
    b->setImage(normal);
    b->setImageMouseEntered(over);
    enter(b);
    sheet.append({"pointer over", look(b)});
    park();
    keepSheet("MVMenuButton", sheet);
}

} // namespace general_image_button_tests
