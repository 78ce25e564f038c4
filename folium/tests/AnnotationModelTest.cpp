// The annotation model over the engine: kind checks, kept and fresh
// wrappers, appearance dictionaries, replies and reviews; line-end geometry,
// ink smoothing and the stamp text archive.

#include "annotation/BezierPath+Arrow.h"
#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFAnnot.h"
#include "annotation/GXPDFAttributedString.h"
#include "common/GXPDFCommon.h"
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "resources/GXPDFForm.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "annotation/GXPDFMarkupDesc.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "annotation/GXPDFReply.h"
#include "annotation/GXPDFReview.h"
#include "annotation/GXPDFSmoothBezier.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"

#include <vellum/Annot.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using nsVellum::Ref;

namespace {

// Opens a one-page PDF from a temporary folder and hands out new annotations on its page, so the
// model wrappers can be tested against real engine objects. Tests that touch a document, its page
// or its resources build one of these and assert annots before going on, because a failed open
// leaves that member null instead of throwing. The tests of line ends, curve length, ink smoothing
// and stamp archives work on plain values and need no document. Members are destroyed in reverse
// order, so annots and doc go before the folder that holds the file.
struct AnnotatedDocument {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    Ref<nsVellum::IPDFPageAnnots> annots;

    AnnotatedDocument()
    {
        const QString path = dir.filePath(QStringLiteral("in.pdf"));
        modeldoc::writeFile(path, modeldoc::makeNumberedPdf(1));
        doc = GXPDFDocument::newDocument();
        // The null test must come first, since the second operand calls through doc. Returning
        // here leaves annots null, which is the signal the tests check.
        if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
            return;
        auto page = doc->pageManager()->pageAtIndex(0);
        annots = Ref<nsVellum::IPDFPageAnnots>::adopt(nsVellum::GetPdfPageAnnots(page->pdfPageObject()));
    }
    // Gives null when the engine creates no element or the element yields no annotation, so
    // callers assert the result. It calls through annots unchecked, so the fixture must have
    // opened first.
    std::shared_ptr<GXPDFAnnot> create(quint32 kind)
    {
        auto element = Ref<nsVellum::IPDFPageAnnot>::adopt(annots->CreateAnnot(kind));
        auto annot = Ref<nsVellum::IPDFAnnot>::adopt(element ? element->GetAnnot() : nullptr);
        return annot ? std::make_shared<GXPDFAnnot>(annot.get()) : nullptr;
    }
};

// Checks x and y separately, so the tolerance is a square around the expected point and not a
// distance. A NaN coordinate fails, because no comparison with NaN holds.
void expectNear(const QPointF &expected, const QPointF &actual, double tolerance = 1e-6)
{
    EXPECT_NEAR(expected.x(), actual.x(), tolerance);
    EXPECT_NEAR(expected.y(), actual.y(), tolerance);
}

cocoa::BezierPath lineFrom(const QPointF &a, const QPointF &b)
{
    cocoa::BezierPath p;
    p.moveTo(a);
    p.lineTo(b);
    return p;
}

} // namespace

TEST(AnnotationModel, KindChecksThrowBeforeTheEngineAndKeptWrappersStay)
{
    AnnotatedDocument d;
    ASSERT_TRUE(d.annots);
    auto note = d.create(nsVellum::AnnotKind::Note);
    auto typewriter = d.create(nsVellum::AnnotKind::Typewriter);
    auto line = d.create(nsVellum::AnnotKind::Line);
    auto watermark = d.create(nsVellum::AnnotKind::Watermark);
    ASSERT_TRUE(note && typewriter && line && watermark);

    auto noteAP = note->appearance();
    EXPECT_EQ(noteAP, note->appearance()) << "the block is kept";
    EXPECT_THROW(noteAP->highlightMode(), GXPDFInternalInconsistencyException);
    EXPECT_THROW(typewriter->appearance()->borderDesc(), GXPDFInternalInconsistencyException);
    EXPECT_THROW(note->pdfAnnotLink(), GXPDFInternalInconsistencyException);
    // A hand-written try block is used because the message matters here as well as the type.
    // Without the ADD_FAILURE after the call, a getter that did not throw would pass silently.
    try {
        line->appearance()->symbol();
        ADD_FAILURE() << "symbol of a line block";
    } catch (const GXPDFInternalInconsistencyException &e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("[self kind] == GXPDFAPKindCaret"));
    }
    EXPECT_FALSE(note->actions()) << "notes have no action list";
    // There is no assertion: the check is that an empty list is accepted on a kind without
    // actions, since an escaping exception would fail the test.
    note->setActions({});

    auto lineAP = line->appearance();
    auto border = lineAP->borderDesc();
    ASSERT_TRUE(border);
    EXPECT_EQ(border, lineAP->borderDesc());
    EXPECT_NE(border->borderStyleDesc(), border->borderStyleDesc()) << "a new wrapper on each read";
    // Two line-end styles share one 64-bit value, here 2 in the low half and 4 in the high half.
    // The cast must come before the shift, because shifting a 32-bit integer by 32 is undefined.
    lineAP->setLineEndStyle(2 | (quint64(4) << 32));
    EXPECT_EQ(2u, lineAP->lineEndStyle() & 0xffffffffu);
    EXPECT_EQ(4u, lineAP->lineEndStyle() >> 32);
    lineAP->setFillColor(Qt::transparent);
    auto style = border->borderStyleDesc();
    style->setDashArray({3, 2});
    EXPECT_EQ(QList<QVariant>({3, 2}), style->dashArray());

    auto wm = watermark->appearance();
    auto first = wm->fixedPrintDesc(), second = wm->fixedPrintDesc();
    EXPECT_NE(first, second);
    // Each write goes through a different wrapper, both made beforehand. Reading 0.5 back through
    // the second shows that it holds no private copy, and that its own vertical write left the
    // horizontal value alone.
    first->setHorizonScale(0.5);
    second->setVerticalScale(3);
    EXPECT_EQ(0.5, second->horizonScale()) << "both read the same entry";

    EXPECT_EQ(note->markupDesc(), note->markupDesc());
    note->markupDesc()->setAuthor(QStringLiteral("Zoë"));
    EXPECT_EQ(QStringLiteral("Zoë"), note->markupDesc()->author());
    EXPECT_EQ(nullptr, note->markupDesc()->popupAnnot());

    auto highlight = d.create(nsVellum::AnnotKind::Highlight);
    // Eight points make two groups of four, the second being the first moved right by 2. What is
    // checked is that the count survives, not the order of the corners.
    highlight->appearance()->setQuadPoints({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {2, 1}, {3, 1}});
    EXPECT_EQ(8, highlight->appearance()->quadPoints().size());
    highlight->appearance()->setColor(QColor(255, 0, 0));
    EXPECT_EQ(QColor(255, 0, 0), highlight->appearance()->color());
    highlight->appearance()->setColor(QColor());
    EXPECT_FALSE(highlight->appearance()->color().isValid()) << "nil removes the colour";
}

TEST(AnnotationModel, AppearanceDictionaryKeepsTheLastInstalledForm)
{
    AnnotatedDocument d;
    ASSERT_TRUE(d.annots);
    auto resources = d.doc->resourceManager();
    auto a = resources->addForm(QRectF(0, 0, 10, 10));
    auto b = resources->addForm(QRectF(0, 0, 20, 20));
    ASSERT_TRUE(a && b);
    auto square = d.create(nsVellum::AnnotKind::Square);
    auto appearance = square->appearance()->appearance();
    EXPECT_EQ(nullptr, appearance->appearance(0));
    ASSERT_TRUE(appearance->newAPCommonForm(0, a));
    // The second install at the same index replaces the first, so the ID read back below must be
    // that of b.
    ASSERT_TRUE(appearance->newAPCommonForm(0, b));
    // The cast doubles as a check that one common form reads back as the single-stream type; any
    // other type gives null and stops the test.
    auto unique = std::dynamic_pointer_cast<GXPDFAPUnique>(appearance->appearance(0));
    ASSERT_TRUE(unique);
    EXPECT_EQ(b->ID(), unique->stream()->ID());

    // One entry can hold two streams, each found by its own name. Asking for a name that was not
    // installed gives null, not the other stream.
    ASSERT_TRUE(appearance->newAPWithOptionsOnKeyOnStreamOffKeyOffStreamStatus(2, "Yes", a, "Off", b, false));
    auto pair = std::dynamic_pointer_cast<GXPDFAPAlternate>(appearance->appearance(2));
    ASSERT_TRUE(pair);
    EXPECT_EQ(a->ID(), pair->on("Yes")->ID());
    EXPECT_EQ(b->ID(), pair->off("Off")->ID());
    EXPECT_EQ(nullptr, pair->on("Nope"));
    // The on and off names must differ, as equal names could not tell the two streams apart. The
    // refusal is reported by the return value, not by an exception.
    EXPECT_FALSE(appearance->newAPWithOptionsOnKeyOnStreamOffKeyOffStreamStatus(0, "Yes", a, "Yes", b, true));
    EXPECT_TRUE(appearance->clear());
    EXPECT_EQ(nullptr, appearance->appearance(0));
}

TEST(AnnotationModel, RepliesNestAndReviewsKeepTheirKind)
{
    AnnotatedDocument d;
    ASSERT_TRUE(d.annots);
    auto review = GXPDFReview::pdfObjectKind(d.doc.get(), nsVellum::ReviewState::Rejected);
    ASSERT_TRUE(review);
    EXPECT_EQ(nsVellum::ReviewState::Rejected, review->reviewKind());
    EXPECT_EQ(nsVellum::ReviewState::Rejected, review->clone()->reviewKind());
    auto outer = GXPDFReply::pdfObject(d.doc.get());
    auto inner = GXPDFReply::pdfObject(d.doc.get());
    ASSERT_TRUE(outer && inner);
    // A new reply already has a list, which is empty and not null.
    ASSERT_TRUE(outer->replyList());
    EXPECT_TRUE(outer->replyList()->isEmpty());
    inner->setContents(QStringLiteral("inner"));
    outer->setReplyList({inner});
    ASSERT_EQ(1, outer->replyList()->size());
    EXPECT_EQ(QStringLiteral("inner"), outer->replyList()->first()->contents());
    // Identity is compared by ID and not by pointer, so the list is free to return a different
    // wrapper for the same object.
    EXPECT_EQ(inner->ID(), outer->replyList()->first()->ID());
    EXPECT_EQ(1u, inner->annot()->kind()) << "a reply is a Text annotation";
}

TEST(AnnotationModel, LineEndGeometryTable)
{
    const auto line = lineFrom({0, 0}, {10, 0});
    EXPECT_DOUBLE_EQ(10, Arrow::length(line));
    const auto to4 = Arrow::bezierPathByTrimmingToLength(line, 4);
    ASSERT_EQ(2, to4.elementCount());
    expectNear({4, 0}, to4.elementAt(1).points[0]);
    // Cutting from the start gives three elements, not two: the cut point is a second MoveTo at
    // index 1, and what remains of the line follows it.
    const auto from4 = Arrow::bezierPathByTrimmingFromLength(line, 4);
    ASSERT_EQ(3, from4.elementCount());
    EXPECT_EQ(cocoa::BezierPath::MoveTo, from4.elementAt(1).type);
    expectNear({4, 0}, from4.elementAt(1).points[0]);
    // A length beyond the path's 10 units is not an error: trimming to it returns the whole path,
    // while trimming from it leaves nothing to draw.
    EXPECT_EQ(line, Arrow::bezierPathByTrimmingToLength(line, 50));
    EXPECT_EQ(1, Arrow::bezierPathByTrimmingFromLength(line, 50).elementCount()) << "only the move is left";

    cocoa::BezierPath straightCurve;
    straightCurve.moveTo({0, 0});
    // The end point comes first in curveTo, then the two controls. With the controls on the
    // straight line at thirds, the length is exactly 9.
    straightCurve.curveTo({9, 0}, {3, 0}, {6, 0});
    EXPECT_DOUBLE_EQ(9, Arrow::length(straightCurve));
    cocoa::BezierPath startsWithLine;
    startsWithLine.lineTo({5, 5});
    // A path that begins without a move is taken to start at the origin, not at its first line's
    // end.
    EXPECT_EQ(QPointF(0, 0), Arrow::firstPoint(startsWithLine));

    const auto shaft = lineFrom({0, 0}, {100, 0});
    const auto arrow = Arrow::bezierPathWithArrowHeadForEndOfLengthAngle(shaft, 10, 30);
    ASSERT_EQ(3, arrow.elementCount());
    // Each barb is 10 long and leaves the tip at 30 degrees to the shaft, so c is about 8.66 and s
    // is 5. The head runs (91.34, 5), (100, 0), (91.34, -5), with the tip in the middle.
    const double c = 10 * std::cos(M_PI / 6), s = 10 * std::sin(M_PI / 6);
    expectNear({100 - c, s}, arrow.elementAt(0).points[0]);
    expectNear({100, 0}, arrow.elementAt(1).points[0]);
    expectNear({100 - c, -s}, arrow.elementAt(2).points[0]);
    // At 90 degrees the cosine vanishes, and the barbs become a bar straight across the end, 10 to
    // each side.
    const auto bar = Arrow::bezierPathWithArrowHeadForEndOfLengthAngle(shaft, 10, 90);
    expectNear({100, 10}, bar.elementAt(0).points[0]);
    expectNear({100, -10}, bar.elementAt(2).points[0]);
    // The same length argument means different things by shape: for the circle it is the radius,
    // giving 90 to 110, and for the rectangle the full side, giving 95 to 105.
    const QRectF circle = Arrow::bezierPathWithCircleHeadForEndOfLength(shaft, 10).controlPointBounds();
    EXPECT_NEAR(110, circle.right(), 1e-9);
    EXPECT_NEAR(90, circle.left(), 1e-9);
    EXPECT_EQ(QRectF(95, -5, 10, 10), Arrow::bezierPathWithRectangleHeadForEndOfLength(shaft, 10).controlPointBounds());
    const auto slash = Arrow::bezierPathWithSlashHeadForStartOfLength(shaft, 10);
    ASSERT_EQ(3, slash.elementCount());
    expectNear({0, 0}, slash.elementAt(1).points[0]);
    // The outer points must mirror each other through the line's start. This fixes the symmetry
    // but leaves the slant open.
    expectNear({-slash.elementAt(0).points[0].x(), -slash.elementAt(0).points[0].y()}, slash.elementAt(2).points[0]);
}

TEST(AnnotationModel, CurveLengthEndsForZeroErrorAndNonFinitePoints)
{
    const QPointF curve[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    // The exact length of this curve is 200, but the calls are compared with each other. A
    // subdivision that stopped just on reaching its error limit would not end for 0 or -5, so both
    // must still return, and within 0.1 of the loose result.
    const double loose = Arrow::lengthOfBezier(curve, 0.1);
    EXPECT_NEAR(loose, Arrow::lengthOfBezier(curve, 0), 0.1);
    EXPECT_NEAR(loose, Arrow::lengthOfBezier(curve, -5), 0.1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QPointF broken[4] = {{0, 0}, {nan, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(0, Arrow::lengthOfBezier(broken, 0.1));
    // Squaring 1e300 overflows a double, so a plain root of summed squares would give infinity.
    // The test asks for a finite result, not for a particular one.
    const QPointF huge[4] = {{0, 0}, {1e300, -1e300}, {-1e300, 1e300}, {1, 1}};
    EXPECT_TRUE(std::isfinite(Arrow::lengthOfBezier(huge, 0.1)));
    EXPECT_TRUE(Arrow::bezierPathWithArrowHeadForEndOfLengthAngle(lineFrom({0, 0}, {nan, 0}), 10, 30).isEmpty());
}

TEST(AnnotationModel, InkSmoothingTable)
{
    EXPECT_TRUE(GXPDFSmoothBezier::smoothPath({}).isEmpty());
    const auto one = GXPDFSmoothBezier::smoothPath({{2, 3}});
    ASSERT_EQ(1, one.elementCount());
    EXPECT_EQ(cocoa::BezierPath::MoveTo, one.elementAt(0).type);
    const auto two = GXPDFSmoothBezier::smoothPath({{0, 0}, {3, 0}});
    ASSERT_EQ(2, two.elementCount());
    // Two points give a straight curve with its controls at one third and two thirds: 1 and 2 on a
    // span of 3. Elements store the controls at points 0 and 1 and the end at point 2, unlike the
    // argument order of curveTo.
    expectNear({1, 0}, two.elementAt(1).points[0]);
    expectNear({2, 0}, two.elementAt(1).points[1]);
    const auto three = GXPDFSmoothBezier::smoothPath({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_EQ(3, three.elementCount());
    expectNear({1.0 / 3, 0}, three.elementAt(1).points[0]);
    expectNear({2.0 / 3, 0}, three.elementAt(1).points[1]);
    expectNear({4.0 / 3, 0}, three.elementAt(2).points[0]);
    expectNear({5.0 / 3, 0}, three.elementAt(2).points[1]);
    const QList<QPointF> samples{{0, 0}, {5, 9}, {7, -2}, {12, 4}, {13, 13}};
    const auto path = GXPDFSmoothBezier::smoothPath(samples);
    ASSERT_EQ(samples.size(), path.elementCount());
    // Starts at 1 because element 0 is the opening move. Each later element must end on its own
    // sample, so smoothing bends the path between the points without shifting them.
    for (int i = 1; i < samples.size(); ++i)
        expectNear(samples[i], path.elementAt(i).points[2]);
}

TEST(AnnotationModel, StampTextRecordsKeepTheirScale)
{
    // These scales, like the frame values below, are exact in binary, so the round trip can be
    // compared with EXPECT_EQ.
    for (double scale : {2.5, 0.5, 1.0}) {
        SCOPED_TRACE(scale);
        GXPDFAttributedString record;
        record.setText(QStringLiteral("APPROVED"));
        record.setFrame(QRectF(1.5, 2, 100, 20.25));
        record.setColor(QColor(255, 0, 0));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(20);
        record.setFont(font);
        record.setScale(scale);
        cocoa::KeyedArchiver coder;
        record.encodeWithCoder(coder);
        auto decoder = cocoa::KeyedUnarchiver::fromData(coder.archivedData());
        ASSERT_TRUE(decoder);
        const auto back = GXPDFAttributedString::initWithCoder(*decoder);
        EXPECT_EQ(scale, back.scale());
        EXPECT_EQ(record.text(), back.text());
        EXPECT_EQ(record.frame(), back.frame());
        EXPECT_EQ(record.color(), back.color());
        // The size is stored unscaled and multiplied on reading: with scale 2.5, font() gives 50
        // while storedFont() still gives 20. Archiving the scaled font instead would apply the
        // scale again after each reload.
        EXPECT_EQ(20 * scale, back.font()->pointSizeF());
        EXPECT_EQ(20, back.storedFont()->pointSizeF());
        EXPECT_GT(back.textSize().width(), 0);
    }
    // Older archives with an integer scale, and none at all.
    cocoa::KeyedArchiver integer;
    integer.encodeInt32ForKey(2, QStringLiteral("GXPDFAttributedStringScale"));
    EXPECT_EQ(2, GXPDFAttributedString::initWithCoder(*cocoa::KeyedUnarchiver::fromData(integer.archivedData())).scale());
    cocoa::KeyedArchiver empty;
    // A missing scale reads as 0, not 1, so code that multiplies by it has to allow for that.
    EXPECT_EQ(0, GXPDFAttributedString::initWithCoder(*cocoa::KeyedUnarchiver::fromData(empty.archivedData())).scale());
    // Unreadable data gives a null decoder, so its result must be tested before it is
    // dereferenced.
    EXPECT_FALSE(cocoa::KeyedUnarchiver::fromData("not a plist"));
    EXPECT_EQ(QStringLiteral("GXPDFAttributedStrings"), GXPDFAttributedStrings);
}

TEST(AnnotationModel, PathsWithCloseElementsCrossBetweenSpaces)
{
    AnnotatedDocument d;
    ASSERT_TRUE(d.annots);
    auto page = d.doc->pageManager()->pageAtIndex(0);
    cocoa::BezierPath path = lineFrom({10, 20}, {30, 40});
    // The close element becomes index 2, after the move and the line. It has no end point of its
    // own to convert, yet must survive so that the indexes still match.
    path.closePath();
    path.setLineWidth(3);
    const auto display = GXPDFCommon::transformPath_Storage_To_Display(path, page.get());
    EXPECT_EQ(cocoa::BezierPath::ClosePath, display.elementAt(2).type);
    // The line width is carried over as it is, not scaled with the points.
    EXPECT_EQ(3, display.lineWidth());
    expectNear(GXPDFCommon::transformPoint_Storage_To_Display({30, 40}, page.get()), display.elementAt(1).points[0]);
    // Going back must undo the first conversion, here to within 1e-9, tighter than the helper's
    // default.
    const auto back = GXPDFCommon::transformPath_Display_To_Storage(display, page.get());
    expectNear({30, 40}, back.elementAt(1).points[0], 1e-9);
}
