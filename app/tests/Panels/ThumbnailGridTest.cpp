// The grid's numbers and gestures, on the real panel over a real document.

#include "ThumbnailFixtures.h"

#include "Panels/Thumbnails/MVTVSelectView.h"

#include <QKeyEvent>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace thumbnail_grid_tests {

using thumbtest::Panel;

TEST(ThumbnailGridTest, ColumnsMarginsHeightAndPictureFit)
{
    Panel p(thumbtest::numberedPdf(7), QSize(360, 300));
    MVThumbnailMatrix *grid = p.grid();
    struct Case {
        int width;
        int columns;
        double margin;
    };
    // The margin is half of what the columns leave: (250 - 2 * 104) / 2 = 21. A width of 247 could
    // hold two cells with 19.5 on either side, yet it stays at one column, while 352 takes three
    // with 20.
    for (const Case &c : {Case{185, 1, 40.5}, Case{247, 1, 71.5}, Case{250, 2, 21}, Case{352, 3, 20}}) {
        // The grid is resized directly, without the panel, and then laid out by hand, so each
        // width is tested exactly.
        grid->resize(c.width, grid->height());
        grid->arrangeThumbnailViewCellsNotScroll();
        EXPECT_EQ(grid->columnOfThumbnailViewCell(), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(grid->leftMargin(), c.margin) << c.width;
        EXPECT_DOUBLE_EQ(p.cell(0)->frame().x(), c.margin) << c.width;
        EXPECT_DOUBLE_EQ(p.cell(0)->frame().y(), 5) << c.width;
    }
    // 7 cells in 3 columns: 3 rows of 168 and 10 more, the clip view being lower.
    EXPECT_EQ(grid->height(), 514);
    // Index 4 in three columns is the second column of the second row, so it lies one cell width
    // and one row height from the first cell.
    EXPECT_DOUBLE_EQ(p.cell(4)->frame().x(), 20 + 104);
    EXPECT_DOUBLE_EQ(p.cell(4)->frame().y(), 5 + 168);

    // A cell refuses a frame below 104 x 168.
    MVThumbnailViewCell *cell = p.cell(0);
    const QRectF before = cell->frame();
    // The height would do but the width is 4 short, and then the whole frame is refused, position
    // included. The exact minimum below is accepted.
    cell->setFrame(QRectF(0, 0, 100, 200));
    EXPECT_EQ(cell->frame(), before);
    cell->setFrame(QRectF(1, 2, 104, 168));
    EXPECT_EQ(cell->frame(), QRectF(1, 2, 104, 168));

    // Pictures: portrait A4 is drawn 131 high and centred across; a wide
    // page 96 wide and centred down the band.
    struct Fit {
        QSize size;
        double width, height;
    };
    // The picture keeps its proportions inside 96 by 131. A4 upright at 131 high is about 92.6
    // wide, so the height decides. Lying down it would be about 185 wide, so the width decides,
    // and the height comes to about 67.8.
    for (const Fit &f : {Fit{QSize(595, 842), 131 * 595 / 842.0, 131}, Fit{QSize(842, 595), 96, 96 * 595 / 842.0}}) {
        QImage image(f.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        auto *lone = MVThumbnailViewCell::thumbnailViewCellFrame(QRectF(0, 0, 104, 168), image);
        EXPECT_NEAR(lone->imageRect().height(), f.height, 1e-9);
        EXPECT_NEAR(lone->imageRect().width(), f.width, 1e-9);
        EXPECT_NEAR(lone->imageRect().center().x(), 52, 1e-9);
        EXPECT_NEAR(lone->imageRect().center().y(), 137 / 2.0, 1e-9);
        // The cell was made without a parent, so nothing else deletes it.
        delete lone;
    }
    // The rendered picture of an A4 page, at the screen's pixels.
    grid->resize(352, grid->height());
    p.view()->updateDocumentView();
    ASSERT_TRUE(p.settle());
    ASSERT_FALSE(p.cell(0)->pageImage().isNull());
    EXPECT_NEAR(p.cell(0)->imageRect().height(), 131, 1e-6);
    // The picture is as wide as the whole cell, 104, and 104 * 842 / 595 rounds to 147 high; it is
    // drawn smaller than that. Device-independent sizes keep the check true at any screen scale.
    EXPECT_EQ(p.cell(0)->pageImage().deviceIndependentSize().toSize(), QSize(104, 147));
}

TEST(ThumbnailGridTest, RubberBandRules)
{
    Panel p(thumbtest::numberedPdf(7), QSize(360, 300));
    MVThumbnailMatrix *grid = p.grid();
    grid->resize(352, grid->height());
    grid->arrangeThumbnailViewCellsNotScroll();
    // Three columns from x 20, rows from y 5; the first row's centres lie at y 89.
    struct Case {
        const char *what;
        QRectF band;
        QList<qint64> cells;
    };
    // The cells span x 20 to 124, 124 to 228 and 228 to 332, and the rows y 5 to 173 and 173 to
    // 341. The band of 10 at y 80 has its middle at 85, near the centres at 89; at y 120 the
    // middle is 125, too far off. The band at y 143 puts 30 into either row, which is enough for
    // neither. The last one covers 34 and 36 of two cells' 104.
    const Case cases[] = {
        {"small, inside one cell, near its centre (B, C)", QRectF(62, 80, 20, 20), {0}},
        {"small, in a corner of a cell", QRectF(22, 8, 4, 4), {}},
        {"10 high across the row, middle 4 above the centres (C)", QRectF(0, 80, 352, 10), {0, 1, 2}},
        {"10 high across the row, middle 36 below the centres", QRectF(0, 120, 352, 10), {}},
        {"60 high within the row (A)", QRectF(0, 100, 352, 60), {0, 1, 2}},
        {"60 high, 30 in each of two rows", QRectF(0, 143, 352, 60), {}},
        {"two cells by a third of each", QRectF(90, 100, 70, 60), {0, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid->selectRect(c.band), c.cells) << c.what;

    // Drawn with the mouse from empty space: the band view comes and goes.
    QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(5, 100));
    EXPECT_EQ(grid->mouseMode(), 1);
    // Built by hand so that the move carries the left button as held, which marks it as part of a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(350, 160), grid->mapToGlobal(QPointF(350, 160)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &move);
    EXPECT_TRUE(grid->mouseSelectView()->isVisible());
    // From (5, 100) to (350, 160) the band is 60 high inside the first row, the same situation as
    // rule A in the table.
    EXPECT_EQ(grid->selectedIndexes(), (QList<qint64>{0, 1, 2}));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(350, 160));
    EXPECT_FALSE(grid->mouseSelectView()->isVisible());
    // Letting go ends the mode and hides the band but keeps what it selected.
    EXPECT_EQ(grid->selectedIndexes(), (QList<qint64>{0, 1, 2}));
    EXPECT_EQ(grid->mouseMode(), 0);
}

TEST(ThumbnailGridTest, ClicksModifiersAndKeys)
{
    Panel p(thumbtest::numberedPdf(7), QSize(400, 600));
    MVThumbnailMatrix *grid = p.grid();
    // The steps below count on three columns: up and down move by 3, as from 6 to 3 to 0.
    ASSERT_EQ(grid->columnOfThumbnailViewCell(), 3);
    // Only pictures are hot: wait for all seven.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.settle() && p.withImages().size() == 7; }, 30000));

    const auto click = [&](qint64 i, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid, Qt::LeftButton, modifiers, p.imageCentre(i));
        // The two shift-clicks in the table bypass this helper and send no release, so the anchor
        // of the first still holds for the second.
        QTest::keyRelease(grid, Qt::Key_Shift); // as the modifier is let go
    };
    struct Step {
        const char *what;
        std::function<void()> act;
        QList<qint64> selected;
        // Follows plain clicks, command-clicks and keys, but not shift-clicks: it stays at 2
        // through both of them. It may name a page that is not selected, as after page index 1 is
        // taken out.
        qint64 pointed;
        qsizetype told; // jumps the document view was told of
    };
    // The steps run in order on one grid, and told is a running total. Clicks with a modifier and
    // a click in empty space add nothing to it. Key presses add one even when the selection cannot
    // move, so right arrow at the last page goes from 3 to 4.
    const Step steps[] = {
        {"click", [&] { click(2); }, {2}, 2, 1},
        {"shift-click anchors at the last selected",
         [&] { QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, p.imageCentre(5)); }, {2, 3, 4, 5}, 2, 1},
        {"a second shift-click keeps the anchor",
         [&] { QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, p.imageCentre(0)); }, {0, 1, 2}, 2, 1},
        {"command-click on a selected page takes it out", [&] { click(1, Qt::ControlModifier); }, {0, 2}, 1, 1},
        {"command-click on another adds it", [&] { click(6, Qt::ControlModifier); }, {0, 2, 6}, 6, 1},
        {"left arrow from the last selected", [&] { QTest::keyClick(grid, Qt::Key_Left); }, {5}, 5, 2},
        {"right arrow", [&] { QTest::keyClick(grid, Qt::Key_Right); }, {6}, 6, 3},
        {"right arrow at the last does nothing", [&] { QTest::keyClick(grid, Qt::Key_Right); }, {6}, 6, 4},
        {"up arrow goes a row up", [&] { QTest::keyClick(grid, Qt::Key_Up); }, {3}, 3, 5},
        {"up arrow again", [&] { QTest::keyClick(grid, Qt::Key_Up); }, {0}, 0, 6},
        {"up arrow at the first row does nothing", [&] { QTest::keyClick(grid, Qt::Key_Up); }, {0}, 0, 7},
        {"down arrow", [&] { QTest::keyClick(grid, Qt::Key_Down); }, {3}, 3, 8},
        {"down arrow to the last row", [&] { QTest::keyClick(grid, Qt::Key_Down); }, {6}, 6, 9},
        {"down arrow past the last does nothing", [&] { QTest::keyClick(grid, Qt::Key_Down); }, {6}, 6, 10},
        {"a letter re-sends the pointed page", [&] { QTest::keyClick(grid, Qt::Key_A); }, {6}, 6, 11},
        {"backspace deletes nothing", [&] { QTest::keyClick(grid, Qt::Key_Backspace); }, {6}, 6, 12},
        {"a click in empty space clears", [&] { QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(3, 3)); }, {}, 6,
         12},
    };
    qsizetype told = 0;
    for (const Step &s : steps) {
        s.act();
        EXPECT_EQ(grid->selectedIndexes(), s.selected) << s.what;
        EXPECT_EQ(grid->pointedIndex(), s.pointed) << s.what;
        EXPECT_EQ(p.owner.chosen.size(), s.told) << s.what;
        // The last report is compared only when the step made one; otherwise it would be left over
        // from an earlier step.
        if (p.owner.chosen.size() == s.told && s.told > told) {
            EXPECT_EQ(p.owner.chosen.last(), s.pointed) << s.what;
        }
        told = p.owner.chosen.size();
    }
    // Backspace counted as a key press above, but all seven pages must still be there.
    EXPECT_EQ(p.pages()->count(), 7);

    // The drag picture: the selected cells as they are drawn, or ours.
    grid->setSelectedIndexes({1, 5});
    // Index 1 is in the first row and 5 in the second, so the area spans both rows and two
    // columns. It also takes in cells that are not selected.
    EXPECT_EQ(grid->dragAreaForSelectedPages(), p.cell(1)->frame().united(p.cell(5)->frame()));
    EXPECT_EQ(grid->dragImageForSelectedPages().deviceIndependentSize(), grid->dragAreaForSelectedPages().size());
    grid->cancelAllSelected();
    // With nothing selected the area is null, yet the drag still gets a picture.
    EXPECT_TRUE(grid->dragAreaForSelectedPages().isNull());
    EXPECT_FALSE(grid->dragImageForSelectedPages().isNull());

    // A right click selects the nearest page alone and tells the document view.
    QTest::mouseClick(grid, Qt::RightButton, {}, p.imageCentre(4));
    EXPECT_EQ(grid->selectedIndexes(), QList<qint64>{4});
    EXPECT_EQ(p.owner.chosen.last(), 4);
}

TEST(ThumbnailGridTest, ScrollingKeysOverALongDocument)
{
    Panel p(thumbtest::numberedPdf(60), QSize(250, 400));
    QScrollBar *bar = p.view()->verticalScrollBar();
    // The keys below prove nothing unless the document is taller than the view.
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(p.grid(), Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(p.grid(), Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(p.grid(), Qt::Key_PageDown);
    // One page down is the full height of the viewport, with no overlap.
    EXPECT_EQ(bar->value(), p.view()->viewport()->height());
    QTest::keyClick(p.grid(), Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
    // An auto-repeated End does nothing.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(p.grid(), &repeated);
    EXPECT_EQ(bar->value(), 0);
    // The cell of a far page scrolled into view.
    p.view()->scrollToVisible(45);
    // The whole frame must be in view, not just a part of it.
    EXPECT_TRUE(p.grid()->visibleRect().contains(p.cell(45)->frame()));
}

TEST(ThumbnailGridTest, MoveEndGivesTheBlockItsNewPlace)
{
    struct Case {
        const char *what;
        QList<qint64> selected;
        // A gap, counted before the move: 0 is in front of the first page and 10 behind the last
        // of ten.
        qint64 position;
        QList<qint64> after; // selection after; empty: nothing moved
        QList<int> order; // page numbers afterwards, 1-based
    };
    // Selected pages in front of the gap leave their places, so the block lands that much lower:
    // index 1 moved to gap 6 ends at 5, and 0 and 2 moved to gap 10 end at 8 and 9. Pages 2 and 5
    // come together but keep their order. For the block 3 and 4, the gaps 3 and 5 are its own
    // edges and change nothing.
    const Case cases[] = {
        {"pages 2 and 5 before the first", {1, 4}, 0, {0, 1}, {2, 5, 1, 3, 4, 6, 7, 8, 9, 10}},
        {"a block just before itself", {3, 4}, 3, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a block just after itself", {3, 4}, 5, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a page towards the end", {1}, 6, {5}, {1, 3, 4, 5, 6, 2, 7, 8, 9, 10}},
        {"to the end", {0, 2}, 10, {8, 9}, {2, 4, 5, 6, 7, 8, 9, 10, 1, 3}},
    };
    for (const Case &c : cases) {
        // A new panel for each case, so that every move starts from pages in their first order.
        Panel p(thumbtest::numberedPdf(10));
        // Keeps the page objects in their first order. Each page is later looked up here by
        // identity, which gives its old number without rendering or reading text.
        const auto original = p.pages()->pages();
        p.grid()->setSelectedIndexes(c.selected);
        p.grid()->dragMoveEnd(c.position);
        EXPECT_EQ(p.grid()->selectedIndexes(), c.after.isEmpty() ? c.selected : c.after) << c.what;
        QList<int> order;
        for (const auto &page : p.pages()->pages())
            order << int(original.indexOf(page)) + 1;
        EXPECT_EQ(order, c.order) << c.what;
        // The cells must still match the ten pages after the move, with none lost or doubled.
        EXPECT_EQ(p.view()->thumbnailCells().size(), 10) << c.what;
    }
}

} // namespace thumbnail_grid_tests
