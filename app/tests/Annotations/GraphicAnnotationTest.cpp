// Graphics built from annotations and written back into them, checked in
// the saved file by qpdf and mutool; the factory over real-world files.

#include "AnnotationFixtures.h"

#include "annotation/GXPDFPageAnnot.h"
#include "Annotations/MVGraphicObject.h"
#include "Annotations/MVGraphicObjectFactory.h"

#include "common/GXPDFCommon.h"

#include "undo/UndoManager.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using annotfixture::Opened;

namespace {

// Takes the expected values from the live graphics and annotations and reads the actual ones from
// the file saved to disk, so a write that stops at the in-memory model is noticed. A test opens a
// generated or real PDF at zoom 1.5, has the factory build a graphic per annotation, and moves
// some of them in display coordinates. updateAnnotation() passes a change to the annotation, and
// the document is then saved. Display values are converted to storage coordinates before they meet
// numbers from the file. The helpers here read those numbers, pick out a dictionary and look for
// drawn pixels.
QRectF rectOf(const QJsonValue &v)
{
    const QList<double> n = annotfixture::numbers(v);
    // Two opposite corners may come in either order; normalized() makes left and top the smaller
    // values. [110 70 10 20] gives left 10, top 20, right 110, bottom 70. In storage coordinates y
    // grows upwards, so top() is then the lower edge on the page. Any other count of numbers gives
    // a null rectangle.
    return n.size() == 4 ? QRectF(QPointF(n[0], n[1]), QPointF(n[2], n[3])).normalized() : QRectF();
}

// Compares edge by edge, so a rectangle of the right size in the wrong place fails too. The checks
// are not fatal, and a failure is reported at the lines in here, not at the caller's.
void expectNear(const QRectF &a, const QRectF &b, double tolerance = 0.01)
{
    EXPECT_NEAR(a.left(), b.left(), tolerance);
    EXPECT_NEAR(a.top(), b.top(), tolerance);
    EXPECT_NEAR(a.right(), b.right(), tolerance);
    EXPECT_NEAR(a.bottom(), b.bottom(), tolerance);
}

// Returns the first match in file order, so it suits subtypes that occur once or that /IT tells
// apart. A null intent accepts any /IT, present or not; no match gives an empty object, which
// callers can test with isEmpty().
QJsonObject dictOfSubtype(const QList<QJsonObject> &dicts, const QString &subtype, const QString &intent = QString())
{
    for (const QJsonObject &d : dicts)
        if (d[QStringLiteral("/Subtype")].toString() == subtype &&
            (intent.isNull() || d[QStringLiteral("/IT")].toString() == intent))
            return d;
    return {};
}

// Tells whether something dark or coloured was drawn at or next to a pixel. One channel below 160
// is enough, so pure red counts through its green and blue of 0, while white and pale tints do
// not.
bool inked(const QImage &image, const QPointF &pixel)
{
    // A 3 x 3 neighbourhood: the line is 2 pixels wide at 72 dpi.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // floor() and not a plain cast, which would round negative coordinates towards zero.
            // Neighbours that fall off the image are skipped, so a point near the border can still
            // be tested.
            const QPoint p(int(std::floor(pixel.x())) + dx, int(std::floor(pixel.y())) + dy);
            if (!image.valid(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (c.red() < 160 || c.green() < 160 || c.blue() < 160)
                return true;
        }
    return false;
}

} // namespace

// Walks a table of annotation kinds and the graphic type expected for each, then checks single
// fields whose source depends on the kind. Nothing is moved or saved here.
TEST(GraphicAnnotationTest, FactoryTypesAndCopiedFields)
{
    Opened f(annotfixture::everyKindPdf(90), 1.5);
    ASSERT_TRUE(f.doc);
    const auto annots = f.allAnnots();
    // Ties the opened file to the fixture's own list, so an annotation lost on loading fails here
    // and not as a puzzling null further down.
    ASSERT_EQ(annots.size(), annotfixture::everyKind().size());
    // Type and kind mostly agree. The exceptions are the arrow, which is a line (6) with an end
    // cap, the stamp, which is handled as a square (8), and squiggly and caret, for which the
    // factory must return null.
    const struct {
        const char *name;
        quint32 kind;
        int type; // 0: no graphic
    } rows[] = {{"note", 1, 1},       {"link", 2, 2},         {"free text", 3, 3}, {"callout", 4, 4},
                {"typewriter", 5, 5}, {"line", 6, 6},         {"arrow", 7, 6},     {"square", 8, 8},
                {"circle", 9, 9},     {"polygon", 10, 10},    {"polyline", 11, 11}, {"cloud", 12, 12},
                {"highlight", 13, 13}, {"underline", 14, 14}, {"squiggly", 15, 0}, {"strike-out", 16, 16},
                {"stamp", 17, 8},     {"caret", 18, 0},       {"ink", 20, 20},     {"redaction", 23, 23}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const auto annot = f.annotOfKind(r.kind);
        ASSERT_TRUE(annot);
        const auto g = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(annot);
        if (!r.type) {
            EXPECT_FALSE(g);
            continue;
        }
        ASSERT_TRUE(g);
        EXPECT_EQ(g->graphicTpye(), r.type);
        EXPECT_TRUE(g->isComplete());
        EXPECT_EQ(g->annotItem(), annot);
        // Bounds, points and opacity must come over unchanged, since no edit and no path building
        // has happened yet.
        EXPECT_EQ(g->bounds(), annot->rect());
        EXPECT_EQ(*g->points(), annot->annotPoints());
        EXPECT_DOUBLE_EQ(g->opacity(), annot->opacity());
    }

    // Fields that differ by builder.
    auto graphicOf = [&](quint32 kind) { return MVGraphicObjectFactory::MVGraphicWithAnnotationItem(f.annotOfKind(kind)); };
    const auto arrow = graphicOf(7);
    EXPECT_EQ(arrow->startCapStyle(), f.annotOfKind(7)->beginStyle());
    EXPECT_EQ(arrow->endCapStyle(), 2u);
    EXPECT_DOUBLE_EQ(arrow->lineWidth(), 3) << "2 points shown at 1.5";
    // Alpha 0 stands for no fill; the colour channels do not matter then.
    EXPECT_EQ(arrow->fillColor().alpha(), 0);
    EXPECT_EQ(graphicOf(11)->fillColor().alpha(), 0) << "a polyline is never filled";
    EXPECT_EQ(graphicOf(2)->fillColor().alpha(), 0);
    const auto typewriter = graphicOf(5);
    EXPECT_DOUBLE_EQ(typewriter->lineWidth(), 0);
    EXPECT_EQ(typewriter->lineColor(), QColor(Qt::red));
    EXPECT_EQ(typewriter->contentText(), QStringLiteral("Typed"));
    const auto stamp = graphicOf(17);
    EXPECT_EQ(stamp->lineColor(), f.annotOfKind(17)->borderColor());
    EXPECT_EQ(graphicOf(8)->fillColor(), QColor(Qt::green));
    EXPECT_DOUBLE_EQ(graphicOf(1)->pageScaleStickyNote(), 1.5);
    const auto text = graphicOf(3);
    EXPECT_DOUBLE_EQ(text->pageScaleText(), 1.5);
    EXPECT_EQ(text->contentText(), QStringLiteral("Hello"));
    const auto callout = graphicOf(4);
    EXPECT_EQ(callout->calloutTextRect(), f.annotOfKind(4)->calloutTextRect());
    EXPECT_EQ(callout->startCapStyle(), f.annotOfKind(4)->calloutEndStyle());
    EXPECT_EQ(graphicOf(13)->lineColor(), f.annotOfKind(13)->borderColor());
}

// Edits five annotations first, then updates appearances and saves once, so all later checks look
// at the same file. Expected values are captured before the save, straight after each edit.
TEST(GraphicAnnotationTest, WriteBackReachesTheSavedFile)
{
    Opened f(annotfixture::everyKindPdf(90), 1.5);
    ASSERT_TRUE(f.doc);
    GXPDFPage *page = f.page.get();

    // Arrow moved by (10, 5): line ends, end points, rectangle grown by w/2.
    const auto arrowAnnot = f.annotOfKind(7);
    const auto arrow = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(arrowAnnot);
    // Read before the write-back, so the expected growth of the rectangle rests on the width the
    // annotation had, not on what the update stores.
    const double oldWidth = arrowAnnot->borderWidth();
    arrow->moveGraphicDeltaY(10, 5);
    arrow->updateAnnotation();
    const QRectF arrowBounds = arrow->getBezierPathGraphicObj()->bounds();
    const QList<QPointF> arrowEnds = {MVGraphicObject::pointAt(*arrow->points(), 0),
                                      MVGraphicObject::pointAt(*arrow->points(), 1)};
    // Elements 0 and 1 of the path are the shaft, so the head starts at element 2. ClosePath is
    // left out because it adds no corner; three points must remain, with the arm ends first and
    // last.
    const QList<QPointF> arrowHead = [&] {
        QList<QPointF> out;
        const auto path = arrow->getBezierPathGraphicObj();
        for (int i = 2; i < path->elementCount(); ++i)
            if (path->elementAt(i).type != cocoa::BezierPath::ClosePath)
                out.append(path->elementAt(i).points[0]);
        return out;
    }();

    // Stamp moved by (-5, 8): rectangle exactly the bounds.
    const auto stampAnnot = f.annotOfKind(17);
    const auto stamp = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(stampAnnot);
    const QVariantList stampPointsBefore = stampAnnot->annotPoints();
    stamp->moveGraphicDeltaY(-5, 8);
    stamp->updateAnnotation();
    const QRectF stampBounds = stamp->bounds();

    // Typewriter: its zero-width red line is written.
    const auto typewriter = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(f.annotOfKind(5));
    typewriter->updateAnnotation();

    // The cloud's path becomes its appearance.
    const auto cloud = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(f.annotOfKind(12));
    cloud->updateAnnotation();
    // A point on the cloud's outline that is sure to lie on a curve, kept for the pixel check at
    // the end.
    QPointF scallop;
    {
        const auto path = cloud->getBezierPathGraphicObj();
        QPointF current;
        for (const auto &e : path->elements()) {
            if (e.type == cocoa::BezierPath::CurveTo) {
                // The cubic Bézier at t = 0.5, with weights 1/8, 3/8, 3/8, 1/8. From (0, 0) with
                // controls (0, 4) and (4, 4) to (4, 0) this gives (2, 3). A control point would
                // not do, as it normally lies off the curve.
                scallop = 0.125 * current + 0.375 * e.points[0] + 0.375 * e.points[1] + 0.125 * e.points[2];
                break;
            }
            // Elements before the first curve carry their end in points[0], which is where that
            // curve starts.
            current = e.points[0];
        }
    }

    // Callout: unchanged does nothing; moved by (10, -5) moves rectangle,
    // text box and callout points in one undo step.
    const auto calloutAnnot = f.annotOfKind(4);
    calloutAnnot->openUndoRedo();
    const auto callout = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(calloutAnnot);
    auto *undo = f.doc->undoManager();
    ASSERT_TRUE(undo);
    // The path is built and the open undo group closed before counting, so neither is mistaken for
    // a write by updateAnnotation().
    callout->getBezierPathGraphicObj();
    undo->closeAutomaticGroup();
    const int steps = undo->undoCount();
    callout->updateAnnotation();
    undo->closeAutomaticGroup();
    EXPECT_EQ(undo->undoCount(), steps) << "an unchanged callout writes nothing";
    // Copies of the state before the move; undo must return to them and redo must land at them
    // plus (10, -5).
    const QRectF rectBefore = calloutAnnot->rect(), boxBefore = calloutAnnot->calloutTextRect();
    const QList<QPointF> pointsBefore = calloutAnnot->calloutPoints();
    callout->moveGraphicDeltaY(10, -5);
    callout->getBezierPathGraphicObj();
    callout->updateAnnotation();
    undo->closeAutomaticGroup();
    // Rectangle, text box and points must share a single step, or one undo would leave the callout
    // half moved.
    ASSERT_EQ(undo->undoCount(), steps + 1);
    // One undo restores all three; redo moves them again.
    undo->undo();
    expectNear(calloutAnnot->rect(), rectBefore);
    expectNear(calloutAnnot->calloutTextRect(), boxBefore);
    const QList<QPointF> restored = calloutAnnot->calloutPoints();
    ASSERT_EQ(restored.size(), pointsBefore.size());
    for (qsizetype i = 0; i < restored.size(); ++i) {
        EXPECT_NEAR(restored[i].x(), pointsBefore[i].x(), 0.01);
        EXPECT_NEAR(restored[i].y(), pointsBefore[i].y(), 0.01);
    }
    undo->redo();
    expectNear(calloutAnnot->rect(), rectBefore.translated(10, -5));
    expectNear(calloutAnnot->calloutTextRect(), boxBefore.translated(10, -5));
    const QList<QPointF> movedPoints = calloutAnnot->calloutPoints();
    ASSERT_EQ(movedPoints.size(), pointsBefore.size());
    for (qsizetype i = 0; i < movedPoints.size(); ++i) {
        EXPECT_NEAR(movedPoints[i].x(), pointsBefore[i].x() + 10, 0.01);
        EXPECT_NEAR(movedPoints[i].y(), pointsBefore[i].y() - 5, 0.01);
    }

    // Runs after the undo and redo above, so the appearances are made from the final, moved state.
    // It has to precede the save, because the render below is made from the saved file.
    f.list->updateAnnotsAppearance({arrowAnnot, stampAnnot, f.annotOfKind(5), calloutAnnot, f.annotOfKind(12)});
    const QString saved = f.save(QStringLiteral("written-back.pdf"));
    ASSERT_FALSE(saved.isEmpty());
    const auto dicts = annotfixture::annotDicts(saved);
    ASSERT_FALSE(dicts.isEmpty());

    // Plain line and arrow are both /Line in the file; only the closed arrow as the second entry
    // of /LE tells them apart, so a lookup by subtype is not enough.
    const QJsonObject savedArrow = [&] {
        for (const QJsonObject &d : dicts)
            if (d[QStringLiteral("/Subtype")].toString() == QStringLiteral("/Line") &&
                d[QStringLiteral("/LE")].toArray().size() == 2 &&
                d[QStringLiteral("/LE")].toArray()[1].toString() == QStringLiteral("/ClosedArrow"))
                return d;
        return QJsonObject();
    }();
    ASSERT_FALSE(savedArrow.isEmpty());
    EXPECT_EQ(savedArrow[QStringLiteral("/LE")].toArray()[0].toString(), QStringLiteral("/None"));
    const QList<double> l = annotfixture::numbers(savedArrow[QStringLiteral("/L")]);
    ASSERT_EQ(l.size(), 4);
    // The page is turned by 90 and shown at 1.5, so the conversion swaps axes as well as scaling.
    // Comparing display numbers directly could not match.
    const QList<QPointF> storedEnds = GXPDFCommon::transformPoints_Display_To_Storage(arrowEnds, page);
    EXPECT_NEAR(l[0], storedEnds[0].x(), 0.01);
    EXPECT_NEAR(l[1], storedEnds[0].y(), 0.01);
    EXPECT_NEAR(l[2], storedEnds[1].x(), 0.01);
    EXPECT_NEAR(l[3], storedEnds[1].y(), 0.01);
    // The path's bounds ignore the thickness of the stroke, half of which lies outside. A width of
    // 3 adds 1.5 on each side.
    const QRectF grown = arrowBounds.adjusted(-oldWidth / 2, -oldWidth / 2, oldWidth / 2, oldWidth / 2);
    expectNear(rectOf(savedArrow[QStringLiteral("/Rect")]),
               GXPDFCommon::transformRect_Display_To_Storage(grown, page));

    const QJsonObject savedStamp = dictOfSubtype(dicts, QStringLiteral("/Stamp"));
    expectNear(rectOf(savedStamp[QStringLiteral("/Rect")]),
               GXPDFCommon::transformRect_Display_To_Storage(stampBounds, page), 0.001);
    EXPECT_EQ(stampAnnot->annotPoints().size(), stampPointsBefore.size());

    // The typewriter's zero width reaches the model, which keeps no border
    // for that kind: the file gets no border of any width.
    const QJsonObject savedTypewriter = dictOfSubtype(dicts, QStringLiteral("/FreeText"), QStringLiteral("/FreeTextTypeWriter"));
    ASSERT_FALSE(savedTypewriter.isEmpty());
    // A missing /BS or /W also reads as 0, so this accepts both no border style and one of width
    // zero.
    EXPECT_EQ(savedTypewriter[QStringLiteral("/BS")].toObject()[QStringLiteral("/W")].toDouble(0), 0);
    EXPECT_FALSE(savedTypewriter.contains(QStringLiteral("/Border")));
    // "u:" is the prefix qpdf's JSON puts before text strings, and "D:" starts a PDF date.
    EXPECT_EQ(savedTypewriter[QStringLiteral("/M")].toString().left(4), QStringLiteral("u:D:")) << "written back";

    const QJsonObject savedCallout = dictOfSubtype(dicts, QStringLiteral("/FreeText"), QStringLiteral("/FreeTextCallout"));
    const QRectF calloutRect = rectOf(savedCallout[QStringLiteral("/Rect")]);
    expectNear(calloutRect, GXPDFCommon::transformRect_Display_To_Storage(rectBefore.translated(10, -5), page));
    const QList<double> cl = annotfixture::numbers(savedCallout[QStringLiteral("/CL")]);
    const QList<QPointF> storedCallout = GXPDFCommon::transformPoints_Display_To_Storage(movedPoints, page);
    // Three points as x, y pairs: entries 2i and 2i + 1 belong to point i.
    ASSERT_EQ(cl.size(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cl[2 * i], storedCallout[i].x(), 0.01);
        EXPECT_NEAR(cl[2 * i + 1], storedCallout[i].y(), 0.01);
    }
    // /RD: the text box's margins inside /Rect, so the box moved with it.
    const QList<double> rd = annotfixture::numbers(savedCallout[QStringLiteral("/RD")]);
    ASSERT_EQ(rd.size(), 4);
    // rd[1] is added to the smaller y and rd[3] taken from the larger. A rectangle from (0, 0) to
    // (100, 50) with margins 5, 6, 7, 8 leaves a box from (5, 6) to (93, 42).
    const QRectF storedBox = calloutRect.adjusted(rd[0], rd[1], -rd[2], -rd[3]);
    expectNear(storedBox, GXPDFCommon::transformRect_Display_To_Storage(boxBefore.translated(10, -5), page));

    // Outside render at 72 dpi: a 1.5 zoom display point is p / 1.5 pixels.
    const QString png = saved + QStringLiteral(".png");
    QByteArray out, err;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"),
                              {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("72"),
                               QStringLiteral("-o"), png, saved, QStringLiteral("1")},
                              &out, &err),
              0)
        << err.constData();
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
    // The pixel positions below are only meaningful at this size, so a different one stops the
    // test.
    ASSERT_EQ(image.size(), QSize(300, 400)) << "the page turned by 90";
    ASSERT_EQ(arrowHead.size(), 3);
    // Half way along each arm of the closed head, and along its closing edge.
    const QPointF tip = arrowEnds[1];
    // For a tip at (150, 90) and an arm end at (135, 84) the midpoint is (142.5, 87), which is
    // pixel (95, 58). Midpoints keep clear of the corners, where shaft or neighbouring edges could
    // supply the ink.
    for (const QPointF &armEnd : {arrowHead[0], arrowHead[2]})
        EXPECT_TRUE(inked(image, (tip + armEnd) / 2 / 1.5)) << armEnd.x() << ", " << armEnd.y();
    EXPECT_TRUE(inked(image, (arrowHead[0] + arrowHead[2]) / 2 / 1.5));
    EXPECT_TRUE(inked(image, scallop / 1.5)) << scallop.x() << ", " << scallop.y();
    qwtest::keepOutput(png);
}

// Saves the same open document before and after two updates that must have no effect, and compares
// the annotation dictionaries of both files.
TEST(GraphicAnnotationTest, RedactionMarksAndLoneGraphicsWriteNothing)
{
    Opened f(annotfixture::everyKindPdf(90), 1.5);
    ASSERT_TRUE(f.doc);
    const QString before = f.save(QStringLiteral("before.pdf"));

    const auto mark = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(f.annotOfKind(23));
    ASSERT_TRUE(mark);
    mark->moveGraphicDeltaY(20, 20);
    mark->updateAnnotation();
    // Given a type, points and the complete flag, so that the lack of an annotation is what sets
    // it apart from a graphic that writes.
    MVGraphicObject lone;
    lone.setGraphicType(8);
    lone.setPoints(std::make_shared<QVariantList>(QVariantList{QPointF(1, 1), QPointF(50, 50)}));
    lone.setComplete(true);
    lone.updateAnnotation();

    const QString after = f.save(QStringLiteral("after.pdf"));
    const auto a = annotfixture::annotDicts(before), b = annotfixture::annotDicts(after);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.isEmpty());
    // Dictionaries are paired by index, so a changed order of annotations would fail as well as
    // changed content.
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_EQ(QJsonDocument(a[i]).toJson(), QJsonDocument(b[i]).toJson()) << i;
}

// Checks on real files that the factory accepts exactly the supported kinds, and that text markups
// get their bounds from /QuadPoints.
TEST(GraphicAnnotationTest, FactoryOverRealFiles)
{
    for (const QString &name : {QStringLiteral("pdfjs-issue13447.pdf"), QStringLiteral("pdfjs-bug1885505.pdf")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = qwtest::corpusPath(QStringLiteral("pdf/") + name);
        // Skipping leaves the whole test, not just this round of the loop.
        if (!QFile::exists(path))
            GTEST_SKIP() << "corpus file missing: " << path.toStdString();
        Opened f(path, 1.5);
        ASSERT_TRUE(f.doc);
        // Quadrilateral boxes by annotation rectangle, from outside.
        const auto dicts = annotfixture::annotDicts(path);
        int markups = 0, graphics = 0;
        for (const auto &annot : f.allAnnots()) {
            const quint32 kind = annot->kind();
            const auto g = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(annot);
            const bool supported = kind >= 1 && kind <= 23 && !GXPDFPageAnnots::isNonsupportAnnotKind(kind);
            SCOPED_TRACE(kind);
            EXPECT_EQ(bool(g), supported);
            if (!g)
                continue;
            ++graphics;
            // Built for each graphic, whatever its kind. For markups it also comes before bounds()
            // is compared with the quads; on a fresh graphic the first test expects the
            // annotation's rectangle there instead.
            const auto path = g->getBezierPathGraphicObj();
            if (kind != GXPDFPageAnnotKindHighlight && kind != GXPDFPageAnnotKindUnderline && kind != GXPDFPageAnnotKindStrikeOut)
                continue;
            ASSERT_TRUE(path);
            // The dictionary of this markup: the one whose /Rect matches.
            const QRectF storedRect = GXPDFCommon::transformRect_Display_To_Storage(annot->rect(), f.page.get());
            QRectF quadBox;
            for (const QJsonObject &d : dicts) {
                if (!d.contains(QStringLiteral("/QuadPoints")))
                    continue;
                const QRectF r = rectOf(d[QStringLiteral("/Rect")]);
                // Only the left edge and the smaller y are compared. If several markups share that
                // corner, the last one in the list decides quadBox.
                if (std::abs(r.left() - storedRect.left()) > 0.01 || std::abs(r.top() - storedRect.top()) > 0.01)
                    continue;
                const QList<double> q = annotfixture::numbers(d[QStringLiteral("/QuadPoints")]);
                QList<QPointF> pts;
                // Each quadrilateral has four points, eight numbers. A markup over two lines thus
                // yields eight points, and quadBox is the one box around them all. The loop
                // condition ignores an odd number at the end.
                for (qsizetype i = 0; i + 1 < q.size(); i += 2)
                    pts.append(QPointF(q[i], q[i + 1]));
                quadBox = GXPDFCommon::rectFromPoints(pts);
            }
            // Still null when no dictionary matched, which would make the comparison below
            // meaningless.
            ASSERT_FALSE(quadBox.isNull());
            expectNear(g->bounds(), GXPDFCommon::transformRect_Storage_To_Display(quadBox, f.page.get()));
            ++markups;
        }
        // Each file must yield at least four graphics and two markups, so the loop cannot pass by
        // finding nothing to check.
        EXPECT_GT(graphics, 3);
        EXPECT_GT(markups, 1);
    }
}
