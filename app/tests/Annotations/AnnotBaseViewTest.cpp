// The annotation view: the note's place, the leader's geometry, mirroring
// of annotation changes, and zoom or rotation leaving the file alone.

#include "AnnotationFixtures.h"

#include "Annotations/MVAnnotBaseView.h"
#include "Annotations/MVAnnotationPopTextView.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"
#include "Shell/MVStatusCenter.h"

#include "undo/UndoManager.h"
#include "Shell/MVStatusCodes.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using annotfixture::Opened;

namespace {

// Uses EXPECT checks, so one wrong coordinate does not hide the others; the trace set by the
// caller names the case.
void expectRect(const QRectF &got, const QRectF &want, double tolerance = 0.01)
{
    EXPECT_NEAR(got.x(), want.x(), tolerance);
    EXPECT_NEAR(got.y(), want.y(), tolerance);
    EXPECT_NEAR(got.width(), want.width(), tolerance);
    EXPECT_NEAR(got.height(), want.height(), tolerance);
}

void expectPoint(const QPointF &got, const QPointF &want, double tolerance = 0.01)
{
    EXPECT_NEAR(got.x(), want.x(), tolerance);
    EXPECT_NEAR(got.y(), want.y(), tolerance);
}

} // namespace

TEST(AnnotBaseViewGeometryTest, NoteDefaultPlace)
{
    struct Case {
        const char *name;
        QRectF annot, visible, want;
    };
    // The note is 200 x 150 in all four cases. In the first, the annotation's centre (300, 50)
    // lies right of 200 and above 150, so the note goes to the left edge with its top at 50. In
    // the third, the centre's y of 120 would put the bottom at 270, beyond 250, so the note moves
    // up to 100. In the last, a bottom at 220 would put the top at 70, above the visible 100, so
    // it moves down.
    const Case cases[] = {
        {"right half, upper half: left edge, top at the centre", {290, 40, 20, 20}, {0, 0, 400, 300}, {0, 50, 200, 150}},
        {"left half, lower half: right edge, bottom at the centre", {90, 240, 20, 20}, {0, 0, 400, 300},
         {200, 100, 200, 150}},
        {"clamped to the bottom edge", {90, 110, 20, 20}, {0, 0, 400, 250}, {200, 100, 200, 150}},
        {"clamped to the top edge", {90, 210, 20, 20}, {0, 100, 400, 200}, {200, 100, 200, 150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(MVAnnotBaseView::popAnnotDefaultRectFor(c.annot, c.visible), c.want);
    }
}

TEST(AnnotBaseViewGeometryTest, NoteMovedIntoTheVisibleArea)
{
    const QRectF visible(0, 0, 400, 300), annot(290, 40, 20, 20);
    struct Case {
        const char *name;
        QRectF pop, want;
    };
    // The empty note falls back on the default place for an annotation centred at (300, 50). The
    // last one reaches 450 and 330 in a 400 x 300 area, so its origin becomes (400 - 100, 300 -
    // 80), which is (300, 220).
    const Case cases[] = {
        {"no size: the default place", {30, 30, 0, 0}, {0, 50, 200, 150}},
        {"inside: as it is", {10, 10, 100, 80}, {10, 10, 100, 80}},
        {"off the left and top: moved, not resized", {-30, -20, 100, 80}, {0, 0, 100, 80}},
        {"off the right and bottom", {350, 250, 100, 80}, {300, 220, 100, 80}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(MVAnnotBaseView::correctPopRectFor(c.pop, annot, visible), c.want);
    }
}

TEST(AnnotBaseViewGeometryTest, CrossoverPointOnTheEdgeFacingTheNote)
{
    const QRectF r(100, 100, 100, 50); // centre (150, 125)
    struct Case {
        const char *name;
        QPointF note, want;
    };
    // The point is where the line from the centre to the note leaves the rectangle. Level and
    // upright lines have their own cases because a slope or its inverse would divide by zero
    // there. For the note at (300, 325) the direction is (150, 200); the bottom edge is 25 down,
    // an eighth of the way, so x is 150 + 18.75. For (0, 50) a third of the way reaches x 100 and
    // y 100 together, exactly the top left corner.
    const Case cases[] = {
        {"level line, note to the right", {400, 125}, {200, 125}},
        {"level line, note to the left", {0, 125}, {100, 125}},
        {"equal x, note below", {150, 400}, {150, 150}},
        {"equal x, note above", {150, 0}, {150, 100}},
        {"slanted, through the bottom edge", {300, 325}, {168.75, 150}},
        {"slanted, through the left edge", {0, 50}, {100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectPoint(MVAnnotBaseView::crossoverPointOf(r, c.note), c.want);
    }
}

TEST(AnnotBaseViewGeometryTest, RotateAngleAndLeaderCorners)
{
    struct Angle {
        QPointF v;
        double want;
    };
    // The angle runs opposite to the usual one from the x axis towards positive y: (1, 1) stands
    // at 45 there and gives 360 - 45 = 315. Vectors of length 2 and 3 are included to show that
    // length has no influence.
    for (const Angle &a : {Angle{{1, 0}, 0}, Angle{{-2, 0}, 180}, Angle{{0, 1}, 270}, Angle{{0, -3}, 90},
                           Angle{{1, 1}, 315}, Angle{{-1, 1}, 225}}) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(a.v.x()).arg(a.v.y()).toStdString());
        EXPECT_NEAR(MVAnnotBaseView::rotateAnglePoint2(a.v, {1, 0}), a.want, 1e-6);
    }

    const QRectF pop(100, 100, 50, 40);
    struct Corner {
        const char *name;
        QPointF a, p1, p2, p3;
    };
    // The second point is the one facing the start: the nearest corner when the start lies
    // diagonally, otherwise the middle of the facing side. The first and third are the
    // neighbouring corners, or the ends of that side. Above and below, the start's x is 120 but
    // the expected x is 125, so the middle counts and not the start's projection.
    const Corner corners[] = {
        {"left and above", {50, 50}, {100, 140}, {100, 100}, {150, 100}},
        {"left and below", {50, 200}, {100, 100}, {100, 140}, {150, 140}},
        {"left", {50, 120}, {100, 100}, {100, 120}, {100, 140}},
        {"right and above", {200, 50}, {100, 100}, {150, 100}, {150, 140}},
        {"right and below", {200, 200}, {100, 140}, {150, 140}, {150, 100}},
        {"right", {200, 120}, {150, 100}, {150, 120}, {150, 140}},
        {"above", {120, 50}, {100, 100}, {125, 100}, {150, 100}},
        {"below", {120, 200}, {100, 140}, {125, 140}, {150, 140}},
    };
    for (const Corner &c : corners) {
        SCOPED_TRACE(c.name);
        QPointF p1, p2, p3;
        MVAnnotBaseView::popRectRelateToStartPositionPointBPointC(pop, c.a, &p1, &p2, &p3);
        expectPoint(p1, c.p1);
        expectPoint(p2, c.p2);
        expectPoint(p3, c.p3);
    }

    // Each channel goes the given share of its way to 1: 0.2 + 0.8 * 0.5 = 0.6 and 0.4 + 0.6 * 0.5
    // = 0.7, while 1.0 has nowhere to go.
    const QColor lighter = MVAnnotBaseView::highlightWithLevel(QColor::fromRgbF(0.2f, 0.4f, 1.0f, 0.5f), 0.5);
    EXPECT_NEAR(lighter.redF(), 0.6, 0.01);
    EXPECT_NEAR(lighter.greenF(), 0.7, 0.01);
    EXPECT_NEAR(lighter.blueF(), 1.0, 0.01);
    EXPECT_NEAR(lighter.alphaF(), 0.5, 0.01) << "alpha kept";
}

TEST(AnnotBaseViewTest, BorderWidthChangesMirrorByKind)
{
    Opened f(annotfixture::everyKindPdf(0), 1.0);
    ASSERT_TRUE(f.list);
    MVPageView view(QRectF(0, 0, 400, 300));
    view.setPdfPage(f.page);
    view.loadPageAnnots();
    auto *undo = f.doc->undoManager();

    const auto arrow = f.annotOfKind(7);
    arrow->openUndoRedo();
    MVAnnotBaseView *arrowView = view.annotView(arrow);
    // Stops the test here if the view or its graphic is absent, as both are used through the
    // pointer below.
    ASSERT_TRUE(arrowView && arrowView->graphicObject());
    const QRectF arrowRect = arrow->rect();
    arrow->setBorderWidth(6);
    // The line from (20, 50) to (120, 100) with its head: half the width around it.
    const QRectF grown = arrow->rect();
    EXPECT_NE(grown, arrowRect);
    // Half of 6 on each side turns x 20 to 120 into 17 to 123 and y 50 to 100 into 47 to 103. Only
    // containment is asked for, since the head may reach further.
    EXPECT_TRUE(grown.contains(QRectF(17, 47, 106, 56)));
    // Compared exactly: the annotation's rectangle has to be the very bounds of the redrawn
    // graphic.
    EXPECT_EQ(grown, arrowView->graphicObject()->bounds());

    const auto square = f.annotOfKind(8);
    square->openUndoRedo();
    const QRectF squareRect = square->rect();
    square->setBorderWidth(6);
    // In contrast to the arrow, a square keeps its rectangle when its border gets thicker.
    expectRect(square->rect(), squareRect);

    // A callout: rectangle, leader points and text box follow, as one step.
    const auto callout = f.annotOfKind(4);
    callout->openUndoRedo();
    ASSERT_TRUE(view.annotView(callout));
    // Closes the group that earlier changes may have left open; otherwise the width change could
    // join it and the count would not rise.
    undo->closeAutomaticGroup();
    const int steps = undo->undoCount();
    const QRectF rectBefore = callout->rect(), boxBefore = callout->calloutTextRect();
    const QList<QPointF> pointsBefore = callout->calloutPoints();
    callout->setBorderWidth(8);
    undo->closeAutomaticGroup();
    // The width change alters several properties of the callout, yet must count as one step, so
    // that the single undo below brings the rectangle and the text box back together.
    EXPECT_EQ(undo->undoCount(), steps + 1);
    EXPECT_NE(callout->rect(), rectBefore);
    EXPECT_NE(callout->calloutTextRect(), boxBefore);
    EXPECT_NE(callout->calloutPoints(), pointsBefore);
    undo->undo();
    expectRect(callout->rect(), rectBefore);
    expectRect(callout->calloutTextRect(), boxBefore);
}

TEST(AnnotBaseViewTest, LeaderOnlyInCommentModeAndWithoutModifiers)
{
    // Without animation the note has to be visible as soon as popTextView() returns, which is what
    // is checked below.
    MVAnnotBaseView::setAnimationDuration(0);
    Opened f(annotfixture::everyKindPdf(0), 1.0);
    MVPageView view(QRectF(0, 0, 400, 300));
    view.setPdfPage(f.page);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.loadPageAnnots();
    const auto square = f.annotOfKind(8);
    square->openUndoRedo();
    MVAnnotBaseView *v = view.annotView(square);
    ASSERT_TRUE(v);
    v->popTextView();
    ASSERT_TRUE(square->isInitialOpenStatus());
    ASSERT_TRUE(v->annotPopTextView() && v->annotPopTextView()->isVisible());
    // Keep the note clear of the square.
    square->setPopAnnotRect(QRectF(260, 200, 120, 90));
    const QPointF inside = square->rect().center();

    v->trackMouse(inside, Qt::ControlModifier);
    EXPECT_FALSE(v->isDrawDirectingArea()) << "a modifier held draws no leader";
    // Moves outside the square first, so that the next call enters it afresh and without a
    // modifier.
    v->trackMouse({5, 5}, Qt::NoModifier);
    v->trackMouse(inside, Qt::NoModifier);
    ASSERT_TRUE(v->isDrawDirectingArea());

    // Renders the view onto a transparent image without the window background, so a pixel counts
    // only where something was painted. Every second pixel in each direction is looked at, about a
    // quarter of them.
    auto leaderPixels = [&] {
        QImage image(v->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        v->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int count = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                count += qAlpha(image.pixel(x, y)) > 0;
        return count;
    };
    // The leader stays switched on throughout; changing just the mode shows that painting, not
    // tracking, depends on it.
    MVStatusCenter::share()->setMainMode(MVMainModeView);
    EXPECT_EQ(leaderPixels(), 0) << "outside comment mode";
    MVStatusCenter::share()->setMainMode(MVMainModeComment);
    EXPECT_GT(leaderPixels(), 50);
    // The status centre is shared, so comment mode is left again before other tests run.
    MVStatusCenter::share()->setMainMode(MVMainModeView);
    v->trackMouse({5, 5}, Qt::NoModifier);
    EXPECT_FALSE(v->isDrawDirectingArea());
}

namespace {

// Each annotation's /Rect and the bytes of its normal appearance, as qpdf reads the file.
QStringList rectsAndAppearances(const QString &pdf)
{
    // The list is empty when the tool fails, so a caller must check for that before comparing two
    // results.
    QByteArray json;
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-stream-data=inline"), pdf},
                        &json) != 0)
        return {};
    // In version 2 of qpdf's JSON the second element of the array holds the objects, under keys
    // made of "obj:" and the reference.
    const QJsonObject objects =
        QJsonDocument::fromJson(json).object()[QStringLiteral("qpdf")].toArray()[1].toObject();
    QStringList out;
    for (const QJsonObject &d : annotfixture::annotDicts(pdf)) {
        QString entry = QString::fromUtf8(QJsonDocument(d[QStringLiteral("/Rect")].toArray()).toJson(QJsonDocument::Compact));
        const QJsonValue ap = d[QStringLiteral("/AP")];
        // The appearance dictionary may be a reference, seen as a string, or stand directly in the
        // annotation; both forms end up in apDict.
        QJsonObject apDict = ap.isString() ? objects[QStringLiteral("obj:") + ap.toString()].toObject()[QStringLiteral("value")].toObject()
                                           : ap.toObject();
        const QJsonValue n = apDict[QStringLiteral("/N")];
        // Only a referenced stream adds its data. If the normal appearance is a dictionary of
        // states or is absent, the entry is the rectangle alone.
        if (n.isString())
            entry += objects[QStringLiteral("obj:") + n.toString()].toObject()[QStringLiteral("stream")]
                         .toObject()[QStringLiteral("data")]
                         .toString();
        out << entry;
    }
    return out;
}

} // namespace

TEST(AnnotBaseViewTest, ZoomAndRotationRebuildGraphicsButWriteNothing)
{
    const QByteArray pdf = annotfixture::everyKindPdf(90);
    // A second copy of the same bytes is saved without zooming. Comparing with it, not with the
    // input, cancels whatever saving itself changes.
    Opened untouched(pdf, 1.0);
    ASSERT_TRUE(untouched.doc);
    const QString baseline = untouched.save(QStringLiteral("untouched.pdf"));
    ASSERT_FALSE(baseline.isEmpty());

    Opened f(pdf, 1.0);
    // The page is turned by 90 here, so the view is 300 x 400 where the other tests use 400 x 300.
    MVPageView view(QRectF(0, 0, 300, 400));
    view.setPdfPage(f.page);
    view.loadPageAnnots();
    // Held, so that a rebuilt graphic cannot reuse an address.
    QList<std::shared_ptr<MVGraphicObject>> before;
    for (MVAnnotBaseView *v : view.annotViews())
        before << v->graphicObject();
    const auto arrow = f.annotOfKind(7);
    const QRectF arrowBounds = view.annotView(arrow)->graphicObject()->bounds();

    f.doc->setScale(2.0);
    view.resetAnnotViews();
    const MVAnnotBaseView *arrowView = view.annotView(arrow);
    // Twice as large, give or take the head, whose size does not follow the zoom exactly.
    expectRect(arrowView->graphicObject()->bounds(), QRectF(arrowBounds.topLeft() * 2, arrowBounds.size() * 2), 1.5);
    f.doc->setScale(1.0);
    view.resetAnnotViews();
    // Views are matched by position, so their order must survive resetAnnotViews(). Those that had
    // no graphic before are passed over.
    for (qsizetype i = 0; i < view.annotViews().size(); ++i)
        if (before[i]) {
            EXPECT_NE(view.annotViews()[i]->graphicObject(), before[i]) << "rebuilt, view " << i;
        }
    // Back at scale 1 the tolerance is tight again: going to 2 and back must not leave a drift.
    expectRect(view.annotView(arrow)->graphicObject()->bounds(), arrowBounds, 0.01);

    const QString zoomed = f.save(QStringLiteral("zoomed.pdf"));
    ASSERT_FALSE(zoomed.isEmpty());
    const QStringList want = rectsAndAppearances(baseline);
    // Two empty lists would be equal, so a failed reading of the baseline must not pass as a
    // match.
    ASSERT_FALSE(want.isEmpty());
    EXPECT_EQ(rectsAndAppearances(zoomed), want);
}
