// The typewriter editor on real page views: a new text wraps before the
// page's edge and grows about its centre, handles resize it, a double click
// writes the rectangle back before typing, and the document view's actions
// end it.

#include "EditorFixtures.h"

#include "Annotations/MVGraphicObject.h"

#include "Annotations/MVAnnotWriterController.h"
#include "Annotations/MVAnnotWriterView.h"
#include "Annotations/MVEditorTextView.h"
#include "Annotations/MVTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QTimer>

#include <atomic>
#include <thread>

#include <QGraphicsTextItem>
#include <QTest>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace writer_editor_tests {

using namespace editortest;

namespace {

// Starts a new typewriter annotation at a document point by handing the controller to
// createForEditor. The tests here check the result, then run endEvent before they fetch
// annotWriterView() or type into it.
std::shared_ptr<GXPDFPageAnnot> createWriter(ToolView &v, const QPointF &at)
{
    return createForEditor(v, GXPDFPageAnnotKindTypewriter, v.open.controller->annotWriterCtrl(), at);
}

// Used where a test needs an annotation that is already in the page. Its rectangle is 100 wide and
// 20 high, /IT makes it load as the typewriter kind, and /Contents is the text the editor must
// show when opened.
const QByteArray kTypewriter = "/Subtype /FreeText /IT /FreeTextTypeWriter /Rect [60 60 160 80] "
                               "/Contents (Typed before) /DA (/Helv 12 Tf 0 g)";

} // namespace

TEST(WriterEditorTest, NewTextWrapsBeforeThePageEdgeAndGrowsAboutItsCentre)
{
    ToolView v(tooltest::textPagePdf(0), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotWriterController *ctrl = v.open.controller->annotWriterCtrl();
    // 100 points from the right edge of the 400-point page.
    const QPointF P = v.at(QPointF(300, 120));
    const auto annot = createWriter(v, P);
    ASSERT_TRUE(annot);
    endEvent(v.open.document);
    MVAnnotWriterView *writer = ctrl->annotWriterView();
    ASSERT_TRUE(ctrl->hasOperation() && writer);
    EXPECT_TRUE(writer->isEditable());
    // The click at x 300 leaves 100 points to the page's edge at 400, and the input width is 90 of
    // them, so text wraps 10 points early.
    EXPECT_NEAR(writer->inputWidth(), 90, 0.01);
    // Taken before typing, because the box is later checked to have grown equally up and down
    // around this height.
    const double centre = writer->textRegion().center().y();
    QTest::keyClicks(writer->textView(), QStringLiteral("one two three four five six seven eight nine ten"));
    // Typed text stays in the text view while the editor is open; the annotation gets it only when
    // the operation ends.
    EXPECT_TRUE(annot->contents().isEmpty());
    const QRectF region = writer->textRegion();
    EXPECT_LE(region.right(), 400 + 0.01);
    // Taller than two lines shows that the ten words really wrapped. Without this, the check on
    // the right edge could pass for text that had not needed to wrap.
    EXPECT_GT(region.height(), 2 * writer->textView()->lineHeight());
    EXPECT_NEAR(region.center().y(), centre, 1);
    ctrl->endOperation();
    EXPECT_FALSE(ctrl->hasOperation());
    EXPECT_EQ(annot->contents(), QStringLiteral("one two three four five six seven eight nine ten"));

    // The rest works on the saved file, so it covers what was written out and not just the objects
    // in memory.
    const QString saved = v.save(QStringLiteral("writer.pdf"));
    const QList<QJsonObject> texts = tooltest::ofSubtype(annotfixture::annotDicts(saved), "/FreeText");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0][QStringLiteral("/IT")].toString(), QStringLiteral("/FreeTextTypeWriter"));
    const QRectF rect = storageRect(texts[0][QStringLiteral("/Rect")]);
    EXPECT_LE(rect.right(), 400 + 0.01);
    // With the check above, this keeps the stored rectangle between the click at 300 and the
    // page's edge at 400.
    EXPECT_GE(rect.left(), 300 - 0.01);
    // Collects the lines of the saved page that hold the first, a middle or the last word. A line
    // is added once even if it holds several of them, so unwrapped text would give one entry and
    // at least two prove that the wrapping reached the file.
    QStringList lines;
    for (const QString &line : textLines(saved))
        if (line.contains(QLatin1String("one")) || line.contains(QLatin1String("ten")) ||
            line.contains(QLatin1String("five")))
            lines.append(line);
    EXPECT_GE(lines.size(), 2) << textLines(saved).join(QLatin1Char('|')).toStdString();
}

TEST(WriterEditorTest, HandlesResizeAndADoubleClickWritesTheRectangleFirst)
{
    struct Case {
        const char *name;
        // Used twice, for the page's own rotation and for the view, and later as the rotation
        // expected of the text item.
        int rotate;
    } cases[] = {{"upright", 0}, {"turned", 90}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolView v(tooltest::textPagePdf(c.rotate, {kTypewriter}), 1, c.rotate);
        ASSERT_TRUE(v.ok());
        MVAnnotWriterController *ctrl = v.open.controller->annotWriterCtrl();
        const auto annot = v.list()->annots().value(0);
        ASSERT_TRUE(annot && annot->kind() == GXPDFPageAnnotKindTypewriter);
        // Selecting an existing annotation opens the editor without typing enabled; the double
        // click further down is what turns that on.
        ctrl->startSelectOperatePageView(annot, v.pageView());
        MVAnnotWriterView *writer = ctrl->annotWriterView();
        ASSERT_TRUE(writer);
        EXPECT_FALSE(writer->isEditable());
        EXPECT_EQ(writer->text(), QStringLiteral("Typed before"));
        EXPECT_EQ(writer->textView()->textItem()->rotation(), c.rotate);
        const QRectF frame = writer->frameRect();
        // Marks the end of the log so far, so that the count below covers this one drag and not
        // output from setup or the previous case.
        const qsizetype before = logBytes().size();
        if (c.rotate == 0) {
            // The left handle dragged past the right edge.
            const QPointF left(frame.left() + 4, frame.center().y());
            dragOn(writer, v.pageView(), left, left + QPointF(frame.width() + 40, 0), 1000);
            // The handle is pulled 40 beyond the frame's full width, yet the width stops at 20
            // instead of reaching zero or flipping over. The vertical centre must stay, even if
            // the narrower box wraps its text differently.
            EXPECT_NEAR(writer->frameRect().width(), 20, 0.01);
            EXPECT_NEAR(writer->frameRect().center().y(), frame.center().y(), 0.5);
        } else {
            // Turned text has its handles at the top and bottom.
            const QPointF bottom(frame.center().x(), frame.bottom() - 4);
            // An up point counts y from the lower edge, while frameRect() counts it from the top.
            // So y 4 here and frame.bottom() - 4 in the drag name the same handle.
            EXPECT_EQ(writer->zoneAtUpPoint(QPointF(frame.width() / 2, 4)), MVAnnotWriterView::BottomHandle);
            dragOn(writer, v.pageView(), bottom, bottom + QPointF(0, 30), 1000);
            // Pulling the bottom handle down by 30 adds 30 to the height, which is the direction
            // turned text runs in. The horizontal centre stays, as the vertical one does for
            // upright text.
            EXPECT_NEAR(writer->frameRect().height(), frame.height() + 30, 0.5);
            EXPECT_NEAR(writer->frameRect().center().x(), frame.center().x(), 0.5);
        }
        // One drag logs this four times, whichever way the text is turned.
        EXPECT_EQ(countOf(logBytes(), before, "Stretch Annot"), 4);
        // The annotation stores the text region, not the frame around it, so the two must not be
        // swapped when comparing.
        EXPECT_NEAR(annot->rect().x(), writer->textRegion().x(), 0.01);
        EXPECT_NEAR(annot->rect().width(), writer->textRegion().width(), 0.01);
        endEvent(v.open.document);

        // A body drag moves; the double click after it writes the rectangle before typing.
        const QRectF moved = writer->frameRect();
        // Starting at the centre keeps clear of the handles, so the drag shifts the whole box by
        // 10 and 12 instead of resizing it.
        dragOn(writer, v.pageView(), moved.center(), moved.center() + QPointF(10, 12), 3000);
        EXPECT_NEAR(writer->frameRect().x(), moved.x() + 10, 0.01);
        EXPECT_NEAR(writer->frameRect().y(), moved.y() + 12, 0.01);
        // Moved by the program, unreported: the double click reports it.
        writer->setTextRegion(writer->textRegion().translated(7, 9));
        // Guards the checks after the double click. The box was shifted by 7 in x without telling
        // the annotation, so the two must differ here; if they already agreed, the later match
        // would prove nothing.
        ASSERT_GT(std::abs(annot->rect().x() - writer->textRegion().x()), 5);
        doubleClickOn(writer, v.pageView(), writer->frameRect().center(), 6000);
        ASSERT_TRUE(writer->isEditable());
        EXPECT_NEAR(annot->rect().x(), writer->textRegion().x(), 0.01);
        EXPECT_NEAR(annot->rect().y(), writer->textRegion().y(), 0.01);
        ctrl->endOperation();
    }
}

namespace {

// The rectangles an annotation reports, taken back to zoom 1.
struct RectProbe : GXPDFPageAnnotDelegate {
    // Must be set before the probe is added as a delegate, since the callback uses it without a
    // check.
    GXPDFDocument *document = nullptr;
    QList<QRectF> rects;
    void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector) override
    {
        // Read at the moment of the report. At scale 2 a box written 200 wide comes back as 100,
        // while one still written in the old scale would come back half as wide as it should,
        // which the test then notices.
        const double s = document->scale();
        if (selector == QLatin1String("setRect:"))
            rects.append(QRectF(annot->rect().topLeft() / s, annot->rect().size() / s));
    }
};

} // namespace

TEST(WriterEditorTest, ThePageViewsResizeWritesTheBoxInTheNewScale)
{
    ToolView v(tooltest::textPagePdf(0, {kTypewriter}), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotWriterController *ctrl = v.open.controller->annotWriterCtrl();
    const auto annot = v.list()->annots().value(0);
    ASSERT_TRUE(annot);
    ctrl->startSelectOperatePageView(annot, v.pageView());
    MVAnnotWriterView *writer = ctrl->annotWriterView();
    ASSERT_TRUE(writer);
    // Moved by the program, unreported: a resize of the page view reports it.
    writer->setTextRegion(writer->textRegion().translated(7, 9));
    // The new size itself does not matter; any resize of the page view should make the editor pass
    // its box on to the annotation.
    v.pageView()->resize(v.pageView()->size() + QSize(10, 10));
    EXPECT_NEAR(annot->rect().x(), writer->textRegion().x(), 0.01);
    EXPECT_NEAR(annot->rect().y(), writer->textRegion().y(), 0.01);
    endEvent(v.open.document);

    // A zoom resizes the page view before it ends the editor: every
    // rectangle written is the box's, at the new scale.
    const QRectF before = annot->rect();
    RectProbe probe;
    probe.document = v.open.document.get();
    // The probe is declared after the tool view and so is destroyed before it, which is why it is
    // removed again below.
    annot->addDelegate(&probe);
    v.open.document->setScale(2);
    // Lets queued work run while the probe is still attached, so late rectangle writes are
    // recorded as well.
    QCoreApplication::processEvents();
    annot->removeDelegate(&probe);
    EXPECT_FALSE(ctrl->hasOperation());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(probe.rects.isEmpty());
    for (const QRectF &r : probe.rects) {
        EXPECT_NEAR(r.x(), before.x(), 0.5);
        // The centre is compared and not the top, since the box grows about its centre and its
        // height may come out slightly different at the new scale.
        EXPECT_NEAR(r.center().y(), before.center().y(), 1);
        EXPECT_NEAR(r.width(), before.width(), 1);
    }
}

TEST(WriterEditorTest, TheTextsContextMenuIsCutCopyAndPaste)
{
    ToolView v(tooltest::textPagePdf(0), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotWriterController *ctrl = v.open.controller->annotWriterCtrl();
    const auto annot = createWriter(v, v.at(QPointF(100, 100)));
    ASSERT_TRUE(annot);
    endEvent(v.open.document);
    MVTextView *text = ctrl->annotWriterView()->textView();
    QTest::keyClicks(text, QStringLiteral("Kept"));
    // Cut and Copy need a selection to be enabled.
    text->selectAll();
    QGuiApplication::clipboard()->clear();
    // A right click on the text, the menu's item of that title chosen.
    const auto choose = [text](const QString &title, QStringList *titles, QList<bool> *enabled) {
        // Queued before the event is sent, because the menu runs its own event loop inside
        // sendEvent and this has to fire within it. Queued afterwards, it would come too late to
        // close the menu.
        QTimer::singleShot(0, [=] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // With no menu open the lists stay empty, and the caller's comparison fails.
            if (!menu)
                return;
            // Titles and states are recorded in a first pass, before triggering an item can change
            // the text or the clipboard.
            for (QAction *item : menu->actions()) {
                titles->append(item->text());
                enabled->append(item->isEnabled());
            }
            for (QAction *item : menu->actions())
                if (item->text() == title)
                    item->trigger();
            // Triggering an action from code does not close its menu, so this is what lets
            // sendEvent return.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), text->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(text->viewport(), &event);
    };
    QStringList titles;
    QList<bool> enabled;
    choose(QStringLiteral("Cut"), &titles, &enabled);
    EXPECT_EQ(titles, (QStringList{"Cut", "Copy", "Paste"}));
    EXPECT_EQ(enabled, (QList<bool>{true, true, false})) << "nothing to paste yet";
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Kept"));
    titles.clear(), enabled.clear();
    choose(QStringLiteral("Paste"), &titles, &enabled);
    // The cut left no text to select, so Cut and Copy are off, while the clipboard now holds
    // something to paste.
    EXPECT_EQ(enabled, (QList<bool>{false, false, true}));
    EXPECT_EQ(text->text(), QStringLiteral("Kept"));
    EXPECT_TRUE(annot->contents().isEmpty()) << "the text goes back when the editor ends";
    ctrl->endOperation();
    EXPECT_EQ(annot->contents(), QStringLiteral("Kept"));
}

TEST(WriterEditorTest, DocumentViewActionsEndTheOperationWithTheTextCommitted)
{
    struct Case {
        const char *name;
        std::function<void(ToolView &)> act;
        // False means the contents are not checked at all for that case, not that they must be
        // empty.
        bool committed;
    } cases[] = {
        {"hiding annotations", [](ToolView &v) { v.open.controller->setShowOrHideAnnotation(false); }, true},
        {"saving", [](ToolView &v) { v.save(QStringLiteral("saved.pdf")); }, true},
        {"clearing the selection", [](ToolView &v) { v.open.controller->removeAllPageViewSelectedAnnotViews(); },
         true},
        {"undo", [](ToolView &v) { v.open.controller->undo(nullptr); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each action ends the operation, so every case starts from a new view and a newly created
        // annotation.
        ToolView v(tooltest::textPagePdf(0), 1, 0);
        ASSERT_TRUE(v.ok());
        MVAnnotWriterController *ctrl = v.open.controller->annotWriterCtrl();
        const auto annot = createWriter(v, v.at(QPointF(100, 100)));
        ASSERT_TRUE(annot);
        endEvent(v.open.document);
        QTest::keyClicks(ctrl->annotWriterView()->textView(), QStringLiteral("Kept"));
        c.act(v);
        EXPECT_FALSE(ctrl->hasOperation());
        EXPECT_FALSE(ctrl->annotWriterView());
        if (c.committed) {
            EXPECT_EQ(annot->contents(), QStringLiteral("Kept"));
        }
    }
}

TEST(WriterEditorTest, ASaveOnAWorkerThreadCommitsOnTheMainThreadFirst)
{
    ToolView v(tooltest::textPagePdf(0), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotWriterController *ctrl = v.open.controller->annotWriterCtrl();
    const auto annot = createWriter(v, v.at(QPointF(100, 100)));
    ASSERT_TRUE(annot);
    endEvent(v.open.document);
    QTest::keyClicks(ctrl->annotWriterView()->textView(), QStringLiteral("Threaded"));
    const QString out = v.open.dir.filePath(QStringLiteral("threaded.pdf"));
    // Atomic because the main thread polls it while the worker sets it. The plain bool below needs
    // no such care: it is read only after join().
    std::atomic<bool> done = false;
    bool saved = false;
    std::thread saver([&] {
        saved = v.open.document->saveToPathSecurityProgress(out, nullptr, nullptr);
        done = true;
    });
    // The commit has to run on this thread, so events are handled while the worker saves. Calling
    // join() straight away would block the very thread the save is waiting for.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    saver.join();
    // Checked after join() on purpose: a failed ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the program.
    ASSERT_TRUE(saved);
    EXPECT_FALSE(ctrl->hasOperation());
    const QList<QJsonObject> texts = tooltest::ofSubtype(annotfixture::annotDicts(out), "/FreeText");
    ASSERT_EQ(texts.size(), 1);
    // Read from the saved file, which shows that the commit came before the writing and not merely
    // before the call returned.
    EXPECT_EQ(tooltest::readableString(texts[0][QStringLiteral("/Contents")]), QStringLiteral("Threaded"));
}

TEST(WriterEditorTest, ChoosingOneInTheCommentListSelectsItInItsEditor)
{
    ToolView v(tooltest::textPagePdf(0, {kTypewriter}), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotWriterController *ctrl = v.open.controller->annotWriterCtrl();
    const auto annot = v.list()->annots().value(0);
    ASSERT_TRUE(annot);
    v.open.controller->commentSelectedChangeComments(nullptr, {annot});
    ASSERT_TRUE(ctrl->hasOperation());
    EXPECT_EQ(ctrl->pdfPageAnnot(), annot);
    EXPECT_FALSE(ctrl->annotWriterView()->isEditable());
    // The same one again keeps the operation; none chosen ends it.
    MVAnnotWriterView *writer = ctrl->annotWriterView();
    v.open.controller->commentSelectedChangeComments(nullptr, {annot});
    // The same pointer means that the open editor was kept and not closed and rebuilt.
    EXPECT_EQ(ctrl->annotWriterView(), writer);
    v.open.controller->commentSelectedChangeComments(nullptr, {});
    EXPECT_FALSE(ctrl->hasOperation());
}

TEST(WriterEditorTest, LineMeasureFollowsTheGlyphWalk)
{
    const QFont font = MVEditorTextView::fontNamedSize(QStringLiteral("Helvetica"), 12);
    const double ab = QFontMetricsF(font).horizontalAdvance(QStringLiteral("ab"));
    struct Case {
        const char *name;
        QString text;
        // The value -10 also serves as a flag: the loop turns a negative number into an input
        // width of 0, and -10 + 10 then expects a result of 0.
        double expected; // without the 10 added
    } cases[] = {
        {"no input width", QStringLiteral("ab"), -10},
        {"empty", QString(), 0},
        {"a single glyph never closes its line", QStringLiteral("W"), 0},
        {"two glyphs", QStringLiteral("ab"), ab},
        {"a break closes the line", QStringLiteral("ab\nx"), ab},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double width = c.expected < 0 ? 0 : 200;
        // Empty text and a lone W both give 10. In "ab\nx" the break closes the line "ab", and the
        // single x after it adds nothing, so the result is the same as for "ab" alone.
        EXPECT_NEAR(MVAnnotWriterView::maxWidthOfLinesOf(c.text, font, width), c.expected + 10, 0.5);
    }
    // Makes sure that the width of "ab" is clearly above zero; otherwise the cases that expect it
    // could not be told from the empty one.
    EXPECT_GT(ab, 5);
}

} // namespace writer_editor_tests
