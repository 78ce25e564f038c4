// Appearances of shapes, lines, clouds, ink and link borders drawn from the
// annotation's drawing path, checked in renders of the saved file by two
// outside readers and by our own engine.

#include "AppearanceFixture.h"

#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFAPUnique.h"
#include "annotation/GXPDFAnnotGraphic.h"
#include "annotation/GXPDFAppearance.h"
#include "resources/GXPDFForm.h"
#include "content/GXPDFGraphics.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace shape_appearance_tests {

using namespace appearance;

namespace {
using PathPtr = std::shared_ptr<cocoa::BezierPath>;

PathPtr ovalIn(const QRectF &rect) { return std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromOvalInRect(rect)); }
PathPtr rectPath(const QRectF &rect) { return std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromRect(rect)); }
// The list must hold at least one point, as the first is read without a check. A closed path gets
// a ClosePath element at the end, which is more than a line back to the start.
PathPtr polyline(const QList<QPointF> &points, bool closed)
{
    auto path = std::make_shared<cocoa::BezierPath>();
    path->moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path->lineTo(points[i]);
    if (closed)
        path->closePath();
    return path;
}
// A cloud border: arcs bulging out along each side of the rectangle.
PathPtr cloud(const QRectF &r)
{
    auto path = std::make_shared<cocoa::BezierPath>();
    // The first corner is repeated at the end so that side 3 can use corners[side + 1] without
    // wrapping.
    const QList<QPointF> corners{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()};
    path->moveTo(corners.first());
    const QPointF centre = r.center();
    for (int side = 0; side < 4; ++side) {
        const QPointF a = corners[side], b = corners[side + 1];
        // Each side is cut into four arcs, 16 in total. Both control points are moved 8 units away
        // from the rectangle's centre, so the arc itself rises 6. On the top side of (295, 25, 80,
        // 50) the second arc runs from (315, 25) to (335, 25) and peaks near (322.8, 19.4), which
        // is why the cloud is probed for red at (325, 20).
        for (int k = 0; k < 4; ++k) {
            const QPointF p0 = a + (b - a) * (k / 4.0), p1 = a + (b - a) * ((k + 1) / 4.0);
            const QPointF mid = (p0 + p1) / 2, out = mid - centre;
            const QPointF bulge = mid + out / std::hypot(out.x(), out.y()) * 8;
            path->curveTo(p1, p0 + (bulge - mid), p1 + (bulge - mid));
        }
    }
    path->closePath();
    return path;
}

struct Probe {
    QPointF at;
    QColor expected; // invalid: white (nothing drawn)
};

void expectProbes(const QImage &image, const QList<Probe> &probes, const char *renderer)
{
    // The fatal check below leaves this function only, so a renderer that produced no image does
    // not stop the caller from checking the others.
    SCOPED_TRACE(renderer);
    ASSERT_FALSE(image.isNull());
    for (const Probe &p : probes) {
        const QColor got = pixelAt(image, p.at);
        SCOPED_TRACE(QStringLiteral("at %1,%2 got %3").arg(p.at.x()).arg(p.at.y()).arg(got.name()).toStdString());
        // An invalid colour cannot be compared by channel, so such a probe asks for no ink and
        // moves on.
        if (!p.expected.isValid()) {
            EXPECT_FALSE(inked(image, p.at));
            continue;
        }
        // A tolerance of 40 for each channel allows for antialiasing and small differences between
        // renderers, yet still separates red, blue and white.
        EXPECT_NEAR(got.red(), p.expected.red(), 40);
        EXPECT_NEAR(got.green(), p.expected.green(), 40);
        EXPECT_NEAR(got.blue(), p.expected.blue(), 40);
    }
}
} // namespace

TEST(ShapeAppearance, PathsAreFilledThenStrokedByKind)
{
    const QColor red(255, 0, 0), blue(0, 0, 255);
    struct Case {
        const char *name;
        quint32 kind;
        QRectF rect;
        PathPtr path;
        QList<Probe> probes;
    };
    // Closed shapes have a probe inside for the fill, one on the path for the border and one
    // outside. The border is 4 wide and centred on the path: the square's left side at x 15 is
    // inked from 13 to 17, so x 12 must be blank. Finding red on the path also shows that the fill
    // did not cover the border's inner half. Shapes stand apart so that probes do not meet a
    // neighbour.
    const QList<Case> cases{
        {"square", GXPDFPageAnnotKindSquare, {10, 10, 80, 60}, rectPath({15, 15, 70, 50}),
         {{{50, 40}, blue}, {{15, 40}, red}, {{12, 40}, {}}}},
        {"circle", GXPDFPageAnnotKindCircle, {100, 10, 80, 80}, ovalIn({105, 15, 70, 70}),
         {{{140, 50}, blue}, {{105.5, 50}, red}, {{108, 18}, {}}}},
        {"polygon", GXPDFPageAnnotKindPolygon, {190, 10, 80, 80},
         polyline({{195, 85}, {230, 15}, {265, 85}}, true), {{{230, 60}, blue}, {{230, 85}, red}, {{200, 20}, {}}}},
        {"cloud", GXPDFPageAnnotKindCloud, {280, 10, 110, 80}, cloud({295, 25, 80, 50}),
         {{{335, 50}, blue}, {{325, 20}, red}, {{282, 12}, {}}}},
        // Open paths: stroked only, however they are coloured.
        {"polyline", GXPDFPageAnnotKindPolyLine, {10, 110, 80, 80},
         polyline({{15, 185}, {50, 115}, {85, 185}}, false), {{{32.5, 150}, red}, {{50, 170}, {}}}},
        {"ink", GXPDFPageAnnotKindInk, {100, 110, 80, 80},
         polyline({{105, 150}, {125, 120}, {145, 180}, {175, 150}}, false), {{{115, 135}, red}, {{140, 140}, {}}}},
        {"line", GXPDFPageAnnotKindLine, {190, 110, 80, 80}, polyline({{195, 150}, {265, 150}}, false),
         {{{230, 150}, red}, {{230, 160}, {}}}},
        {"arrow", GXPDFPageAnnotKindArrow, {280, 110, 80, 80}, polyline({{285, 120}, {355, 180}}, false),
         {{{320, 150}, red}, {{340, 130}, {}}}},
    };
    PageFixture f;
    ASSERT_TRUE(f.list);
    for (const Case &c : cases) {
        auto annot = f.add(c.kind, c.rect);
        ASSERT_TRUE(annot) << c.name;
        annot->setPath(c.path);
        // Other readers refuse polygons and polylines without vertices.
        if (c.kind == GXPDFPageAnnotKindPolygon || c.kind == GXPDFPageAnnotKindCloud
            || c.kind == GXPDFPageAnnotKindPolyLine)
            annot->setVerticles({c.rect.topLeft(), c.rect.topRight(), c.rect.bottomRight()});
        // The fill colour is given to the open paths as well. The blank probe between the arms of
        // the polyline, at (50, 170), would turn blue if they were filled.
        annot->setFillColor(blue);
        annot->setBorderColor(red);
        annot->setColor(red);
        annot->setBorderWidth(4);
        f.draw(annot);
    }
    const QString out = f.save(QStringLiteral("shapes.pdf"));
    ASSERT_FALSE(out.isEmpty());
    const QImage poppler = pdftoppm(out), mupdf = mutoolDraw(out), own = ownRender(*f.page);
    // The same file with annotations left out, used to show that the shapes are not part of the
    // page's content.
    const QImage hidden = pdftoppm(out, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectProbes(poppler, c.probes, "pdftoppm");
        expectProbes(mupdf, c.probes, "mutool draw");
        expectProbes(own, c.probes, "our render");
        // The first probe of each case is expected to be painted, so it is the one that must
        // become blank here.
        EXPECT_FALSE(inked(hidden, c.probes.first().at));
    }
}

TEST(ShapeAppearance, ZeroBorderWidthStrokesOneUnitAndDashesFollowThePattern)
{
    PageFixture f(2);
    ASSERT_TRUE(f.list);
    auto solid = f.add(GXPDFPageAnnotKindSquare, {20, 20, 200, 200});
    solid->setPath(rectPath({40, 40, 160, 160}));
    solid->setBorderColor(Qt::black);
    // Zero does not mean "no border" for a square. Links treat it differently, as the link test
    // below shows.
    solid->setBorderWidth(0);
    f.draw(solid);
    auto dashed = f.add(GXPDFPageAnnotKindSquare, {300, 20, 200, 200});
    dashed->setPath(rectPath({320, 40, 160, 160}));
    dashed->setBorderColor(Qt::black);
    dashed->setBorderWidth(4);
    // Style 1 is what makes the dash pattern take effect; the solid square above leaves the style
    // alone and must have no dash operator.
    dashed->setBorderStyle(1);
    dashed->setDashPattern(QList<float>{3, 2});
    f.draw(dashed);
    const QString out = f.save(QStringLiteral("widths.pdf"));
    const auto streams = normalAppearances(out);
    ASSERT_EQ(streams.size(), 2);
    ASSERT_TRUE(streams[0] && streams[1]);
    // Display units are halved at scale 2; zero becomes one unit.
    EXPECT_TRUE(streams[0]->contains("\n1 w")) << streams[0]->constData();
    EXPECT_FALSE(streams[0]->contains(" d\n"));
    // The leading newline anchors the number, so a width such as "12 w" would not match.
    EXPECT_TRUE(streams[1]->contains("\n2 w")) << streams[1]->constData();
    // The dash pattern is written as given, 3 and 2, although the width of 4 was halved. Both ways
    // of spacing the array are accepted.
    EXPECT_TRUE(streams[1]->contains("[3 2] 0 d") || streams[1]->contains("[ 3 2 ] 0 d")) << streams[1]->constData();
}

TEST(ShapeAppearance, LineEndHeadsForEveryStyleAndNoneBeyond)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    // This annotation just gives the generator something to work on and is not drawn. The lines to
    // be rendered go into the second fixture, shown.
    GXPDFAnnotGraphic generator(f.add(GXPDFPageAnnotKindLine, {0, 0, 400, 300}));
    // Lines from left to right, one per style, ending at x = 300.
    const double endX = 300, width = 2, length = 4 * width + 5;
    PageFixture shown;
    ASSERT_TRUE(shown.list);
    for (quint32 style = 0; style <= 9; ++style) {
        SCOPED_TRACE(style);
        // Rows are 27 apart and each annotation is 26 high, so heads of neighbouring styles cannot
        // reach into each other's rows. The last row, style 9, is at y 263.
        const double y = 20 + 27 * style;
        cocoa::BezierPath path;
        path.moveTo({200, y});
        path.lineTo({endX, y});
        path.setLineWidth(width);
        // A copy, because the head is added to the path in place and the plain line is needed for
        // comparison.
        cocoa::BezierPath headed = path;
        generator.setBezierPathEndCapStyle(headed, style);
        const QRectF head = headed.bounds();
        // Looks just at the elements added after the line's own, to see whether the head is a
        // closed outline or made of open strokes.
        const bool closedHead = std::any_of(headed.elements().begin() + path.elementCount(), headed.elements().end(),
                                            [](const auto &e) { return e.type == cocoa::BezierPath::ClosePath; });
        // An unknown style leaves the path unchanged. No annotation is added for it, so its row
        // stays blank in the renders below.
        if (style == 9) {
            EXPECT_EQ(headed, path);
            continue;
        }
        EXPECT_GT(headed.elementCount(), path.elementCount());
        // Every head reaches across the line near its end and stays within the head's length of it.
        EXPECT_GT(head.height(), width);
        // With a line width of 2 the head's length is 4 * 2 + 5 = 13, so nothing may reach beyond
        // x 313.
        EXPECT_LE(head.right(), endX + length + 0.01);
        EXPECT_GE(head.left(), 200 - 0.01);
        EXPECT_EQ(closedHead, style == 1 || style == 2 || style == 3 || style == 5 || style == 8);
        if (style == 3 || style == 8) {
            // Square and diamond are centred on the end point.
            EXPECT_NEAR(head.right() - endX, endX - (head.left() > 200 ? head.left() : endX - (head.right() - endX)), 0.01);
        }
        // From x 190 to 330 and 13 points above and below the line, the rectangle holds the line
        // and the longest reach allowed for a head.
        auto line = shown.add(GXPDFPageAnnotKindLine, {190, y - 13, 140, 26});
        line->setPath(std::make_shared<cocoa::BezierPath>(headed));
        line->setBorderColor(Qt::black);
        line->setBorderWidth(1);
        shown.draw(line);
    }
    const QString out = shown.save(QStringLiteral("heads.pdf"));
    for (const QImage &image : {pdftoppm(out), mutoolDraw(out), ownRender(*shown.page)}) {
        ASSERT_FALSE(image.isNull());
        for (quint32 style = 0; style <= 9; ++style) {
            SCOPED_TRACE(style);
            const double y = 20 + 27 * style;
            // Ink beside the line near its end is the head.
            int beside = 0;
            // Samples x 287 to 313 at 2 and 3 points above and below the line. The line is stroked
            // 1 wide, half a point to each side, so ink at these distances comes from the head.
            for (double x = endX - length; x <= endX + length; x += 0.5)
                for (double dy : {-3.0, -2.0, 2.0, 3.0})
                    beside += inked(image, {x, y + dy}) ? 1 : 0;
            if (style == 9)
                EXPECT_EQ(beside, 0);
            else
                EXPECT_GT(beside, 0);
        }
    }
}

TEST(ShapeAppearance, LinkBorderOnlyWhenWidthAboveZero)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    const QList<double> widths{2, 0};
    for (qsizetype i = 0; i < widths.size(); ++i) {
        // The rectangles start at x 20 and x 170. Paths are inset by 2, which puts their left
        // sides at x 22 and x 172, where the probes look.
        const QRectF rect(20 + 150 * i, 50, 120, 40);
        auto link = f.add(GXPDFPageAnnotKindLink, rect);
        link->setPath(rectPath(rect.adjusted(2, 2, -2, -2)));
        link->setBorderColor(QColor(0, 0, 255));
        link->setBorderWidth(widths[i]);
        f.draw(link);
    }
    const QString out = f.save(QStringLiteral("links.pdf"));
    const auto streams = normalAppearances(out);
    // Both links must have an appearance stream. For width 0 it is there but blank.
    ASSERT_EQ(streams.size(), 2);
    ASSERT_TRUE(streams[0] && streams[1]);
    EXPECT_TRUE(streams[1]->trimmed().isEmpty()) << streams[1]->constData();
    // MuPDF draws no link appearance: only poppler and our own render show them.
    for (const QImage &image : {pdftoppm(out), ownRender(*f.page)}) {
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(inked(image, {22, 70}));
        // The middle of the first link stays blank, as a link has a border and no fill.
        EXPECT_FALSE(inked(image, {80, 70}));
        EXPECT_FALSE(inked(image, {172, 70}));
    }
    EXPECT_FALSE(inked(pdftoppm(out, true), {22, 70}));
}

TEST(ShapeAppearance, UndoOfBorderWidthChangeRendersAsBefore)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    auto square = f.add(GXPDFPageAnnotKindSquare, {50, 50, 200, 150});
    square->setPath(rectPath({60, 60, 180, 130}));
    square->setBorderColor(QColor(200, 0, 0));
    square->setFillColor(QColor(0, 200, 0));
    square->setBorderWidth(2);
    f.draw(square);
    // Closes the current undo group so that the width change below forms a group of its own.
    // Otherwise one undo could take back the creation of the square as well.
    f.doc->undoManager()->closeAutomaticGroup();
    const QImage before = ownRender(*f.page);

    square->setBorderWidth(12);
    f.draw(square);
    f.doc->undoManager()->closeAutomaticGroup();
    const QImage changed = ownRender(*f.page);
    // Fatal, because if the wider border did not change the picture, the comparison after undo
    // would prove nothing.
    ASSERT_NE(before, changed);

    f.doc->undoManager()->undo();
    // The property and the drawn appearance must both return: a restored width with the old form
    // still in place would fail the image comparison that follows.
    EXPECT_DOUBLE_EQ(square->borderWidth(), 2);
    EXPECT_EQ(ownRender(*f.page), before);
    const QString out = f.save(QStringLiteral("undo.pdf"));
    EXPECT_TRUE(inked(mutoolDraw(out), {60, 100}));
    // At x 64 the probe is 4 points inside the path's left side. A border of 12 reaches x 66 and
    // would be red here, while one of 2 ends at 61 and leaves the green fill. Fill may count as
    // ink, so the red value is tested as well.
    EXPECT_FALSE(inked(mutoolDraw(out), {64, 100}) && pixelAt(mutoolDraw(out), {64, 100}).red() > 150);
}

TEST(ShapeAppearance, RepeatedEditsDoNotGrowTheSavedFile)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    auto square = f.add(GXPDFPageAnnotKindSquare, {50, 50, 200, 150});
    square->setPath(rectPath({60, 60, 180, 130}));
    square->setBorderColor(Qt::red);
    square->setFillColor(Qt::yellow);
    square->setOpacity(0.5);
    square->setBorderStyle(1);
    square->setDashPattern(QList<float>{4, 2});
    // While a new form is drawn the one it replaces still exists: two numbers
    // are in use from the second drawing on.
    for (double width : {1.0, 2.0}) {
        square->setBorderWidth(width);
        f.draw(square);
    }
    // The reference size is taken after two drawings, with the width at 2.
    const qint64 twice = QFileInfo(f.save(QStringLiteral("twice.pdf"))).size();
    for (int i = 0; i < 100; ++i) {
        // Widths go round 3, 4 and 5, so each drawing differs from the one before and has to
        // replace the form.
        square->setBorderWidth(3 + (i % 3));
        f.draw(square);
    }
    // Back to the width of the reference file, so that equal content must give an equal size.
    // Leftover forms or resources from the hundred edits would make the file larger.
    square->setBorderWidth(2);
    f.draw(square);
    const QString out = f.save(QStringLiteral("hundred.pdf"));
    EXPECT_EQ(QFileInfo(out).size(), twice);
    // The size alone could match in a damaged file, so qpdf must also accept its structure with
    // exit code 0.
    EXPECT_EQ(0, qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), out}));
}

TEST(ShapeAppearance, ReplacedFormsStillInUseStay)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    auto square = f.add(GXPDFPageAnnotKindSquare, {20, 20, 100, 100});
    square->setPath(rectPath({30, 30, 80, 80}));
    square->setFillColor(QColor(0, 0, 255));
    f.draw(square);
    // Index 0 is the normal appearance. Its stream is the form object that the next drawing of the
    // square will replace.
    auto normal = square->annotAP()->appearance()->appearance(0);
    auto first = normal ? std::static_pointer_cast<GXPDFAPUnique>(normal)->stream() : nullptr;
    ASSERT_TRUE(first);
    // Placed on the page as well: the page's resources refer to it.
    auto graphics = f.page->pdfGraphics();
    ASSERT_TRUE(graphics);
    // The form's path spans x 30 to 110, so moved by 200 it covers 230 to 310 and the copy's
    // middle is at (270, 70).
    ASSERT_TRUE(graphics->drawFormMatrix(first, QTransform::fromTranslate(200, 0)));
    ASSERT_TRUE(graphics->flush());
    // Gives up the test's own handle, so that the placed copy depends on the page's reference and
    // not on a pointer held here.
    first.reset();
    // And one held by a handle only.
    square->setFillColor(QColor(0, 255, 0));
    f.draw(square);
    // Taken after the green drawing, so it is the second form, which is not placed on the page.
    auto held = std::static_pointer_cast<GXPDFAPUnique>(square->annotAP()->appearance()->appearance(0))->stream();
    square->setFillColor(QColor(255, 0, 0));
    // The first of these two drawings replaces the held green form and the second replaces the red
    // one just made. A number wrongly freed could be taken over by the new forms, which would show
    // in the copy's colour or in the held form.
    f.draw(square);
    f.draw(square);

    const QString out = f.save(QStringLiteral("kept-forms.pdf"));
    EXPECT_EQ(0, qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), out}));
    const QImage image = mutoolDraw(out);
    // The annotation shows its latest colour, while the copy 200 points to the right keeps the
    // blue it had when it was placed.
    EXPECT_GT(pixelAt(image, {70, 70}).red(), 200);
    EXPECT_GT(pixelAt(image, {270, 70}).blue(), 200) << "the placed copy";
    EXPECT_LT(pixelAt(image, {270, 70}).red(), 60);
    // The held form can still be drawn on.
    auto heldGraphics = held->graphics();
    ASSERT_TRUE(heldGraphics);
    // Clearing, filling and writing the content must each succeed on a form that the annotation no
    // longer uses, even after the document has been saved.
    EXPECT_TRUE(heldGraphics->clear());
    EXPECT_TRUE(heldGraphics->fillRectangle({30, 30, 10, 10}));
    EXPECT_TRUE(held->generateContent());
}

} // namespace shape_appearance_tests
