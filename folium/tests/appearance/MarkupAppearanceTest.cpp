// Note icons and text markup: highlight, underline and strike-out, with
// their quadrilateral and segment geometry.

#include "AppearanceFixture.h"

#include "annotation/GXPDFAnnotGraphic.h"
#include "common/GXPDFCommon.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraph.h"
#include "geometry/GXPDFQuadrangle.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace markup_appearance_tests {

using namespace appearance;

namespace {
// PDF user space has y growing upward, so the baseline at 240 appears at display y 60 on a page
// 300 points high. The probes in the first test depend on this position and on the 24 point size.
const QByteArray kText = "BT /F1 24 Tf 40 240 Td (Hello world) Tj ET";

// Builds one mark and draws it at once. The quadrilateral keeps the exact rectangle while the
// annotation's own rectangle is 4 points larger on each side: {38, 40, 60, 24} gives an annotation
// of {34, 36, 68, 32}. Returns null when the fixture cannot add the annotation.
std::shared_ptr<GXPDFPageAnnot> markup(PageFixture &f, quint32 kind, const QRectF &rect, const QColor &color)
{
    // The annotation rectangle holds the marked text with room around it,
    // as markup tools make it: lines on the text's edge are not cut.
    auto annot = f.add(kind, rect.adjusted(-4, -4, 4, 4));
    if (!annot)
        return nullptr;
    // Quad points and colour go in before f.draw, since the appearance is made from the properties
    // the annotation holds at that moment.
    annot->setQuadPoints({GXPDFPageAnnot::getPointsFromRect(rect)});
    annot->setColor(color);
    f.draw(annot);
    return annot;
}

// Rows of a column of pixels (144 dpi) darker than mid-grey.
int inkedRows(const QImage &image, double xPoints, double fromPoints, double toPoints)
{
    // Both ends are included: from 60 to 80 points the loop reads pixel rows 120 to 160, 41 in
    // all, in the single column at twice xPoints. The column and rows must lie inside the image.
    int rows = 0;
    for (int y = int(fromPoints * 2); y <= int(toPoints * 2); ++y)
        rows += qGray(image.pixel(int(xPoints * 2), y)) < 128 ? 1 : 0;
    return rows;
}
} // namespace

TEST(MarkupAppearance, HighlightUnderlineAndStrikeOutOverText)
{
    // The highlight takes the left part of the text (x 38 to 98) and the underline the right part
    // (x 100 to 170), so neither disturbs the other's probes. The strike-out lies lower, on blank
    // paper, where any ink is its own.
    PageFixture f(1, 0, kText);
    ASSERT_TRUE(f.list);
    // The text runs from about x 40 to 170, baseline at display y 60.
    markup(f, GXPDFPageAnnotKindHighlight, {38, 40, 60, 24}, QColor(255, 255, 0));
    markup(f, GXPDFPageAnnotKindUnderline, {100, 40, 70, 24}, QColor(0, 0, 255));
    markup(f, GXPDFPageAnnotKindStrikeOut, {40, 120, 200, 40}, QColor(255, 0, 0));
    const QString out = f.save(QStringLiteral("markup.pdf"));
    ASSERT_FALSE(out.isEmpty());
    // The two outside tools read the saved file, while our engine renders the page still open in
    // memory. The same probes then run on the three images.
    const QImage mupdf = mutoolDraw(out), own = ownRender(*f.page), poppler = pdftoppm(out);
    for (const QImage *image : {&mupdf, &own, &poppler}) {
        ASSERT_FALSE(image->isNull());
        // The loop walks pointers, so the renderer's name can be told by comparing addresses.
        SCOPED_TRACE(image == &mupdf ? "mutool draw" : image == &own ? "our render" : "pdftoppm");
        // The highlight covers the rectangle, glyph gaps included.
        const QColor highlight = pixelAt(*image, {39, 62});
        // The point (39, 62) is left of the first glyph and below the baseline at 60, so no letter
        // covers it. Yellow means high red and green with low blue; white paper would fail the
        // blue limit.
        EXPECT_GT(highlight.red(), 200);
        EXPECT_GT(highlight.green(), 200);
        EXPECT_LT(highlight.blue(), 80);
        // The text under the highlight stays visible.
        int dark = 0;
        // At two pixels a point, half-point steps visit neighbouring pixels. A pixel counts as
        // text when red and green are both low, which plain yellow is not. A highlight painted
        // opaquely over the letters would leave the count near zero.
        for (double x = 40; x < 96; x += 0.5)
            for (double y = 44; y < 62; y += 0.5) {
                const QColor c = pixelAt(*image, {x, y});
                dark += c.red() < 90 && c.green() < 90;
            }
        EXPECT_GT(dark, 20);
        // The underline runs along the lower edge, the strike-out through the middle.
        EXPECT_GT(pixelAt(*image, {135, 64}).blue(), 150);
        // The red limit is what tells blue from white, as white paper also has a high blue value.
        EXPECT_LT(pixelAt(*image, {135, 64}).red(), 100);
        // Two points below the edge at y 64 the page must be blank. The annotation's rectangle
        // reaches down to y 68, so a line drawn too thick would show here and not be cut off.
        EXPECT_FALSE(inked(*image, {135, 66}));
        // The strike-out's rectangle runs from y 120 to 160, so its middle is y 140. Low green
        // rules out white paper, which is also high in red.
        EXPECT_GT(pixelAt(*image, {140, 140}).red(), 200);
        EXPECT_LT(pixelAt(*image, {140, 140}).green(), 80);
        // Probes near the top and bottom of the rectangle show that a line was drawn and not a
        // filled block.
        EXPECT_FALSE(inked(*image, {140, 124}));
        EXPECT_FALSE(inked(*image, {140, 158}));
    }
    // With the second argument true the render leaves annotations out. The strike-out's ink must
    // vanish, which proves it belongs to the annotation and was not written into the page's
    // content.
    EXPECT_FALSE(inked(pdftoppm(out, true), {140, 140}));
}

TEST(MarkupAppearance, UnderlineIsAsWideAsTheDocumentScale)
{
    // At scale 2 the display rectangle (100, 100, 200, 40) is the page's
    // (50, 50, 100, 20): the underline lies at page y 70, 2 points wide.
    PageFixture f(2);
    ASSERT_TRUE(f.list);
    markup(f, GXPDFPageAnnotKindUnderline, {100, 100, 200, 40}, Qt::black);
    const QString out = f.save(QStringLiteral("underline.pdf"));
    for (const QImage &image : {pdftoppm(out), mutoolDraw(out)}) {
        ASSERT_FALSE(image.isNull());
        // Two points at two pixels a point make exactly 4 dark rows. A width left unscaled at 1
        // point would give about 2. The column, x 100 points, is the middle of the line.
        EXPECT_EQ(inkedRows(image, 100, 60, 80), 4);
    }
    // Our own render is checked just for ink on the line, not for the exact number of rows.
    EXPECT_TRUE(inked(ownRender(*f.page), {100, 70}));
}

TEST(MarkupAppearance, SquigglyStaysEmpty)
{
    // One row for each annotation. The name and expected result are matched to the saved streams
    // by index, so rows must stay in the order in which the marks are added.
    struct Case {
        const char *name;
        quint32 kind;
        QColor color;
        bool drawn;
    };
    // The model answers red for a mark without colour, so the generator's
    // own test for a missing colour is not reached through it.
    const Case cases[] = {
        {"squiggly", GXPDFPageAnnotKindSquiggly, Qt::blue, false},
        {"highlight", GXPDFPageAnnotKindHighlight, Qt::blue, true},
    };
    PageFixture f;
    ASSERT_TRUE(f.list);
    // Marks are 20 points high and 30 apart. With the 4 point margin the annotations cover y 6 to
    // 34 and 36 to 64, so they do not overlap.
    qreal y = 10;
    for (const Case &c : cases) {
        markup(f, c.kind, {20, y, 100, 20}, c.color);
        y += 30;
    }
    const auto streams = normalAppearances(f.save(QStringLiteral("uncoloured.pdf")));
    // A fatal check, because the loop below uses the stream's index to look up the case.
    ASSERT_EQ(streams.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The squiggly mark must still have a normal appearance stream. It is the stream's content
        // that is expected to be blank, not the stream that is expected to be absent.
        ASSERT_TRUE(streams[i].has_value());
        // Whitespace alone counts as empty, so the two sides compare "has drawing operators" with
        // "should be drawn".
        EXPECT_EQ(!streams[i]->trimmed().isEmpty(), cases[i].drawn) << streams[i]->constData();
    }
}

TEST(MarkupAppearance, NoteBubbleIsFilledWithGreyOutline)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    auto note = f.add(GXPDFPageAnnotKindNote, {50, 50, 40, 40});
    // A colour with no red and full blue, so that the fill can be told from both white paper and
    // grey lines by those two channels.
    note->setColor(QColor(0, 160, 255));
    f.draw(note);
    const QString out = f.save(QStringLiteral("note.pdf"));
    // Inset by 1: (51, 51, 38, 38); body down to y 79.5, tail to (79.5, 89),
    // text lines at y 60.5 and 70 from x 58.6 to 81.4.
    for (const QImage &image : {pdftoppm(out), mutoolDraw(out), ownRender(*f.page)}) {
        ASSERT_FALSE(image.isNull());
        // The fill probe sits between the left outline at x 51 and the start of the text lines at
        // x 58.6, and between the lines' heights, so it sees bare fill. The tail probe is below
        // the body's lower edge at 79.5 and above the tip at 89.
        const QColor fill = pixelAt(image, {54, 65}), tail = pixelAt(image, {78, 83});
        EXPECT_LT(fill.red(), 60);
        EXPECT_GT(fill.blue(), 200);
        EXPECT_GT(tail.blue(), 200);
        // The three points lie on the top outline, the first text line and the left outline.
        for (const QPointF &edge : {QPointF(70, 51), QPointF(70, 60.5), QPointF(51, 65)}) {
            const QColor grey = pixelAt(image, edge);
            // Grey has red and blue close together, while the fill's differ by 255. White would
            // pass this check too, so the next one also demands a darker value.
            EXPECT_NEAR(grey.red(), grey.blue(), 60) << edge.x() << "," << edge.y();
            EXPECT_LT(grey.red(), 200);
        }
        // Below the body and left of the tail, still inside the annotation's rectangle, nothing
        // may be painted.
        EXPECT_FALSE(inked(image, {60, 86}));
    }
    EXPECT_FALSE(inked(pdftoppm(out, true), {54, 65}));
}

TEST(MarkupAppearance, RectanglesFromQuadrilateralGroups)
{
    // Wraps one quadrilateral's points as a list inside a QVariant, the form in which the tested
    // functions take each group.
    auto group = [](std::initializer_list<QPointF> points) { return QVariant::fromValue(QList<QPointF>(points)); };
    struct Case {
        const char *name;
        QVariantList points;
        QList<QRectF> rects;
    };
    // Each group yields its bounding rectangle, whatever the order of its points. For "turned", x
    // runs from 20 to 40 and y from 0 to 20, giving (20, 0, 20, 20). Equal points give a rectangle
    // of zero size that is still listed, and a group may have just two points: (5, 5) and (2, 9)
    // give (2, 5, 3, 4).
    const QList<Case> cases{
        {"none", {}, {}},
        {"one quadrilateral", {group({{10, 20}, {50, 20}, {10, 5}, {50, 5}})}, {{10, 5, 40, 15}}},
        {"turned", {group({{30, 0}, {40, 10}, {20, 10}, {30, 20}})}, {{20, 0, 20, 20}}},
        {"all equal", {group({{7, 7}, {7, 7}, {7, 7}, {7, 7}})}, {{7, 7, 0, 0}}},
        {"two groups in order", {group({{0, 0}, {1, 1}}), group({{5, 5}, {2, 9}})}, {{0, 0, 1, 1}, {2, 5, 3, 4}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GXPDFAnnotGraphic::getRectsFromPoints(c.points), c.rects);
    }
    // The two corners may come in either order: the smaller coordinates, 2 and 1, become the
    // origin and the differences, 3 and 8, the size.
    EXPECT_EQ(GXPDFAnnotGraphic::rectWithPointsPointB({5, 9}, {2, 1}), QRectF(2, 1, 3, 8));
}

TEST(MarkupAppearance, RotationFromTheLargestCorner)
{
    auto first = [](std::initializer_list<QPointF> points) {
        return QVariantList{QVariant::fromValue(QList<QPointF>(points))};
    };
    struct Case {
        const char *name;
        QVariantList points;
        int rotate;
    };
    // The angle depends on which index holds the largest point: 0 gives 180, 1 gives 90, 2 gives 0
    // and 3 gives 270. Zero is also the answer for a later index, for an empty list, and when no
    // point has both coordinates at or above zero, as with (-1, 5) and (5, -1). A caller therefore
    // cannot tell those cases from the third corner.
    const QList<Case> cases{
        {"first largest", first({{9, 9}, {1, 1}, {2, 2}, {3, 3}}), 180},
        {"second", first({{1, 1}, {9, 9}, {2, 2}, {3, 3}}), 90},
        {"third", first({{1, 1}, {2, 2}, {9, 9}, {3, 3}}), 0},
        {"fourth", first({{1, 1}, {2, 2}, {3, 3}, {9, 9}}), 270},
        {"beyond four", first({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {9, 9}}), 0},
        {"none at least the origin", first({{-1, 5}, {5, -1}}), 0},
        {"empty", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GXPDFAnnotGraphic::getRotateFromPoints(c.points), c.rotate);
    }
}

TEST(MarkupAppearance, SegmentThroughRegionTable)
{
    const QRectF r(10, 10, 20, 10); // x 10..30, y 10..20
    struct Case {
        const char *name;
        QPointF p0, p1;
        bool through;
    };
    // Touching counts as passing through, and the segment's ends matter, not the endless line.
    // From (25, 0) to (35, 20) the segment meets the corner (30, 10) exactly and is accepted. From
    // (25, 0) to (35, 12) it is only at y 6 when x is 30, so it misses. From (0, 0) to (8, 8) it
    // would reach (10, 10) if extended, but stops before. Vertical rows have no finite slope and
    // so need an answer of their own.
    const Case cases[] = {
        {"first point inside", {15, 15}, {100, 100}, true},
        {"second point on the edge", {0, 0}, {30, 20}, true},
        {"same point outside", {5, 5}, {5, 5}, false},
        {"vertical across the top edge", {20, 0}, {20, 12}, true},
        {"vertical across the bottom edge", {20, 18}, {20, 40}, true},
        {"vertical above", {20, 0}, {20, 9}, false},
        {"vertical spanning, reversed", {20, 40}, {20, 0}, true},
        {"horizontal across the left edge", {0, 15}, {12, 15}, true},
        {"horizontal to the right", {31, 15}, {50, 15}, false},
        {"diagonal through", {0, 5}, {40, 25}, true},
        {"diagonal passing by", {0, 30}, {10, 40}, false},
        {"diagonal stopping short", {0, 0}, {8, 8}, false},
        {"diagonal passing outside the corner", {25, 0}, {35, 12}, false},
        {"diagonal touching the corner", {25, 0}, {35, 20}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GXPDFAnnotGraphic::isLineThroughRegionPoint0Point1(r, c.p0, c.p1), c.through);
    }
}

TEST(MarkupAppearance, VerticalTextGetsVerticalLines)
{
    const QString vertical = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-vertical.pdf"));
    // The document comes from a separate corpus, so without it the test is skipped and does not
    // fail.
    if (!QFile::exists(vertical))
        GTEST_SKIP() << "corpus file pdf/pdfjs-vertical.pdf is absent";
    QTemporaryDir dir;
    auto doc = GXPDFDocument::newDocument();
    ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(vertical, 0), QString()), GXPDFDocument::Opened);
    std::shared_ptr<GXPDFPage> page;
    std::shared_ptr<GXPDFParagraph> paragraph;
    // The loop condition is tested before page is assigned again, so once a paragraph is found
    // page still refers to the page that holds it. The code below relies on that pairing.
    for (long i = 0; i < doc->pageManager()->count() && !paragraph; ++i) {
        page = doc->pageManager()->pageAtIndex(i);
        // A page that could not be loaded gives nullopt, which value_or turns into an empty list,
        // and the search moves on to the next page.
        const auto paragraphs = page ? page->textLayout()->paragraphs() : std::nullopt;
        for (const auto &p : paragraphs.value_or(QList<std::shared_ptr<GXPDFParagraph>>()))
            if (p->IsVerticalWriting() && p->bound()) {
                paragraph = p;
                break;
            }
    }
    ASSERT_TRUE(paragraph) << "no vertical paragraph";
    const QRectF area = paragraph->bound()->rect();
    auto list = page->pdfPageAnnots();
    QList<std::shared_ptr<GXPDFPageAnnot>> marks;
    // Underline first, strike-out second: the saved streams are later matched with expectedX in
    // this order.
    for (quint32 kind : {GXPDFPageAnnotKindUnderline, GXPDFPageAnnotKindStrikeOut}) {
        auto mark = list->newAnnot(kind);
        mark->setRect(area);
        mark->setQuadPoints({GXPDFPageAnnot::getPointsFromRect(area)});
        mark->setColor(Qt::red);
        // The appearance is generated after rectangle, quad points and colour are set.
        list->updateAnnotsAppearance({mark});
        GXPDFAnnotGraphic generator(mark);
        // Asks the generator directly whether the text in the area is vertical, so a failure here
        // separates wrong detection from wrongly drawn lines.
        EXPECT_TRUE(generator.isVerticalWriting(area));
        marks << mark;
    }
    const QString out = dir.filePath(QStringLiteral("vertical.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);
    const auto streams = normalAppearances(out, int(doc->pageManager()->indexOfPage(page)));
    // The document may bring annotations of its own on this page, hence "at least 2". The two new
    // marks are taken from the end of the list.
    ASSERT_GE(streams.size(), 2);
    // Each form holds one line whose ends share their x: the underline at
    // the right edge, the strike-out through the middle.
    const QRectF s = GXPDFCommon::transformRect_Display_To_Storage(area, page.get());
    // The streams hold page storage coordinates, so the expected positions come from the converted
    // rectangle and not from the display one.
    const QList<double> expectedX{s.right(), s.center().x()};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto &stream = streams[streams.size() - 2 + i];
        ASSERT_TRUE(stream.has_value());
        // simplified() turns line breaks and runs of spaces into single spaces, so splitting
        // yields one token for each operand or operator.
        const QList<QByteArray> ops = stream->simplified().split(' ');
        const qsizetype m = ops.indexOf("m"), l = ops.indexOf("l");
        // Operands come before their operator, as in "x y m x y l". This puts l three tokens after
        // m, the x values at m - 2 and l - 2, and the y values at m - 1 and l - 1. The check also
        // keeps those indexes in range.
        ASSERT_TRUE(m >= 2 && l == m + 3) << stream->constData();
        EXPECT_NEAR(ops[m - 2].toDouble(), expectedX[i], 0.01);
        EXPECT_NEAR(ops[l - 2].toDouble(), expectedX[i], 0.01);
        // The absolute value lets the line run either up or down. Its length must equal the
        // paragraph's full height.
        EXPECT_NEAR(std::abs(ops[l - 1].toDouble() - ops[m - 1].toDouble()), s.height(), 0.01);
    }
}

} // namespace markup_appearance_tests
