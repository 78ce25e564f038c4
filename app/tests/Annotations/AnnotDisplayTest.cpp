// Regenerated annotation appearances reach the page image: adding an
// annotation shows it, undoing the addition takes its pixels away again.

#include "../PageViewFixtures.h"

#include "Annotations/MVAnnotBaseView.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "undo/UndoManager.h"

#include <gtest/gtest.h>

namespace {

// Samples the page image at a point in view coordinates. With no image, or a point outside the
// shown area, the colour returned is invalid; isGreen and isWhite both reject that, so a page not
// yet drawn passes for neither.
QColor pixelAt(MVPageView *view, const QPointF &point)
{
    const QImage &image = view->pageImage();
    const QRectF shown = view->pageImageRect();
    if (image.isNull() || shown.isEmpty() || !shown.contains(point))
        return QColor();
    // The image can hold more pixels than the view shows: 400 pixels across 200 units give the
    // factor 2, so a point 150 units from the left edge reads column 300. The horizontal ratio
    // serves both axes.
    const QPointF p = (point - shown.topLeft()) * (image.width() / shown.width());
    return image.pixelColor(p.toPoint());
}

bool isGreen(const QColor &c) { return c.isValid() && c.green() > 200 && c.red() < 60 && c.blue() < 60; }
bool isWhite(const QColor &c) { return c.isValid() && c.red() > 240 && c.green() > 240 && c.blue() > 240; }

} // namespace

TEST(AnnotDisplayTest, AddedAnnotationShowsAndUndoTakesItAway)
{
    pagetest::Shown shown(pagetest::openFixture({{200, 100}}), 0);
    ASSERT_TRUE(shown.doc);
    ASSERT_TRUE(shown.settle());
    MVPageView *view = shown.page(0);
    ASSERT_TRUE(view);
    view->loadPageAnnots();
    const auto page = shown.doc->pageManager()->pageAtIndex(0);
    const auto list = page->pdfPageAnnots();
    auto *undo = shown.doc->undoManager();

    // A green square over the white top-right quadrant.
    const double s = view->width() / 200.0;
    // The page is 200 points wide, so s turns page points into view units: a view 400 wide gives s
    // = 2 and a centre at (300, 50).
    const QRectF where(120 * s, 10 * s, 60 * s, 30 * s);
    const QPointF centre = where.center();
    ASSERT_TRUE(isWhite(pixelAt(view, centre)));
    auto square = list->createAnnot(GXPDFPageAnnotKindSquare);
    ASSERT_TRUE(square);
    square->closeUndoRedo();
    square->setRect(where);
    square->setFillColor(Qt::green);
    square->setBorderColor(Qt::green);
    square->openUndoRedo();
    // A group boundary on each side of the addition keeps it a step of its own, which the single
    // undo below must take back whole.
    undo->closeAutomaticGroup();
    list->addAnnot(square);
    list->updateAnnotsAppearance({square});
    undo->closeAutomaticGroup();
    EXPECT_EQ(view->annotViews().size(), 1);
    // The new image may arrive after the calls above have returned, so the colour is polled for up
    // to 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isGreen(pixelAt(view, centre)); }, 10000))
        << "the regenerated appearance is drawn";

    undo->undo();
    EXPECT_TRUE(view->annotViews().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return isWhite(pixelAt(view, centre)); }, 10000))
        << "its pixels leave the page image";
    undo->redo();
    EXPECT_EQ(view->annotViews().size(), 1) << "one view again, not two";
    EXPECT_TRUE(QTest::qWaitFor([&] { return isGreen(pixelAt(view, centre)); }, 10000));
}
