/*
 * Checks page geometry against hand-worked numbers: storage space has y growing upward, display
 * space has y growing downward and takes in the page's turn, crop offset and the document's scale.
 * The fixture writes one PDF with several page setups and opens it afresh for each test, so a
 * scale or crop box set by one test cannot reach the next. A plain test at the end covers
 * rectangle and text-fitting helpers that need no document.
 */
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "common/GXPDFCommon.h"
#include "page/GXPDFPageManager.h"
#include "geometry/GXPDFQuadrangle.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_geometry_tests {

using namespace modeldoc;
using G = GXPDFCommon;

namespace {

void expectNear(const QPointF &a, const QPointF &b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-3);
    EXPECT_NEAR(a.y(), b.y(), 1e-3);
}

void expectNear(const QRectF &a, const QRectF &b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-3);
    EXPECT_NEAR(a.y(), b.y(), 1e-3);
    EXPECT_NEAR(a.width(), b.width(), 1e-3);
    EXPECT_NEAR(a.height(), b.height(), 1e-3);
}

class PageGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests pick pages by index, so the order matters: 0 to 3 are the four rotations, 4 has an
        // inset crop box, 5 an offset media box, 6 a reversed crop box.
        QList<PageSetup> pages;
        for (int r : {0, 90, 180, 270})
            pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(), r, QString(), QByteArray()};
        pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(36, 36, 540, 720), 0, QString(), QByteArray()};
        pages << PageSetup{QRectF(10, 20, 100, 200), QRectF(10, 20, 100, 200), 0, QString(), QByteArray()};
        pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(110, 20, -100, 200), 0, QString(), QByteArray()};
        path = dir.filePath(QStringLiteral("geo.pdf"));
        ASSERT_TRUE(writeFile(path, makePdf(pages)));
        doc = GXPDFDocument::newDocument();
        ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);
    }
    // Members are destroyed in reverse order, so the document is released before the temporary
    // folder holding its file is removed.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<GXPDFDocument> doc;
};

} // namespace

TEST_F(PageGeometry, PointsAcrossRotationsAndBack)
{
    struct Case {
        int page;
        QPointF display;
    };
    // Worked from the stored point (100, 700) on a 612 x 792 page: unturned, y flips to 792 - 700
    // = 92; at 90 degrees x and y swap; at 180 x mirrors to 612 - 100 = 512; at 270 both mirror,
    // then swap.
    const Case cases[] = {{0, {100, 92}}, {1, {700, 100}}, {2, {512, 700}}, {3, {92, 512}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        GXPDFPage *page = doc->pageAtIndex(c.page).get();
        const QPointF shown = G::transformPoint_Storage_To_Display(QPointF(100, 700), page);
        expectNear(shown, c.display);
        expectNear(G::transformPoint_Display_To_Storage(shown, page), QPointF(100, 700));
        // A rectangle and its quadrangle go there and back too.
        const QRectF storage(100, 600, 50, 20);
        expectNear(G::transformRect_Display_To_Storage(G::transformRect_Storage_To_Display(storage, page), page), storage);
        const auto quad = GXPDFQuadrangle::pdfObjectWithRect(storage);
        const auto back = G::transformQuadrangle_Display_To_Storage(G::transformQuadrangle_Storage_To_Display(quad, page), page);
        expectNear(back->point3(), quad->point3());
    }
    // The display rectangle of the storage rectangle per rotation.
    const QRectF r(100, 600, 50, 20);
    // The stored y is the low edge and the shown y the top one, so the height enters the flip: 792
    // - (600 + 20) = 172.
    expectNear(G::transformRect_Storage_To_Display(r, doc->pageAtIndex(0).get()), QRectF(100, 172, 50, 20));
    expectNear(G::transformRect_Storage_To_Display(r, doc->pageAtIndex(1).get()), QRectF(600, 100, 20, 50));
    expectNear(G::transformRect_Storage_To_Display(r, doc->pageAtIndex(2).get()), QRectF(462, 600, 50, 20));
    expectNear(G::transformRect_Storage_To_Display(r, doc->pageAtIndex(3).get()), QRectF(172, 462, 20, 50));
    // A null page changes nothing.
    expectNear(G::transformPoint_Storage_To_Display(QPointF(3, 4), nullptr), QPointF(3, 4));
    expectNear(G::origionPageRect(nullptr), QRectF());
}

TEST_F(PageGeometry, CropOffsetAndScaleTwo)
{
    doc->setScale(2.0);
    GXPDFPage *page = doc->pageAtIndex(4).get();
    expectNear(page->cropBox(), QRectF(36, 36, 540, 720));
    expectNear(G::transformPoint_Storage_To_Display(QPointF(36, 756), page), QPointF(0, 0));
    expectNear(G::transformRect_Storage_To_Display(QRectF(36, 36, 540, 720), page), QRectF(0, 0, 1080, 1440));
    // This rectangle keeps the crop offset, scaled to 36 x 2 = 72, while showRect has the same
    // size at zero.
    expectNear(G::displayPageRect(page), QRectF(72, 72, 1080, 1440));
    EXPECT_EQ(page->showRect(), QRectF(0, 0, 1080, 1440));
    // Page 1 is turned by 90 degrees, so the sides swap as the scale is divided out: 10 / 2 and 20
    // / 2.
    EXPECT_EQ(G::transformSize_Display_To_Storage(QSizeF(20, 10), doc->pageAtIndex(1).get()), QSizeF(5, 10));

    QPainterPath path;
    path.moveTo(36, 756);
    path.lineTo(576, 36);
    const QPainterPath shown = G::transformPath_Storage_To_Display(path, page);
    ASSERT_EQ(shown.elementCount(), 2);
    EXPECT_TRUE(shown.elementAt(0).isMoveTo());
    EXPECT_TRUE(shown.elementAt(1).isLineTo());
    expectNear(QPointF(shown.elementAt(1)), QPointF(1080, 1440));
    EXPECT_EQ(path.elementAt(0).x, 36); // the given path is untouched
}

TEST_F(PageGeometry, BoxesRelativeToTheMediaOrigin)
{
    auto page = doc->pageAtIndex(5);
    expectNear(page->mediaBox(), QRectF(0, 0, 100, 200));
    expectNear(page->cropBox(), QRectF(0, 0, 100, 200));
    page->setCropBox(QRectF(5, 5, 50, 50));
    // The setter takes coordinates relative to the media origin (10, 20), which the storage box
    // adds back: 5 + 10 and 5 + 20.
    expectNear(page->storageCropBox(), QRectF(15, 25, 50, 50));
    // A reversed engine crop box reads as its ordered twin.
    expectNear(doc->pageAtIndex(6)->cropBox(), QRectF(10, 20, 100, 200));

    doc->setScale(1.25);
    auto turned = doc->pageAtIndex(1);
    EXPECT_EQ(turned->showRect(), QRectF(0, 0, 990, 765));
}

TEST_F(PageGeometry, CropBoxCacheKeepsAnyRectangleButZero)
{
    // A crop box of no size away from the origin is kept as given, not
    // replaced from the engine by the page size.
    auto page = doc->pageAtIndex(0);
    // QRectF::isNull looks at width and height alone and is true here too, so a cache that used it
    // to detect "not known yet" would lose this box.
    page->setCropBox(QRectF(5, 5, 0, 0));
    EXPECT_EQ(page->cropBox(), QRectF(5, 5, 0, 0));
    // The zero rectangle means "not known yet": the next read asks the engine,
    // whose empty crop box reads as the page size.
    page->setCropBox(QRectF());
    expectNear(page->cropBox(), QRectF(QPointF(0, 0), page->size()));
}

TEST(PageGeometryPure, RectanglesAndFitting)
{
    EXPECT_EQ(G::rectWithPoints(QPointF(5, 9), QPointF(1, 2)), QRectF(1, 2, 4, 7));
    EXPECT_EQ(G::rectFromPoints({QPointF(3, 3), QPointF(1, 5), QPointF(4, 0)}), QRectF(1, 0, 3, 5));
    EXPECT_EQ(G::pointsFromRect(QRectF(1, 2, 3, 4)),
              (QList<QPointF>{QPointF(1, 2), QPointF(4, 2), QPointF(4, 6), QPointF(1, 6)}));
    // The target comes first and the source second: 100 / 20 gives the x scale of 5. The source's
    // y of 10 lands on 50, the target's far edge.
    const QTransform m = G::matchRect(QRectF(0, 0, 100, 50), QRectF(10, 10, 20, 0));
    EXPECT_DOUBLE_EQ(m.m11(), 5);
    EXPECT_DOUBLE_EQ(m.m22(), 1); // a zero source side scales by 1
    EXPECT_EQ(m.map(QPointF(10, 10)), QPointF(0, 50));
    // Whatever order the corners come in, they leave sorted by y and then by x, and the slightly
    // skewed 0.4 comes back as 0.
    EXPECT_EQ(G::rearrangeQuadPoints({QPointF(10, 20), QPointF(0.4, 20), QPointF(10, 0), QPointF(0, 0)}),
              (QList<QPointF>{QPointF(0, 0), QPointF(10, 0), QPointF(0, 20), QPointF(10, 20)}));
    // A turning transform maps only the two corners.
    QTransform turn;
    turn.rotate(90);
    EXPECT_EQ(G::transformRect(QRectF(0, 0, 10, 20), turn).size(), QSizeF(20, 10));

    QFont font(QStringLiteral("DejaVu Sans"), 12);
    const double w = G::calculationStringDisplayLength(QStringLiteral("MMMM"), font);
    ASSERT_GT(w, 0);
    // The width is measured, not fixed, because it depends on the fonts installed. The 4 spare
    // units do not hold a fifth M, so the text wraps after four, and the given line feed comes out
    // as a carriage return too.
    const QString fitted = G::stringsFitToGivenRect(QStringLiteral("MMMMMM\nM"), QRectF(0, 0, w + 4, 10), font, 1);
    EXPECT_EQ(fitted, QStringLiteral("MMMM\rMM\rM"));
    EXPECT_EQ(G::stringsFitToGivenRect(QStringLiteral("M"), QRectF(0, 0, 2, 10), font, 0), QStringLiteral("\rM"));
    EXPECT_EQ(G::calculationStringsDisplayMaxLength(QStringLiteral("MM\rMMMM"), font), w);
    EXPECT_EQ(G::calculationStringsDisplayMaxHeight(QStringLiteral("a\rb"), nullptr), 0);
}

} // namespace page_geometry_tests
