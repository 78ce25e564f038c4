// The ink eraser on a real page view: a rub of press, drag steps and release
// as the dispatcher feeds them, on an upright and a turned page at two
// zooms; the saved ink lists read back with qpdf; Escape and the document's
// rights; the crossing geometry on its own.

#include "ToolFixtures.h"

#include "Annotations/MVGraphicEraser.h"
#include "Annotations/MVGraphicObject.h"
#include "Shell/MVStatusCenter.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace eraser_tests {

using namespace tooltest;

namespace {

// Builds the entries of one ink annotation from strokes given in display coordinates. Each point
// goes through displayToStorage, so one set of positions serves the upright and the turned page.
// The result has no enclosing brackets, which lets `extra` append further keys such as /F. It
// needs at least one point, or /Rect is built from the start values below.
QByteArray inkDict(const QList<QList<QPointF>> &strokes, int rotate, const QByteArray &extra = {})
{
    QByteArray list;
    // The bounds start inverted and far beyond the coordinates used here, so the first point
    // replaces all four.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto &stroke : strokes) {
        list += "[";
        for (const QPointF &d : stroke) {
            const QPointF p = displayToStorage(d, rotate);
            list += QByteArray::number(p.x()) + " " + QByteArray::number(p.y()) + " ";
            x0 = std::min(x0, p.x()), y0 = std::min(y0, p.y()), x1 = std::max(x1, p.x()), y1 = std::max(y1, p.y());
        }
        list += "] ";
    }
    // /Rect is the points' bounds widened by 2 on each side, which leaves room for the stroke of
    // width 1.
    return "/Subtype /Ink /InkList [" + list + "] /Rect [" + QByteArray::number(x0 - 2) + " " +
           QByteArray::number(y0 - 2) + " " + QByteArray::number(x1 + 2) + " " + QByteArray::number(y1 + 2) +
           "] /C [0 0 1] /BS << /W 1 >> " + extra;
}

QList<QPointF> row(double y, const QList<double> &xs)
{
    QList<QPointF> out;
    for (double x : xs)
        out << QPointF(x, y);
    return out;
}

// Both ends are included: the 1e-9 keeps `to` in the list when adding `step` repeatedly lands a
// hair above it. range(20, 280, 10) gives 27 values.
QList<double> range(double from, double to, double step)
{
    QList<double> out;
    for (double x = from; x <= to + 1e-9; x += step)
        out << x;
    return out;
}

// Rub positions (display, zoom 1): across the long stroke, over the two
// short inks' clusters, across the hidden ink.
const QPointF kRubLong(153, 40), kRubFive(233, 110), kRubSix(233, 180), kRubHidden(153, 250);

// The rows lie 70 apart and the eraser's radius is at most 30 at zoom 1, so a rub centred on one
// row cannot touch the next. The order matters: the tests address the inks by index, with the long
// one first, the hidden one fourth and the square last.
QByteArray eraserPdf(int rotate)
{
    // All three points lie within 3 of x = 233, so one rub there swallows them at either zoom. The
    // stroke then ends at its crossing with the circle: 4 points plus the crossing make 5, and 5
    // plus the crossing make 6.
    const QList<double> cluster = {230, 233, 236};
    return textPagePdf(rotate,
                       {inkDict({row(40, range(20, 280, 10))}, rotate),                         // long
                        inkDict({row(110, QList<double>{20, 30, 40, 50} + cluster)}, rotate),   // 5 left
                        inkDict({row(180, QList<double>{20, 30, 40, 50, 60} + cluster)}, rotate), // 6 left
                        inkDict({row(250, range(20, 280, 10))}, rotate, "/F 2"),                // hidden
                        "/Subtype /Square /Rect [200 60 260 140] /C [1 0 0] /BS << /W 1 >>"});
}

// What a rub may change of an ink (appearances are drawn again whatever happens).
QList<QJsonObject> inkEssentials(const QList<QJsonObject> &dicts)
{
    // The inks keep their order in the file and other subtypes are dropped, so two results compare
    // position by position.
    QList<QJsonObject> out;
    for (const QJsonObject &d : ofSubtype(dicts, "/Ink")) {
        QJsonObject e;
        for (const char *key : {"/InkList", "/Rect", "/C"})
            e.insert(QLatin1String(key), d[QLatin1String(key)]);
        // No /F reads as 0.
        e.insert(QStringLiteral("/F"), d[QStringLiteral("/F")].toInt());
        out << e;
    }
    return out;
}

double distance(const QPointF &a, const QPointF &b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// Redraws the inks on the page at the time of the call. The list is gathered afresh, so an ink
// that a rub deleted is not among them.
void regenerateInks(ToolView &v)
{
    GXPDFPageAnnotList inksOnPage;
    for (const auto &a : v.list()->annots())
        if (a->kind() == GXPDFPageAnnotKindInk)
            inksOnPage << a;
    v.list()->updateAnnotsAppearance(inksOnPage);
}

} // namespace

TEST(EraserTest, ARubCutsStrokesAtTheCircleAndDeletesInksLeftWithFivePoints)
{
    // Both radii are tried against both page directions: the circle keeps its size on screen, so
    // it covers half the page distance at zoom 2.
    const struct {
        const char *name;
        int rotate;
        double zoom;
    } cases[] = {{"upright x1", 0, 1}, {"upright x2", 0, 2}, {"turned x1", 90, 1}, {"turned x2", 90, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ToolView v(eraserPdf(c.rotate), c.zoom, c.rotate);
        ASSERT_TRUE(v.ok());
        MVPageView *page = v.pageView();
        ASSERT_EQ(page->annotViews().size(), 5);
        // Holds the annotations in page order, so that after Undo the test can ask for the very
        // same objects, including the one deleted meanwhile.
        const auto before = v.list()->annots();
        // Has an entry for each annotation, the square included, so that its indexes match those
        // of `before`.
        const QList<QVariantList> inksBefore = [&] {
            QList<QVariantList> out;
            for (const auto &a : before)
                out << a->annotPoints();
            return out;
        }();

        MVGraphicEraser eraser;
        QMouseEvent press = mouse(page, QEvent::MouseButtonPress, v.at(kRubLong));
        eraser.mouseDownInView(&press, page);
        ASSERT_TRUE(eraser.isTracking());
        // The four inks take part, the already hidden one too; the square does not.
        EXPECT_EQ(eraser.annotItems().size(), 4);
        EXPECT_EQ(page->selectedAnnotViews().size(), 4);
        for (const auto &a : eraser.annotItems())
            EXPECT_TRUE(a->isHidden());
        // The first ink is in two pieces before any drag, so a press alone already erases.
        EXPECT_EQ(eraser.eraserItems()[0].size(), 2) << "cut at the press";

        // The circle and the strokes left are drawn over the page meanwhile.
        {
            // The image holds only what the eraser paints, not the page. A blue pixel at (30, 40)
            // must therefore come from the eraser's own drawing of the left piece, which ends at x
            // = 123 or 138.
            QImage image(page->size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            eraser.drawContents(painter);
            painter.end();
            const QColor centre = image.pixelColor(v.at(kRubLong).toPoint());
            EXPECT_GT(centre.red(), 200);
            EXPECT_LT(centre.green(), 200);
            const QColor stroke = image.pixelColor(v.at(QPointF(30, 40)).toPoint());
            EXPECT_GT(stroke.blue(), 150);
            EXPECT_LT(stroke.red(), 150);
        }

        // Other keys are the press's and change nothing.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        EXPECT_TRUE(eraser.keyDownInView(&letter, page));
        EXPECT_TRUE(eraser.isTracking());
        for (const QPointF &d : {kRubFive, kRubSix}) {
            QMouseEvent move = mouse(page, QEvent::MouseMove, v.at(d));
            EXPECT_TRUE(eraser.mouseDraggedInView(&move, page));
        }
        // The hidden ink is rubbed only here, so its cut in the saved file shows that the release
        // position erases as well.
        QMouseEvent release = mouse(page, QEvent::MouseButtonRelease, v.at(kRubHidden));
        EXPECT_TRUE(eraser.mouseUpInView(&release, page));
        EXPECT_FALSE(eraser.isTracking());
        regenerateInks(v);

        // One step; Undo gives every ink its strokes back.
        v.undo()->closeAutomaticGroup();
        EXPECT_EQ(v.undo()->undoCount(), 1);
        // The ink left with 5 points is deleted, leaving three inks and the square.
        EXPECT_EQ(v.list()->annots().size(), 4);
        v.undo()->undo();
        ASSERT_EQ(v.list()->annots().size(), 5);
        for (const auto &a : before) {
            const qsizetype i = before.indexOf(a);
            EXPECT_TRUE(v.list()->hasAnnot(a));
            if (a->kind() == GXPDFPageAnnotKindInk) {
                const QVariantList now = a->annotPoints();
                ASSERT_EQ(now.size(), inksBefore[i].size());
                for (qsizetype s = 0; s < now.size(); ++s) {
                    const QList<QPointF> got = MVGraphicObject::pointListOf(now[s]);
                    const QList<QPointF> want = MVGraphicObject::pointListOf(inksBefore[i][s]);
                    ASSERT_EQ(got.size(), want.size());
                    for (qsizetype k = 0; k < got.size(); ++k)
                        EXPECT_LT(distance(got[k], want[k]), 1e-3);
                }
            }
        }
        // The rub hid all the inks, so each must get back its own earlier state: hidden for the
        // fourth, shown for the second.
        EXPECT_EQ(before[3]->isHidden(), true);
        EXPECT_EQ(before[1]->isHidden(), false);
        // The saved file is checked after Redo, so it also proves that Redo cuts and deletes again
        // as the rub did.
        v.undo()->redo();
        regenerateInks(v);

        const QList<QJsonObject> dicts = annotfixture::annotDicts(v.save(QStringLiteral("erased.pdf")));
        const QList<QJsonObject> saved = ofSubtype(dicts, "/Ink");
        ASSERT_EQ(saved.size(), 3) << "the ink left with 5 points is gone";
        // The radius in page units: 30 at zoom 1, 15 at zoom 2. The long stroke rubbed at x = 153
        // is thus cut at 123 and 183, or at 138 and 168.
        const double r = 30 / c.zoom;
        // A quarter turn keeps distances, so the radius can be measured in storage space on either
        // page.
        const QPointF rubs[] = {displayToStorage(kRubLong, c.rotate), displayToStorage(kRubHidden, c.rotate)};
        // With the second ink deleted, the saved inks are the long one, the one with 6 points and
        // the hidden one.
        const int longInks[] = {0, 2};
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k ? "hidden ink" : "long ink");
            const auto strokes = inkListOf(saved[longInks[k]]);
            ASSERT_EQ(strokes.size(), 2);
            EXPECT_NEAR(distance(strokes[0].last(), rubs[k]), r, 0.05);
            EXPECT_NEAR(distance(strokes[1].first(), rubs[k]), r, 0.05);
            EXPECT_NEAR(distance(strokes[0].first(), displayToStorage(QPointF(20, k ? 250 : 40), c.rotate)), 0, 0.05);
            EXPECT_NEAR(distance(strokes[1].last(), displayToStorage(QPointF(280, k ? 250 : 40), c.rotate)), 0, 0.05);
        }
        // The cluster ends its stroke, so the rub leaves one piece: x = 20 to 60 and the crossing
        // at 203, or at 218 at zoom 2.
        EXPECT_EQ(inkListOf(saved[1]).size(), 1);
        qsizetype six = 0;
        for (const auto &s : inkListOf(saved[1]))
            six += s.size();
        EXPECT_EQ(six, 6);
        EXPECT_EQ(saved[0][QStringLiteral("/F")].toInt(), 0);
        // Bit value 2 of /F is the PDF Hidden flag.
        EXPECT_EQ(saved[2][QStringLiteral("/F")].toInt() & 2, 2) << "hidden stays hidden";
        const QJsonObject square = dicts.last();
        EXPECT_EQ(square[QStringLiteral("/Subtype")].toString(), QStringLiteral("/Square"));
        EXPECT_EQ(annotfixture::numbers(square[QStringLiteral("/Rect")]), (QList<double>{200, 60, 260, 140}));
        EXPECT_EQ(square[QStringLiteral("/F")].toInt() & 2, 0);
    }
}

TEST(EraserTest, EscapeAndRightsLeaveEverythingAsItWas)
{
    ToolView v(eraserPdf(0), 2, 0);
    ASSERT_TRUE(v.ok());
    MVPageView *page = v.pageView();
    // The baseline is itself a saved file, so the exact comparisons below set one save against
    // another.
    const QList<QJsonObject> original = inkEssentials(annotfixture::annotDicts(v.save(QStringLiteral("before.pdf"))));
    ASSERT_EQ(original.size(), 4);

    MVGraphicEraser eraser;
    QMouseEvent press = mouse(page, QEvent::MouseButtonPress, v.at(kRubLong));
    eraser.mouseDownInView(&press, page);
    QMouseEvent move = mouse(page, QEvent::MouseMove, v.at(kRubFive));
    // By now the long ink is cut and the second has lost its cluster, so Escape has real changes
    // to take back.
    eraser.mouseDraggedInView(&move, page);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(eraser.keyDownInView(&escape, page));
    EXPECT_FALSE(eraser.isTracking());
    regenerateInks(v);
    v.undo()->closeAutomaticGroup();
    EXPECT_FALSE(v.undo()->canUndo());
    EXPECT_FALSE(v.open.document->isDocumentEdited());
    EXPECT_EQ(inkEssentials(annotfixture::annotDicts(v.save(QStringLiteral("escaped.pdf")))), original);

    // A release that never comes ends as Escape does.
    eraser.mouseDownInView(&press, page);
    eraser.mouseDraggedInView(&move, page);
    eraser.cancelInView(page);
    EXPECT_FALSE(eraser.isTracking());
    EXPECT_FALSE(v.undo()->canUndo());

    // Without the right to change notes a rub neither hides nor erases.
    const WithoutNoteRights refused;
    eraser.mouseDownInView(&press, page);
    EXPECT_FALSE(eraser.isTracking());
    QMouseEvent release = mouse(page, QEvent::MouseButtonRelease, v.at(kRubFive));
    // With no rub under way the release is not taken, and false tells the caller so.
    EXPECT_FALSE(eraser.mouseUpInView(&release, page));
    regenerateInks(v);
    EXPECT_FALSE(v.undo()->canUndo());
    EXPECT_EQ(inkEssentials(annotfixture::annotDicts(v.save(QStringLiteral("refused.pdf")))), original);
}

TEST(EraserTest, CrossingPointsAndSplitting)
{
    const QPointF c(100, 100);
    // Each row is one segment with one end inside the circle and one outside, in either order,
    // until the last two. For x = 131 the root's argument is 900 - 961 = -61; taken as 0, it gives
    // y = 100, the centre's height. A null `expected` means that only finiteness is checked.
    const struct {
        const char *name;
        QPointF current, previous, expected;
    } rows[] = {{"leaving right", {140, 100}, {100, 100}, {130, 100}},
                {"entering from the left", {100, 100}, {50, 100}, {70, 100}},
                {"vertical, downwards", {100, 150}, {100, 100}, {100, 130}},
                {"vertical, upwards", {100, 60}, {100, 100}, {100, 70}},
                // The point test and the circle disagree: the roots' arguments
                // go negative and are taken as 0, never as NaN.
                {"vertical beside the circle", {131, 90}, {131, 110}, {131, 100}},
                {"slanted beside the circle", {131, 90}, {140, 110}, {QPointF()}}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const QPointF x = MVGraphicEraser::calcIntersectionByPointCircleCenterRadius(r.current, r.previous, c, 30);
        EXPECT_TRUE(std::isfinite(x.x()) && std::isfinite(x.y()));
        if (!r.expected.isNull()) {
            EXPECT_NEAR(x.x(), r.expected.x(), 1e-9);
            EXPECT_NEAR(x.y(), r.expected.y(), 1e-9);
        }
    }

    MVGraphicEraser::Strokes out;
    // No radius is passed, and the result shows 30 in use: 110 and 120 are inside and dropped, the
    // crossing at 130 opens the piece, then 150 and 160 follow.
    MVGraphicEraser::splitLineIntoByCircleCenter({{110, 100}, {120, 100}, {150, 100}, {160, 100}}, out, c);
    ASSERT_EQ(out.size(), 1) << "a stroke starting inside keeps what follows its exit";
    EXPECT_EQ(out[0], (QList<QPointF>{{130, 100}, {150, 100}, {160, 100}}));
    // Emptied first, so that the next check sees only what the second call adds.
    out.clear();
    MVGraphicEraser::splitLineIntoByCircleCenter({{95, 100}, {105, 100}}, out, c);
    EXPECT_TRUE(out.isEmpty()) << "wholly inside";
    // Having no strokes at all counts as erased.
    EXPECT_TRUE(MVGraphicEraser::isLineErasered({}));
    // The points of all strokes are added up: 2 + 3 = 5 is still erased, while 3 + 3 = 6 below is
    // kept, although no stroke there has more than 3.
    EXPECT_TRUE(MVGraphicEraser::isLineErasered({{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}, {5, 5}}}));
    EXPECT_FALSE(MVGraphicEraser::isLineErasered({{{1, 1}, {2, 2}, {0, 0}}, {{3, 3}, {4, 4}, {5, 5}}}));
}

} // namespace eraser_tests
