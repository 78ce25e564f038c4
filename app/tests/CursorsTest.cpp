/*
 * Pins how cursors are looked up by name, how a chosen one reaches the widget under the pointer,
 * and how a small overlay square paints and lets the mouse pass. Lookups go through a shared
 * object, while setting a cursor and reading back the last name are static calls with state that
 * lasts between them, so the checks in the second test build on each other. Numbered handles are
 * turned into cursors by a static call as well, and their outcome is read back as a name. The
 * tests that use the pointer or grab pixels need an exposed window first.
 */
#include "DocumentView/MVCursors.h"
#include "DocumentView/MVSelectingView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

TEST(CursorsTest, NamedCursorsWithHotSpots)
{
    MVCursors *cursors = MVCursors::share();
    const struct {
        // A reference to the named constant, so the rows hold no copies of the strings.
        const QString &name;
        Qt::CursorShape shape;
        QPoint hotSpot; // image cursors only
    } rows[] = {{MVPDF_CURSOR_SYSTEM_ARROW, Qt::ArrowCursor, {}},
                {MVPDF_CURSOR_SYSTEM_HANDOPEN, Qt::OpenHandCursor, {}},
                {MVPDF_CURSOR_SYSTEM_HANDCLOSED, Qt::ClosedHandCursor, {}},
                {MVPDF_CURSPR_SYSTEM_HANDPOINTING, Qt::PointingHandCursor, {}},
                {MVPDF_CURSPR_SYSTEM_DISAPPEAR, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSPR_SYSTEM_CROSSHAIR, Qt::CrossCursor, {}},
                {MVPDF_CURSPR_SYSTEM_IBeamCursor, Qt::IBeamCursor, {}},
                {MVPDF_CURSOR_IMAGE_ERASER, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_LINK, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_PENCIL, Qt::BitmapCursor, {2, 18}},
                {MVPDF_CURSOR_IMAGE_STICKNOTE, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_MOVE, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_ARROW_TEXT, Qt::BitmapCursor, {7, 4}},
                {MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_SELECT, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_MARQUEE, Qt::BitmapCursor, {10, 10}},
                {MVPDF_CURSOR_IMAGE_INSERT_TEXT, Qt::BitmapCursor, {7, 4}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        const std::optional<QCursor> cursor = cursors->cursor(r.name);
        // Must stop the test here: the lines below dereference the optional, which is undefined
        // when it is empty.
        ASSERT_TRUE(cursor);
        EXPECT_EQ(cursor->shape(), r.shape);
        if (r.shape == Qt::BitmapCursor) {
            // A picture that cannot be loaded leaves a null pixmap, as the end of this test shows,
            // so this proves that the image was found.
            EXPECT_FALSE(cursor->pixmap().isNull());
            EXPECT_EQ(cursor->hotSpot(), r.hotSpot);
        }
    }
    // An unknown name gives an empty optional and not a default arrow; the caller has to handle
    // it.
    EXPECT_FALSE(cursors->cursor(QStringLiteral("nothing")));
    // A missing picture: no image, hot spot (0, 0).
    const QCursor missing = MVCursors::loadCursorByImageNameHotSpot(QStringLiteral("no_such_cursor.png"), {});
    EXPECT_TRUE(missing.pixmap().isNull());
    EXPECT_EQ(missing.hotSpot(), QPoint(0, 0));
}

TEST(CursorsTest, SettingACursorSetsTheWidgetUnderThePointer)
{
    QWidget page;
    page.setGeometry(50, 50, 200, 200);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The cursor goes to whatever widget lies beneath the pointer, so the pointer is first moved
    // to the middle of the page. The assertion after it stops the test if another window covers
    // that spot or the pointer could not be moved.
    QCursor::setPos(page.mapToGlobal(QPoint(100, 100)));
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), &page);

    MVCursors::setCursorWithName(MVPDF_CURSOR_IMAGE_MOVE);
    EXPECT_EQ(MVCursors::currentCursorName(), MVPDF_CURSOR_IMAGE_MOVE);
    EXPECT_EQ(page.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(page.cursor().hotSpot(), QPoint(10, 10));
    // The cursor belongs to the page alone. An application-wide override would hide the cursors of
    // all other widgets until it was restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    MVCursors::setCursorWithName(QStringLiteral("unknown"));
    // The name is recorded even when no cursor matches it, so the current name can differ from the
    // cursor that is showing.
    EXPECT_EQ(MVCursors::currentCursorName(), QStringLiteral("unknown"));
    EXPECT_EQ(page.cursor().hotSpot(), QPoint(10, 10)); // unchanged

    // Flipping swaps the two diagonals: handle 1 gives upper left and, flipped, upper right, while
    // 3 starts at upper right and a flipped 7 gives upper left. The flipped 2 still resizes
    // vertically. 9, 10 and 101 select; 0, -4 and 99 fall back to the move cursor.
    const struct {
        qint64 handle;
        bool flipped;
        const QString &name;
    } handles[] = {{1, false, MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT}, {1, true, MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT},
                   {5, false, MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT}, {3, false, MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT},
                   {7, true, MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT},  {2, true, MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL},
                   {8, false, MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL}, {9, false, MVPDF_CURSOR_IMAGE_SELECT},
                   {10, true, MVPDF_CURSOR_IMAGE_SELECT},           {0, false, MVPDF_CURSOR_IMAGE_MOVE},
                   {-4, true, MVPDF_CURSOR_IMAGE_MOVE},             {99, false, MVPDF_CURSOR_IMAGE_MOVE},
                   {101, false, MVPDF_CURSOR_IMAGE_SELECT}};
    for (const auto &h : handles) {
        SCOPED_TRACE(h.handle);
        MVCursors::updateHandlePointCursorIsFlipped(h.handle, h.flipped);
        EXPECT_EQ(MVCursors::currentCursorName(), h.name);
    }
}

namespace {

// Counts the presses that reach the page itself.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

TEST(SelectingViewTest, SharpTranslucentSquareThatLetsClicksThrough)
{
    PressCounter page;
    page.resize(30, 30);
    // An opaque white ground gives the translucent fill a known colour to blend with.
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, Qt::white);
    page.setPalette(palette);
    auto *selecting = new MVSelectingView(QRect(10, 10, 10, 10), &page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // grab() paints the children too. The loop reads widget coordinates as pixel coordinates,
    // which holds at a device pixel ratio of 1.
    const QImage grabbed = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(x).arg(y).toStdString());
            const QColor c = grabbed.pixelColor(10 + x, 10 + y);
            // Three zones, tested from the outside in: (1, 0) is ring because y is 0, (1, 4) is
            // edge, and (4, 4) is fill, which spans 2 to 7 both ways.
            const bool ring = x == 0 || y == 0 || x == 9 || y == 9;
            const bool edge = !ring && (x == 1 || y == 1 || x == 8 || y == 8);
            if (ring) {
                EXPECT_EQ(c, QColor(Qt::white));
            } else if (edge) {
                EXPECT_EQ(c, QColor(0, 0, 255));
            } else {
                // Blue at one fifth over white: red and green become 255 * 0.8 = 204 and blue
                // stays 255. The tolerance covers rounding in the blend.
                EXPECT_NEAR(c.red(), 204, 1);
                EXPECT_NEAR(c.green(), 204, 1);
                EXPECT_EQ(c.blue(), 255);
            }
        }
    }
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(page.presses, 1);
    // childAt() passes over children that are transparent for mouse events. Null at (15, 15),
    // which lies inside the square, is what lets a press there go to the page.
    EXPECT_EQ(page.childAt(15, 15), nullptr);
    EXPECT_TRUE(selecting->testAttribute(Qt::WA_TransparentForMouseEvents));
}
