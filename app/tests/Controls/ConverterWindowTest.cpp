/*
 * Checks the converter's window, boxes and progress bar by their geometry and by pixels of their
 * rendered pictures. The window creates its title bar on first request, moves the content below it
 * and lets the bar drag the window. The boxes switch between their own dashed drawing and a plain
 * look depending on type and title position. The progress bar turns its value range into a length
 * on a fixed track. Most pixel checks use tolerances or counts, so that smoothing does not decide
 * the outcome.
 */
#include "../ControlsTestSupport.h"

#include "controls/Button.h"
#include "Controls/Converter/DVBox.h"
#include "Controls/Converter/DVCustomBox.h"
#include "Controls/Converter/DVProgressIndicator.h"
#include "Controls/Converter/DVTitlebarContainer.h"
#include "Controls/Converter/DVWindow.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace converter_window_tests {

using namespace controlstest;

namespace {
class ConverterLooks : public ControlWindow {};
} // namespace

TEST(ConverterWindow, TitleBarHoldsOneViewAndDragsTheWindow)
{
    DVWindow w;
    w.resize(400, 300);
    w.move(120, 80);
    EXPECT_EQ(w.titleBarHeight(), 0);
    // Asking for the container creates it: the height is 0 before and 30 after, and the content
    // shrinks from 300 to 270. A second call must return the same bar.
    DVTitlebarContainer *bar = w.titlebarContainer();
    EXPECT_EQ(w.titleBarHeight(), 30);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 400, 30));
    EXPECT_EQ(w.contentView()->geometry(), QRect(0, 30, 400, 270));
    EXPECT_EQ(w.titlebarContainer(), bar);

    auto *first = new QWidget;
    first->resize(100, 20);
    w.setTitleBarView(first);
    EXPECT_EQ(first->parentWidget(), bar);
    // The title view is stretched to the bar's width but keeps its height and is centred: (30 -
    // 20) / 2 = 5. The 24 high view further down gets (30 - 24) / 2 = 3.
    EXPECT_EQ(first->geometry(), QRect(0, 5, 400, 20));
    auto *second = new QWidget;
    second->resize(100, 24);
    w.setTitleBarView(second);
    EXPECT_EQ(w.titleBarView(), second);
    // The replaced view is detached, not deleted. It then has no parent to free it, which is why
    // the test deletes it itself.
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_EQ(second->geometry(), QRect(0, 3, 400, 24));
    int views = 0;
    // The window buttons are children of the bar too, so they are left out of the count and only
    // title views remain.
    for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        views += qobject_cast<cocoa::Button *>(child) ? 0 : 1;
    EXPECT_EQ(views, 1);
    delete first;
    // The window's own buttons sit at the left, centred in the bar, above
    // the title view.
    for (cocoa::Button *b : {w.closeButton(), w.miniaturizeButton(), w.zoomButton()}) {
        EXPECT_EQ(b->geometry().y(), (30 - b->height()) / 2);
        EXPECT_LT(b->geometry().right(), 80);
    }

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage shot = w.grab().toImage();
    // Brand green, the top corners rounded and the bottom ones square.
    EXPECT_TRUE(rgbNear(shot, QPoint(200, 2), QColor(74, 199, 55)));
    // The lowest row of the bar at the left edge is green right into the corner, while the pixel
    // at (0, 0) is cut away by the rounding.
    EXPECT_TRUE(rgbNear(shot, QPoint(0, 29), QColor(74, 199, 55)));
    EXPECT_FALSE(rgbNear(shot, QPoint(0, 0), QColor(74, 199, 55)));
    keepSheet("DVWindow", {{"window", shot}});

    // Dragging the bar moves the window by the pointer's movement, also once
    // the pointer has left the bar.
    const QPoint start = w.pos();
    QTest::mousePress(w.windowHandle(), Qt::LeftButton, {}, QPoint(300, 15));
    // The pointer goes 40 to the right and 60 down, to y = 75, far below the 30 high bar, so the
    // drag has to continue outside it.
    QTest::mouseMove(w.windowHandle(), QPoint(340, 75));
    // The window has moved under the pointer: the same place on the screen
    // is the press point again in the window.
    QTest::mouseRelease(w.windowHandle(), Qt::LeftButton, {}, QPoint(300, 15));
    // A window move can take effect with a delay, so the test waits for the position to change
    // before comparing it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pos() != start; }, 2000));
    EXPECT_EQ(w.pos(), start + QPoint(40, 60));
    EXPECT_FALSE(bar->isMouseDown());
}

TEST_F(ConverterLooks, CustomBoxDashesOnlyWhenCustomAndUntitled)
{
    auto *box = place(new DVCustomBox(&window), QRect(20, 20, 120, 80));
    box->setBoxType(DVCustomBox::BoxCustom);
    box->setTitlePosition(DVCustomBox::NoTitle);
    box->setCornerRadius(5);
    box->setBorderWidth(1);
    box->setFillColor(QColor(250, 230, 230));
    box->setBorderColor(Qt::blue);
    const double dashes[] = {5, 2};
    box->setLineDashCountPhase(dashes, 2, 0);
    // A call without a pattern is ignored as a whole: the two dashes stay, and so does phase 0
    // instead of 3.
    box->setLineDashCountPhase(nullptr, 0, 3);
    const double *stored = nullptr;
    long long count = 0;
    double phase = -1;
    box->getLineDashCountPhase(&stored, &count, &phase);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(stored[0], 5);
    EXPECT_EQ(phase, 0);
    const QImage dashed = look(box);
    EXPECT_TRUE(rgbNear(dashed, QPoint(60, 40), QColor(250, 230, 230)));
    // Along the top edge: dashes of blue with gaps.
    int blue = 0, gaps = 0;
    // Sorts the 100 pixels of the top edge, away from the round corners, into blue and the rest.
    // Dashes of 5 with gaps of 2 give about 71 blue and 29 others, and the limits below leave room
    // for blurred ends.
    for (int x = 10; x < 110; ++x)
        (dashed.pixelColor(x, 0).blue() > 200 && dashed.pixelColor(x, 0).red() < 150 ? blue : gaps)++;
    EXPECT_GT(blue, 50);
    EXPECT_GT(gaps, 15);

    QList<QPair<QString, QImage>> sheet{{"custom dashed", dashed}};
    struct Case {
        const char *name;
        int type, titlePosition;
    };
    // Each case breaks just one of the two conditions: the first has a title position, the second
    // is not of the custom type. Either is enough to drop the custom fill and dashes.
    for (const Case &c : {Case{"titled", DVCustomBox::BoxCustom, DVCustomBox::AtTop},
                          Case{"primary", DVCustomBox::BoxPrimary, DVCustomBox::NoTitle}}) {
        SCOPED_TRACE(c.name);
        box->setBoxType(c.type);
        box->setTitlePosition(c.titlePosition);
        box->setTitle(QStringLiteral("Files"));
        EXPECT_FALSE(box->drawsCustom());
        const QImage plain = look(box);
        EXPECT_FALSE(rgbNear(plain, QPoint(60, 40), QColor(250, 230, 230)));
        sheet.append({QString::fromLatin1(c.name), plain});
    }

    auto *dv = place(new DVBox(&window), QRect(160, 20, 120, 80));
    dv->setDrawRectHandler(DVBox::grayDashBorderHandler());
    const QImage border = look(dv);
    int grey = 0;
    for (int x = 10; x < 110; ++x)
        grey += rgbNear(border, QPoint(x, 0), QColor(170, 170, 170), 20) ? 1 : 0;
    // The lower limit shows that a border is there, and the upper one that it has gaps, as a solid
    // line would match at all 100 points.
    EXPECT_GT(grey, 40);
    EXPECT_LT(grey, 100);
    sheet.append({"DVBox", border});
    keepSheet("DVCustomBox", sheet);
}

TEST_F(ConverterLooks, ProgressBarLengths)
{
    // A width of 104 leaves a track of 100 after 2 on each side, so a percentage is also a length
    // in pixels. The 5 high track is centred in 12, at y = 3.5.
    auto *bar = place(new DVProgressIndicator(&window), QRect(20, 20, 104, 12));
    bar->setBarColor(Qt::blue);
    bar->setOrbitColor(QColor(200, 200, 200));
    struct Case {
        const char *name;
        double minimum, maximum, value;
        qreal width;
    };
    const Case cases[] = {
        {"0", 0, 100, 0, 0},
        {"half", 0, 100, 50, 50},
        {"full", 0, 100, 100, 100},
        {"over", 0, 100, 110, 110},
        {"maximum = minimum", 5, 5, 0, 100},
    };
    QList<QPair<QString, QImage>> sheet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bar->setMinValue(c.minimum);
        bar->setMaxValue(c.maximum);
        bar->setDoubleValue(c.value);
        EXPECT_EQ(bar->trackRect(), QRectF(2, 3.5, 100, 5));
        // The length is not clamped, so 110 of 100 gives 110. An empty range, 5 to 5, fills the
        // track instead of dividing by zero.
        EXPECT_DOUBLE_EQ(bar->barRect().width(), c.width);
        const QImage shot = look(bar);
        // The bar starts at x = 2, so at half it ends at 52 and just covers pixel 50.
        EXPECT_EQ(rgbNear(shot, QPoint(50, 6), Qt::blue), c.width > 49);
        // Past the track's end only a bar longer than the track shows.
        EXPECT_EQ(rgbNear(shot, QPoint(103, 6), Qt::blue), c.width > 101);
        sheet.append({QString::fromLatin1(c.name), shot});
    }
    keepSheet("DVProgressIndicator", sheet);
}

} // namespace converter_window_tests
