// The callout editor on real page views, upright and turned a quarter:
// creation that follows the pointer, clicks and double clicks on event time
// stamps, typing, gestures as undo steps, and what the saved file holds.

#include "EditorFixtures.h"

#include "Annotations/MVGraphicObject.h"

#include "Annotations/MVAnnotCalloutController.h"
#include "Annotations/MVAnnotCalloutView.h"
#include "Annotations/MVCalloutTextView.h"

#include <QGraphicsTextItem>
#include <QTest>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace callout_editor_tests {

using namespace editortest;

namespace {

constexpr double kTol = 0.01;

// A callout the tool would make, handed to the editor at a page-view point.
std::shared_ptr<GXPDFPageAnnot> createCallout(ToolView &v, const QPointF &at)
{
    return createForEditor(v, GXPDFPageAnnotKindCallout, v.open.controller->annotCalloutCtrl(), at);
}

// A view point of the callout view that is on the view but on nothing of the
// callout (handle code 9), in page-view coordinates.
std::optional<QPointF> pointOutsideTheBox(MVAnnotCalloutView *c)
{
    // The scan runs in view coordinates in steps of 1, row by row, keeping 1 away from the frame's
    // edges. The hit is shifted by the frame's origin, because the mouse helpers take page-view
    // points.
    const QRectF frame = c->frameRect();
    for (double y = 1; y < frame.height() - 1; y += 1)
        for (double x = 1; x < frame.width() - 1; x += 1)
            if (c->handleOfPoint(QPointF(x, y)) == 9 && c->rect().contains(QPointF(x, y).toPoint()))
                return QPointF(x, y) + frame.topLeft();
    // The callout may leave no free point, so the caller has to test the result.
    return std::nullopt;
}

} // namespace

// One callout goes through its whole life, and each stage needs the state the one before it left:
// creation, following the pointer, the press that ends creation, the double click that opens the
// text, typing, ending and saving. The time stamps must keep rising, since clicks are told apart
// by them.
TEST(CalloutEditorTest, CreatedCalloutFollowsThePointerIsTypedIntoAndSavedWhole)
{
    struct Case {
        const char *name;
        int rotate;
    } cases[] = {{"upright", 0}, {"turned", 90}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolView v(tooltest::textPagePdf(c.rotate), 1, c.rotate);
        ASSERT_TRUE(v.ok());
        MVAnnotCalloutController *ctrl = v.open.controller->annotCalloutCtrl();
        ASSERT_TRUE(ctrl);
        const QPointF P = v.at(QPointF(200, 150));
        const auto annot = createCallout(v, P);
        ASSERT_TRUE(annot);
        endEvent(v.open.document);
        MVAnnotCalloutView *callout = ctrl->annotCalloutView();
        ASSERT_TRUE(ctrl->hasOperation() && callout);
        EXPECT_TRUE(v.list()->hasAnnot(annot));
        // The annotation is in the list already but must not draw while the editor view shows it,
        // or the callout would appear twice. Ending the operation turns drawing on again.
        EXPECT_FALSE(annot->canDrawAppearance());
        EXPECT_TRUE(callout->isCreating());
        // The new box is 100 wide and centred on the click across, so it reaches from P.x - 50 to
        // P.x + 50. The leader's end, point 2 after start and knee, lies on the click itself.
        EXPECT_NEAR(callout->textRegion().width(), 100, kTol);
        EXPECT_NEAR(callout->textRegion().center().x(), P.x(), kTol);
        EXPECT_EQ(callout->arrowPoints().at(2), P);
        // A new callout takes its page's turn: its text stands upright on screen.
        EXPECT_EQ(annot->rotate(), c.rotate);
        EXPECT_EQ(callout->textView()->textItem()->rotation(), 0);

        // The box follows the pointer; the end stays at the click.
        const QPointF Q = P + QPointF(60, -70);
        // These moves carry no button: during creation the box follows a plain hover, not a drag.
        sendMouse(callout, v.pageView(), QEvent::MouseMove, P + QPointF(5, 5), 1000, Qt::NoButton);
        sendMouse(callout, v.pageView(), QEvent::MouseMove, Q, 1010, Qt::NoButton);
        EXPECT_NEAR(callout->textRegion().center().x(), Q.x(), 1);
        EXPECT_NEAR(callout->textRegion().center().y(), Q.y(), 1);
        EXPECT_EQ(callout->arrowPoints().at(2), P);

        // The first press ends the creation and counts as a click on the view.
        clickOn(callout, v.pageView(), Q, 2000);
        // Ending the creation leaves the callout selected, with its text still closed to typing.
        EXPECT_FALSE(callout->isCreating());
        EXPECT_FALSE(callout->isEditable());
        endEvent(v.open.document);

        // Past 0.4 s a second click is single, within it double.
        sendMouse(callout, v.pageView(), QEvent::MouseButtonPress, Q, 2600);
        // The event type says double click, but the stamps are 450 ms apart, over the 400 ms
        // limit. The text must stay closed, which shows that the view goes by the stamps and not
        // by Qt's event type.
        sendMouse(callout, v.pageView(), QEvent::MouseButtonDblClick, Q, 2600 + 450);
        sendMouse(callout, v.pageView(), QEvent::MouseButtonRelease, Q, 2600 + 470);
        EXPECT_FALSE(callout->isEditable());
        endEvent(v.open.document);
        // Stamp 4000 is 950 ms after the last press, so this pair starts afresh and does not join
        // the click before it.
        doubleClickOn(callout, v.pageView(), Q, 4000);
        ASSERT_TRUE(callout->isEditable());
        endEvent(v.open.document);
        // The keys go to the inner text view, which takes the typing, and not to the callout view
        // around it.
        QTest::keyClicks(callout->textView(), QStringLiteral("Look here"));
        EXPECT_EQ(callout->text(), QStringLiteral("Look here"));
        // Typed text lives in the view until endOperation writes it to the annotation, so the
        // contents are still empty here.
        EXPECT_TRUE(annot->contents().isEmpty());

        ctrl->endOperation();
        EXPECT_FALSE(ctrl->hasOperation());
        EXPECT_TRUE(annot->canDrawAppearance());
        EXPECT_EQ(annot->contents(), QStringLiteral("Look here"));
        endEvent(v.open.document);

        const QString saved = v.save(QStringLiteral("callout.pdf"));
        const QList<QJsonObject> texts = tooltest::ofSubtype(annotfixture::annotDicts(saved), "/FreeText");
        ASSERT_EQ(texts.size(), 1);
        const QJsonObject &d = texts[0];
        EXPECT_EQ(d[QStringLiteral("/IT")].toString(), QStringLiteral("/FreeTextCallout"));
        EXPECT_EQ(tooltest::readableString(d[QStringLiteral("/Contents")]), QStringLiteral("Look here"));
        // /CL lists the leader from its head, the reverse of arrowPoints(). It holds four numbers
        // without a knee and six with one, so four are enough for the head.
        const QList<double> cl = annotfixture::numbers(d[QStringLiteral("/CL")]);
        ASSERT_GE(cl.size(), 4);
        // Turning the stored head back to display space lets both cases expect the same (200,
        // 150).
        const QPointF head = storageToDisplay(QPointF(cl[0], cl[1]), c.rotate);
        EXPECT_NEAR(head.x(), 200, kTol);
        EXPECT_NEAR(head.y(), 150, kTol);
        EXPECT_EQ(annotfixture::numbers(d[QStringLiteral("/RD")]).size(), 4);
        const QRectF rect = storageRect(d[QStringLiteral("/Rect")]);
        const QPointF headStorage(cl[0], cl[1]);
        // Grown by kTol, because a head right on the edge of /Rect could fall just outside it
        // through rounding.
        EXPECT_TRUE(rect.adjusted(-kTol, -kTol, kTol, kTol).contains(headStorage));
        const QPointF boxCentre = tooltest::displayToStorage(Q, c.rotate);
        EXPECT_TRUE(rect.contains(boxCentre));
        const QJsonObject objects = objectsOf(saved);
        // The normal appearance must hold drawing data, since viewers may show that stream and not
        // rebuild the callout from its keys.
        EXPECT_GT(streamLength(objects, d[QStringLiteral("/AP")].toObject()[QStringLiteral("/N")]), 0);
    }
}

// Measures the undo count, the log and the stored rectangles around two drags, then undoes the
// second drag and after it the rest of the session.
TEST(CalloutEditorTest, EachGestureIsOneStepAndLogsDragOrStretch)
{
    ToolView v(tooltest::textPagePdf(0), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotCalloutController *ctrl = v.open.controller->annotCalloutCtrl();
    const QPointF P = v.at(QPointF(120, 200));
    const auto annot = createCallout(v, P);
    ASSERT_TRUE(annot);
    MVAnnotCalloutView *callout = ctrl->annotCalloutView();
    ASSERT_TRUE(callout);
    const QPointF box = callout->textRegion().center();
    // Ends the creation first; otherwise the box would still follow the pointer and the first drag
    // would not be an ordinary gesture.
    clickOn(callout, v.pageView(), box, 1000);
    endEvent(v.open.document);

    // A drag that starts in the box moves the box alone, which changes the callout's shape and is
    // logged as a stretch. A drag that starts elsewhere on the view moves box and leader together
    // and is logged as a drag.
    struct Gesture {
        const char *name;
        bool inBox;
        const char *logged;
    } gestures[] = {{"inside the box", true, "Stretch Annot"}, {"outside the box", false, "Drag Annot"}};
    // Starts long after the click at 1000 and grows by 2000 for each gesture, so no two presses
    // fall within the 400 ms of a double click.
    ulong stamp = 5000;
    // The annotation's rectangles before the latest gesture, which the single Undo after the loop
    // has to bring back.
    QRectF lastRegion, lastBox;
    for (const Gesture &g : gestures) {
        SCOPED_TRACE(g.name);
        // Searched again for each gesture, because the drag before it has moved the callout.
        const std::optional<QPointF> outside = pointOutsideTheBox(callout);
        // A missing outside point matters just for the gesture that starts there; this also guards
        // the dereference below.
        ASSERT_TRUE(g.inBox || outside);
        const QPointF from = g.inBox ? callout->textRegion().center() : *outside;
        const QRectF regionBefore = annot->rect();
        const QRectF boxBefore = annot->calloutTextRect();
        // The log keeps growing, so its size is noted and countOf looks at what was added after
        // it.
        const qsizetype before = logBytes().size();
        const qint64 undoBefore = v.undo()->undoCount();
        dragOn(callout, v.pageView(), from, from + QPointF(30, 20), stamp);
        stamp += 2000;
        endEvent(v.open.document);
        EXPECT_EQ(v.undo()->undoCount(), undoBefore + 1);
        const QByteArray log = logBytes();
        EXPECT_EQ(countOf(log, before, g.logged), 1);
        EXPECT_EQ(countOf(log, before, g.inBox ? "Drag Annot" : "Stretch Annot"), 0);
        // Written back at once, in page-view coordinates: the box moved, or the whole callout.
        EXPECT_NEAR(annot->calloutTextRect().x() - boxBefore.x(), 30, 0.5);
        // rect() covers box and leader together, so its left edge need not move by 30 when the box
        // moves alone; it is checked for the whole-callout drag.
        if (!g.inBox) {
            EXPECT_NEAR(annot->rect().x() - regionBefore.x(), 30, 0.5);
        }
        // The stored box and the one on screen must agree, or the next gesture would start from a
        // different place than the file records.
        EXPECT_NEAR(annot->calloutTextRect().center().x(), callout->textRegion().center().x(), kTol);
        lastRegion = regionBefore;
        lastBox = boxBefore;
    }
    // One Undo takes the last gesture back whole.
    v.undo()->undo();
    EXPECT_NEAR(annot->rect().x(), lastRegion.x(), kTol);
    EXPECT_NEAR(annot->calloutTextRect().x(), lastBox.x(), kTol);

    // The document's Undo ends the editor first, then steps back through
    // the write-backs; the last step takes the callout away.
    int steps = 0;
    // The limit of 20 stops the loop if undoing fails to use up the steps. The annotation must be
    // present before each step, so no step but the last may remove it.
    while (v.undo()->canUndo() && steps < 20) {
        EXPECT_TRUE(v.list()->hasAnnot(annot));
        v.open.controller->undo(nullptr);
        EXPECT_FALSE(ctrl->hasOperation());
        endEvent(v.open.document);
        ++steps;
    }
    EXPECT_GE(steps, 3);
    EXPECT_FALSE(v.list()->hasAnnot(annot));
}

// Runs the same session twice, the second time doubling the scale while the typed text is not yet
// written back. Equal numbers in both files show that the editor's view coordinates are converted
// by the right scale.
TEST(CalloutEditorTest, EndedAfterAZoomSavesWhatItSavesWithout)
{
    // Index 0 is the run at scale 1 and index 1 the zoomed one, each keyed by dictionary key.
    QMap<QString, QList<double>> saved[2];
    for (int zoomed = 0; zoomed < 2; ++zoomed) {
        SCOPED_TRACE(zoomed ? "zoomed to 200 %" : "at 100 %");
        ToolView v(tooltest::textPagePdf(0), 1, 0);
        ASSERT_TRUE(v.ok());
        MVAnnotCalloutController *ctrl = v.open.controller->annotCalloutCtrl();
        const QPointF P = v.at(QPointF(150, 180));
        const auto annot = createCallout(v, P);
        ASSERT_TRUE(annot);
        MVAnnotCalloutView *callout = ctrl->annotCalloutView();
        // The hover places the box, the click at 2000 ends the creation, and the double click at
        // 4000 comes late enough to count as a new pair and open the text.
        sendMouse(callout, v.pageView(), QEvent::MouseMove, P + QPointF(70, -60), 1000, Qt::NoButton);
        clickOn(callout, v.pageView(), P + QPointF(70, -60), 2000);
        doubleClickOn(callout, v.pageView(), P + QPointF(70, -60), 4000);
        QTest::keyClicks(callout->textView(), QStringLiteral("Zoom"));
        if (zoomed) {
            v.open.document->setScale(2);
            QCoreApplication::processEvents();
        }
        // The zoom may have ended the operation by itself. Both outcomes are accepted, as the
        // saved file is what counts.
        if (ctrl->hasOperation())
            ctrl->endOperation();
        const QList<QJsonObject> texts =
            tooltest::ofSubtype(annotfixture::annotDicts(v.save(QStringLiteral("zoom.pdf"))), "/FreeText");
        ASSERT_EQ(texts.size(), 1);
        for (const char *key : {"/CL", "/Rect", "/RD"})
            saved[zoomed][QLatin1String(key)] = annotfixture::numbers(texts[0][QLatin1String(key)]);
    }
    for (const char *key : {"/CL", "/Rect", "/RD"}) {
        SCOPED_TRACE(key);
        const QList<double> a = saved[0][QLatin1String(key)], b = saved[1][QLatin1String(key)];
        // The sizes must match before the loop indexes b by a's length.
        ASSERT_EQ(a.size(), b.size());
        // numbers() gives an empty list for a missing key, so without this a key absent from both
        // files would pass as equal.
        ASSERT_FALSE(a.isEmpty());
        for (qsizetype i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 0.01) << i;
    }
}

TEST(CalloutEditorTest, APressOffTheCreatingCalloutIsThePagesClick)
{
    ToolView v(tooltest::textPagePdf(0), 1, 0);
    ASSERT_TRUE(v.ok());
    // Takes the place of the annotation family's handler, so a press passed on to the page is
    // recorded here.
    auto recorder = std::make_shared<PressRecorder>();
    v.open.controller->setPageEventHandler(MVPageEventFamily::Annotation, recorder);
    MVAnnotCalloutController *ctrl = v.open.controller->annotCalloutCtrl();
    ASSERT_TRUE(createCallout(v, v.at(QPointF(200, 150))));
    MVAnnotCalloutView *callout = ctrl->annotCalloutView();
    ASSERT_TRUE(callout->isCreating());
    // The view holds the pointer while creating: a press far off comes to it
    // and goes on to the page under it, as an ordinary click there.
    const QPointF off = v.at(QPointF(30, 260));
    // Makes sure the point is off the widget; a press inside its bounds would not show that it is
    // passed on to the page.
    ASSERT_FALSE(callout->geometry().contains(off.toPoint()));
    sendMouse(callout, v.pageView(), QEvent::MouseButtonPress, off, 1000);
    EXPECT_FALSE(callout->isCreating());
    EXPECT_FALSE(callout->isEditable());
    // Exactly one press: not swallowed by the callout and not delivered twice. Its position must
    // equal off, so it has been mapped back from the callout's coordinates to the page view's.
    ASSERT_EQ(recorder->presses.size(), 1);
    EXPECT_EQ(recorder->presses[0], off);
    ctrl->endOperation();
}

TEST(CalloutEditorTest, KeysTheEditorDoesNotTakeReachThePageHandler)
{
    ToolView v(tooltest::textPagePdf(0), 1, 0);
    ASSERT_TRUE(v.ok());
    auto recorder = std::make_shared<KeyRecorder>();
    v.open.controller->setPageEventHandler(MVPageEventFamily::Annotation, recorder);
    MVAnnotCalloutController *ctrl = v.open.controller->annotCalloutCtrl();
    const QPointF P = v.at(QPointF(200, 150));
    ASSERT_TRUE(createCallout(v, P));
    MVAnnotCalloutView *callout = ctrl->annotCalloutView();
    // Ends the creation and leaves the callout selected, the first of the two states tested.
    clickOn(callout, v.pageView(), callout->textRegion().center(), 1000);
    // Selected: the view takes no keys.
    QTest::keyClick(callout, Qt::Key_Escape);
    EXPECT_EQ(recorder->keys, QList<int>{Qt::Key_Escape});
    // Editing: letters are the text's, Escape goes on.
    doubleClickOn(callout, v.pageView(), callout->textRegion().center(), 3000);
    ASSERT_TRUE(callout->isEditable());
    QTest::keyClick(callout->textView(), Qt::Key_A);
    QTest::keyClick(callout->textView(), Qt::Key_Escape);
    // The second Escape has arrived and Key_A has not: the text view kept the letter and passed on
    // the key it has no use for.
    EXPECT_EQ(recorder->keys, (QList<int>{Qt::Key_Escape, Qt::Key_Escape}));
    EXPECT_EQ(callout->text(), QStringLiteral("a"));
    ctrl->endOperation();
}

// Tries the square, then the callout without rights, then the callout with them. The refusals come
// first, while no operation runs, so hasOperation() shows directly whether a start was taken.
TEST(CalloutEditorTest, StartsRefuseOtherKindsAndDocumentsWithoutCommentRights)
{
    const QByteArray square = "/Subtype /Square /Rect [50 50 150 120] /C [1 0 0]";
    const QByteArray callout = "/Subtype /FreeText /IT /FreeTextCallout /Rect [200 100 320 180] /RD [0 0 20 30] "
                               "/CL [210 110 230 140 240 140] /Contents (Edit me) /DA (/Helv 12 Tf 0 g)";
    ToolView v(tooltest::textPagePdf(0, {square, callout}), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotCalloutController *ctrl = v.open.controller->annotCalloutCtrl();
    const auto annots = v.list()->annots();
    // Index 0 is the square and index 1 the callout, in the order given above; the size is checked
    // before either is used.
    ASSERT_EQ(annots.size(), 2);
    ctrl->startEditOperatePageView(annots[0], v.pageView());
    EXPECT_FALSE(ctrl->hasOperation());
    {
        // Lives in a block of its own so that the rights are back before the select start below,
        // which has to succeed.
        tooltest::WithoutNoteRights noRights;
        ctrl->startEditOperatePageView(annots[1], v.pageView());
        EXPECT_FALSE(ctrl->hasOperation());
    }
    // Selecting opens the editor on the existing callout and loads its /Contents, but leaves the
    // text closed to typing.
    ctrl->startSelectOperatePageView(annots[1], v.pageView());
    ASSERT_TRUE(ctrl->hasOperation());
    EXPECT_FALSE(ctrl->annotCalloutView()->isEditable());
    EXPECT_EQ(ctrl->annotCalloutView()->text(), QStringLiteral("Edit me"));
    // Another kind keeps the running operation.
    ctrl->startEditOperatePageView(annots[0], v.pageView());
    // The refusal must come before the running operation is ended, or a start on the wrong kind
    // would close the user's editor.
    EXPECT_TRUE(ctrl->hasOperation());
    ctrl->endOperation();
    // The second call finds nothing running and must do no harm, since callers may end an
    // operation that has already finished.
    ctrl->endOperation();
    EXPECT_FALSE(ctrl->hasOperation());
}

} // namespace callout_editor_tests
