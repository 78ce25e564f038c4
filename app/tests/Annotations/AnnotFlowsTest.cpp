// Whole flows through the annotation handler's own mouse events on a real
// page view, upright and turned a quarter: the status set as the toolbar
// sets it, QTest presses, drags and releases, the file saved and read back
// with qpdf (and the marked words with pdftotext).

#include "AnnotToolFixtures.h"
#include "ToolFixtures.h"

#include "Properties/MVAnnotItemController.h"
#include "Annotations/MVGraphicObject.h"
#include "utils/MVUtils.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace annot_flows_tests {

using namespace tooltest;
using annottooltest::endEvent;
using annottooltest::setTool;

namespace {

// A square right of the text, an ink stroke below it, in storage points
// (the same objects on both pages; only /Rotate differs).
const QList<QByteArray> kFlowAnnots = {
    "/Subtype /Square /Rect [300 20 360 80] /C [1 0 0] /BS << /W 1 >>",
    "/Subtype /Ink /Rect [58 118 242 122] /C [0 0 1] /BS << /W 1 >> /InkList [[60 120 70 120 80 120 90 120 100 "
    "120 110 120 120 120 130 120 140 120 150 120 160 120 170 120 180 120 190 120 200 120 210 120 220 120 230 120 "
    "240 120]]",
};
enum { Square, Ink };

double distance(const QPointF &a, const QPointF &b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

struct FlowView : ToolView {
    FlowView(int rotate, double zoom)
        : ToolView(textPagePdf(rotate, kFlowAnnots), zoom, rotate)
    {
    }
    QPoint px(const QPointF &storage) const { return atStorage(storage).toPoint(); }
    QList<QJsonObject> saved(const QString &name) const { return annotfixture::annotDicts(save(name)); }
};

// Press before "bravo" (word 2 of the first paragraph), drag past "lima"
// (word 4 of the second), release: one markup over the words between.
void markupFlow(FlowView &v, qint64 tool, const char *subtype)
{
    const QList<Word> words = wordsOf(v.open.dir.filePath(QStringLiteral("doc.pdf")));
    ASSERT_EQ(words.size(), 16);
    ASSERT_EQ(words[1].text, QStringLiteral("bravo"));
    ASSERT_EQ(words[11].text, QStringLiteral("lima"));
    const bool turned = v.rotate == 90;
    const QPointF along = turned ? QPointF(0, 1.5) : QPointF(1.5, 0);
    const QRectF bravo = words[1].box, lima = words[11].box;
    const QPointF start =
        (turned ? QPointF(bravo.center().x(), bravo.top()) : QPointF(bravo.left(), bravo.center().y())) - along;
    const QPointF end =
        (turned ? QPointF(lima.center().x(), lima.bottom()) : QPointF(lima.right(), lima.center().y())) + along;

    MVAnnotItemController *panel = v.open.controller->annotItemController();
    ASSERT_TRUE(panel);
    auto mark = [&] {
        setTool(1, 1, tool);
        annottooltest::drag(v.pageView(), v.at(start).toPoint(), v.at(end).toPoint());
        endEvent(v.open.document);
    };
    // One step: one Undo and the saved file has no markup. (A save
    // clears the undo stack, so the flow runs again for the file.)
    mark();
    EXPECT_EQ(v.undo()->undoCount(), 1);
    v.undo()->undo();
    EXPECT_TRUE(ofSubtype(v.saved(QStringLiteral("undone.pdf")), subtype).isEmpty());
    mark();
    const QColor color = panel->color();

    const QList<QJsonObject> marks = ofSubtype(v.saved(QStringLiteral("marked.pdf")), subtype);
    ASSERT_EQ(marks.size(), 1);
    const QList<QRectF> quads = quadRects(marks[0], v.rotate);
    ASSERT_FALSE(quads.isEmpty());
    QRectF around;
    for (const QRectF &q : quads)
        around = around.isNull() ? q : around.united(q);
    expectQuadsMarkWords(quads, words, 1, 11);
    const QRectF rect = displayRect(marks[0][QStringLiteral("/Rect")], v.rotate);
    EXPECT_TRUE(containsWithin(rect, around, 0.5) && containsWithin(around, rect, 0.5));
    const QList<double> c = annotfixture::numbers(marks[0][QStringLiteral("/C")]);
    ASSERT_EQ(c.size(), 3);
    EXPECT_NEAR(c[0], color.redF(), 0.01);
    EXPECT_NEAR(c[1], color.greenF(), 0.01);
    EXPECT_NEAR(c[2], color.blueF(), 0.01);
    EXPECT_EQ(readableString(marks[0][QStringLiteral("/T")]), MVUtils::homeUserName());
}

// A click selects the square; a drag of (40, 20) pixels on its body moves it
// by (40, 20) / zoom display points, turned with the page in storage.
void moveFlow(FlowView &v)
{
    setTool(1, 0, -1);
    MVPageView *pv = v.pageView();
    const QPoint body = v.px({330, 50});
    const auto square = v.list()->annots().value(Square);
    ASSERT_TRUE(square);
    const QRectF before = square->rect();
    annottooltest::click(pv, body);
    ASSERT_EQ(pv->selectedAnnotViews().size(), 1);
    annottooltest::drag(pv, body, body + QPoint(40, 20));
    endEvent(v.open.document);
    // One step, undone and done again before the save clears it.
    EXPECT_EQ(v.undo()->undoCount(), 1);
    const QRectF moved = square->rect();
    v.undo()->undo();
    EXPECT_EQ(square->rect(), before);
    v.undo()->redo();
    EXPECT_EQ(square->rect(), moved);

    const QList<QJsonObject> dicts = v.saved(QStringLiteral("moved.pdf"));
    ASSERT_EQ(dicts.size(), 2);
    const QPointF d = v.rotate == 90 ? QPointF(20, 40) / v.zoom : QPointF(40, -20) / v.zoom;
    const QList<double> want = {300 + d.x(), 20 + d.y(), 360 + d.x(), 80 + d.y()};
    const QList<double> got = annotfixture::numbers(dicts[Square][QStringLiteral("/Rect")]);
    ASSERT_EQ(got.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 0.01) << i;
}

// The eraser rubbed on the middle of the stroke: two strokes whose cut ends
// lie 30 pixels (30 / zoom points) from the rub point, far ends kept.
void eraserFlow(FlowView &v)
{
    setTool(1, 3, -1);
    const QPointF rub(150, 120);
    annottooltest::drag(v.pageView(), v.px(rub), v.px(rub));
    endEvent(v.open.document);
    // One step, undone and done again before the save clears it.
    EXPECT_EQ(v.undo()->undoCount(), 1);
    const auto ink = v.list()->annots().value(Ink);
    ASSERT_TRUE(ink);
    EXPECT_EQ(ink->annotPoints().size(), 2);
    v.undo()->undo();
    ASSERT_EQ(ink->annotPoints().size(), 1);
    EXPECT_EQ(MVGraphicObject::pointListOf(ink->annotPoints().first()).size(), 19);
    v.undo()->redo();
    EXPECT_EQ(ink->annotPoints().size(), 2);

    const QList<QJsonObject> inks = ofSubtype(v.saved(QStringLiteral("erased.pdf")), "/Ink");
    ASSERT_EQ(inks.size(), 1);
    const auto strokes = inkListOf(inks[0]);
    ASSERT_EQ(strokes.size(), 2);
    const double r = 30 / v.zoom;
    EXPECT_NEAR(distance(strokes[0].last(), rub), r, 0.05);
    EXPECT_NEAR(distance(strokes[1].first(), rub), r, 0.05);
    EXPECT_EQ(strokes[0].first(), QPointF(60, 120));
    EXPECT_EQ(strokes[1].last(), QPointF(240, 120));
    EXPECT_EQ(inks[0][QStringLiteral("/F")].toInt() & 2, 0);
}

} // namespace

TEST(AnnotFlowsTest, ThroughTheHandlerSavedAndReadBack)
{
    const auto highlight = [](FlowView &v) { markupFlow(v, 62, "/Highlight"); };
    const struct {
        const char *name;
        std::function<void(FlowView &)> flow;
        int rotate;
        double zoom;
    } cases[] = {
        {"highlight upright x1", highlight, 0, 1},
        {"highlight upright x2", highlight, 0, 2},
        {"highlight turned x2", highlight, 90, 2},
        {"underline turned x1", [](FlowView &v) { markupFlow(v, 63, "/Underline"); }, 90, 1},
        {"strike-out upright x2", [](FlowView &v) { markupFlow(v, 65, "/StrikeOut"); }, 0, 2},
        {"move upright x2", moveFlow, 0, 2},
        {"move turned x2", moveFlow, 90, 2},
        {"eraser upright x2", eraserFlow, 0, 2},
        {"eraser turned x2", eraserFlow, 90, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FlowView v(c.rotate, c.zoom);
        ASSERT_TRUE(v.ok());
        ASSERT_EQ(v.pageView()->annotViews().size(), 2);
        c.flow(v);
    }
}

} // namespace annot_flows_tests
