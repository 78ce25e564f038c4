// Tool tips over rectangles: tags, removal, the latest over a point, and
// the view's tool-tip event answered only over a rectangle.

#include "controls/ToolTipRegistry.h"

#include <QHelpEvent>
#include <QWidget>

#include <gtest/gtest.h>

// Follows two overlapping rectangles through lookup and removal. They cover 0 to 100 and 50 to 150
// across, so x = 10 hits only the first, 60 hits both and 190 hits neither.
TEST(ToolTipRegistry, RectanglesByTag)
{
    QWidget view;
    view.resize(200, 100);
    // Passing false asks for an existing registry without making one; adding the first rectangle
    // then creates it.
    EXPECT_EQ(cocoa::ToolTipRegistry::of(&view, false), nullptr) << "made on first use only";
    const int a = cocoa::ToolTipRegistry::addToolTipRect(&view, QRectF(0, 0, 100, 100), QStringLiteral("left"));
    const int b = cocoa::ToolTipRegistry::addToolTipRect(&view, QRectF(50, 0, 100, 100), QStringLiteral("middle"));
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    cocoa::ToolTipRegistry *r = cocoa::ToolTipRegistry::of(&view);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->toolTipAt({10, 10}), QStringLiteral("left"));
    EXPECT_EQ(r->toolTipAt({60, 10}), QStringLiteral("middle")) << "the latest wins";
    EXPECT_TRUE(r->toolTipAt({190, 10}).isNull());

    cocoa::ToolTipRegistry::removeToolTip(&view, b);
    // With the upper rectangle gone, the one under it answers for the same point again.
    EXPECT_EQ(r->toolTipAt({60, 10}), QStringLiteral("left"));
    cocoa::ToolTipRegistry::removeToolTip(&view, b);
    EXPECT_EQ(r->count(), 1) << "a second removal changes nothing";

    // The view's own tool-tip event: taken over a rectangle, passed on elsewhere.
    QHelpEvent over(QEvent::ToolTip, QPoint(10, 10), view.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(r->eventFilter(&view, &over));
    QHelpEvent outside(QEvent::ToolTip, QPoint(190, 10), view.mapToGlobal(QPoint(190, 10)));
    EXPECT_FALSE(r->eventFilter(&view, &outside));
}

// Covers a tip whose text comes from a function. The function reads a local string by reference,
// so changing that string between lookups changes the answer.
TEST(ToolTipRegistry, TextAskedForWhenShown)
{
    QWidget view;
    view.resize(200, 100);
    const int under = cocoa::ToolTipRegistry::addToolTipRect(&view, QRectF(0, 0, 100, 100), QStringLiteral("under"));
    int asked = 0;
    QString answer = QStringLiteral("first");
    cocoa::ToolTipRegistry::addToolTipRect(&view, QRectF(0, 0, 50, 50), [&] {
        ++asked;
        return answer;
    });
    cocoa::ToolTipRegistry *r = cocoa::ToolTipRegistry::of(&view);
    EXPECT_EQ(asked, 0) << "not asked on registration";
    EXPECT_EQ(r->toolTipAt({10, 10}), QStringLiteral("first"));
    answer = QStringLiteral("second");
    EXPECT_EQ(r->toolTipAt({10, 10}), QStringLiteral("second")) << "asked each time";
    answer.clear();
    EXPECT_EQ(r->toolTipAt({10, 10}), QStringLiteral("under")) << "an empty answer leaves the point to the tip under it";
    cocoa::ToolTipRegistry::removeToolTip(&view, under);
    // The function is still registered and asked, but its answer is empty and no other tip lies
    // below, so the result is null.
    EXPECT_TRUE(r->toolTipAt({10, 10}).isNull());
    // One call for each of the four lookups above, including the two whose empty answer was passed
    // over.
    EXPECT_EQ(asked, 4);
}
