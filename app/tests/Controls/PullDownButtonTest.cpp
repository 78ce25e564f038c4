/*
 * Checks the base pull-down button: its font fitting, the places that open its menu, how menus are
 * installed and replaced, and what it tells its delegate. The button has an image style, which
 * holds a chosen menu entry, and a text style, which holds free text, and many expectations differ
 * between the two. Tests drive it with real mouse and key events, then read the title, the fill
 * colour or a screenshot. Menus are built with the button as parent, so deleting the button
 * removes them too.
 */
#include "../ControlsTestSupport.h"
#include "MenuEntries.h"

#include "controls/ImageView.h"
#include "controls/LayoutMetrics.h"
#include "Controls/PullDowns/MVPictureMenuAction.h"
#include "Controls/PullDowns/MVPullDownButton.h"
#include "controls/TextField.h"

#include <QMenu>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace pull_down_button_tests {

using namespace controlstest;

namespace {

// Keeps what the button reports, in order. Each test that installs one takes it off again before
// the recorder goes out of scope, since the button lives longer or is deleted later.
struct Recorder : MVPullDownButtonDelegate {
    QList<QAction *> chosen;
    QStringList changed, began, ended;
    void pullDownButtonClickMenuItem(MVPullDownButton *, QAction *item) override { chosen << item; }
    void pullDownButtonTitleDidChange(MVPullDownButton *, const QString &t) override { changed << t; }
    void pullDownButtonTextDidBeginEditing(MVPullDownButton *, const QString &t) override { began << t; }
    void pullDownButtonTextDidEndEditing(MVPullDownButton *, const QString &t) override { ended << t; }
};

class PullDowns : public ControlWindow {
public:
    MVPullDownButton *make(const QSize &size = QSize(120, 24))
    {
        return place(new MVPullDownButton(&window), QRect(QPoint(100, 100), size));
    }
    // The entries belong to the menu and the menu to the parent. Each entry gets the same small
    // blue picture, which a test later looks for in the button.
    static QMenu *menuOf(QWidget *parent, const QStringList &titles)
    {
        auto *menu = new QMenu(parent);
        for (const QString &t : titles)
            menu->addAction(new MVPictureMenuAction(solid(Qt::blue, QSize(12, 8)), t, menu));
        return menu;
    }
    static bool blank(const QImage &shot)
    {
        // Compares every pixel with pure white, so even a faint border makes the shot count as
        // drawn.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    }
    // A pixel inside the arrow of a control 24 high.
    static QPoint inArrow(QWidget *b) { return QPoint(b->width() - 2 - 10, 12); }
};

} // namespace

TEST_F(PullDowns, FieldFontFitsTheContentHeight)
{
    struct Case {
        int height;
        double size;
    };
    const QFont face = QGuiApplication::font();
    // Counts up until the next whole size would be taller than h, which gives the expected value
    // without using the button's own method.
    auto largestFitting = [&](double h) {
        int n = 0;
        while (cocoa::defaultLineHeightForFont(cocoa::fontWithSize(face, n + 1)) <= h)
            ++n;
        return double(n);
    };
    // The content is 12 less than the control's height. 24 leaves 12 and 40 leaves 28; 12 leaves
    // nothing and gives 0, and 8 leaves a negative height and gives -1.
    const Case cases[] = {{24, largestFitting(12)}, {40, largestFitting(28)}, {12, 0}, {8, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        MVPullDownButton *b = make(QSize(120, c.height));
        EXPECT_EQ(MVPullDownButton::fontSizeFitRect(face, b->contentRect(), "ignored"), c.size);
        if (c.size >= 1) {
            EXPECT_EQ(b->textField()->font().pixelSize(), int(c.size));
            EXPECT_LE(QFontMetricsF(b->textField()->font()).lineSpacing(), c.height - 12);
        } else {
            // Sizes below 1 give the default size.
            EXPECT_EQ(b->textField()->font().pointSizeF(), face.pointSizeF());
        }
        delete b;
    }
    // Guards the test itself: if no real size fitted into 12, the first case would check only the
    // default size.
    EXPECT_GE(largestFitting(12), 5);
}

TEST_F(PullDowns, TinyBoundsDrawNothing)
{
    // One control is too narrow and the other too low, so each dimension is tried alone.
    for (const QSize &size : {QSize(2, 24), QSize(120, 2)}) {
        SCOPED_TRACE(size.width());
        MVPullDownButton *b = make(size);
        EXPECT_TRUE(blank(look(b)));
        delete b;
    }
}

TEST_F(PullDowns, TextStyleOpensOnlyFromTheArrow)
{
    struct Case {
        const char *name;
        int fromRight;
        bool opens;
    };
    // The control is 120 wide, so 21 from the right is the separator at x = 99 and 20 is the first
    // column that opens, x = 100.
    const Case cases[] = {{"between field and arrow", 23, false}, {"in the arrow area", 10, true},
                          {"on the separator", 21, false}, {"just right of it", 20, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVPullDownButton *b = make();
        QMenu *menu = menuOf(b, {"Draft", "Final"});
        b->setMenu(menu);
        b->setPullDownButtonStyle(MVPullDownButton::TextStyle);
        press(b, QPoint(b->width() - c.fromRight, 12));
        EXPECT_EQ(menu->isVisible(), c.opens);
        // The fill's end colour tells whether the button is pressed without looking at pixels.
        EXPECT_EQ(b->endColor(), c.opens ? MVPullDownButton::pressedEndColor() : QColor(Qt::white));
        if (c.opens) {
            EXPECT_EQ(menu->pos(), b->mapToGlobal(QPoint(0, b->height() + 1)));
            EXPECT_GE(menu->width(), b->width());
            // Closing without a choice must also release the button, which the colour then shows.
            QTest::keyClick(menu, Qt::Key_Escape);
            EXPECT_EQ(b->endColor(), QColor(Qt::white));
        }
        finish();
        delete b;
    }
}

TEST_F(PullDowns, InstallingMenus)
{
    MVPullDownButton *b = make();
    Recorder r;
    b->setDelegate(&r);
    b->setMenu(menuOf(b, {"100%", "200%"}));
    // Installing a menu takes over the title of its first entry.
    EXPECT_EQ(b->title(), "100%");
    // An empty menu has no entry to take a title from, so the old title stays.
    b->setMenu(new QMenu(b));
    EXPECT_EQ(b->title(), "100%");

    QMenu *first = menuOf(b, {"A", "B"});
    QMenu *second = menuOf(b, {"C", "D"});
    b->setMenu(first);
    b->setMenu(second);
    // The first menu still exists but has been replaced, so its entries must no longer reach the
    // button or the delegate.
    first->actions().at(1)->trigger();
    // Also shows that installing menus, though it changes the title, is not reported as a choice.
    EXPECT_TRUE(r.chosen.isEmpty());
    EXPECT_EQ(b->title(), "C");
    second->actions().at(1)->trigger();
    EXPECT_EQ(r.chosen, QList<QAction *>{second->actions().at(1)});
    EXPECT_EQ(b->title(), "D");

    // An entry of another menu is not selected.
    EXPECT_FALSE(b->selectItem(first->actions().at(0)));
    EXPECT_EQ(b->title(), "D");
    EXPECT_TRUE(b->selectItem(second->actions().at(0)));
    EXPECT_EQ(b->title(), "C");
    // Image style takes only a title of an entry.
    b->setTitle("Z");
    EXPECT_EQ(b->title(), "C");
    b->setTitle("D");
    EXPECT_EQ(b->title(), "D");
    b->setPullDownButtonStyle(MVPullDownButton::TextStyle);
    b->setTitle("Z");
    EXPECT_EQ(b->title(), "Z");
    b->setDelegate(nullptr);
}

TEST_F(PullDowns, ChoicesBySelectedStyle)
{
    for (qint64 style : {MVPullDownButton::ImageStyle, MVPullDownButton::TextStyle}) {
        SCOPED_TRACE(style);
        MVPullDownButton *b = make();
        QMenu *menu = menuOf(b, {"One", "Two"});
        b->setMenu(menu);
        b->setPullDownButtonStyle(style);
        Recorder r;
        b->setDelegate(&r);
        // Chosen through the menu, by the pointer.
        b->setFocus();
        press(b, QPoint(b->width() - 10, 12));
        ASSERT_TRUE(menu->isVisible());
        QAction *two = menu->actions().at(1);
        clickEntry(menu, two);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(r.chosen, QList<QAction *>{two});
        EXPECT_EQ(b->title(), "Two");
        // Only image style remembers the entry itself; text style takes over its title and reports
        // no selected entry.
        EXPECT_EQ(b->selectedItem(), style == MVPullDownButton::ImageStyle ? two : nullptr);
        EXPECT_EQ(b->endColor(), QColor(Qt::white));
        if (style == MVPullDownButton::ImageStyle) {
            // The picture in the left quarter, the title after it.
            const QImage shown = b->imageView()->image();
            // Two pixels in from the left at half height falls on the blue picture made by menuOf.
            EXPECT_TRUE(rgbNear(shown, QPoint(2, shown.height() / 2), Qt::blue));
        }
        b->setDelegate(nullptr);
        finish();
        delete b;
    }
}

TEST_F(PullDowns, EnablingColoursTheArrow)
{
    MVPullDownButton *b = make();
    b->setMenu(menuOf(b, {"One"}));
    int paints = 0;
    // Counts paint events and returns false, so that they still reach the button and it draws as
    // usual.
    struct Counter : QObject {
        int *count;
        bool eventFilter(QObject *, QEvent *e) override
        {
            *count += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    counter.count = &paints;
    b->installEventFilter(&counter);

    const QImage enabled = look(b);
    EXPECT_TRUE(rgbNear(enabled, inArrow(b), Qt::black, 8));
    b->setEnabled(false);
    const QImage disabled = look(b);
    EXPECT_TRUE(rgbNear(disabled, inArrow(b), QColor(193, 193, 193), 8));
    EXPECT_FALSE(b->textField()->isEnabled());
    // A press on a disabled button must leave the menu closed.
    press(b);
    EXPECT_FALSE(b->menu()->isVisible());
    finish();
    // The same state again redraws nothing.
    QTest::qWait(20);
    // Reset only after the wait, so that paints still due from the earlier change are not counted
    // against the repeated call.
    paints = 0;
    b->setEnabled(false);
    QTest::qWait(20);
    EXPECT_EQ(paints, 0);
    b->setEnabled(true);
    EXPECT_TRUE(rgbNear(look(b), inArrow(b), Qt::black, 8));
    b->removeEventFilter(&counter);
}

TEST_F(PullDowns, TypingTellsTheDelegate)
{
    MVPullDownButton *b = make();
    b->setPullDownButtonStyle(MVPullDownButton::TextStyle);
    Recorder r;
    b->setDelegate(&r);
    QTest::mouseClick(b->textField(), Qt::LeftButton);
    b->textField()->clear();
    QTest::keyClicks(b->textField(), "Top");
    QTest::keyClick(b->textField(), Qt::Key_Return);
    // Editing begins with the first key: the report already holds "T", so neither the click nor
    // clear() set it off.
    EXPECT_EQ(r.began, QStringList{"T"});
    // One report for each key, with the whole text so far.
    EXPECT_EQ(r.changed, QStringList({"T", "To", "Top"}));
    EXPECT_EQ(r.ended, QStringList{"Top"});
    // A click in the field neither presses the control nor opens anything.
    EXPECT_EQ(b->endColor(), QColor(Qt::white));
    b->setDelegate(nullptr);
}

TEST_F(PullDowns, Looks)
{
    QList<QPair<QString, QImage>> sheet;
    MVPullDownButton *image = make();
    QMenu *menu = menuOf(image, {"Blue"});
    image->setMenu(menu);
    image->selectItem(menu->actions().at(0));
    sheet.append({"image style", look(image)});
    // Leaves the menu open, so the next pictures show the button held in its pressed look.
    press(image);
    sheet.append({"pressed", look(image)});
    // The bottom of the fill darkens while pressed.
    EXPECT_TRUE(rgbNear(look(image), QPoint(3, 21), QColor(200, 200, 200), 14));
    // Closes the menu before the button is disabled, so the disabled picture is not taken with the
    // menu still open.
    QTest::keyClick(menu, Qt::Key_Escape);
    finish();
    image->setEnabled(false);
    sheet.append({"disabled", look(image)});
    delete image;

    MVPullDownButton *text = make();
    text->setPullDownButtonStyle(MVPullDownButton::TextStyle);
    // Text style takes a title without having a menu.
    text->setTitle("Confidential");
    sheet.append({"text style", look(text)});
    // The border runs along the left edge; with a shadow it is not drawn.
    EXPECT_FALSE(rgbNear(look(text), QPoint(1, 12), Qt::white, 3));
    text->setIsShadow(true);
    sheet.append({"shadow", look(text)});
    // The same pixel as before, which now has to be close to white.
    EXPECT_TRUE(rgbNear(look(text), QPoint(1, 12), Qt::white, 3));
    keepSheet("MVPullDownButton", sheet);
}

TEST_F(PullDowns, LongMenusStopAt500PointsAndScrollToEveryEntry)
{
    MVPullDownButton *b = make();
    QStringList titles;
    // 80 entries would have to be under 6.25 points high each to fit into 500, so the limit is
    // sure to apply.
    for (int i = 0; i < 80; ++i)
        titles << QStringLiteral("Entry %1").arg(i);
    QMenu *menu = menuOf(b, titles);
    b->setMenu(menu);
    press(b, inArrow(b));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), b->mapToGlobal(QPoint(0, b->height() + 1)));
    // The menu stops exactly at the limit and does not shrink below it.
    EXPECT_EQ(menu->height(), MVPullDownButton::kMenuHeightLimit);
    // The last entry is reachable and comes into sight.
    QTest::keyClick(menu, Qt::Key_End);
    // The End key has to reach the last entry, which lies far outside the part shown at first.
    ASSERT_EQ(menu->activeAction(), menu->actions().last());
    // actionGeometry is in the menu's own coordinates, so lying inside its rect means that the
    // entry was scrolled into view in full.
    EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(menu->activeAction())));
    QTest::keyClick(menu, Qt::Key_Escape);
    finish();
    delete b;
}

} // namespace pull_down_button_tests
