// The redaction tools on the real document view: the mark tool's drags,
// whole-page marks, the notice, Search & Redact, and applying the marks
// (checked in the saved copy with pdftotext and qpdf).

#include "RedactionFixtures.h"
#include "PageTools/Pages/MVCustomPageRangeViewController.h"
#include "PageTools/Pages/MVPageSelectorController.h"

#include "redaction/GXPDFRedaction.h"
#include "Annotations/MVAnnotBaseView.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "PageTools/MVAnnotRedactController.h"
#include "PageTools/MVRedactMessageBox.h"
#include "PageTools/Redaction/MVRedactionItem.h"
#include "PageTools/Redaction/MVRedactionView.h"
#include "PageTools/Redaction/MVRedactionViewCell.h"
#include "PageTools/Redaction/MVRedactionViewController.h"
#include "Shell/MVDefaultDataManager.h"
#include "Shell/MVProgressWindowController.h"
#include "Shell/MVStatusCodes.h"
#include "common/GXPDFCommon.h"

#include <QPainter>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace redaction_tools_tests {

using namespace tooltest;
using namespace redacttest;
using annottooltest::annotsOfSubtype;
using annottooltest::endEvent;
using annottooltest::savedObjects;
using annottooltest::setTool;

namespace {

void markTool() { setTool(MVMainModeComment, MVHandleTypeCreate, MVHandleObjectRedaction); }

// Saves a copy under the given name in the test's folder and reads the marks from that file, not
// from memory. As a save clears the undo history, undo checks have to come before this call.
QList<QJsonObject> redactsOf(const ToolView &v, const char *name)
{
    return annotsOfSubtype(savedObjects(v.open.document, v.open.dir.filePath(QString::fromLatin1(name))),
                           QStringLiteral("/Redact"));
}

qsizetype marksOn(const std::shared_ptr<GXPDFPage> &page)
{
    qsizetype n = 0;
    for (const auto &a : page->pdfPageAnnots()->annots())
        n += a->kind() == GXPDFPageAnnotKindRedaction;
    return n;
}

// Report.pdf opened in a document view.
struct Report {
    // Owns the document, its view and the folder that saved copies go to; the accessors below
    // reach through it, so their results must not outlive the Report.
    docviewtest::OpenView open;
    Report() : open(docviewtest::FromBytes{}, reportPdf(), QSize(1200, 900), {}, QStringLiteral("Report.pdf"))
    {
        // Page view points are display points.
        if (open.opened())
            open.document->setScale(1);
        QCoreApplication::processEvents();
    }
    MVDocumentViewController *c() const { return open.controller.get(); }
    // Takes page numbers as the user sees them, from 1, while the page manager counts from 0:
    // page(3) reads index 2.
    std::shared_ptr<GXPDFPage> page(long n) const { return open.document->pageManager()->pageAtIndex(n - 1); }
    QString path() const { return open.document->filePath(); }
    MVRedactionViewController *panel() const { return c()->redactionViewController(); }
    void openPanel() const
    {
        // Set before the command, since a modal notice would hold up searchToRedact with nothing
        // armed to answer it.
        cocoa::UserDefaults::standardUserDefaults().setBoolForKey(
            true, QStringLiteral("MVUserDefaults_RedactAndSearchInformationShowAgain"));
        c()->searchToRedact();
        QCoreApplication::processEvents();
    }
    void search(const QString &text) const
    {
        // The same button starts a search and cancels a running one, so this must not be called
        // while a search is under way. A wait that runs out after 10 seconds is not reported here;
        // it shows in the caller's checks on the rows.
        panel()->searchTextField()->setText(text);
        panel()->clickSearchButton();
        (void)QTest::qWaitFor([this] { return !panel()->isSearching(); }, 10000);
        QCoreApplication::processEvents();
    }
    MVRedactionItem *docItem() const
    {
        // The document row is the root's first child. The pointer belongs to the tree, which goes
        // away when the search text or the pages change, so fetch it again after such a step
        // instead of keeping it. Null means there is no tree.
        auto root = panel()->rootItem();
        return root && !root->childItems().isEmpty() ? root->childItems().first().get() : nullptr;
    }
    MVRedactionItem *pageItem(qint64 n) const
    {
        // Page rows are found by number, not by position, because pages without hits have no row:
        // after a search for SECRET the first row is page 3.
        if (MVRedactionItem *d = docItem())
            for (const auto &p : d->childItems())
                if (p->pageNum() == n)
                    return p.get();
        return nullptr;
    }
    // Whole pages through the page selector, its custom ranges set to `pages`.
    void markPages(const QList<qint64> &pages) const
    {
        // The poll has to be running before markPagesToRedact is called at the end, because the
        // selector is answered while that command is still at work. The dialog is recognised by
        // the controller stored in its mvController property, so other open dialogs are passed
        // over.
        auto timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, pages] {
            for (QWidget *widget : QApplication::allWidgets()) {
                auto *dialog = qobject_cast<QDialog *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                auto *selector =
                    qobject_cast<MVPageSelectorController *>(dialog->property("mvController").value<QObject *>());
                if (!selector)
                    continue;
                // Stopped at the first match; otherwise the next tick would find the same dialog
                // and queue a second answer.
                timer->stop();
                timer->deleteLater();
                QPointer<MVPageSelectorController> held(selector);
                // The answer is put off to the next event loop turn, so that the dialog does not
                // close in the middle of the loop over the widgets. The guarded pointer covers a
                // selector that is gone by then.
                QTimer::singleShot(0, [held, pages] {
                    if (!held)
                        return;
                    // The custom row is chosen first, then its pages are filled in, and OK comes
                    // last because it takes the selector's state as it stands.
                    held->rowButton(MVPageSelectorController::RowCustomPages)->click();
                    held->customPageRangeViewController()->setCustomPageArray(pages);
                    held->clickOKButton();
                });
                return;
            }
        });
        timer->start();
        c()->markPagesToRedact();
        endEvent(open.document);
    }
};

} // namespace

TEST(RedactionTools, MarkToolDrags)
{
    struct Case {
        const char *name;
        QPointF from, to; // display points of the 400 x 300 text page
        int quads;
        bool text;
    };
    // Lines at display y 40-53, 54-67 (first paragraph) and 110-123.
    const Case cases[] = {
        {"three lines of text", {42, 46}, {100, 116}, 3, true},
        {"within 10 pt left of the text", {32, 47}, {150, 47}, 1, true},
        {"a region", {250, 200}, {330, 260}, 1, false},
        {"the region dragged back", {330, 260}, {250, 200}, 1, false},
    };
    QList<QList<QRectF>> regions;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so that the undo count and the number of marks start from
        // zero.
        ToolView v(textPagePdf(0), 1, 0);
        ASSERT_TRUE(v.ok());
        markTool();
        annottooltest::drag(v.pageView(), v.at(c.from).toPoint(), v.at(c.to).toPoint());
        endEvent(v.open.document);
        // One undo step takes the whole mark (a save clears the history: first).
        EXPECT_EQ(v.undo()->undoCount(), 1);
        v.undo()->undo();
        EXPECT_EQ(marksOn(v.pageView()->pdfPage()), 0);
        v.undo()->redo();
        EXPECT_EQ(marksOn(v.pageView()->pdfPage()), 1);
        // With the generated defaults the tool ends after one mark.
        EXPECT_EQ(MVStatusCenter::share()->handleObject(), MVHandleObjectNone);
        EXPECT_EQ(MVStatusCenter::share()->handleType(), MVHandleTypeSelect);
        const QList<QJsonObject> marks = redactsOf(v, "mark.pdf");
        ASSERT_EQ(marks.size(), 1);
        const QList<QRectF> quads = quadRects(marks[0], 0);
        ASSERT_EQ(quads.size(), c.quads);
        QRectF all;
        for (const QRectF &q : quads)
            all |= q;
        // The annotation's /Rect has to enclose the union of its quads, here with half a point
        // allowed for rounding.
        EXPECT_TRUE(containsWithin(displayRect(marks[0][QStringLiteral("/Rect")], 0), all, 0.5));
        if (c.text) {
            // Quads follow the text, not the pointer.
            EXPECT_NEAR(quads.first().left(), 40, 1.5);
            EXPECT_LT(quads.first().height(), 20);
        } else {
            // Both region cases must give left 250 and bottom 260, whichever corner the drag began
            // at. The quads are kept, and after the loop the two directions are compared with each
            // other exactly.
            EXPECT_NEAR(quads.first().left(), 250, 0.5);
            EXPECT_NEAR(quads.first().bottom(), 260, 0.5);
            regions << quads;
        }
        EXPECT_EQ(readableString(marks[0][QStringLiteral("/T")]),
                  cocoa::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("annotationsAuthor")));
    }
    ASSERT_EQ(regions.size(), 2);
    EXPECT_EQ(regions[0], regions[1]);
}

// A drag that leaves the page marks only the part on the page.
TEST(RedactionTools, RegionMarkStaysOnThePage)
{
    ToolView v(textPagePdf(0), 1, 0);
    ASSERT_TRUE(v.ok());
    markTool();
    // The drag ends 70 points right of the 400 x 300 page and 80 below it. What remains is the 50
    // x 50 corner from (350, 250) to (400, 300), which the checks below look for.
    annottooltest::drag(v.pageView(), v.at({350, 250}).toPoint(), v.at({470, 380}).toPoint());
    endEvent(v.open.document);
    const QList<QJsonObject> marks = redactsOf(v, "edge.pdf");
    ASSERT_EQ(marks.size(), 1);
    const QList<QRectF> quads = quadRects(marks[0], 0);
    ASSERT_EQ(quads.size(), 1);
    EXPECT_NEAR(quads.first().left(), 350, 0.5);
    EXPECT_NEAR(quads.first().right(), 400, 0.5);
    EXPECT_NEAR(quads.first().bottom(), 300, 0.5);
    EXPECT_TRUE(containsWithin(QRectF(0, 0, 400, 300), displayRect(marks[0][QStringLiteral("/Rect")], 0), 0.5));
}

TEST(RedactionTools, MarkOutlineIsNotCrossed)
{
    // Stored order: top edge, then bottom edge.
    MVGraphicObject g;
    // The box spans x 10 to 110 and y 10 to 30. Joining the stored points in their own order would
    // go along the top, diagonally down, along the bottom and diagonally back, with the diagonals
    // meeting at (60, 20). The second point, 2 below the top edge, rules out a crossing shape
    // whose wings lie left and right.
    g.setPoints(std::make_shared<QVariantList>(MVAnnotRedactController::getPointsFromRect(QRectF(10, 10, 100, 20))));
    const cocoa::BezierPath path = g.bezierPathForDrawingRedact();
    // An outline around the box holds its centre; a bow-tie crosses there.
    EXPECT_TRUE(path.toQPainterPath().contains(QPointF(60, 20)));
    EXPECT_TRUE(path.toQPainterPath().contains(QPointF(60, 12)));
}

TEST(RedactionTools, NoticeStoresItsBoxAtEachClick)
{
    ToolView v(textPagePdf(0), 1, 0);
    ASSERT_TRUE(v.ok());
    const QString key = QStringLiteral("MVUserDefaults_RedactMarkedInformationShowAgain");
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    QList<bool> stored;
    // Armed before markToRedact, which does not return until the box is closed. The defaults are
    // read after a click while the box is still open, which shows that the value is stored by the
    // click and not by OK. The third click leaves the box ticked, as the second markToRedact
    // further down needs.
    whenModal([&](QWidget *box) {
        auto *check = box->findChild<QCheckBox *>(QStringLiteral("showButton"));
        EXPECT_EQ(check->text(), QStringLiteral("Don't show this message again"));
        check->click();
        stored << defaults.boolForKey(key);
        check->click();
        stored << defaults.boolForKey(key);
        check->click();
        auto *ok = box->findChild<MVImageButton *>(QStringLiteral("okButton"));
        EXPECT_FALSE(ok->normalImage().isNull());
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    v.open.controller->markToRedact();
    EXPECT_EQ(stored, (QList<bool>{true, false}));
    EXPECT_TRUE(defaults.boolForKey(key));
    // Suppressed now: the command returns at once.
    v.open.controller->markToRedact();
    EXPECT_EQ(cocoa::Application::modalWindow(), nullptr);
}

TEST(RedactionTools, MarkPagesAndDefaults)
{
    Report r;
    ASSERT_TRUE(r.open.opened());
    // Read, changed in one entry and written back, so that the other default values stay as they
    // were. This has to happen before the pages are marked, because a new mark takes its opacity
    // from here.
    QVariantMap style = MVDefaultDataManager::defaultManager()->readAnntoDefaultData(GXPDFPageAnnotKindRedaction);
    style.insert(MVInspectorOpacity, 0.5);
    MVDefaultDataManager::defaultManager()->writeAnnotDefaultDataType(style, GXPDFPageAnnotKindRedaction);
    r.markPages({2, 3});
    ASSERT_EQ(marksOn(r.page(2)), 1);
    ASSERT_EQ(marksOn(r.page(3)), 1);
    EXPECT_EQ(marksOn(r.page(1)) + marksOn(r.page(4)), 0);
    // Page 2 is the one with /Rotate 90. Its mark must carry that rotation and cover the page as
    // shown, 300 wide and 400 high; a mark laid out for the unturned 400 x 300 box would leave a
    // strip at the bottom free.
    std::shared_ptr<GXPDFPageAnnot> turned;
    for (const auto &a : r.page(2)->pdfPageAnnots()->annots())
        if (a->kind() == GXPDFPageAnnotKindRedaction)
            turned = a;
    EXPECT_EQ(turned->rotate(), 90);
    EXPECT_TRUE(containsWithin(turned->rect(), QRectF(QPointF(0, 0), r.page(2)->showRect().size()), 0.5));
    EXPECT_NEAR(turned->normalOpacity(), 0.5, 1e-6);
    EXPECT_EQ(turned->overlayText(), QString());
    // Two marks, two undo steps, last page first (before a save clears them).
    auto *undo = r.open.document->undoManager();
    EXPECT_EQ(undo->undoCount(), 2);
    undo->undo();
    EXPECT_EQ(marksOn(r.page(3)), 0);
    EXPECT_EQ(marksOn(r.page(2)), 1);
    undo->undo();
    EXPECT_EQ(marksOn(r.page(2)), 0);
    // Two redos bring both marks back, as the saved copy below is expected to hold two.
    undo->redo();
    undo->redo();

    const QJsonObject objects = savedObjects(r.open.document, r.open.dir.filePath(QStringLiteral("pages.pdf")));
    const QList<QJsonObject> marks = annotsOfSubtype(objects, QStringLiteral("/Redact"));
    ASSERT_EQ(marks.size(), 2);
    // The opacity of 0.5 set in the defaults has to reach the file as /CA. The overlay text may be
    // missing or empty; both read as empty here.
    for (const QJsonObject &m : marks) {
        EXPECT_NEAR(m[QStringLiteral("/CA")].toDouble(), 0.5, 1e-3);
        EXPECT_EQ(m[QStringLiteral("/Q")].toInt(0), 0) << "left aligned (the default when absent)";
        EXPECT_TRUE(readableString(m[QStringLiteral("/OverlayText")]).isEmpty());
    }
}

// Follows one panel through a whole session: search, tick, mark, undo, paint, edit, an empty
// result and a cancelled search. The steps build on each other, so the counts in later checks
// depend on the marks made and undone before them.
TEST(RedactionTools, SearchAndRedact)
{
    Report r;
    ASSERT_TRUE(r.open.opened());
    r.openPanel();
    ASSERT_TRUE(r.panel()->isViewLoaded());
    // The search field is still empty at this point, so there is nothing to start a search with.
    EXPECT_FALSE(r.panel()->searchButton()->isEnabled());
    r.search(QStringLiteral("SECRET"));
    ASSERT_TRUE(r.docItem());
    // The image-only page is passed over, the search goes to its end.
    EXPECT_EQ(r.docItem()->title(), QStringLiteral("Report.pdf (Result:3)"));
    ASSERT_TRUE(r.pageItem(3));
    EXPECT_EQ(r.pageItem(3)->title(), QStringLiteral("Page 3 (Result:2)"));
    ASSERT_TRUE(r.pageItem(4));
    ASSERT_EQ(r.pageItem(4)->childItems().size(), 1);
    EXPECT_EQ(r.pageItem(4)->childItems().first()->textRects().size(), 2) << "wrapped over two lines";
    EXPECT_EQ(r.panel()->searchButtonTitle(), QStringLiteral("Search & Redact"));
    EXPECT_TRUE(r.panel()->markButton()->isEnabled());
    // One row widget per item; rows 27 and 25 high.
    QAbstractItemModel *model = r.panel()->redactionView()->model();
    // The model is a tree of document, page and hit, so an index is reached through its parent:
    // the first page row lies under docRow, and its first hit under pageRow.
    const QModelIndex docRow = model->index(0, 0);
    const QModelIndex pageRow = model->index(0, 0, docRow);
    EXPECT_TRUE(qobject_cast<MVRedactionViewCell *>(r.panel()->redactionView()->indexWidget(pageRow)));
    EXPECT_EQ(r.panel()->redactionView()->visualRect(pageRow).height(), 27);
    EXPECT_EQ(r.panel()->redactionView()->visualRect(model->index(0, 0, pageRow)).height(), 25);

    // Ticking a page ticks its hits; a parent is never ticked by a child.
    r.pageItem(3)->view()->selectButton()->click();
    for (const auto &hit : r.pageItem(3)->childItems())
        EXPECT_TRUE(hit->isChecked());
    r.pageItem(4)->childItems().first()->view()->selectButton()->click();
    EXPECT_FALSE(r.pageItem(4)->isChecked());
    // Three hits are ticked: two through the row of page 3 and one directly on page 4. The wrapped
    // hit becomes a single mark with two entries in annotPoints, one for each line, and not two
    // marks.
    r.panel()->doMarkCheckedResultsForRedaction();
    endEvent(r.open.document);
    EXPECT_EQ(marksOn(r.page(3)), 2);
    ASSERT_EQ(marksOn(r.page(4)), 1);
    EXPECT_EQ(r.page(4)->pdfPageAnnots()->annots().last()->annotPoints().size(), 2);
    // Marking again marks nothing twice.
    r.panel()->doMarkCheckedResultsForRedaction();
    endEvent(r.open.document);
    EXPECT_EQ(marksOn(r.page(3)) + marksOn(r.page(4)), 3);
    // Undo takes one page's marks, the last page first.
    r.open.document->undoManager()->undo();
    EXPECT_EQ(marksOn(r.page(4)), 0);
    EXPECT_EQ(marksOn(r.page(3)), 2);

    // The selected hit is painted on its page.
    r.panel()->selectItem(r.pageItem(3)->childItems().first().get());
    // The image has the page's size in points and the document's scale is 1, so a display position
    // on the page is also a pixel position in the image.
    QImage shot(400, 300, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    {
        QPainter painter(&shot);
        r.panel()->drawRectPageAt(painter, 3);
    }
    // Hit rectangles are kept in storage coordinates and have to be converted before they can be
    // used to pick a pixel. On the white ground an unpainted pixel would have red 255; red under
    // 140 with blue above 240 shows the blue highlight.
    const QRectF hit = GXPDFCommon::transformRect_Storage_To_Display(
        r.pageItem(3)->childItems().first()->textRects().first(), r.page(3).get());
    const QColor painted = shot.pixelColor(hit.center().toPoint());
    EXPECT_LT(painted.red(), 140);
    EXPECT_GT(painted.blue(), 240);

    // Editing the text drops the tree at once.
    r.panel()->searchTextField()->setText(QStringLiteral("SECRE"));
    EXPECT_FALSE(r.panel()->rootItem());
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(r.panel()->markButton()->isEnabled());

    // A word found nowhere: the document row with 0, nothing to mark.
    r.search(QStringLiteral("NOWHERE"));
    ASSERT_TRUE(r.docItem());
    EXPECT_EQ(r.docItem()->title(), QStringLiteral("Report.pdf (Result:0)"));
    EXPECT_TRUE(r.docItem()->childItems().isEmpty());
    EXPECT_FALSE(r.panel()->markButton()->isEnabled());

    // Cancel, then at once a new search: only the new results show.
    r.panel()->searchTextField()->setText(QStringLiteral("SECRET"));
    // The first click starts the search for SECRET and the second cancels it. The word "plan"
    // occurs once in the document while SECRET has three hits, so results from the cancelled run
    // would show in the count.
    r.panel()->clickSearchButton();
    EXPECT_TRUE(r.panel()->isSearching());
    r.panel()->clickSearchButton();
    EXPECT_FALSE(r.panel()->isSearching());
    r.search(QStringLiteral("plan"));
    ASSERT_TRUE(r.docItem());
    EXPECT_EQ(r.docItem()->title(), QStringLiteral("Report.pdf (Result:1)"));
    // Lets the event loop run a little longer, so that a late delivery from the cancelled search
    // would have the chance to change the title before it is checked again.
    QTest::qWait(50);
    EXPECT_EQ(r.docItem()->title(), QStringLiteral("Report.pdf (Result:1)"));
}

// On the turned page the mark lies where the hit is painted, on the page.
TEST(RedactionTools, SearchMarkOnATurnedPage)
{
    Report r;
    ASSERT_TRUE(r.open.opened());
    r.openPanel();
    r.search(QStringLiteral("notes"));
    ASSERT_TRUE(r.pageItem(2));
    ASSERT_EQ(r.pageItem(2)->childItems().size(), 1);
    MVRedactionItem *hit = r.pageItem(2)->childItems().first().get();
    // The one hit lies on a single line, so its one rectangle can be compared directly with the
    // mark.
    ASSERT_EQ(hit->textRects().size(), 1);
    hit->view()->selectButton()->click();
    r.panel()->doMarkCheckedResultsForRedaction();
    endEvent(r.open.document);
    ASSERT_EQ(marksOn(r.page(2)), 1);
    const auto mark = r.page(2)->pdfPageAnnots()->annots().last();
    const QRectF painted = GXPDFCommon::transformRect_Storage_To_Display(hit->textRects().first(), r.page(2).get());
    const QRectF page(QPointF(0, 0), r.page(2)->showRect().size());
    EXPECT_TRUE(containsWithin(page, mark->rect(), 0.5)) << "off the page";
    // Each rectangle must contain the other within half a point, which makes them equal up to
    // rounding. Checking one direction alone would let a mark pass that is far too large or too
    // small.
    EXPECT_TRUE(containsWithin(mark->rect(), painted, 0.5) && containsWithin(painted, mark->rect(), 0.5));
    EXPECT_EQ(mark->rotate(), 90);
}

// Results name pages and rectangles: a page operation drops them at once
// and the panel searches again, so that nothing is marked from stale rows.
TEST(RedactionTools, PageChangesSearchAgain)
{
    Report r;
    ASSERT_TRUE(r.open.opened());
    r.openPanel();
    r.search(QStringLiteral("SECRET"));
    ASSERT_TRUE(r.pageItem(3));
    // Waits for two things together: no search running and a document row present. Right after a
    // page operation the old tree is gone and the new search may not have started yet, so "not
    // searching" by itself could be true too early.
    auto settled = [&] {
        return QTest::qWaitFor([&] { return !r.panel()->isSearching() && r.docItem(); }, 10000);
    };
    const auto manager = r.open.document->pageManager();
    // Page 1 has no hit, so the total stays 3 while the page numbers move down by one. The image
    // page is now page 4 and has no row.
    ASSERT_TRUE(manager->removePage(r.page(1)));
    EXPECT_FALSE(r.panel()->rootItem()) << "the old rows go at once";
    EXPECT_FALSE(r.panel()->markButton()->isEnabled());
    ASSERT_TRUE(settled());
    EXPECT_EQ(r.docItem()->title(), QStringLiteral("Report.pdf (Result:3)"));
    ASSERT_TRUE(r.pageItem(2));
    EXPECT_EQ(r.pageItem(2)->childItems().size(), 2) << "page 3 became page 2";
    EXPECT_FALSE(r.pageItem(4));
    EXPECT_TRUE(r.panel()->markButton()->isEnabled());

    // Turned while a search runs: that search gives way to a new one.
    r.panel()->clickSearchButton();
    ASSERT_TRUE(r.panel()->isSearching());
    // Page 3 is now the former page 4, with the word that wraps over two lines. It is turned while
    // its hits are being looked up, so rectangles from the interrupted search must not be used.
    ASSERT_TRUE(manager->rotatePagesDegreesProgress({r.page(3)}, 90, nullptr));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(r.pageItem(3));
    // On an empty list value(0) gives a null pointer where first() would not be allowed, so a
    // missing hit ends in the check on the next line.
    MVRedactionItem *hit = r.pageItem(3)->childItems().value(0).get();
    ASSERT_TRUE(hit);
    hit->view()->selectButton()->click();
    r.panel()->doMarkCheckedResultsForRedaction();
    endEvent(r.open.document);
    ASSERT_EQ(marksOn(r.page(3)), 1);
    // The mark bounds the hit's rectangles as the turned page shows them.
    QRectF painted;
    for (const QRectF &rect : hit->textRects())
        painted |= GXPDFCommon::transformRect_Storage_To_Display(rect, r.page(3).get());
    const auto mark = r.page(3)->pdfPageAnnots()->annots().last();
    EXPECT_TRUE(containsWithin(mark->rect(), painted, 0.5) && containsWithin(painted, mark->rect(), 0.5));
}

TEST(RedactionTools, ClosingMidSearchJoinsTheWorker)
{
    // Held by pointer so that the test picks the moment of destruction.
    auto r = std::make_unique<Report>();
    ASSERT_TRUE(r->open.opened());
    r->openPanel();
    r->panel()->searchTextField()->setText(QStringLiteral("SECRET"));
    r->panel()->clickSearchButton();
    EXPECT_TRUE(r->panel()->isSearching());
    // Destroys the view and the document while the search is still running. The events processed
    // afterwards run with the panel gone, so a result that still reached for it would show up
    // here.
    r.reset();
    QCoreApplication::processEvents();
}

// Makes marks in three ways, applies them all, saves to a new name and looks for the removed words
// both in the extracted text and in the raw bytes. The source file is hashed first and compared at
// the end.
TEST(RedactionTools, ApplyEndToEnd)
{
    Report r;
    ASSERT_TRUE(r.open.opened());
    const QByteArray before = sha1Of(r.path());
    // By drag over page 1's first line, by page 2, by search on pages 3 and 4.
    MVPageView *first = r.c()->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(first);
    first->loadPageAnnots();
    markTool();
    // Drag positions are in view pixels, so page points are multiplied by the scale. The first
    // line has its baseline at 250 from the bottom, which is y 50 from the top, so a drag at y 46
    // runs through its letters.
    const double zoom = r.open.document->scale();
    annottooltest::drag(first, (QPointF(42, 46) * zoom).toPoint(), (QPointF(190, 46) * zoom).toPoint());
    endEvent(r.open.document);
    ASSERT_EQ(marksOn(r.page(1)), 1);
    r.markPages({2});
    r.openPanel();
    r.search(QStringLiteral("SECRET"));
    ASSERT_TRUE(r.docItem());
    // Ticking the document row ticks the hits below it, which gives two marks on page 3 and one on
    // page 4.
    r.docItem()->view()->selectButton()->click();
    r.panel()->doMarkCheckedResultsForRedaction();
    endEvent(r.open.document);
    ASSERT_EQ(marksOn(r.page(3)) + marksOn(r.page(4)), 3);

    // Armed before the command, which asks for confirmation in a modal box.
    clickFirstAnswerOfNextBox();
    r.c()->applyToRedact();
    MVProgressWindowController *sheet = r.c()->progressWnd();
    // Applying goes on after applyToRedact has returned, so the test keeps the event loop running
    // until no mark is left. The progress sheet may close a little later and gets a wait of its
    // own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !r.c()->isRedactAnnotsExisted(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->window()->isVisible(); }, 5000)) << "the sheet ends";
    EXPECT_EQ(r.open.document->proposedSaveName(), QStringLiteral("Report_Redacted.pdf"));
    const QString out = r.open.dir.filePath(QStringLiteral("Report_Redacted.pdf"));
    ASSERT_TRUE(r.open.document->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);

    // The words stand for the three ways of marking: SECRET for the search, Quarterly for the drag
    // and Turned for the whole page. The word "bravo" is on the second line of page 1, just below
    // the dragged mark.
    const QString text = textOf(out);
    EXPECT_FALSE(text.contains(QLatin1String("SECRET"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Quarterly")));
    EXPECT_FALSE(text.contains(QLatin1String("Turned")));
    EXPECT_TRUE(text.contains(QLatin1String("bravo"))) << "words outside the marks stay";
    // qpdf exits with 0 when it finds neither errors nor warnings in the file.
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), out}), 0);
    // The QDF form holds its streams uncompressed, and object streams are turned off, so a plain
    // byte search can find text that compression would otherwise hide.
    const QString qdf = r.open.dir.filePath(QStringLiteral("qdf.pdf"));
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                                       out, qdf}),
              0);
    QFile f(qdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().indexOf("SECRET"), -1);
    EXPECT_EQ(sha1Of(r.path()), before) << "the user's file is untouched";
}

TEST(RedactionTools, ContextMenuAppliesOnlyTheSelectedMarks)
{
    Report r;
    ASSERT_TRUE(r.open.opened());
    auto page = r.page(1);
    auto list = page->pdfPageAnnots();
    const double scale = r.open.document->scale();
    // The rectangle is given in scaled view units. In points it covers x 38 to 238 and y 38 to 54,
    // around the first line. The highlight starts at y 150, clear of the mark and of the text.
    auto mark = r.c()->createRedactAnnotRect(page, QRectF(38 * scale, 38 * scale, 200 * scale, 16 * scale));
    auto highlight = list->newAnnot(GXPDFPageAnnotKindHighlight);
    ASSERT_TRUE(mark && highlight);
    highlight->setRect(QRectF(38 * scale, 150 * scale, 120 * scale, 16 * scale));
    endEvent(r.open.document);
    MVPageView *pv = r.c()->pageViewController()->pageViewAtIndex(0);
    pv->loadPageAnnots();
    // The commands below are given no page, so the page holding the selection has to be the
    // focused one.
    ASSERT_EQ(r.c()->focusPageView(), pv);
    // Both annotations are selected on purpose: the command has to pick out the redaction mark and
    // leave the highlight alone.
    for (MVAnnotBaseView *view : pv->annotViews())
        pv->addSelectedAnnotView(view);
    ASSERT_EQ(pv->selectedAnnotViews().size(), 2);

    // The first round answers with Escape, and both the mark and the selection must survive it.
    // The second round relies on that selection still being there.
    cancelNextBox();
    r.c()->applyRedactions(nullptr);
    EXPECT_TRUE(list->hasAnnot(mark));
    EXPECT_EQ(pv->selectedAnnotViews().size(), 2);

    clickFirstAnswerOfNextBox();
    r.c()->applyRedactions(nullptr);
    // Checked without waiting: unlike applyToRedact, this command has finished its work by the
    // time it returns.
    EXPECT_FALSE(list->hasAnnot(mark));
    EXPECT_TRUE(list->hasAnnot(highlight));
    const QString out = r.open.dir.filePath(QStringLiteral("menu.pdf"));
    ASSERT_TRUE(r.open.document->saveToPathSecurityProgress(out, nullptr, nullptr));
    EXPECT_FALSE(textOf(out).contains(QLatin1String("Quarterly")));
}

} // namespace redaction_tools_tests

namespace redaction_tools_tests {

namespace {

// The plug-in's redaction object failing every mark.
class FailingRedaction : public nsVellum::CPdfUnknown<nsVellum::IPDFRedaction> {
public:
    // Replaces the real work with a fixed negative result, so a mark fails whatever the page
    // contains. The base class supplies the reference counting that the test's Release call relies
    // on.
    int32_t ApplyRedaction(nsVellum::IPDFDocPage *, nsVellum::IPDFAnnotRedact *, nsVellum::IPDFRedactContentsDel *,
                           bool) override
    {
        return -1;
    }
};

} // namespace

// A mark the plug-in fails on stays, the sheet still ends, and the user is
// told its page.
TEST(RedactionTools, AFailedMarkIsKeptAndTold)
{
    // These bytes are declared as JPEG data through /DCTDecode but do not form a JPEG. The image
    // is drawn at x 100 to 300 and y 75 to 225, so the mark made below lies fully inside it.
    const QByteArray garbage(64, '\x5a');
    const QByteArray pdf = qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Resources << /XObject << /Im1 5 0 R >> >> "
         "/Contents 4 0 R >>",
         "<< /Length 34 >>\nstream\nq 200 0 0 150 100 75 cm /Im1 Do Q\nendstream",
         "<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
         "/Filter /DCTDecode /Length 64 >>\nstream\n" + garbage + "\nendstream"},
        "%PDF-1.7\n");
    auto *failing = new FailingRedaction;
    auto previous = GXPDFRedaction::setShare(std::make_shared<GXPDFRedaction>(failing));
    // The wrapper holds its own reference, so the one from new is given back here. The object then
    // lives as long as the wrapper does.
    failing->Release();
    // The runner is shared by the whole process, so the previous one has to come back even when an
    // ASSERT leaves the test early. Declared before the document view, this object is destroyed
    // after it, and the view closes with the failing runner still in place.
    struct Restore {
        std::shared_ptr<GXPDFRedaction> runner;
        ~Restore() { GXPDFRedaction::setShare(runner); }
    } restore{previous};
    docviewtest::OpenView open(docviewtest::FromBytes{}, pdf, QSize(1000, 800));
    ASSERT_TRUE(open.opened());
    open.document->setScale(1);
    auto page = open.document->pageManager()->pageAtIndex(0);
    ASSERT_TRUE(open.controller->createRedactAnnotRect(page, QRectF(120, 100, 100, 60)));
    endEvent(open.document);

    QString told;
    clickFirstAnswerOfNextBox();
    open.controller->applyToRedact();
    MVProgressWindowController *sheet = open.controller->progressWnd();
    // The notice comes once the sheet has ended; it is read and closed.
    QTimer watch;
    // Polls for the notice and skips the progress sheet, which can be the modal window as well. A
    // button is clicked only after the expected text has been read, so a box with other wording
    // stays open and the wait below runs out.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *box = cocoa::Application::modalWindow();
        if (!box || !box->isVisible() || box == sheet->window())
            return;
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text().contains(QLatin1String("redaction marks")))
                told = label->text();
        if (MVImageButton *b = firstAnswer(box); b && !told.isEmpty()) {
            watch.stop();
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        }
    });
    watch.start(20);
    // Needs the text read and the watcher stopped; the second shows that the button was found and
    // the box answered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty() && !watch.isActive(); }, 10000));
    EXPECT_FALSE(sheet->window()->isVisible()) << "the sheet ended";
    EXPECT_EQ(told, QStringLiteral("Some redaction marks could not be applied and were kept: pages 1."));
    EXPECT_TRUE(open.controller->isRedactAnnotsExisted());

    // From the page's menu too.
    MVPageView *pv = open.controller->pageViewController()->pageViewAtIndex(0);
    pv->loadPageAnnots();
    for (MVAnnotBaseView *view : pv->annotViews())
        pv->addSelectedAnnotView(view);
    ASSERT_EQ(pv->selectedAnnotViews().size(), 1);
    // Emptied so that the watcher has to read the text again; the old value would satisfy it at
    // the first box with a button.
    told.clear();
    clickFirstAnswerOfNextBox();
    // The menu command shows its boxes before it returns, so the watcher has to be active while
    // the call is in progress. The zero timer starts it from the event loop of the first box, and
    // the text can be checked right after the call.
    QTimer::singleShot(0, [&] { watch.start(20); });
    open.controller->applyRedactions(nullptr);
    EXPECT_EQ(told, QStringLiteral("Some redaction marks could not be applied and were kept: pages 1."));
    EXPECT_TRUE(open.controller->isRedactAnnotsExisted());
}

} // namespace redaction_tools_tests
