// The text markup tool on a real page view: a press, drag steps and a
// release as the dispatcher feeds them, on an upright and a turned page at
// two zooms; the saved markup checked against pdftotext's word boxes.

#include "ToolFixtures.h"

#include "annotation/GXPDFPageAnnot.h"
#include "Annotations/MVAnnotTextMarkup.h"
#include "Annotations/MVGraphicObject.h"
#include "Shell/MVStatusCenter.h"
#include "utils/MVUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace text_markup_tests {

using namespace tooltest;

namespace {

// Any kind other than highlight and underline comes back as /StrikeOut, so pass only the three
// markup kinds the tests use.
const char *subtypeOf(quint32 kind)
{
    return kind == GXPDFPageAnnotKindHighlight ? "/Highlight" : kind == GXPDFPageAnnotKindUnderline ? "/Underline" : "/StrikeOut";
}

// Both points are page view points, already multiplied by the zoom through ToolView::at or
// atStorage, because run hands them to the mouse events unchanged.
struct Drag {
    QPointF from, to;
};

// Plays one whole gesture on the tool. The kind goes in with the press only; the drags and the
// release rely on what the tool kept from it.
void run(MVAnnotTextMarkup &tool, MVPageView *view, int kind, const Drag &d)
{
    QMouseEvent press = mouse(view, QEvent::MouseButtonPress, d.from);
    tool.mouseDownToolTypePageView(&press, kind, view);
    // Four equal steps, the last one exactly on the release point: from (0, 0) to (40, 20) the
    // moves are at (10, 5), (20, 10), (30, 15) and (40, 20).
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move = mouse(view, QEvent::MouseMove, d.from + (d.to - d.from) * step / 4.0);
        tool.mouseDraggedPageView(&move, view);
    }
    QMouseEvent release = mouse(view, QEvent::MouseButtonRelease, d.to);
    tool.mouseUpPageView(&release, view);
}

} // namespace

TEST(TextMarkupTest, DragAcrossTwoParagraphsMarksTheWordsBetween)
{
    const QColor panel(255, 200, 0);
    struct Case {
        const char *name;
        int rotate;
        double zoom;
        quint32 kind;
        bool backwards = false; // released before the press point in reading order
    } cases[] = {{"highlight upright x1", 0, 1, 13},   {"highlight upright x2", 0, 2, 13},
                 {"highlight turned x1", 90, 1, 13},   {"highlight turned x2", 90, 2, 13},
                 {"underline turned x2", 90, 2, 14},   {"underline upright x1", 0, 1, 14},
                 {"strike-out upright x2", 0, 2, 16},  {"strike-out turned x1", 90, 1, 16},
                 {"highlight upright x2 backwards", 0, 2, 13, true},
                 {"highlight turned x1 backwards", 90, 1, 13, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rotation is given twice, once for the page's /Rotate and once for the view's point
        // mapping; the two must agree or the points land elsewhere on the page.
        ToolView v(textPagePdf(c.rotate), c.zoom, c.rotate);
        ASSERT_TRUE(v.ok());
        const QList<Word> words = wordsOf(v.open.dir.filePath(QStringLiteral("doc.pdf")));
        // Four lines of four words. The checks below go by index, so the two names pin the order
        // pdftotext reports: bravo is 1, and lima, the last word of the third line, is 11.
        ASSERT_EQ(words.size(), 16);
        ASSERT_EQ(words[1].text, QStringLiteral("bravo"));
        ASSERT_EQ(words[11].text, QStringLiteral("lima"));
        // Before word 2 of the first paragraph to past word 4 of the second,
        // along the reading direction of the page as shown.
        const QPointF along = c.rotate == 90 ? QPointF(0, 1.5) : QPointF(1.5, 0);
        // Word boxes are in unzoomed display points; v.at applies the zoom only when the drag is
        // built.
        const QRectF bravo = words[1].box, lima = words[11].box;
        // On the turned page the text runs down the screen, so a word begins at its box's top and
        // ends at its bottom. The 1.5 points stay within the space before bravo, which is about
        // 3.3 wide in 12 point Helvetica, so alpha is not touched.
        QPointF start = (c.rotate == 90 ? QPointF(bravo.center().x(), bravo.top())
                                        : QPointF(bravo.left(), bravo.center().y())) - along;
        QPointF end = (c.rotate == 90 ? QPointF(lima.center().x(), lima.bottom())
                                      : QPointF(lima.right(), lima.center().y())) + along;
        // Swapped after the offsets are applied, so both points still lie outside the words and
        // the same words 1 to 11 are expected.
        if (c.backwards)
            std::swap(start, end);

        // The whole press is one step: one Undo takes the markup away.
        {
            MVAnnotBaseView *view = v.createAnnot(c.kind, panel);
            ASSERT_TRUE(view);
            const auto annot = view->pdfPageAnnot();
            MVAnnotTextMarkup tool;
            run(tool, v.pageView(), int(c.kind), {v.at(start), v.at(end)});
            ASSERT_TRUE(v.list()->hasAnnot(annot));
            // Called before the group is closed, so that anything it registers for undo would
            // count towards the same single step.
            v.list()->updateAnnotsAppearance({annot});
            v.undo()->closeAutomaticGroup();
            EXPECT_EQ(v.undo()->undoCount(), 1);
            v.undo()->undo();
            EXPECT_FALSE(v.list()->hasAnnot(annot));
            // Nothing may be left to undo: a separate step for creating the annotation would show
            // up here.
            EXPECT_FALSE(v.undo()->canUndo());
            EXPECT_TRUE(
                ofSubtype(annotfixture::annotDicts(v.save(QStringLiteral("undone.pdf"))), subtypeOf(c.kind)).isEmpty());
        }

        // The same gesture again, this time kept. As the first markup was undone, the saved file
        // must hold exactly one.
        MVAnnotBaseView *view = v.createAnnot(c.kind, panel);
        ASSERT_TRUE(view);
        const auto annot = view->pdfPageAnnot();
        MVAnnotTextMarkup tool;
        run(tool, v.pageView(), int(c.kind), {v.at(start), v.at(end)});
        EXPECT_FALSE(tool.isTracking());
        EXPECT_TRUE(view->graphicObject()->isComplete());
        ASSERT_TRUE(v.list()->hasAnnot(annot));
        v.list()->updateAnnotsAppearance({annot});

        const QString saved = v.save(QStringLiteral("marked.pdf"));
        const QList<QJsonObject> marks = ofSubtype(annotfixture::annotDicts(saved), subtypeOf(c.kind));
        ASSERT_EQ(marks.size(), 1);
        const QList<QRectF> quads = quadRects(marks[0], c.rotate);
        ASSERT_FALSE(quads.isEmpty());
        // Alpha and the four words of the last line are outside the range, so none of their
        // centres may lie in a quad.
        expectQuadsMarkWords(quads, words, 1, 11);
        QRectF around;
        for (const QRectF &q : quads)
            around = around.isNull() ? q : around.united(q);
        const QRectF rect = displayRect(marks[0][QStringLiteral("/Rect")], c.rotate);
        // Containment both ways means that each edge of /Rect is within half a point of the edge
        // around all the quads.
        EXPECT_TRUE(containsWithin(rect, around, 0.5) && containsWithin(around, rect, 0.5));
        // The panel colour (255, 200, 0) is saved as fractions of one, so green is expected near
        // 0.784.
        const QList<double> color = annotfixture::numbers(marks[0][QStringLiteral("/C")]);
        ASSERT_EQ(color.size(), 3);
        EXPECT_NEAR(color[0], 1, 0.01);
        EXPECT_NEAR(color[1], 200 / 255.0, 0.01);
        EXPECT_NEAR(color[2], 0, 0.01);
        EXPECT_EQ(readableString(marks[0][QStringLiteral("/T")]), MVUtils::homeUserName());
        // Making a markup must also leave the author name in the user defaults, not just in the
        // annotation's /T.
        EXPECT_EQ(cocoa::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("annotationsAuthor")),
                  MVUtils::homeUserName());

    }
}

TEST(TextMarkupTest, ClicksAndDragsOverNoTextAddNothing)
{
    ToolView v(textPagePdf(0), 2, 0);
    ASSERT_TRUE(v.ok());
    const struct {
        const char *name;
        Drag drag;
        // Tells the third row from the first: both release where they pressed, but the third has
        // been away in between.
        bool moves; // a drag step between the press and the release
    } rows[] = {{"click on a word", {v.atStorage({80, 254}), v.atStorage({80, 254})}, false},
                {"drag over the margin", {v.atStorage({300, 100}), v.atStorage({380, 20})}, true},
                {"drag back to the press point", {v.atStorage({80, 254}), v.atStorage({80, 254})}, true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        MVAnnotBaseView *view = v.createAnnot(13, Qt::yellow);
        ASSERT_TRUE(view);
        const auto annot = view->pdfPageAnnot();
        MVAnnotTextMarkup tool;
        QMouseEvent press = mouse(v.pageView(), QEvent::MouseButtonPress, r.drag.from);
        tool.mouseDownToolTypePageView(&press, 13, v.pageView());
        if (r.moves) {
            // The step is in page view pixels: at zoom 2, 30 pixels are 15 points, so a press at x
            // 80 moves to x 95, still inside bravo.
            QMouseEvent away = mouse(v.pageView(), QEvent::MouseMove, r.drag.from + QPointF(30, 3));
            tool.mouseDraggedPageView(&away, v.pageView());
        }
        QMouseEvent release = mouse(v.pageView(), QEvent::MouseButtonRelease, r.drag.to);
        // A false result goes with an annotation that never entered the page's list.
        EXPECT_FALSE(tool.mouseUpPageView(&release, v.pageView()));
        EXPECT_FALSE(tool.isTracking());
        EXPECT_FALSE(v.list()->hasAnnot(annot));
        // The view is still there after a gesture that added nothing, so it is taken off before
        // the next row makes its own.
        v.pageView()->removeAnnotSubview(view);
    }
    // Checked after the loop, so a trace left by any of the three rows fails here.
    EXPECT_FALSE(v.undo()->canUndo());
    EXPECT_FALSE(v.open.document->isDocumentEdited());
    EXPECT_TRUE(annotfixture::annotDicts(v.save(QStringLiteral("nothing.pdf"))).isEmpty());
}

TEST(TextMarkupTest, AReleaseThatNeverComesEndsAtTheLastPointAndRightsAreKept)
{
    ToolView v(textPagePdf(0), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotTextMarkup tool;
    MVAnnotBaseView *view = v.createAnnot(13, Qt::yellow);
    // Two points left of the first line, which starts at x 40; the drag then ends at the height of
    // the second line.
    QMouseEvent press = mouse(v.pageView(), QEvent::MouseButtonPress, v.atStorage({38, 254}));
    tool.mouseDownToolTypePageView(&press, 13, v.pageView());
    EXPECT_TRUE(tool.isTracking());
    QMouseEvent move = mouse(v.pageView(), QEvent::MouseMove, v.atStorage({200, 240}));
    EXPECT_TRUE(tool.mouseDraggedPageView(&move, v.pageView()));
    EXPECT_FALSE(view->graphicObject()->points()->isEmpty());
    // Stands in for the missing release: the markup must be kept with the text reached by the last
    // drag.
    tool.endGesture();
    EXPECT_FALSE(tool.isTracking());
    EXPECT_TRUE(v.list()->hasAnnot(view->pdfPageAnnot()));

    // Without the right to change notes no press starts.
    const WithoutNoteRights refusedRights;
    // This helper makes the annotation directly, so the refusal being tested is the tool's own.
    MVAnnotBaseView *refused = v.createAnnot(13, Qt::yellow);
    QMouseEvent again = mouse(v.pageView(), QEvent::MouseButtonPress, v.atStorage({38, 254}));
    tool.mouseDownToolTypePageView(&again, 13, v.pageView());
    EXPECT_FALSE(tool.isTracking());
    QMouseEvent release = mouse(v.pageView(), QEvent::MouseButtonRelease, v.atStorage({200, 240}));
    // A release with no accepted press before it must not add the annotation either.
    tool.mouseUpPageView(&release, v.pageView());
    EXPECT_FALSE(v.list()->hasAnnot(refused->pdfPageAnnot()));
}

} // namespace text_markup_tests
