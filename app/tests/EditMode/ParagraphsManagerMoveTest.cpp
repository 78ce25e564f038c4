// Moving and stretching paragraphs and content objects, one drag one undo
// step, read back through the engine and from saved files.

#include "EditModeFixtures.h"

#include "common/GXPDFCommon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace editmode_move_tests {

using namespace editmode;

// Compares the four edges rather than position and size, so an error in width can't hide behind a
// correct left edge. A difference equal to the tolerance still passes.
bool near(const QRectF &a, const QRectF &b, double tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
        && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// Arguments are evaluated again for the message when the check fails, so pass expressions that can
// be repeated without changing the document. Being an EXPECT, it lets the test run on and report
// later mismatches too.
#define EXPECT_RECT_NEAR(a, b, t)                                                                                      \
    EXPECT_TRUE(near((a), (b), (t))) << "got " << (a).x() << "," << (a).y() << " " << (a).width() << "x"            \
                                     << (a).height() << " want " << (b).x() << "," << (b).y() << " " << (b).width()  \
                                     << "x" << (b).height()

// Shared lookups for the drag tests. They follow one pattern: select a paragraph or object,
// optionally pick a handle, bracket the drag calls with beginOperation() and endOperation(), then
// read the rectangles back and undo. Paragraphs are found by their first words at each call, so a
// check after an edit reads the current paragraph and not one held from before it.
class Moves : public EditDoc {
public:
    Paragraph hello() const { return paragraphStarting(QStringLiteral("Hello")); }
    Paragraph second() const { return paragraphStarting(QStringLiteral("Second")); }
    // The text's own bounds in display coordinates, which grow with the zoom. The selection frame
    // from rectForObject() is a different rectangle and is used only to aim the drags.
    QRectF textRect(const Paragraph &p) const { return p->contentBound()->rect(); }
    // Each image placement's matrix as qpdf reads the saved page's content.
    static QStringList imageMatrices(const QString &pdf)
    {
        // The qdf form with object streams disabled leaves the page content as plain text on
        // standard output, which is what lets a regular expression read it.
        QByteArray out;
        qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                                 pdf, QStringLiteral("-")},
                        &out);
        QStringList found;
        // Takes the six numbers of the last cm before each Do: the lookahead refuses to step over
        // another cm on the way. Outer matrices are therefore not multiplied in, and the results
        // stand in the order of the output. Any XObject drawn with Do after a cm matches, not just
        // images.
        const QRegularExpression cm(QStringLiteral("([-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+) cm(?:(?!cm)[\\s\\S])*?/\\w+ Do"));
        auto it = cm.globalMatch(QString::fromLatin1(out));
        while (it.hasNext())
            found << it.next().captured(1).simplified();
        return found;
    }
};

// Pins down the handle numbers the other tests rely on. They run counter-clockwise from the bottom
// left: 1 bottom left, 2 bottom, 3 bottom right, 4 right, 5 top right, 6 top, 7 top left, 8 left.
TEST_F(Moves, HandleFramesStopAtTheOppositeEdgeAndAtTheViewEdge)
{
    const QRectF r(100, 100, 50, 40);
    struct Row {
        qint64 handle;
        QPointF to;
        QRectF frame;
    };
    // An edge dragged past its opposite stops there with zero size: handle 4 taken to x 10 stops
    // at the left edge, x 100, giving width 0. An edge dragged off the view stops at its border:
    // handle 5 taken to (9000, -50) gives right 400 and top 0, so 300 by 140. Numbers 0 and 9 are
    // no handles and leave the frame alone.
    const QList<Row> rows = {
        {3, {200, 180}, QRectF(100, 100, 100, 80)}, {4, {10, 120}, QRectF(100, 100, 0, 40)},
        {8, {300, 120}, QRectF(150, 100, 0, 40)},   {6, {120, 500}, QRectF(100, 140, 50, 0)},
        {2, {120, 10}, QRectF(100, 100, 50, 0)},    {5, {9000, -50}, QRectF(100, 0, 300, 140)},
        {7, {-20, -20}, QRectF(0, 0, 150, 140)},    {1, {90, 9000}, QRectF(90, 100, 60, 300)},
        {0, {10, 10}, r},                           {9, {10, 10}, r},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.handle);
        const QRectF got = m().boundForDragRectSelectHandPosToPoint(r, row.handle, row.to)->rect();
        EXPECT_RECT_NEAR(got, row.frame, 1e-6);
    }
    // The view's edge of the turned page: 200 wide, 300 high on screen.
    EXPECT_RECT_NEAR(m(1).boundForDragRectSelectHandPosToPoint(r, 3, {900, 900})->rect(), QRectF(100, 100, 100, 200),
                     1e-6);
    EXPECT_EQ(m(1).rotateIndex(), 1);
    // One quarter turn shifts a handle by two places, so 3 becomes 5 and 6 becomes 8. On the
    // unturned page the number stays as it is.
    EXPECT_EQ(m(1).originSelectHandPos(3), 5);
    EXPECT_EQ(m(1).originSelectHandPos(6), 8);
    EXPECT_EQ(m().originSelectHandPos(8), 8);
}

// Mode 0 with no caret stretches the glyphs to the frame, unlike the caret mode test below, where
// the text wraps again. The document is opened afresh for each zoom so the undo count starts over.
TEST_F(Moves, TheBottomRightHandleByTheWidthScalesByTwoAboutTheTopLeft)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        open(source);
        doc->setScale(zoom);
        const Paragraph p = hello();
        const QRectF before = textRect(p);
        m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(p, 0, nullptr);
        const QRectF frame = m().rectForObject(p);
        m().setSelectHandPos(3);
        m().beginOperation();
        // The pointer goes right by one text width and stays level with the frame's bottom, so the
        // width should double while the height keeps its value.
        m().dragSingleObjectBorderToPoint(QPointF(frame.right() + before.width(), frame.bottom()));
        m().endOperation();
        endEvent();
        EXPECT_EQ(undo()->undoCount(), 1);
        page(0)->updateParagraph();
        const QRectF after = textRect(hello());
        // Tolerances are multiplied by the zoom because these rectangles are in display units; at
        // zoom 2 the same error on the page looks twice as large.
        EXPECT_NEAR(after.left(), before.left(), 0.5 * zoom);
        EXPECT_NEAR(after.top(), before.top(), 0.5 * zoom);
        EXPECT_NEAR(after.width(), 2 * before.width(), 1.0 * zoom);
        EXPECT_NEAR(after.height(), before.height(), 0.5 * zoom);
        undo()->undo();
        EXPECT_RECT_NEAR(textRect(hello()), before, 0.5);
        EXPECT_EQ(m().contentEditMode(), 0);
        doc->setScale(1);
    }
}

// With a caret in the paragraph the same kind of drag changes the wrapping width and leaves the
// font size alone. The caret is gone after the drag.
TEST_F(Moves, AStretchInCaretModeRewrapsAtTheSameSize)
{
    const Paragraph p = second();
    const double size = p->font().fontSize;
    const unsigned long lines = p->lineCount();
    m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(p, 1, at(p, 3));
    const QRectF frame = m().rectForObject(p);
    m().setSelectHandPos(4);
    m().beginOperation();
    // The right edge is pulled in to 45 percent of the frame, too narrow for the old lines, so the
    // line count has to rise.
    m().dragSingleObjectBorderToPoint(QPointF(frame.left() + frame.width() * 0.45, frame.center().y()));
    m().endOperation();
    endEvent();
    EXPECT_FALSE(m().textEditBeginCursorPosition());
    page(0)->updateParagraph();
    const Paragraph wrapped = second();
    ASSERT_TRUE(wrapped);
    EXPECT_GT(wrapped->lineCount(), lines);
    EXPECT_NEAR(wrapped->font().fontSize, size, 0.01);
    undo()->undo();
    EXPECT_EQ(second()->lineCount(), lines);
    undo()->redo();
    const QString text = layoutText(save(QStringLiteral("rewrapped.pdf")));
    // The newline straight after the word shows that the narrower wrapping reached the saved file,
    // not just the layout in memory.
    EXPECT_TRUE(text.contains(QStringLiteral("Second\n"))) << qPrintable(text);
}

// Mouse distances are in view pixels, while the result is checked in page space, where y points
// up. At zoom 2 a drag of 20 pixels is 10 units. Dragging down by 10 gives -10 in y, and on the
// turned page dragging right by 10 gives +10 in y.
TEST_F(Moves, MovesGoByTheZoomAndThePageTurn)
{
    struct Row {
        int page;
        double zoom;
        QPointF mouse;
        QPointF storage; // the displacement in page space
    };
    const QList<Row> rows = {
        {0, 1, {10, 0}, {10, 0}}, {0, 1, {0, 10}, {0, -10}}, {0, 2, {20, 0}, {10, 0}},
        {1, 1, {10, 0}, {0, 10}}, {1, 2, {20, 0}, {0, 10}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.page << " zoom " << row.zoom);
        open(source);
        doc->setScale(row.zoom);
        auto p = paragraphs(row.page).value(0);
        ASSERT_TRUE(p);
        // Converted to page space before the drag, so that both rectangles can be subtracted
        // whatever the zoom or the turn.
        const QRectF before = GXPDFCommon::transformRect_Display_To_Storage(textRect(p), page(row.page).get());
        m(row.page).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(p, 0, nullptr);
        m(row.page).beginOperation();
        m(row.page).moveSingleObjectFromPointToPoint(QPointF(50, 50), QPointF(50, 50) + row.mouse);
        m(row.page).endOperation();
        page(row.page)->updateParagraph();
        const QRectF after = GXPDFCommon::transformRect_Display_To_Storage(textRect(paragraphs(row.page).value(0)),
                                                                          page(row.page).get());
        EXPECT_NEAR(after.left() - before.left(), row.storage.x(), 0.3);
        EXPECT_NEAR(after.top() - before.top(), row.storage.y(), 0.3);
        doc->setScale(1);
    }
}

TEST_F(Moves, TwoParagraphsAndAnImageDraggedTogetherAreOneUndoStep)
{
    // A save clears the undo steps: the original is read from a copy.
    const QString original = save(QStringLiteral("drag-original.pdf"));
    // Reopened because the save above has cleared the undo steps, and the drag must be counted
    // from a fresh document.
    open(source);
    const QStringList matricesBefore = imageMatrices(original);
    ASSERT_FALSE(matricesBefore.isEmpty());
    const long image = imageIndex();
    const QRectF helloBefore = textRect(hello()), secondBefore = textRect(second());
    const QRectF imageBefore = object(image)->rect();
    const long count = list()->count();
    // The sum of the two drag steps below: (5, 2) and (15, 13) make (20, 15).
    const QPointF d(20, 15);
    auto drag = [&] {
        m().addObjectToMultiSelect(hello());
        m().addObjectToMultiSelect(second());
        m().addObjectToMultiSelect(object(image));
        // A drag over several steps.
        m().beginOperation();
        // Each call moves by the difference of its two points, so the second starts where the
        // first ended. Both lie inside one operation and must end up as a single undo step.
        m().moveSelectedObjectsFromPointToPoint({10, 10}, {15, 12});
        m().moveSelectedObjectsFromPointToPoint({15, 12}, {30, 25});
        m().endOperation();
        endEvent();
    };
    drag();
    EXPECT_EQ(undo()->undoCount(), 1);
    // Paragraph edits left every other object where it was.
    EXPECT_EQ(list()->count(), count);
    // Objects are addressed by index here. Rewriting the two paragraphs must not shift the image,
    // or object(image) would return something else.
    EXPECT_EQ(imageIndex(), image);
    page(0)->updateParagraph();
    EXPECT_RECT_NEAR(textRect(hello()), helloBefore.translated(d), 0.5);
    EXPECT_RECT_NEAR(textRect(second()), secondBefore.translated(d), 0.5);
    EXPECT_RECT_NEAR(object(image)->rect(), imageBefore.translated(d), 0.5);
    // The hover test follows the moved text.
    const QPointF movedLeftEdge(helloBefore.left() + d.x() + 2, helloBefore.center().y() + d.y());
    // The probe lies 2 units inside the moved text's left edge. The next one lies near the old top
    // left corner, which the text has left by 20 units, so it must find nothing.
    EXPECT_TRUE(std::dynamic_pointer_cast<GXPDFParagraph>(m().detectedObjectAtPoint(movedLeftEdge)));
    EXPECT_FALSE(m().detectedObjectAtPoint(QPointF(helloBefore.left() + 2, helloBefore.top() + 2)));

    // The first round undoes and redoes, the second only undoes. The loop therefore leaves the
    // document undone, which the save after it depends on.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        undo()->undo();
        EXPECT_EQ(m().contentEditMode(), 0);
        EXPECT_RECT_NEAR(textRect(hello()), helloBefore, 0.5);
        EXPECT_RECT_NEAR(textRect(second()), secondBefore, 0.5);
        EXPECT_RECT_NEAR(object(image)->rect(), imageBefore, 0.5);
        if (round == 1)
            break;
        undo()->redo();
        EXPECT_EQ(m().contentEditMode(), 0);
        EXPECT_RECT_NEAR(textRect(hello()), helloBefore.translated(d), 0.5);
        EXPECT_RECT_NEAR(object(image)->rect(), imageBefore.translated(d), 0.5);
    }
    const QString undone = save(QStringLiteral("drag-undone.pdf"));
    EXPECT_EQ(imageMatrices(undone), matricesBefore);
    EXPECT_EQ(pdftotext(undone), pdftotext(original));

    // Redone and saved: the file shows all three moved.
    open(source);
    drag();
    // Undo and redo come before the save so that the file is written from the redone state rather
    // than from the first drag.
    undo()->undo();
    undo()->redo();
    const QString moved = save(QStringLiteral("drag-moved.pdf"));
    const QStringList matricesMoved = imageMatrices(moved);
    // Equal sizes, with the earlier check that the list isn't empty, make first() and last() below
    // valid.
    ASSERT_EQ(matricesMoved.size(), matricesBefore.size());
    EXPECT_NE(matricesMoved.first(), matricesBefore.first());
    EXPECT_EQ(matricesMoved.last(), matricesBefore.last()) << "the other image stays";
    QByteArray bbox;
    qwtest::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), moved, QStringLiteral("-")}, &bbox);
    const QRegularExpression helloBox(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Hello<"));
    const auto match = helloBox.match(QString::fromUtf8(bbox));
    ASSERT_TRUE(match.hasMatch()) << bbox.constData();
    // A reading from outside the engine: pdftotext reports where the word begins in the saved
    // file. The tolerance is wider because its box need not match the engine's bounds exactly.
    EXPECT_NEAR(match.captured(1).toDouble(), helloBefore.left() + d.x(), 1.5);

    // A drag that changes nothing registers nothing.
    m().addObjectToMultiSelect(hello());
    m().beginOperation();
    m().moveSelectedObjectsFromPointToPoint({40, 40}, {40, 40});
    m().endOperation();
    endEvent();
    EXPECT_EQ(undo()->undoCount(), 0);
}

TEST_F(Moves, ImagesStretchedWithParagraphsKeepTheirPlaceInTheFrameAndTheirOwnUndo)
{
    const QList<long> images = imageIndexes();
    ASSERT_EQ(images.size(), 2);
    const QRectF a = object(images[0])->rect(), b = object(images[1])->rect();
    // The two rectangles must differ, or an undo that mixed up the two images would go unnoticed.
    ASSERT_NE(a, b);
    m().addObjectToMultiSelect(second());
    m().addObjectToMultiSelect(object(images[0]));
    m().addObjectToMultiSelect(object(images[1]));
    const QRectF frame = m().maxSelectedBounds();
    // The selection frame stands 4 units outside the content on each side. Scaling works on the
    // content, so the margin is taken off before the factors are worked out.
    const QRectF inner = frame.adjusted(4, 4, -4, -4);
    m().setSelectHandPos(3);
    m().beginOperation();
    m().dragSelectedObjectBorderToPoint(QPointF(frame.right() + 20, frame.bottom() + 20));
    m().endOperation();
    endEvent();
    EXPECT_EQ(undo()->undoCount(), 1);
    const double fx = (inner.width() + 20) / inner.width(), fy = (inner.height() + 20) / inner.height();
    // Expected place of an image: its offset from the inner top left corner and its size both grow
    // by the same factors. With an inner width of 200, fx is 220 / 200 = 1.1, so an image 50 from
    // the left and 40 wide lands at 55 and is 44 wide.
    auto scaled = [&](const QRectF &r) {
        return QRectF(inner.left() + (r.left() - inner.left()) * fx, inner.top() + (r.top() - inner.top()) * fy,
                      r.width() * fx, r.height() * fy);
    };
    EXPECT_RECT_NEAR(object(images[0])->rect(), scaled(a), 0.6);
    EXPECT_RECT_NEAR(object(images[1])->rect(), scaled(b), 0.6);
    undo()->undo();
    EXPECT_RECT_NEAR(object(images[0])->rect(), a, 0.3);
    EXPECT_RECT_NEAR(object(images[1])->rect(), b, 0.3);
    undo()->redo();
    EXPECT_RECT_NEAR(object(images[0])->rect(), scaled(a), 0.6);
    EXPECT_RECT_NEAR(object(images[1])->rect(), scaled(b), 0.6);
    undo()->undo();
    EXPECT_RECT_NEAR(object(images[1])->rect(), b, 0.3);
}

// Five steps of (3, 1) add up to (15, 5). One undo must take back the whole distance, not just the
// last step.
TEST_F(Moves, AnImageMovedInStepsComesBackWithOneUndo)
{
    const long image = imageIndex();
    const QRectF before = object(image)->rect();
    m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(image), 0, nullptr);
    m().beginOperation();
    for (int i = 0; i < 5; ++i)
        m().moveSingleObjectFromPointToPoint(QPointF(100 + i * 3, 100), QPointF(100 + (i + 1) * 3, 101));
    m().endOperation();
    endEvent();
    EXPECT_RECT_NEAR(object(image)->rect(), before.translated(15, 5), 0.3);
    undo()->undo();
    EXPECT_RECT_NEAR(object(image)->rect(), before, 0.3);
    undo()->redo();
    EXPECT_RECT_NEAR(object(image)->rect(), before.translated(15, 5), 0.3);
    // Stretching the single image fits it to the new frame.
    open(source);
    m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(image), 0, nullptr);
    const QRectF frame = m().rectForObject(object(image));
    m().setSelectHandPos(4);
    m().beginOperation();
    m().dragSingleObjectBorderToPoint(QPointF(frame.right() + 30, frame.center().y()));
    m().endOperation();
    endEvent();
    // Only the right edge moves; the height stays, so a side handle doesn't keep the image's
    // proportions. The rectangle read before reopening still serves, since the same source is
    // loaded again.
    EXPECT_RECT_NEAR(object(image)->rect(), before.adjusted(0, 0, 30, 0), 0.3);
    undo()->undo();
    EXPECT_RECT_NEAR(object(image)->rect(), before, 0.3);
}

} // namespace editmode_move_tests

namespace editmode_move_tests {

// A line of text written in two pieces with a path drawn between them.
TEST(MovesAroundText, AParagraphAroundAPathMovedWithItLeavesThePathAtItsIndex)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray content = "BT /F1 12 Tf 40 200 Td (Split ) Tj ET\n"
                               "q 1 0 0 rg 250 40 80 60 re f Q\n"
                               "BT /F1 12 Tf 74 200 Td (line here) Tj ET\n";
    // The references inside rely on list position: the first entry is object 1, the content stream
    // object 4 and the font object 5. Inserting an entry means renumbering them.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        stream("", content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    const QString path = dir.filePath(QStringLiteral("around.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qwtest::pdfFromObjects(objects, "%PDF-1.7\n"));
    file.close();
    GXPDFPageLayout::setInitKind(2);
    auto doc = GXPDFDocument::newDocument();
    ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);
    auto page = doc->pageManager()->pages().value(0);
    auto manager = std::make_shared<MVParagraphsManager>();
    manager->setPdfPage(page);
    auto list = [&] { return page->pdfContentObjectList(); };
    auto paragraphs = page->textLayout()->paragraphs().value_or(QList<Paragraph>());
    ASSERT_EQ(paragraphs.size(), 1);
    // Content order is text, path, text, so the path has index 1. The kind is checked before the
    // index is relied on.
    const long square = 1;
    ASSERT_EQ(list()->contentObjectAtIndex(square)->kind(), nsVellum::PDFContentPath);
    const QRectF before = list()->contentObjectAtIndex(square)->rect();
    const QRectF textBefore = paragraphs.first()->contentBound()->rect();
    const QPointF d(20, 10);

    manager->addObjectToMultiSelect(paragraphs.first());
    manager->addObjectToMultiSelect(list()->contentObjectAtIndex(square));
    manager->beginOperation();
    manager->moveSelectedObjectsFromPointToPoint({10, 10}, {15, 12});
    manager->moveSelectedObjectsFromPointToPoint({15, 12}, QPointF(10, 10) + d);
    manager->endOperation();
    doc->undoManager()->closeAutomaticGroup();
    // Looks the path up again by index at each call. If something else sits there it records a
    // failure and returns an empty rectangle, so the comparison fails too instead of reading a
    // wrong object.
    auto squareRect = [&] {
        auto object = list()->contentObjectAtIndex(square);
        EXPECT_TRUE(object && object->kind() == nsVellum::PDFContentPath) << "the square left its index";
        return object && object->kind() == nsVellum::PDFContentPath ? object->rect() : QRectF();
    };
    // The layout is refreshed before reading, since the text has just been changed by a drag, undo
    // or redo. No paragraph at all gives an empty rectangle.
    auto textRect = [&] {
        page->updateParagraph();
        auto now = page->textLayout()->paragraphs().value_or(QList<Paragraph>());
        return now.isEmpty() ? QRectF() : now.first()->contentBound()->rect();
    };
    EXPECT_RECT_NEAR(squareRect(), before.translated(d), 0.5);
    EXPECT_RECT_NEAR(textRect(), textBefore.translated(d), 0.5);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        doc->undoManager()->undo();
        EXPECT_RECT_NEAR(squareRect(), before, 0.5);
        EXPECT_RECT_NEAR(textRect(), textBefore, 0.5);
        doc->undoManager()->redo();
        EXPECT_RECT_NEAR(squareRect(), before.translated(d), 0.5);
        EXPECT_RECT_NEAR(textRect(), textBefore.translated(d), 0.5);
    }
    // The loop ends on a redo, so this brings both objects back to where they began before the
    // next edits.
    doc->undoManager()->undo();

    // An edit that writes more text objects than it replaced, undone, gives
    // the page back its order: the square's older record still finds it.
    manager->switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(list()->contentObjectAtIndex(square), 0,
                                                                        nullptr);
    manager->rotateImage(90);
    // Closing the group here and after the line break keeps the two edits as separate steps, which
    // the two undos below take back one at a time.
    doc->undoManager()->closeAutomaticGroup();
    const QRectF turned = squareRect();
    // Makes sure the turn changed the rectangle, 80 by 60 before it; otherwise the later checks
    // couldn't tell the turned state from the original.
    EXPECT_FALSE(near(turned, before, 0.5));
    page->updateParagraph();
    auto split = page->textLayout()->paragraphs().value_or(QList<Paragraph>()).value(0);
    ASSERT_TRUE(split);
    auto caret = split->beginCursorPosition();
    // Three characters on, the caret stands inside the first word, so the break splits a piece of
    // text that comes before the path in the content.
    caret->NextChars(3);
    manager->switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(split, 1, caret);
    ASSERT_TRUE(manager->addBreaklineAtPoint({}));
    doc->undoManager()->closeAutomaticGroup();
    doc->undoManager()->undo();
    // The first undo takes back only the line break: the path must be at its index again and still
    // turned. The second then applies the turn's older record, which works only if the order of
    // objects was restored.
    EXPECT_RECT_NEAR(squareRect(), turned, 0.5);
    doc->undoManager()->undo();
    EXPECT_RECT_NEAR(squareRect(), before, 0.5);
    EXPECT_RECT_NEAR(textRect(), textBefore, 0.5);
    // The manager was given a page of this document, so it is let go before the document closes.
    manager.reset();
    doc->close();
}

} // namespace editmode_move_tests
