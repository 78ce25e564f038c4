/*
 * Checks a pop-up button whose menu entries are drawn by views of their own: their size, layout,
 * colours, and selection by click, key, tag and title. The fixture makes a button with three
 * entries and counts its actions, so a test can tell a choice by the user, which acts once, from a
 * selection made in code, which does not act. Expected geometry is worked out from the menu font
 * and the button's size, not from fixed pixels, because fonts differ between machines.
 */
#include "../ControlsTestSupport.h"

#include "controls/ImageView.h"
#include "controls/LayoutMetrics.h"
#include "Controls/Skinned/MVFreeMenuItemView.h"
#include "Controls/Skinned/MVFreePopUpButton.h"
#include "system/SystemVersion.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace free_pop_up_button_tests {

using namespace controlstest;

namespace {

class FreePopUp : public ControlWindow {
public:
    // The entries get the tags 10, 11 and 12, so a tag can't be mistaken for an index.
    MVFreePopUpButton *make(int width = 120)
    {
        auto *b = place(new MVFreePopUpButton(&window), QRect(20, 40, width, 26));
        b->addItemsWithTitles({QStringLiteral("Flip horizontal"), QStringLiteral("Flip vertical"),
                               QStringLiteral("Rotate")});
        for (int i = 0; i < b->numberOfItems(); ++i)
            b->itemAtIndex(i)->setData(10 + i);
        QObject::connect(b, &cocoa::Button::action, b, [this] { ++actions; });
        return b;
    }
    // The version provider is shared by the whole process. Resetting it here keeps a pretended
    // version from reaching the next test, even when an ASSERT ends this one early.
    void TearDown() override { cocoa::SystemVersion::setProvider({}); }
    int actions = 0;
};

} // namespace

TEST_F(FreePopUp, ItemViewsAreAsWideAsTheTitleAndAtLeastTheButton)
{
    for (int width : {120, 200, 400}) {
        SCOPED_TRACE(width);
        MVFreePopUpButton *b = make(width);
        const QFont menuFont = b->menu()->font();
        const QFontMetricsF fm(menuFont);
        for (QAction *item : b->itemArray()) {
            MVFreeMenuItemView *view = b->itemViewOf(item);
            ASSERT_NE(view, nullptr);
            const qreal th = cocoa::defaultLineHeightForFont(menuFont);
            // For example, a title 100 wide with a line height of 17 needs 147. In a button 120
            // wide the view is 147, in one 200 wide it is 200. The height is 17 + 8 = 25.
            const qreal titleWide = fm.horizontalAdvance(item->text()) + th + 30;
            EXPECT_EQ(view->width(), int(std::ceil(qMax(titleWide, qreal(width)))));
            EXPECT_EQ(view->height(), int(std::ceil(th + 8)));
            EXPECT_EQ(view->label(), item->text());
        }
        // The button is a child of the window and would otherwise stay there under the next one.
        delete b;
    }
}

TEST_F(FreePopUp, LabelCentredWithoutPictureAndAfterTheSquareWithOne)
{
    MVFreePopUpButton *b = make(200);
    MVFreeMenuItemView *view = b->itemViewOf(b->itemAtIndex(0));
    // The content area is the view less 10 on the left and right and 2 at the top and bottom.
    const QRect c(10, 2, view->width() - 20, view->height() - 4);
    EXPECT_EQ(view->textField()->geometry().x(), c.x());
    EXPECT_EQ(view->textField()->width(), c.width());
    EXPECT_TRUE(view->textField()->alignment() & Qt::AlignHCenter);

    MVFreePopUpButton::setImageOfItem(b->itemAtIndex(0), solid(Qt::red, QSize(16, 16)));
    b->resignMenuItemViews();
    // The picture takes a square as high as the content area, and the label starts 10 after it. A
    // view 25 high has a square of 21, so the label begins at 10 + 21 + 10 = 41.
    EXPECT_EQ(view->imageView()->geometry(), QRect(c.x(), c.y(), c.height(), c.height()));
    EXPECT_EQ(view->textField()->geometry().x(), c.x() + c.height() + 10);
    EXPECT_TRUE(view->textField()->alignment() & Qt::AlignLeft);

    // The button shows the selected entry the same way.
    b->selectItemAtIndex(0);
    EXPECT_EQ(b->textField()->text(), QStringLiteral("Flip horizontal"));
    // The button is 26 high, less 2 at the top and bottom, which gives a square of 22 and a label
    // at 42.
    EXPECT_EQ(b->textField()->geometry().x(), 10 + 22 + 10);
}

TEST_F(FreePopUp, OpenMenuFillAndChoosingByClickOrReturn)
{
    MVFreePopUpButton *b = make(160);
    b->selectItemAtIndex(0);
    QList<QPair<QString, QImage>> sheet{{"closed", look(b)}};
    click(b);
    // The menu opens after the click has returned, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([b] { return b->menu()->isVisible(); }));
    EXPECT_TRUE(b->isMenuDispaly());
    const QImage open = look(b);
    // The point lies left of the 10 pixel margin at half height, where neither label nor picture
    // covers the fill.
    EXPECT_TRUE(rgbNear(open, QPoint(5, 13), QColor(151, 211, 255)));
    sheet.append({"open", open});
    sheet.append({"menu", b->menu()->grab().toImage()});
    EXPECT_EQ(actions, 0);

    // A click on an entry's view closes the menu, selects it and acts once.
    MVFreeMenuItemView *third = b->itemViewOf(b->itemAtIndex(2));
    // The click goes to the entry's view and not to the menu, so the view has to pass the choice
    // on and have the menu closed.
    QTest::mouseClick(third, Qt::LeftButton, {}, third->rect().center());
    EXPECT_FALSE(b->menu()->isVisible());
    EXPECT_FALSE(b->isMenuDispaly());
    EXPECT_EQ(b->indexOfSelectedItem(), 2);
    EXPECT_EQ(b->textField()->text(), QStringLiteral("Rotate"));
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(rgbNear(look(b), QPoint(5, 13), Qt::white));

    // Return on the highlighted entry does the same.
    finish();
    click(b);
    ASSERT_TRUE(QTest::qWaitFor([b] { return b->menu()->isVisible(); }));
    // The entry is highlighted directly, in place of arrow keys, so that Return has something to
    // act on.
    b->menu()->setActiveAction(b->itemAtIndex(1));
    QTest::keyClick(b->menu(), Qt::Key_Return);
    EXPECT_FALSE(b->menu()->isVisible());
    EXPECT_EQ(b->indexOfSelectedItem(), 1);
    EXPECT_EQ(actions, 2);
    keepSheet("MVFreePopUpButton", sheet);
}

TEST_F(FreePopUp, SelectionByTagAndTitle)
{
    MVFreePopUpButton *b = make();
    EXPECT_TRUE(b->selectItemWithTag(11));
    EXPECT_EQ(b->indexOfSelectedItem(), 1);
    // A missing tag answers false and shows the unchanged selection afresh.
    b->itemAtIndex(1)->setText(QStringLiteral("Renamed"));
    // The new text shows up in the field only because this failed call refreshes it.
    EXPECT_FALSE(b->selectItemWithTag(99));
    EXPECT_EQ(b->indexOfSelectedItem(), 1);
    EXPECT_EQ(b->textField()->text(), QStringLiteral("Renamed"));
    // setTitle selects by title and adds a missing one.
    b->setTitle(QStringLiteral("Rotate"));
    EXPECT_EQ(b->indexOfSelectedItem(), 2);
    b->setTitle(QStringLiteral("Mirror"));
    // Rotate existed and was only selected. Mirror did not, so it becomes a fourth entry, is
    // selected and gets a view like the others.
    EXPECT_EQ(b->numberOfItems(), 4);
    EXPECT_EQ(b->titleOfSelectedItem(), QStringLiteral("Mirror"));
    EXPECT_NE(b->itemViewOf(b->itemAtIndex(3)), nullptr);
    EXPECT_EQ(actions, 0);
}

TEST_F(FreePopUp, ItemColoursBySystemVersion)
{
    struct Case {
        const char *version;
        QColor background, slip;
    };
    // The row without a version must come first, because a provider set by a later row stays in
    // place until TearDown.
    const Case cases[] = {
        {nullptr, QColor(Qt::transparent), QColor(207, 236, 255)},
        {"Version 10.9.5 (Build 13F34)", QColor(Qt::white), QColor(239, 239, 239)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version ? c.version : "Linux");
        // The string is captured by value because the provider is called later, after this
        // statement is over.
        if (c.version)
            cocoa::SystemVersion::setProvider([v = QString::fromLatin1(c.version)] { return v; });
        MVFreePopUpButton *b = make();
        MVFreeMenuItemView *view = b->itemViewOf(b->itemAtIndex(0));
        EXPECT_EQ(view->backgroundColor().rgba(), c.background.rgba());
        // QColor equality also compares the colour model, so the colour is turned into RGB first.
        EXPECT_EQ(view->slipColor().toRgb(), c.slip);
        delete b;
    }
}

} // namespace free_pop_up_button_tests
