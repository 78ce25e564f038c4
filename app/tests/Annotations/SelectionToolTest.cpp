// The selection tool on a real page view: selecting, moving, stretching and
// the rubber band as gestures fed by the dispatcher's events, on an upright
// and a turned page at two zooms; moved rectangles read back with qpdf.

#include "ToolFixtures.h"

#include "DocumentView/MVCursors.h"
#include "Annotations/MVGraphicSelection.h"
#include "DocumentView/MVSelectingView.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace selection_tool_tests {

using namespace tooltest;

namespace {

QByteArray selectionPdf(int rotate)
{
    return textPagePdf(rotate, {"/Subtype /Square /Rect [50 50 100 100] /C [1 0 0] /BS << /W 1 >>",
                                "/Subtype /Square /Rect [150 50 200 100] /C [0 0 1] /BS << /W 1 >>",
                                "/Subtype /Highlight /QuadPoints [40 262 120 262 40 248 120 248] "
                                "/Rect [40 248 120 262] /C [1 1 0]",
                                "/Subtype /Link /Rect [250 200 300 220] /Border [0 0 1]",
                                "/Subtype /Stamp /Rect [300 40 380 80] /Name /Approved /C [1 0 0]"});
}

enum { Square1, Square2, Highlight, Link, Stamp };

struct Gesture {
    MVGraphicSelection &tool;
    ToolView &v;

    // Press at a, drag through the points, release at the last one.
    void run(const QPointF &a, const QList<QPointF> &through, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        MVPageView *page = v.pageView();
        QMouseEvent press = mouse(page, QEvent::MouseButtonPress, a, modifiers);
        tool.mouseDownPageView(&press, page);
        for (const QPointF &p : through) {
            QMouseEvent move = mouse(page, QEvent::MouseMove, p, modifiers);
            tool.mouseDraggedPageView(&move, page);
        }
        QMouseEvent release = mouse(page, QEvent::MouseButtonRelease, through.isEmpty() ? a : through.last());
        tool.mouseUpPageView(&release, page);
    }
    void click(const QPointF &a, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { run(a, {}, modifiers); }
};

QList<qsizetype> selectedIndexes(ToolView &v)
{
    QList<qsizetype> out;
    const auto all = v.list()->annots();
    for (const auto &a : v.pageView()->selectedAnnots())
        out << all.indexOf(a);
    std::sort(out.begin(), out.end());
    return out;
}

QList<double> rectOf(const QJsonObject &d) { return annotfixture::numbers(d[QStringLiteral("/Rect")]); }

void expectRect(const QList<double> &got, const QList<double> &want, double tolerance = 0.05)
{
    ASSERT_EQ(got.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "coordinate " << i;
}

// A display rectangle of the model in storage numbers [x0 y0 x1 y1].
QList<double> storageRect(const ToolView &v, const QRectF &display)
{
    const QRectF d(display.topLeft() / v.zoom, display.bottomRight() / v.zoom);
    const QPointF a = displayToStorage(d.topLeft(), v.rotate), b = displayToStorage(d.bottomRight(), v.rotate);
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

} // namespace

TEST(SelectionToolTest, ShiftClickAndDragMovesBothInOneStep)
{
    const struct {
        const char *name;
        int rotate;
        double zoom;
    } cases[] = {{"upright x1", 0, 1}, {"upright x2", 0, 2}, {"turned x1", 90, 1}, {"turned x2", 90, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ToolView v(selectionPdf(c.rotate), c.zoom, c.rotate);
        ASSERT_TRUE(v.ok());
        MVStatusCenter::share()->setMainMode(MVMainModeComment);
        MVGraphicSelection tool;
        Gesture g{tool, v};
        const auto annots = v.list()->annots();
        ASSERT_EQ(annots.size(), 5);
        const QRectF before1 = annots[Square1]->rect(), before2 = annots[Square2]->rect();

        g.click(v.atStorage({75, 75}));
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square1}));
        // A click on the selected one writes nothing back.
        g.click(v.atStorage({75, 75}));
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square1}));
        EXPECT_FALSE(v.undo()->canUndo());
        const QPointF p = v.atStorage({175, 75});
        g.run(p, {p + QPointF(20, 8), p + QPointF(40, 20)}, Qt::ShiftModifier);
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square1, Square2}));
        EXPECT_FALSE(tool.isTracking());
        EXPECT_EQ(tool.hitPos(), -1);

        v.undo()->closeAutomaticGroup();
        EXPECT_EQ(v.undo()->undoCount(), 1);
        v.undo()->undo();
        EXPECT_EQ(annots[Square1]->rect(), before1);
        EXPECT_EQ(annots[Square2]->rect(), before2);
        v.undo()->redo();

        const QList<QJsonObject> dicts = annotfixture::annotDicts(v.save(QStringLiteral("moved.pdf")));
        ASSERT_EQ(dicts.size(), 5);
        // (40, 20) pixels: (40, 20) / zoom display points, turned with the page.
        const QPointF d = c.rotate == 90 ? QPointF(20, 40) / c.zoom : QPointF(40, -20) / c.zoom;
        expectRect(rectOf(dicts[Square1]), {50 + d.x(), 50 + d.y(), 100 + d.x(), 100 + d.y()});
        expectRect(rectOf(dicts[Square2]), {150 + d.x(), 50 + d.y(), 200 + d.x(), 100 + d.y()});
        expectRect(rectOf(dicts[Highlight]), {40, 248, 120, 262});
    }
}

TEST(SelectionToolTest, HandlesEdgesBandsModesAndRights)
{
    for (int rotate : {0, 90}) {
        SCOPED_TRACE(rotate);
        ToolView v(selectionPdf(rotate), 2, rotate);
        ASSERT_TRUE(v.ok());
        MVStatusCenter::share()->setMainMode(MVMainModeComment);
        MVGraphicSelection tool;
        Gesture g{tool, v};
        const auto annots = v.list()->annots();

        // A selected highlight stays put while the square beside it moves.
        g.click(v.atStorage({75, 75}));
        g.click(v.atStorage({80, 255}), Qt::ControlModifier);
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square1, Highlight}));
        const QRectF highlight = annots[Highlight]->rect();
        g.run(v.atStorage({80, 255}), {v.atStorage({90, 255})});
        EXPECT_EQ(annots[Highlight]->rect(), highlight);
        expectRect(storageRect(v, annots[Square1]->rect()), {60, 50, 110, 100});

        // A handle dragged across the opposite edge keeps stretching.
        g.click(v.atStorage({175, 75}));
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square2}));
        // A hover reaching the tool mid-press leaves the grabbed handle alone.
        {
            MVPageView *page = v.pageView();
            QMouseEvent press = mouse(page, QEvent::MouseButtonPress, v.atStorage({200, 75}));
            tool.mouseDownPageView(&press, page);
            const int handle = tool.hitPos();
            EXPECT_GT(handle, 0);
            QMouseEvent hover = mouse(page, QEvent::MouseMove, v.atStorage({20, 20}));
            tool.mouseMovePageView(&hover, page);
            EXPECT_EQ(tool.hitPos(), handle);
            for (const QPointF &p : {QPointF(170, 75), QPointF(120, 75), QPointF(110, 75)}) {
                QMouseEvent move = mouse(page, QEvent::MouseMove, v.atStorage(p));
                tool.mouseDraggedPageView(&move, page);
            }
            QMouseEvent release = mouse(page, QEvent::MouseButtonRelease, v.atStorage({110, 75}));
            tool.mouseUpPageView(&release, page);
        }
        expectRect(storageRect(v, annots[Square2]->rect()), {110, 50, 150, 100}, 0.6);

        // A drag past the page's edge stops at the last point inside.
        g.click(v.atStorage({85, 75}));
        const QPointF start = v.atStorage({85, 75});
        g.run(start, {start + QPointF(10, 0), QPointF(-30, start.y())});
        const QRectF moved = annots[Square1]->rect();
        expectRect(storageRect(v, moved), storageRect(v, QRectF(v.atStorage({60, 100}), v.atStorage({110, 50}))
                                                         .normalized()
                                                         .translated(10, 0)));

        // A rubber band selects what it covers; in link mode only links.
        g.click(v.atStorage({20, 130}));
        EXPECT_TRUE(selectedIndexes(v).isEmpty());
        MVPageView *page = v.pageView();
        QMouseEvent press = mouse(page, QEvent::MouseButtonPress, v.atStorage({20, 130}));
        tool.mouseDownPageView(&press, page);
        QMouseEvent move = mouse(page, QEvent::MouseMove, v.atStorage({210, 30}));
        tool.mouseDraggedPageView(&move, page);
        ASSERT_TRUE(tool.selectingView());
        EXPECT_EQ(tool.selectingView()->parentWidget(), page);
        QMouseEvent release = mouse(page, QEvent::MouseButtonRelease, v.atStorage({210, 30}));
        tool.mouseUpPageView(&release, page);
        EXPECT_FALSE(tool.selectingView());
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square1, Square2}));
        g.run(v.atStorage({20, 290}), {v.atStorage({395, 30})});
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square1, Square2, Highlight, Stamp}));
        MVStatusCenter::share()->setMainMode(MVMainModeLink);
        g.run(v.atStorage({20, 290}), {v.atStorage({395, 30})});
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Link}));
        MVStatusCenter::share()->setMainMode(MVMainModeComment);

        // A stamp's corner keeps the stamp's proportions (80 x 40) and the
        // opposite corner.
        g.click(v.atStorage({340, 60}));
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Stamp}));
        g.run(v.atStorage({380, 40}), {v.atStorage({360, 35}), v.atStorage({350, 30})});
        const QList<double> stamp = storageRect(v, annots[Stamp]->rect());
        EXPECT_NEAR(stamp[0], 300, 0.6);
        EXPECT_NEAR(stamp[3], 80, 0.6);
        EXPECT_NEAR((stamp[3] - stamp[1]) / (stamp[2] - stamp[0]), 0.5, 0.02);
        // The pointer's x on screen decides the size; the y follows.
        if (rotate == 90)
            EXPECT_NEAR(stamp[1], 30, 0.6);
        else
            EXPECT_NEAR(stamp[2], 350, 0.6);

        // Hovering a handle of the selection shows the resize cursor.
        g.click(v.atStorage({175 - 40, 75}));
        g.click(v.atStorage({130, 75}));
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square2}));
        QMouseEvent hover = mouse(page, QEvent::MouseMove, v.atStorage({150, 75}));
        tool.mouseMovePageView(&hover, page);
        EXPECT_EQ(MVCursors::currentCursorName(),
                  rotate == 90 ? MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL : MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL);
        QMouseEvent away = mouse(page, QEvent::MouseMove, v.atStorage({20, 20}));
        tool.mouseMovePageView(&away, page);
        EXPECT_EQ(MVCursors::currentCursorName(), MVPDF_CURSOR_SYSTEM_ARROW);

        // Without the right to change notes selecting works, moving does not.
        v.save(QStringLiteral("before-rights.pdf"));
        const WithoutNoteRights refused;
        // The status change clears the selection; selecting again works.
        g.click(v.atStorage({130, 75}));
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square2}));
        const QRectF kept = annots[Square2]->rect();
        g.run(v.atStorage({130, 75}), {v.atStorage({100, 60})});
        EXPECT_EQ(annots[Square2]->rect(), kept);
        g.click(v.atStorage({85, 75}));
        EXPECT_EQ(selectedIndexes(v), (QList<qsizetype>{Square1}));
        v.undo()->closeAutomaticGroup();
        EXPECT_FALSE(v.undo()->canUndo());
        EXPECT_FALSE(v.open.document->isDocumentEdited());
    }
}

} // namespace selection_tool_tests
