// The frame of the appearance generator: which annotations get a drawing,
// which an empty form, and what stays.

#include "AppearanceFixture.h"

#include "annotation/GXPDFAnnotGraphic.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace appearance_frame_tests {

using namespace appearance;

TEST(AppearanceFrame, NilAnnotationChangesNothing)
{
    EXPECT_FALSE(GXPDFAnnotGraphic::drawAnnotGraphicStream(nullptr));
}

TEST(AppearanceFrame, KindsWithoutDrawerAndRefusedDrawingGetEmptyNormalAppearance)
{
    struct Case {
        const char *name;
        quint32 kind;
        bool canDraw;
    };
    // The first five kinds may draw and still have to come out empty. The last two are kinds that
    // do get a drawing, held back only by the flag.
    const Case cases[] = {
        {"squiggly", GXPDFPageAnnotKindSquiggly, true},
        {"caret", GXPDFPageAnnotKindCaret, true},
        {"replace", GXPDFPageAnnotKindReplace, true},
        {"attachment", GXPDFPageAnnotKindAttachment, true},
        {"watermark", GXPDFPageAnnotKindWatermark, true},
        {"square that may not draw", GXPDFPageAnnotKindSquare, false},
        {"highlight that may not draw", GXPDFPageAnnotKindHighlight, false},
    };
    PageFixture f;
    ASSERT_TRUE(f.list);
    QList<QRectF> rects;
    for (const Case &c : cases) {
        // Squares of 40 points every 50: the seventh ends at 350, still on the 400 point page, and
        // none overlaps another, so the ink at each centre belongs to one case.
        const QRectF rect(10 + 50 * rects.size(), 40, 40, 40);
        rects << rect;
        auto annot = f.add(c.kind, rect);
        ASSERT_TRUE(annot) << c.name;
        // Path, quad points and colours are all given, so a drawing would have something to show.
        // An empty stream then comes from the rule under test and not from missing input.
        annot->setPath(std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromRect(rect)));
        annot->setQuadPoints({GXPDFPageAnnot::getPointsFromRect(rect)});
        annot->setColor(Qt::blue);
        annot->setFillColor(Qt::blue);
        annot->setBorderColor(Qt::blue);
        annot->setCanDrawAppearance(c.canDraw);
        f.draw(annot);
    }
    const QString out = f.save(QStringLiteral("empty.pdf"));
    const auto streams = normalAppearances(out);
    // A replace mark is two annotations in the file; its strike-out part has
    // no appearance of its own, which other readers draw their own way.
    ASSERT_EQ(streams.size(), qsizetype(std::size(cases)) + 1);
    // Poppler draws highlights its own way whatever their appearance says.
    const QImage image = mutoolDraw(out);
    // `i` counts the cases and `file` the annotations in the file. They part after the replace
    // mark, case 2, which takes two places: the attachment is case 3 but stream 4.
    for (qsizetype i = 0, file = 0; i < qsizetype(std::size(cases)); ++i, ++file) {
        SCOPED_TRACE(cases[i].name);
        // There has to be a stream and it has to be empty. An annotation with no appearance at all
        // would fail here.
        ASSERT_TRUE(streams[file].has_value());
        EXPECT_TRUE(streams[file]->trimmed().isEmpty()) << streams[file]->constData();
        if (cases[i].kind == GXPDFPageAnnotKindReplace)
            ++file;
        else
            EXPECT_FALSE(inked(image, rects[i].center()));
    }
}

TEST(AppearanceFrame, RenderAndSaveKeepEveryGeneratedStream)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    const quint32 kinds[] = {
        GXPDFPageAnnotKindNote,     GXPDFPageAnnotKindLink,      GXPDFPageAnnotKindLine,      GXPDFPageAnnotKindArrow,
        GXPDFPageAnnotKindSquare,   GXPDFPageAnnotKindCircle,    GXPDFPageAnnotKindPolygon,   GXPDFPageAnnotKindPolyLine,
        GXPDFPageAnnotKindCloud,    GXPDFPageAnnotKindHighlight, GXPDFPageAnnotKindUnderline, GXPDFPageAnnotKindStrikeOut,
        GXPDFPageAnnotKindInk,
    };
    for (quint32 kind : kinds) {
        // The remainders spread the rectangles over the page: the right edge is at most 10 + 28 *
        // 12 + 26 = 372 and the bottom at most 20 + 20 * 4 + 40 = 140, within 400 x 300.
        const QRectF rect(10 + 28 * (kind % 13), 20 + 20 * (kind % 5), 26, 40);
        auto annot = f.add(kind, rect);
        ASSERT_TRUE(annot) << kind;
        const QRectF inner = rect.adjusted(3, 3, -3, -3);
        // Each annotation gets a path, quad points, vertices and an ink list, whichever its kind
        // needs, so one loop serves all the kinds.
        annot->setPath(std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromOvalInRect(inner)));
        annot->setQuadPoints({GXPDFPageAnnot::getPointsFromRect(inner)});
        annot->setVerticles({inner.topLeft(), inner.bottomRight(), inner.bottomLeft()});
        annot->setInkList({{inner.topLeft(), inner.bottomRight()}});
        annot->setColor(Qt::darkGreen);
        annot->setFillColor(Qt::yellow);
        annot->setBorderColor(Qt::darkBlue);
        annot->setBorderWidth(2);
        f.draw(annot);
    }
    const auto drawn = normalAppearances(f.save(QStringLiteral("drawn.pdf")));
    ASSERT_EQ(drawn.size(), qsizetype(std::size(kinds)));
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(kinds[i]);
        ASSERT_TRUE(drawn[i].has_value());
        // Without this check the comparison at the end could pass on streams that were empty from
        // the start.
        EXPECT_FALSE(drawn[i]->trimmed().isEmpty());
    }
    // Our renderer runs MuPDF's annotation drawing; nothing may be redrawn its way.
    ASSERT_FALSE(f.page->pageImage().isNull());
    ASSERT_FALSE(f.page->previewImage(QSizeF(200, 200)).isNull());
    // Compares the whole list: the number of annotations, their order and every byte of the
    // decoded streams.
    EXPECT_EQ(normalAppearances(f.save(QStringLiteral("rendered.pdf"))), drawn);
}

TEST(AppearanceFrame, StampWithAnAppearanceKeepsItByteForByte)
{
    const QByteArray drawing = "0 0 1 rg 0 0 60 40 re f";
    // Object 4 is the stamp and object 5 its form. The stamp has to carry its appearance when the
    // document is opened, so this test writes its own file and does not use PageFixture.
    const QByteArray pdf = qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [4 0 R] >>",
         "<< /Type /Annot /Subtype /Stamp /Rect [100 100 160 140] /F 4 /AP << /N 5 0 R >> >>",
         "<< /Type /XObject /Subtype /Form /BBox [0 0 60 40] /Length " + QByteArray::number(drawing.size())
             + " >>\nstream\n" + drawing + "\nendstream"},
        "%PDF-1.7");
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("stamp.pdf"));
    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    auto doc = GXPDFDocument::newDocument();
    ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(in, 0), QString()), GXPDFDocument::Opened);
    auto list = doc->pageManager()->pageAtIndex(0)->pdfPageAnnots();
    ASSERT_EQ(list->annots().size(), 1);
    auto stamp = list->annots().first();
    ASSERT_EQ(stamp->kind(), GXPDFPageAnnotKindStamp);
    stamp->setOpacity(0.5);
    // A new path and opacity followed by an update is what gives other annotations a new drawing.
    // Here the stream from the file has to survive it.
    stamp->setPath(std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromRect(stamp->rect())));
    list->updateAnnotsAppearance({stamp});
    const QString out = dir.filePath(QStringLiteral("kept.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);
    const auto streams = normalAppearances(out);
    ASSERT_EQ(streams.size(), 1);
    ASSERT_TRUE(streams[0].has_value());
    // Only white space at the ends may differ, such as the line break before endstream.
    EXPECT_EQ(streams[0]->trimmed(), drawing);
    // Only the opacity follows: the annotation's own, as the drawing stays.
    QByteArray shown;
    // The stamp is looked up by the number it had in the input, so the save has to keep object
    // numbers. The opacity may be written with or without the leading zero.
    ASSERT_EQ(0, qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-object=4"), out}, &shown));
    EXPECT_TRUE(shown.contains("/CA .5") || shown.contains("/CA 0.5")) << shown.constData();
}

TEST(AppearanceFrame, DrawnFormsCarryTheAnnotationsOpacity)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    const QList<double> opacities{1.0, 0.5};
    for (qsizetype i = 0; i < opacities.size(); ++i) {
        // The squares span 20 to 140 and 170 to 290 across and 20 to 140 down, so their centres
        // are the points (80, 80) and (230, 80) read below.
        const QRectF rect(20 + 150 * i, 20, 120, 120);
        auto square = f.add(GXPDFPageAnnotKindSquare, rect);
        square->setPath(std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromRect(rect.adjusted(5, 5, -5, -5))));
        square->setFillColor(QColor(0, 0, 255));
        square->setOpacity(opacities[i]);
        f.draw(square);
    }
    const QString out = f.save(QStringLiteral("opacity.pdf"));
    // The same figures have to hold in two outside renderers and in our own, which draws the open
    // page and not the saved file.
    for (const QImage &image : {pdftoppm(out), mutoolDraw(out), ownRender(*f.page)}) {
        ASSERT_FALSE(image.isNull());
        EXPECT_LT(pixelAt(image, {80, 80}).red(), 20);
        // Blue at half opacity over white leaves red at about 128 and blue at 255. Were the
        // opacity applied twice, red would be about 191 and fall outside the tolerance.
        EXPECT_NEAR(pixelAt(image, {230, 80}).red(), 128, 20);
        EXPECT_NEAR(pixelAt(image, {230, 80}).blue(), 255, 10);
    }
}

} // namespace appearance_frame_tests
