/*
 * Exercises page content objects: how paths turn into typed points, how rotation is read from a
 * page and from a matrix, and how images and rules are moved, inserted, removed and restored from
 * bytes. The document tests build a small PDF, write it into a temporary directory, open it with
 * openBytes and then work on a page's content object list. Changes made through an object or its
 * graphics state are read back through the model. The move test also saves the document and checks
 * pixels that mutool draws from the saved file.
 */
#include "content/GXPDFContentImage.h"
#include "content/GXPDFContentObjectList.h"
#include "content/GXPDFContentPath.h"
#include "content/GXPDFContentText.h"
#include "document/GXPDFDocument.h"
#include "content/GXPDFGraphicsState.h"
#include "resources/GXPDFImage.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "content/GXPDFPath.h"
#include "content/GXPDFPathImp.h"
#include "values/strings/GXPDFStream.h"
#include "content/GXPDFStrokeState.h"
#include "../ModelDocFixtures.h"
#include "testsupport/TestSupport.h"

#include <vellum/Ref.h>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace content_object_tests {

using namespace modeldoc;
using nsVellum::Ref;

namespace {

// The stream is made from a path, so the bytes go to disk first. An answer other than 1 from
// openPassword becomes a null pointer. Callers declare dir before the document, so the file
// outlasts it.
std::shared_ptr<GXPDFDocument> openBytes(const QTemporaryDir &dir, const QByteArray &pdf, const QString &name)
{
    const QString path = dir.filePath(name);
    writeFile(path, pdf);
    auto doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
        return nullptr;
    return doc;
}

QImage solid(QColor color)
{
    // One flat colour without alpha: scaling the 8x8 image up to 100 or 300 units blends nothing,
    // and a probe inside it reads the same colour everywhere.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The colour mutool draws at a point of the page (pixels at 72 dpi, y down).
QColor probe(const QString &pdf, int pageNumber, QPoint point)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("page.png");
    // A failed tool run gives an invalid colour, whose red and green are 0, so both the red checks
    // and the "green above 200" checks fail with it.
    if (qwtest::runTool("mutool", {"draw", "-q", "-r", "72", "-o", png, pdf, QString::number(pageNumber)}) != 0)
        return QColor();
    return QImage(png).pixelColor(point);
}

} // namespace

TEST(ContentPath, PointCodingOfPlatformPaths)
{
    cocoa::BezierPath curve;
    curve.moveTo({1, 2});
    // The end point comes first in this call and the two control points follow. The coded list
    // keeps drawing order, so index 1 is (3, 4) and index 3 is the end (7, 8), as checked below.
    curve.curveTo({7, 8}, {3, 4}, {5, 6});
    cocoa::BezierPath triangle;
    triangle.moveTo({0, 0});
    triangle.lineTo({10, 0});
    triangle.lineTo({5, 5});
    triangle.closePath();
    struct Case {
        const char *name;
        std::optional<cocoa::BezierPath> path;
        // 6 starts a subpath, 2 is a line and 4 marks each of the three points of a curve. Closing
        // appends an entry of type 3 instead of changing the last one, so the triangle with three
        // corners has four entries.
        std::vector<uint32_t> types;
    } cases[] = {
        {"move and curve", curve, {6, 4, 4, 4}},
        {"closed triangle", triangle, {6, 2, 2, 3}},
        {"no path", std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto items = Ref<nsVellum::GXPDFPathImp>::adopt(new nsVellum::GXPDFPathImp(c.path));
        ASSERT_EQ(items->Count(), c.types.size());
        for (uint32_t i = 0; i < items->Count(); ++i)
            EXPECT_EQ(items->GetPointType(i), c.types[i]);
        // One index past the end answers 6 instead of failing; for the absent path that is already
        // index 0.
        EXPECT_EQ(items->GetPointType(uint32_t(c.types.size())), 6u);
    }
    auto items = Ref<nsVellum::GXPDFPathImp>::adopt(new nsVellum::GXPDFPathImp(curve));
    EXPECT_FLOAT_EQ(items->GetPoint(1).x, 3);
    EXPECT_FLOAT_EQ(items->GetPoint(3).y, 8);

    cocoa::BezierPath closedCurve = curve;
    // The closing entry has to come back as a close and not as one more line segment, or the two
    // paths would not compare equal.
    closedCurve.closePath();
    EXPECT_EQ(GXPDFPath::pdfObject(closedCurve)->bezierPath(), closedCurve);
}

TEST(ContentObject, RotationOfPagesAndObjects)
{
    QTemporaryDir dir;
    QList<PageSetup> setups;
    // The four pages differ in nothing but their rotation, so the differing rotateIndex values can
    // come from nowhere else. It counts quarter turns: 270 degrees answers 3.
    for (int r : {0, 90, 180, 270})
        setups << PageSetup{QRectF(0, 0, 612, 792), QRectF(), r, QString(), QByteArray("0 0 1 rg 100 100 50 20 re f")};
    auto doc = openBytes(dir, makePdf(setups), "rotations.pdf");
    ASSERT_TRUE(doc);
    const long indexes[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        auto list = doc->pageAtIndex(i)->pdfContentObjectList();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->contentObjectAtIndex(0)->rotateIndex(), indexes[i]);
    }
    // The object's own rotation from its matrix: a half turn answers 180
    // (the written rule gave 0); a mirror keeps 0.
    struct Case {
        const char *name;
        // The sign of the answer is not uniform: a turn by 270 degrees answers -90, yet 225 stays
        // 225. The half turn and the mirror share the first row (-1, 0), so the second row is
        // needed to tell 180 from 0.
        QTransform matrix;
        long rotate;
    } cases[] = {
        {"identity", QTransform(1, 0, 0, 1, 0, 0), 0},
        {"quarter", QTransform(0, 1, -1, 0, 0, 0), 90},
        {"half", QTransform(-1, 0, 0, -1, 0, 0), 180},
        {"three quarters", QTransform(0, -1, 1, 0, 0, 0), -90},
        {"135", QTransform(-0.7071, 0.7071, -0.7071, -0.7071, 0, 0), 135},
        {"225", QTransform(-0.7071, -0.7071, 0.7071, -0.7071, 0, 0), 225},
        {"mirror", QTransform(-1, 0, 0, 1, 0, 0), 0},
    };
    auto object = doc->pageAtIndex(0)->pdfContentObjectList()->contentObjectAtIndex(0);
    auto state = object->graphicsState();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The matrix is set on the state but the rotation is asked of the object, so the state has
        // to be the object's own and the angle must not be kept from an earlier round.
        state->setMatrix(c.matrix);
        EXPECT_EQ(object->rotate(), c.rotate);
    }
}

TEST(ContentObject, ChangeToRectMovesImagesOnTurnedPagesAndKeepsRulesFinite)
{
    QTemporaryDir dir;
    QList<PageSetup> setups;
    // The first page is upright and empty, the second is turned by 90 and holds a horizontal rule.
    // Both are square, so the turn leaves the displayed size alone and one target rectangle fits
    // both.
    setups << PageSetup{QRectF(0, 0, 400, 400), QRectF(), 0, QString(), QByteArray()}
          << PageSetup{QRectF(0, 0, 400, 400), QRectF(), 90, QString(), QByteArray("0 0 0 RG 1 w 50 300 m 250 300 l S")};
    auto doc = openBytes(dir, makePdf(setups), "move.pdf");
    ASSERT_TRUE(doc);
    auto image = GXPDFImage::pdfObjectBy(solid(Qt::red), doc.get());
    ASSERT_TRUE(image);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto page = doc->pageAtIndex(i);
        auto list = page->pdfContentObjectList();
        // Appending means inserting at the current count, 0 on the first page and 1 on the second,
        // where the rule already stands.
        const long at = list->count();
        ASSERT_EQ(list->insertImageMatrixForm(at, QTransform(100, 0, 0, 100, 20, 20), image), at);
        auto placed = list->contentImages().value(0);
        ASSERT_TRUE(placed);
        placed->changeToRect(QRectF(200, 250, 100, 100)); // display space, y down
        EXPECT_TRUE(page->needCommitModify());
        // changeToRect and rect() speak the same display space, so the same numbers are expected
        // on both pages although the matrices behind them differ.
        EXPECT_NEAR(placed->rect().x(), 200, 0.5);
        EXPECT_NEAR(placed->rect().y(), 250, 0.5);
        EXPECT_NEAR(placed->rect().width(), 100, 0.5);
    }
    // A zero-height rule keeps scale 1 across and stays finite.
    auto rule = doc->pageAtIndex(1)->pdfContentObjectList()->contentPaths().value(0);
    ASSERT_TRUE(rule);
    const QRectF before = rule->rect();
    // On the turned page the rule runs down the display, so its height is its length and can be
    // doubled. Across it there is next to no extent, and a scale found as new size over old size
    // would give infinity or NaN there.
    rule->changeToRect(QRectF(before.x(), before.y() + 10, before.width(), before.height() * 2));
    const QTransform m = rule->matrix();
    EXPECT_TRUE(std::isfinite(m.m11()) && std::isfinite(m.m22()) && std::isfinite(m.dx()) && std::isfinite(m.dy()));
    EXPECT_TRUE(std::isfinite(rule->specialMatrix().m11()));

    const QString saved = dir.filePath("moved.pdf");
    ASSERT_TRUE(doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
    qwtest::keepOutput(saved);
    const auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // (250, 300) is the centre of the target rectangle. On the first page (60, 360) lies in the
    // old place: 20 to 120 up from the bottom is 280 to 380 down from the top, and it must be
    // blank again.
    EXPECT_TRUE(isRed(probe(saved, 1, QPoint(250, 300))));
    EXPECT_GT(probe(saved, 1, QPoint(60, 360)).green(), 200);
    EXPECT_TRUE(isRed(probe(saved, 2, QPoint(250, 300))));
    EXPECT_GT(probe(saved, 2, QPoint(60, 360)).green(), 200);
}

TEST(ContentObject, OriginRectKeepsTheMatrix)
{
    QTemporaryDir dir;
    auto doc = openBytes(dir, makePdf({PageSetup{QRectF(0, 0, 400, 400), QRectF(), 0, QString(),
                                                QByteArray("q 0 1 -1 0 200 100 cm 0 0 1 rg 0 0 50 20 re f Q")}}),
                         "origin.pdf");
    auto object = doc->pageAtIndex(0)->pdfContentObjectList()->contentObjectAtIndex(0);
    // The matrix is a quarter turn, so on the page the 50 by 20 rectangle covers 20 by 50.
    // originRect() must answer the size before the turn, and must leave the matrix as it was even
    // if it sets it aside to measure.
    const QTransform kept = object->matrix();
    const QRectF origin = object->originRect();
    EXPECT_EQ(object->matrix(), kept);
    EXPECT_NEAR(origin.width(), 50, 0.5);
    EXPECT_NEAR(origin.height(), 20, 0.5);
}

TEST(ContentObjectList, RemoveAndInsertDataHitTestsAndBadData)
{
    QTemporaryDir dir;
    auto doc = openBytes(dir, makePdf({PageSetup{QRectF(0, 0, 400, 400), QRectF(), 0, QString("Over the image"), {}}}),
                         "list.pdf");
    ASSERT_TRUE(doc);
    auto page = doc->pageAtIndex(0);
    auto list = page->pdfContentObjectList();
    const long texts = list->count();
    auto red = GXPDFImage::pdfObjectBy(solid(Qt::red), doc.get());
    auto blue = GXPDFImage::pdfObjectBy(solid(Qt::blue), doc.get());
    // Both images under the text: inserted at 0, so the text stays on top.
    ASSERT_TRUE(list->insertImageMatrixForm(0, QTransform(300, 0, 0, 300, 10, 80), red));
    // The drawing order is now red, blue, text. Success at index 0 also had to count as true just
    // above, so the answer is more than the bare index.
    ASSERT_TRUE(list->insertImageMatrixForm(1, QTransform(100, 0, 0, 100, 20, 20), blue));
    ASSERT_EQ(list->count(), texts + 2);
    EXPECT_EQ(list->contentObjectAtIndex(-1), nullptr);
    EXPECT_EQ(list->contentObjectAtIndex(list->count()), nullptr);

    // Display space is y down: the text near the top lies above the red image.
    const QPointF onText = list->contentTexts().value(0)->rect().center();
    // The point is the centre of the text itself, yet an image is expected, so the topmost object
    // at a point is not necessarily the answer.
    auto hit = list->fetchElementItemAtPoint(onText);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->kind(), quint32(nsVellum::PDFContentImage));
    // Both images lie inside this rectangle but one comes back: the blue one at index 1, which is
    // drawn later.
    auto inRect = list->fetchImageElementItemsInRect(QRectF(0, 0, 400, 400));
    ASSERT_EQ(inRect.size(), 1);
    EXPECT_TRUE(inRect[0]->equal(list->contentObjectAtIndex(1).get()));

    // The images overlap between 80 and 120 in page height, so putting the blue one back below the
    // red would change this picture.
    const QImage before = page->pageImage();
    auto blueObject = list->contentObjectAtIndex(1);
    const QByteArray bytes = blueObject->serialize();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(list->removeObject(blueObject));
    EXPECT_EQ(list->count(), texts + 1);
    EXPECT_NE(page->pageImage(), before);
    ASSERT_EQ(list->insertDataData(1, bytes), 1);
    EXPECT_EQ(page->pageImage(), before);

    // Foreign bytes, a cut-off copy and no bytes at all must each be refused without leaving a
    // partly read object in the list or a mark on the page.
    for (const QByteArray &bad : {QByteArray("garbage"), bytes.left(bytes.size() / 2), QByteArray()}) {
        EXPECT_FALSE(list->insertDataData(0, bad));
        EXPECT_EQ(list->count(), texts + 2);
    }
    EXPECT_EQ(page->pageImage(), before);
}

} // namespace content_object_tests
