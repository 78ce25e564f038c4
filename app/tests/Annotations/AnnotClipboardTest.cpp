// Copy, cut, paste, delete and the selections of annotations on the real
// page views of a document view, upright and on a page turned a quarter,
// read back from the saved file with qpdf.

#include "AnnotToolFixtures.h"
#include "ToolFixtures.h"

#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/MVPasteboardCache.h"
#include "DocumentView/MVTextSelector.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace annot_clipboard_tests {

using namespace annottooltest;
using tooltest::ToolView;

namespace {

// Each fixture carries distinct coordinates, so a saved annotation can be told from its copy by
// its numbers alone. None has an /AP entry: a test that compares appearances must first have one
// made.
const QByteArray kSquare = "/Subtype /Square /Rect [50 50 150 100] /C [0 0 1] /BS << /W 2 >>";
const QByteArray kHighlight = "/Subtype /Highlight /Rect [40 248 200 262] /QuadPoints [40 262 200 262 40 248 200 248] "
                              "/C [1 1 0]";
// The rectangle surrounds the stroke by 2 on each side: the points span 60 to 100 and 200 to 210,
// the /Rect 58 to 102 and 198 to 212.
const QByteArray kInk = "/Subtype /Ink /Rect [58 198 102 212] /InkList [[60 200 80 210 100 200]] /C [1 0 0]";
const QByteArray kRedact = "/Subtype /Redact /Rect [250 50 300 80] /QuadPoints [250 80 300 80 250 50 300 50]";
// The leader has three points and ends at x 260, the left edge of the text box: /Rect starts at
// 200 and /RD insets it by 60. A paste that moves the /Rect but not /CL would tear the leader off
// the box.
const QByteArray kCallout = "/Subtype /FreeText /IT /FreeTextCallout /Rect [200 120 360 220] "
                            "/CL [210 130 240 160 260 160] /RD [60 0 0 0] /DA (/Helv 12 Tf 0 g) /Contents (callout)";
const QByteArray kNote = "/Subtype /Text /Rect [320 250 340 270] /Contents (note)";

// Two 400 x 300 pages, the second turned a quarter.
QByteArray twoPagePdf(const QList<QByteArray> &first, const QList<QByteArray> &second)
{
    // Objects 1 and 2 are the catalog and the page tree. The empty entries keep numbers 3 and 4
    // for the pages, which can be written only once their annotations have numbers, so annotations
    // start at object 5.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                 "", ""};
    QByteArray refs[2];
    for (int page = 0; page < 2; ++page)
        for (const QByteArray &a : page == 0 ? first : second) {
            objects << "<< /Type /Annot " + a + " >>";
            // Object numbers count from 1, so the list's size right after the append is the number
            // of the annotation just added: the first one makes the size 5 and is referred to as
            // "5 0 R".
            refs[page] += QByteArray::number(objects.size()) + " 0 R ";
        }
    // Fills the two reserved entries. A page without annotations gets an empty /Annots array,
    // since its reference string stayed empty.
    for (int page = 0; page < 2; ++page)
        objects[2 + page] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Rotate " +
                            QByteArray(page ? "90" : "0") + " /Annots [" + refs[page] + "] >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

QList<double> numbers(const QJsonValue &value)
{
    QList<double> out;
    // Nested arrays are flattened by recursion, so an /InkList of several strokes becomes one run
    // of numbers. A missing key or a value that is no array gives an empty list, which the size
    // check in expectNear then reports.
    for (const QJsonValue &v : value.toArray())
        out << (v.isArray() ? numbers(v) : QList<double>{v.toDouble()});
    return out;
}

// Storage numbers (x y pairs) moved by (dx, dy).
QList<double> moved(QList<double> values, double dx, double dy)
{
    // Even indexes are x and odd ones y. That holds for a /Rect, /QuadPoints, /CL and a flattened
    // /InkList alike, because each is made of whole pairs.
    for (qsizetype i = 0; i < values.size(); ++i)
        values[i] += i % 2 ? dy : dx;
    return values;
}

void expectNear(const QList<double> &actual, const QList<double> &expected, const char *what)
{
    // A failed ASSERT leaves only this helper, not the test that called it; it keeps the loop from
    // reading past the shorter list.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 0.01) << what << " [" << i << "]";
}

// The annotations of the kinds, selected alone on the page view.
QList<std::shared_ptr<GXPDFPageAnnot>> select(MVPageView *pageView, std::initializer_list<quint32> kinds)
{
    // Clears the selection of this page view only, so selections made on another page stay. The
    // result follows the page's annotation order, not the order of the kinds passed in.
    pageView->removeAllSelectedAnnotViews();
    QList<std::shared_ptr<GXPDFPageAnnot>> out;
    for (const auto &annot : pageView->pdfPage()->pdfPageAnnots()->annots())
        if (std::find(kinds.begin(), kinds.end(), annot->kind()) != kinds.end()) {
            pageView->addSelectedAnnotView(pageView->annotView(annot));
            out << annot;
        }
    return out;
}

QList<QList<double>> rectsOf(const QJsonObject &objects, const QString &subtype)
{
    QList<QList<double>> out;
    for (const QJsonObject &a : annotsOfSubtype(objects, subtype))
        out << numbers(a.value("/Rect"));
    // Sorted number by number, so callers can compare by index without relying on the order of the
    // objects in the saved file.
    std::sort(out.begin(), out.end());
    return out;
}

// Looks at the format name alone. The copied annotations themselves are held in gPasteboardCache,
// so a true result says nothing about how many there are.
bool clipboardAnnounces() { return QGuiApplication::clipboard()->mimeData()->hasFormat("MVAnnotPBoard"); }

} // namespace

// One copy is pasted three times and the saved rectangles are compared with computed ones. Zoom 2
// makes display and storage distances differ, so a step taken in the wrong space shows up.
TEST(AnnotClipboardTest, PastesStepFiveDisplayUnitsAndMarkupsStayOnTheirText)
{
    // Display right and down in storage: y falls upright, both grow turned.
    const struct Case {
        const char *name;
        int rotate;
        // Signs of the whole diagonal step on the storage axes, not of its downward part alone.
        // Upright, right adds to x and down takes from y; on the turned page, down adds to x and
        // right adds to y.
        QPointF down;
    } cases[] = {{"upright", 0, {1, -1}}, {"turned a quarter", 90, {1, 1}}};
    const double zoom = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolView v(tooltest::textPagePdf(c.rotate, {kSquare, kHighlight}), zoom, c.rotate);
        ASSERT_TRUE(v.ok());
        setTool(1, 0, -1);
        MVDocumentViewController *controller = v.open.controller.get();
        const auto original = select(v.pageView(), {GXPDFPageAnnotKindSquare, GXPDFPageAnnotKindHighlight});
        ASSERT_EQ(original.size(), 2);
        EXPECT_TRUE(controller->isCutEnable());
        controller->copy(nullptr);
        EXPECT_TRUE(clipboardAnnounces());
        EXPECT_EQ(MVDocumentViewController::firstAvailablePasteboardType(), "MVAnnotPBoard");
        // No copy happens between the pastes, so the offset has to grow with each: 5, 10 and 15
        // display units from the original.
        for (int n = 1; n <= 3; ++n) {
            controller->paste(nullptr);
            endEvent(v.open.document);
            EXPECT_EQ(v.pageView()->selectedAnnotViews().size(), 2) << "the pasted pair is selected";
        }
        // Two originals and three pasted pairs make eight.
        ASSERT_EQ(v.list()->annots().size(), 8);

        const QJsonObject saved = savedObjects(v.open.document, v.open.dir.filePath("pasted.pdf"));
        const QList<double> square{50, 50, 150, 100};
        QList<QList<double>> expected;
        for (int n = 0; n <= 3; ++n) {
            // Display units divided by the zoom give storage units, so the third paste lies 5 * 3
            // / 2 = 7.5 away. The upright square then reads [57.5 42.5 157.5 92.5], the turned one
            // [57.5 57.5 157.5 107.5]; n = 0 is the original.
            const double d = 5.0 * n / zoom;
            QList<double> r = moved(square, c.down.x() * d, c.down.y() * d);
            expected << QList<double>{std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]),
                                      std::max(r[1], r[3])};
        }
        std::sort(expected.begin(), expected.end());
        const QList<QList<double>> squares = rectsOf(saved, "/Square");
        ASSERT_EQ(squares.size(), 4);
        for (int i = 0; i < 4; ++i)
            expectNear(squares[i], expected[i], "square");
        const QList<QJsonObject> highlights = annotsOfSubtype(saved, "/Highlight");
        // The original and its three copies all keep the same quadrilaterals, so no sorting is
        // needed before comparing them.
        ASSERT_EQ(highlights.size(), 4);
        for (const QJsonObject &h : highlights)
            expectNear(numbers(h.value("/QuadPoints")), {40, 262, 200, 262, 40, 248, 200, 248}, "highlight");

        // One step per paste (saving ended the earlier ones).
        controller->paste(nullptr);
        endEvent(v.open.document);
        // The fourth paste brings 8 to 10, and a single undo has to take both of its annotations
        // away again.
        EXPECT_EQ(v.list()->annots().size(), 10);
        v.undo()->undo();
        EXPECT_EQ(v.list()->annots().size(), 8);
        // A new copy starts the steps again.
        v.pageView()->removeAllSelectedAnnotViews();
        // original follows the page's order, in which the square comes first. It has to be the
        // square, as a pasted highlight would not move and the differences below would be 0.
        v.pageView()->addSelectedAnnotView(v.pageView()->annotView(original.first()));
        controller->copy(nullptr);
        controller->paste(nullptr);
        endEvent(v.open.document);
        const auto pasted = v.list()->annots().last();
        const QRectF from = original.first()->rect();
        // rect() is in display units: the first step reads 5 here although it is 2.5 in the file
        // at this zoom, and y grows downwards, so both differences are positive. Four pastes of
        // the earlier copy came before, so 5 also shows the count began anew.
        EXPECT_NEAR(pasted->rect().x() - from.x(), 5, 0.01);
        EXPECT_NEAR(pasted->rect().y() - from.y(), 5, 0.01);
        // setTool is given no view, so what it sets outlives this one; it is put back before the
        // next case or test.
        setTool(0, 0, -1);
    }
}

TEST(AnnotClipboardTest, InkRedactionAndCalloutMovePointwiseAndPastedSetsStaySelected)
{
    // At zoom 1 a display unit equals a storage unit, so the first paste moves points by exactly
    // (5, -5) on this upright page.
    ToolView v(tooltest::textPagePdf(0, {kInk, kRedact, kCallout, kNote}), 1, 0);
    ASSERT_TRUE(v.ok());
    setTool(1, 0, -1);
    MVDocumentViewController *controller = v.open.controller.get();
    ASSERT_EQ(select(v.pageView(), {GXPDFPageAnnotKindInk, GXPDFPageAnnotKindRedaction, GXPDFPageAnnotKindCallout,
                                    GXPDFPageAnnotKindNote})
                  .size(),
              4);
    controller->copy(nullptr);
    controller->paste(nullptr);
    endEvent(v.open.document);
    EXPECT_EQ(v.pageView()->selectedAnnotViews().size(), 4) << "a callout with a note: both selected";

    const QJsonObject saved = savedObjects(v.open.document, v.open.dir.filePath("moved.pdf"));
    // Whichever of the two is the copy, the other is the original.
    auto pair = [&](const char *subtype, const char *key) {
        QList<QList<double>> both;
        for (const QJsonObject &a : annotsOfSubtype(saved, subtype))
            both << numbers(a.value(key));
        // The lists sort by their first number, an x, and the copy lies 5 to the right, so the
        // original comes first: 60 before 65 for the ink, 210 before 215 for the leader.
        std::sort(both.begin(), both.end());
        return both;
    };
    const auto ink = pair("/Ink", "/InkList");
    ASSERT_EQ(ink.size(), 2);
    // Every point has to shift, not just the rectangle: [60 200 80 210 100 200] becomes [65 195 85
    // 205 105 195].
    expectNear(ink[1], moved(ink[0], 5, -5), "ink stroke");
    const auto redact = pair("/Redact", "/QuadPoints");
    ASSERT_EQ(redact.size(), 2);
    expectNear(redact[1], moved(redact[0], 5, -5), "redaction quadrilateral");
    const auto callout = pair("/FreeText", "/CL");
    ASSERT_EQ(callout.size(), 2);
    expectNear(callout[1], moved(callout[0], 5, -5), "callout leader");
}

TEST(AnnotClipboardTest, CopiesReachOtherPagesAndDocumentsAndOutliveTheirTab)
{
    auto other = std::make_unique<OpenView>(FromBytes{}, tooltest::textPagePdf(0));
    // Held by pointer so that this document can be destroyed in the middle of the test while the
    // other one lives on.
    auto source = std::make_unique<ToolView>(twoPagePdf({kSquare}, {}), 1, 0);
    ASSERT_TRUE(source->ok() && other->opened());
    setTool(1, 0, -1);
    MVDocumentViewController *controller = source->open.controller.get();
    const auto square = select(source->pageView(), {GXPDFPageAnnotKindSquare}).value(0);
    ASSERT_TRUE(square);
    // The fixture has no /AP, so an appearance is made before the reference save; the later
    // comparison of /N needs one to compare with.
    source->list()->updateAnnotsAppearance({square});
    const QJsonObject before = savedObjects(source->open.document, source->open.dir.filePath("before.pdf"));
    const QJsonObject originalBefore = annotsOfSubtype(before, "/Square").value(0);
    ASSERT_TRUE(originalBefore.value("/AP").toObject().contains("/N"));
    controller->copy(nullptr);

    // Page 2, turned a quarter: down the display is up the page's x.
    MVPageViewController *pages = controller->pageViewController();
    pages->jumpToPointedPageView(1);
    QCoreApplication::processEvents();
    // The paste goes to the focused page, so the test stops here if the jump has not moved the
    // focus; otherwise the copy would land on page 1.
    ASSERT_EQ(pages->indexOfFocusPageView(), 1);
    pages->pageViewAtIndex(1)->loadPageAnnots();
    controller->paste(nullptr);
    endEvent(source->open.document);
    const auto onSecond = pages->pageViewAtIndex(1)->pdfPage()->pdfPageAnnots()->annots();
    // The second page was built without annotations, so the one found here is the pasted square.
    ASSERT_EQ(onSecond.size(), 1);

    // Another document, restyled there.
    MVPageView *otherPage = other->controller->pageViewController()->pageViewAtIndex(0);
    otherPage->loadPageAnnots();
    other->controller->paste(nullptr);
    endEvent(other->document);
    auto copies = otherPage->pdfPage()->pdfPageAnnots()->annots();
    ASSERT_EQ(copies.size(), 1);
    // The copy is changed in colour, width and appearance, and the source is saved only
    // afterwards. If the copy still shared data with the original, the source's square would
    // differ from the one saved before.
    copies.first()->setBorderColor(Qt::red);
    copies.first()->setBorderWidth(6);
    otherPage->pdfPage()->pdfPageAnnots()->updateAnnotsAppearance(copies);

    const QJsonObject kept = savedObjects(source->open.document, source->open.dir.filePath("source.pdf"));
    const QList<QJsonObject> squares = annotsOfSubtype(kept, "/Square");
    ASSERT_EQ(squares.size(), 2) << "the original and the copy on page 2, no orphan";
    for (const QJsonObject &s : squares)
        if (s.value("/P").toString() != "4 0 R") {
            EXPECT_EQ(s.value("/C"), originalBefore.value("/C"));
            EXPECT_EQ(s.value("/BS"), originalBefore.value("/BS"));
            EXPECT_EQ(s.value("/AP").toObject().value("/N"), originalBefore.value("/AP").toObject().value("/N"));
        } else {
            // The first paste steps by 5 on another page too, and the quarter turn adds it to both
            // axes: 50 becomes 55, 150 becomes 155, 100 becomes 105.
            expectNear(numbers(s.value("/Rect")), {55, 55, 155, 105}, "square on the turned page");
        }
    const QJsonObject elsewhere = savedObjects(other->document, other->dir.filePath("other.pdf"));
    const QList<QJsonObject> restyled = annotsOfSubtype(elsewhere, "/Square");
    ASSERT_EQ(restyled.size(), 1);
    EXPECT_EQ(numbers(restyled.first().value("/C")), (QList<double>{1, 0, 0}));
    // The width is set in display units and stored divided by the document's scale, hence the
    // division of the 6 set above.
    EXPECT_NEAR(restyled.first().value("/BS").toObject().value("/W").toDouble(), 6 / other->document->scale(), 0.01);

    // The source tab goes; its copies stay pasteable.
    source.reset();
    // Objects released with deleteLater are really destroyed only when these events are delivered.
    // Sending them now makes sure the paste below runs after the source's objects are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the source's controller gone, the remaining one is registered before flag 0x20 is set,
    // the flag that the rights test below expects only where changes are allowed.
    MVStatusCenter::share()->registerStatusStatus(other->controller.get(), MVStatus::status());
    MVStatusCenter::share()->setStatusFlag(0x20);
    setTool(1, 0, -1);
    other->controller->paste(nullptr);
    endEvent(other->document);
    EXPECT_EQ(otherPage->pdfPage()->pdfPageAnnots()->annots().size(), 2);
    EXPECT_EQ(annotsOfSubtype(savedObjects(other->document, other->dir.filePath("later.pdf")), "/Square").size(), 2);
    setTool(0, 0, -1);
}

// Each page holds one annotation more or less than it loses: page 1 keeps its note, page 2 loses
// both of its annotations. One undo has to restore both pages.
TEST(AnnotClipboardTest, DeleteTakesTheSelectionsOfEveryPageInOneStep)
{
    ToolView v(twoPagePdf({kSquare, kNote}, {kSquare, kInk}), 0.5, 0);
    ASSERT_TRUE(v.ok());
    setTool(1, 0, -1);
    MVPageView *second = v.open.controller->pageViewController()->pageViewAtIndex(1);
    ASSERT_TRUE(second);
    // Loaded before selecting, because select walks the page's annotations and asks for their
    // views.
    second->loadPageAnnots();
    select(v.pageView(), {GXPDFPageAnnotKindSquare});
    // Selecting here leaves the square on the first page selected, as select clears only the page
    // view it is given.
    select(second, {GXPDFPageAnnotKindSquare, GXPDFPageAnnotKindInk});
    v.open.controller->delete_(nullptr);
    endEvent(v.open.document);
    EXPECT_TRUE(v.pageView()->selectedAnnotViews().isEmpty());
    EXPECT_TRUE(second->selectedAnnotViews().isEmpty());
    EXPECT_EQ(second->annotViews().size(), 0);
    v.undo()->undo();
    EXPECT_EQ(v.list()->annots().size(), 2);
    EXPECT_EQ(second->pdfPage()->pdfPageAnnots()->annots().size(), 2);
    // The redo must remove all three again, so only the note from page 1 remains in the saved
    // file.
    v.undo()->redo();
    const QJsonObject saved = savedObjects(v.open.document, v.open.dir.filePath("deleted.pdf"));
    EXPECT_TRUE(annotsOfSubtype(saved, "/Square").isEmpty());
    EXPECT_TRUE(annotsOfSubtype(saved, "/Ink").isEmpty());
    EXPECT_EQ(annotsOfSubtype(saved, "/Text").size(), 1);
    setTool(0, 0, -1);
}

// Without the right to change notes nothing changes; copying text needs the
// right to copy. Copying page text leaves the annotation cache as it was.
TEST(AnnotClipboardTest, RightsBarChangesAndTextCopyKeepsTheCache)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.pdf"), locked = dir.filePath("locked.pdf");
    QFile out(plain);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tooltest::textPagePdf(0, {kSquare, kNote}));
    out.close();
    // --modify=none withholds the right to change annotations and --extract=n the right to copy
    // text, the two rights the cases below tell apart.
    ASSERT_EQ(qwtest::runTool("qpdf", {"--encrypt", "", "owner", "256", "--modify=none", "--extract=n", "--", plain,
                                       locked}),
              0);
    const struct Case {
        const char *name;
        QString file;
        bool changes;
    } cases[] = {{"plain", plain, true}, {"locked", locked, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile in(c.file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ToolView v(in.readAll(), 1, 0);
        ASSERT_TRUE(v.ok());
        setTool(1, 0, -1);
        MVDocumentViewController *controller = v.open.controller.get();
        // The rights as the document window sets them.
        controller->updateDocumentToolBar();
        EXPECT_EQ((MVStatusCenter::share()->statusFlag() & 0x20) != 0, c.changes);
        select(v.pageView(), {GXPDFPageAnnotKindSquare});
        controller->copy(nullptr);
        ASSERT_TRUE(clipboardAnnounces()) << "copying annotations changes nothing";
        controller->paste(nullptr);
        endEvent(v.open.document);
        // The original square, the note and, where changes are allowed, the pasted square.
        EXPECT_EQ(v.list()->annots().size(), c.changes ? 3 : 2);
        select(v.pageView(), {GXPDFPageAnnotKindNote});
        controller->delete_(nullptr);
        endEvent(v.open.document);
        select(v.pageView(), {GXPDFPageAnnotKindSquare});
        // The selection covers every square, so on the plain file the cut takes the original and
        // the pasted one and leaves 0. On the locked file the single original and the note remain.
        controller->cut(nullptr);
        endEvent(v.open.document);
        const QJsonObject saved = savedObjects(v.open.document, v.open.dir.filePath("after.pdf"));
        EXPECT_EQ(annotsOfSubtype(saved, "/Square").size(), c.changes ? 0 : 1);
        EXPECT_EQ(annotsOfSubtype(saved, "/Text").size(), c.changes ? 0 : 1);

        // Page text goes as plain text where copying is allowed.
        v.pageView()->removeAllSelectedAnnotViews();
        // A known text is put on the clipboard first, so a refused copy can be recognised by its
        // still being there.
        QGuiApplication::clipboard()->setText("before");
        controller->textSelector()->selectAll(v.pageView());
        const QString text = controller->textSelector()->selectedString();
        ASSERT_FALSE(text.isEmpty());
        // Taken by value before the copy, so it still holds the earlier list if copying text were
        // to replace the cached one.
        const auto cached = gPasteboardCache.annots;
        controller->copy(nullptr);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.changes ? text : QString("before"));
        EXPECT_EQ(gPasteboardCache.annots, cached);
        controller->textSelector()->reset();
        setTool(0, 0, -1);
    }
}

} // namespace annot_clipboard_tests
