/*
 * Exercises the page manager: deleting, inserting, moving, rotating, cropping, extracting and
 * selecting pages, and joining pages into one image. Most tests build a small document in a
 * Fixture, change it through the manager, close the undo group, and compare three views of the
 * result: the engine's page order, the manager's list and the saved file. A recording delegate
 * shows what observers were told. Undo checks have to come before a save, which clears the undo
 * actions. The image tests cover threading, cancelling, size limits and the encoders, with outside
 * tools confirming the files.
 */
#include "RenderFixtures.h"

#include "testsupport/TestSupport.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "render/GXPDFImageEncoder.h"
#include "render/GXPDFRenderPauseImp.h"
#include "values/strings/GXPDFStream.h"

#include "notifications/NotificationCenter.h"

#include "undo/UndoManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <thread>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_operations_tests {

using namespace renderfix;

namespace {

// Keeps the arguments of the latest call of each kind; an earlier call is overwritten. Tests
// therefore read it straight after the operation, before an undo can report again.
class Recorder : public GXPDFPageManagerDelegate {
public:
    void pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages pages, qint64 position) override
    {
        inserted = pages;
        insertedAt = position;
    }
    void pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages pages, QList<qint64> indexes) override
    {
        removed = pages;
        removedIndexes = indexes;
    }
    void pdfPageManagerRotatePagesRotate(GXPDFPageManager *, Pages, int degrees) override { rotated = degrees; }
    void pdfPageManagerCropPagesRect(GXPDFPageManager *, Pages pages, QRectF rect) override
    {
        cropped = pages;
        cropRect = rect;
    }
    GXPDFPageManager::PageList inserted, removed, cropped;
    // No valid position is negative, so -1 means no insertion was reported.
    qint64 insertedAt = -1;
    QList<qint64> removedIndexes;
    int rotated = 0;
    // Deliberately not an empty rectangle: cropping by margins reports an empty one, and this
    // start value tells that report from silence.
    QRectF cropRect{1, 1, 1, 1};
};

// A numbered document with its manager and a delegate recording what it is told.
struct Fixture {
    // A document that fails to open leaves doc and manager null instead of crashing here; tests
    // assert doc before going on.
    explicit Fixture(const QByteArray &pdf)
    {
        doc = openBytes(pdf);
        if (doc) {
            manager = doc->pageManager();
            manager->addDelegate(&recorder);
        }
    }
    // The recorder is declared after the manager and so is destroyed first. Without this removal
    // the manager would be left with a pointer to a dead delegate.
    ~Fixture()
    {
        if (manager)
            manager->removeDelegate(&recorder);
    }
    // Ends the current event's undo group, as the event loop would.
    void endEvent() { doc->undoManager()->closeAutomaticGroup(); }

    // Engine page identities in the engine's order and in the model's.
    QList<uint32_t> engineIds() const
    {
        QList<uint32_t> ids;
        for (int32_t i = 0; i < manager->pdfPagesObject()->GetPageCount(); ++i) {
            // adopt takes over the reference GetPage hands out without adding another, so it is
            // released at the end of each round.
            auto page = nsVellum::Ref<nsVellum::IPDFDocPage>::adopt(manager->pdfPagesObject()->GetPage(i));
            ids << page->GetID();
        }
        return ids;
    }
    QList<uint32_t> modelIds() const
    {
        QList<uint32_t> ids;
        for (const auto &page : manager->pages())
            ids << page->pdfPageObject()->GetID();
        return ids;
    }
    // Names of the pages there at the start, by identity.
    void nameThePages()
    {
        // Identities survive a move but not a delete and its undo, which puts in copies. A page
        // not present when this ran reads "?" in order().
        for (int i = 0; i < manager->pages().size(); ++i)
            names[manager->pageAtIndex(i)->pdfPageObject()->GetID()] = QStringLiteral("Page %1").arg(i + 1);
    }
    // The engine's order by those names; the model must agree with it.
    QStringList order() const
    {
        // Each call also checks that the manager's list and the engine agree, so a test comparing
        // names gets that check for free.
        EXPECT_EQ(engineIds(), modelIds());
        QStringList texts;
        for (uint32_t id : engineIds())
            texts << names.value(id, QStringLiteral("?"));
        return texts;
    }

    // The page texts in the engine's order: saved, checked by qpdf, read by
    // pdftotext. (A save clears the undo actions: call it last.)
    QStringList savedOrder()
    {
        // The counter gives each save its own file, so a second call in a test cannot read the
        // output of the first.
        const QString path = dir.filePath(QStringLiteral("saved%1.pdf").arg(++saves));
        EXPECT_TRUE(doc->saveAsSecurityProgress(GXPDFStream::pdfObjectMode(path, 1), nullptr, nullptr));
        EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", path}));
        QByteArray out;
        EXPECT_EQ(0, qwtest::runTool("pdftotext", {path, "-"}, &out));
        QStringList texts;
        // The form feed after the last page leaves an empty part, which is skipped; a blank page
        // would be skipped as well.
        for (const QByteArray &page : out.split('\f'))
            if (!page.trimmed().isEmpty())
                texts << QString::fromUtf8(page.trimmed());
        return texts;
    }
    QTemporaryDir dir;
    QHash<uint32_t, QString> names;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPageManager> manager;
    Recorder recorder;
    int saves = 0;
};

// Both ends are included: 1 to 5 gives five names.
QStringList pageNames(int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << QStringLiteral("Page %1").arg(i);
    return names;
}

QStringList namesOf(const QList<int> &numbers)
{
    QStringList names;
    for (int n : numbers)
        names << QStringLiteral("Page %1").arg(n);
    return names;
}

} // namespace

TEST(PageOperations, DeletingPagesIsOneUndoStepThatRestoresTheOrder)
{
    Fixture f(numberedPdf(5));
    ASSERT_TRUE(f.doc);
    f.nameThePages();
    // Closes the group the setup may have opened, so the deletion starts a step of its own and the
    // count below rises by exactly one.
    f.endEvent();
    auto *um = f.doc->undoManager();
    const int stepsBefore = um->undoCount();
    ASSERT_TRUE(f.manager->deletePagesProgress({f.manager->pageAtIndex(1), f.manager->pageAtIndex(3)}, nullptr));
    f.endEvent();
    EXPECT_EQ(3, f.manager->count());
    // The indexes of Page 2 and Page 4 are reported highest first. Removing 3 before 1 keeps the
    // lower index valid; the other way round, Page 4 would have slid to index 2.
    EXPECT_EQ((QList<qint64>{3, 1}), f.recorder.removedIndexes);
    EXPECT_EQ(namesOf({1, 3, 5}), f.order());
    EXPECT_EQ(stepsBefore + 1, um->undoCount());

    // Undo re-inserts copies of the removed pages at their places.
    um->undo();
    // order() would not do here: the copies have new identities without names. The count, the
    // agreement of both lists and the saved text are compared instead.
    EXPECT_EQ(5, f.manager->pages().size());
    EXPECT_EQ(f.engineIds(), f.modelIds());
    EXPECT_EQ(pageNames(1, 5), f.savedOrder());
}

TEST(PageOperations, InsertingCopiesAtAPositionOrAtTheEnd)
{
    Fixture f(numberedPdf(2));
    // These pages read 11 to 13, so they cannot be mistaken for the target's Page 1 and Page 2.
    auto other = openBytes(numberedPdf(3, 11));
    ASSERT_TRUE(f.doc && other);
    f.endEvent();
    auto *um = f.doc->undoManager();
    const auto src = other->pageManager();
    // Given out of order, inserted in ascending order of their numbers.
    ASSERT_TRUE(f.manager->insertPagesPosProgress({src->pageAtIndex(2), src->pageAtIndex(0), src->pageAtIndex(1)}, 1,
                                                  nullptr));
    f.endEvent();
    // Positions count from 0, so 1 lies between Page 1 and Page 2.
    EXPECT_EQ(1, f.recorder.insertedAt);
    EXPECT_EQ(3, f.recorder.inserted.size());
    EXPECT_EQ(5, f.manager->pages().size());
    EXPECT_EQ(f.engineIds(), f.modelIds());
    // This save empties the undo stack, so the undo further down can take back nothing but the
    // insertion made after it.
    EXPECT_EQ((QStringList{"Page 1", "Page 11", "Page 12", "Page 13", "Page 2"}), f.savedOrder());

    // Once more, undone as one step.
    ASSERT_TRUE(f.manager->insertPagesPosProgress({src->pageAtIndex(0)}, 0, nullptr));
    f.endEvent();
    EXPECT_EQ(6, f.manager->pages().size());
    um->undo();
    EXPECT_EQ(5, f.manager->pages().size());
    EXPECT_EQ(f.engineIds(), f.modelIds());

    // A position equal to the count appends.
    ASSERT_TRUE(f.manager->insertPagesPosProgress({src->pageAtIndex(1), src->pageAtIndex(0)}, 5, nullptr));
    // An append is reported as the largest qint64, not as 5, so a delegate must not use the
    // position as an index unchecked.
    EXPECT_EQ(std::numeric_limits<qint64>::max(), f.recorder.insertedAt);
    // Pages 12 and 11 were handed over in that order and arrive as 11, 12, sorted as in the first
    // insertion.
    EXPECT_EQ((QStringList{"Page 1", "Page 11", "Page 12", "Page 13", "Page 2", "Page 11", "Page 12"}),
              f.savedOrder());
}

TEST(PageOperations, MovingPagesKeepsModelAndFileInTheSameOrder)
{
    const struct {
        QList<int> pages; // 1-based, ascending as the application gives them
        // Counts among the pages that stay, after the moved ones are taken out. For {1, 5} to 2
        // the rest is 2, 3, 4; inserting at index 2 gives 2, 3, 1, 5, 4. For {1, 2} to 3 the rest
        // is 3, 4, 5, so index 3 is its end.
        long pos;
        QList<int> expected;
    } cases[] = {
        {{1, 2}, 3, {3, 4, 5, 1, 2}}, // forwards
        {{4, 5}, 0, {4, 5, 1, 2, 3}}, // backwards
        {{1, 5}, 2, {2, 3, 1, 5, 4}}, // from both sides
        {{2}, 4, {1, 3, 4, 5, 2}},
        {{3, 4}, 99, {1, 2, 5, 3, 4}}, // beyond the end: at the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos);
        // A new document per case, since the save at the end of a round clears the undo actions
        // and leaves the pages moved.
        Fixture f(numberedPdf(5));
        ASSERT_TRUE(f.doc);
        f.nameThePages();
        f.endEvent();
        auto *um = f.doc->undoManager();
        GXPDFPageManager::PageList moving;
        // The case lists page numbers, pageAtIndex counts from 0. All pages are looked up before
        // the move, while the numbers still fit.
        for (int n : c.pages)
            moving << f.manager->pageAtIndex(n - 1);
        const int steps = um->undoCount();
        ASSERT_TRUE(f.manager->movePagesPosProgress(moving, c.pos, nullptr));
        f.endEvent();
        // A move takes pages out and puts them in, yet must be a single undo step.
        EXPECT_EQ(steps + 1, um->undoCount());
        EXPECT_EQ(namesOf(c.expected), f.order());
        // A move is announced through the insertion call, with the same page objects in the same
        // order. Read before the undo, which may report again.
        EXPECT_EQ(moving, f.recorder.inserted);
        um->undo();
        // Names are still found after the undo because moving keeps the page identities; a page
        // replaced by a copy would read "?".
        EXPECT_EQ(pageNames(1, 5), f.order());
        um->redo();
        EXPECT_EQ(namesOf(c.expected), f.order());
        // Saved last, and compared with the same expectation, so the file is known to follow the
        // order held in memory.
        EXPECT_EQ(namesOf(c.expected), f.savedOrder());
    }
}

TEST(PageOperations, APageTheEngineCannotMoveStaysOutOfTheList)
{
    Fixture f(numberedPdf(3));
    // (Its page dictionary has an object number no page of this document has.)
    auto other = openBytes(colourPdf(0));
    const auto foreign = other->pageAtIndex(0);
    // Confirms the premise: the manager does not know this page, so the move below really mixes an
    // own page with a foreign one.
    ASSERT_EQ(-1, f.manager->indexOfPage(foreign));
    // The engine refuses to move a page of another document; it must not
    // appear in this document's page list.
    ASSERT_TRUE(f.manager->movePagesPosProgress({f.manager->pageAtIndex(0), foreign}, 2, nullptr));
    // The move answers YES although one page was refused, so its result does not mean that all
    // pages were moved.
    EXPECT_EQ(3, f.manager->pages().size());
    EXPECT_FALSE(f.manager->pages().contains(foreign));
    // Page 1 is still moved: the rest is 2, 3 and position 2 is its end.
    EXPECT_EQ(namesOf({2, 3, 1}), f.savedOrder());
}

TEST(PageOperations, RotatingAddsTheDegreesAndUndoTakesThemBack)
{
    Fixture f(numberedPdf(2));
    f.endEvent();
    auto *um = f.doc->undoManager();
    const auto page = f.manager->pageAtIndex(0);
    // Set on the page itself and not through the manager. The undo below returns to 270 and not to
    // 0, so this turn is not part of that step.
    page->setRotate(270);
    ASSERT_TRUE(f.manager->rotatePagesDegreesProgress({page}, 90, nullptr));
    f.endEvent();
    // The delegate hears the degrees added, not the resulting rotation; the undo accordingly
    // reports -90.
    EXPECT_EQ(90, f.recorder.rotated);
    EXPECT_EQ(0, page->rotate()) << "270 + 90 is passed as 360";
    um->undo();
    EXPECT_EQ(-90, f.recorder.rotated);
    EXPECT_EQ(270, page->rotate());
    um->redo();
    // Redo has to wrap as well: 270 plus 90 ends at 0, not at 360.
    EXPECT_EQ(0, page->rotate());
}

// What the display maps a page by is kept from the engine's last answer; a
// turn or a crop made on the page is seen at once, as the engine maps it.
TEST(PageOperations, TheKeptShapeFollowsTurnsAndCrops)
{
    // The crop box runs from 5 to 595 and from 5 to 795, so the page shows as 590 by 790. Being
    // smaller than the media box, it reveals a mapping that uses the wrong box.
    Fixture f(buildPdf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /CropBox [5 5 595 795]>>"}));
    ASSERT_TRUE(f.doc);
    const auto page = f.manager->pageAtIndex(0);
    // Asks the engine afresh and compares with what the page answers from its kept values. The
    // engine takes whole numbers, so rectangles passed here must have integer coordinates, or the
    // casts would make the two differ.
    const auto sameAsEngine = [&](const QRectF &rect, int extra) {
        const auto m = page->pdfPageObject()->GetDisplayMatrix(int32_t(rect.x()), int32_t(rect.y()),
                                                               int32_t(rect.width()), int32_t(rect.height()), extra);
        return page->displayMatrixRotate(rect, extra)
               == QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
    };
    EXPECT_EQ(QSizeF(590, 790), page->showRect().size());
    EXPECT_TRUE(sameAsEngine(QRectF(0, 0, 590, 790), 0));
    // Ends with 0 so that the page is upright again for the crop checks after the loop.
    for (const int degrees : {90, 180, 270, 0}) {
        SCOPED_TRACE(degrees);
        page->setRotate(degrees);
        EXPECT_EQ(degrees, page->rotate());
        // A quarter turn, 90 or 270, leaves a remainder by 180 and swaps width and height.
        EXPECT_EQ(degrees % 180 ? QSizeF(790, 590) : QSizeF(590, 790), page->showRect().size());
        // An origin away from zero and sides out of proportion to the page test offset and scaling
        // separately.
        EXPECT_TRUE(sameAsEngine(QRectF(3, 4, 400, 300), 0));
        // The second argument is a further turn on top of the page's own, so the kept values must
        // combine with it too.
        EXPECT_TRUE(sameAsEngine(QRectF(0, 0, 100, 100), 90));
    }
    page->setCropBox(QRectF(10, 20, 300, 400));
    // The arguments are x, y, width and height, so the new size is 300 by 400 and not the distance
    // to the far corner.
    EXPECT_EQ(QSizeF(300, 400), page->size());
    EXPECT_TRUE(sameAsEngine(QRectF(0, 0, 300, 400), 0));
    // The crop box, reaching to 310 and 420, still fits in the smaller media box, so the shown
    // size stays 300 by 400.
    page->setMediaBox(QRectF(0, 0, 500, 500));
    EXPECT_EQ(QRectF(0, 0, 500, 500), page->mediaBox());
    EXPECT_TRUE(sameAsEngine(QRectF(0, 0, 300, 400), 270));
}

TEST(PageOperations, CroppingByMarginsFollowsTheShownEdges)
{
    const struct {
        int rotation;
        // Margins are left 10, bottom 20, right 30, top 40 as seen on screen, measured from the
        // 600 by 800 media box. Unturned: x 10, y 20, width 600 - 10 - 30 = 560, height 800 - 20 -
        // 40 = 740. Turned by 90, the page's left edge is shown at the top and its bottom at the
        // left: x 40, y 10, width 600 - 40 - 20 = 540, height 800 - 10 - 30 = 760.
        QRectF expected;
    } cases[] = {{0, {10, 20, 560, 740}}, {90, {40, 10, 540, 760}}, {180, {30, 40, 560, 740}}, {270, {20, 30, 540, 760}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        Fixture f(buildPdf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                            "<</Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /CropBox [5 5 595 795] /Rotate " +
                                QByteArray::number(c.rotation) + ">>"}));
        ASSERT_TRUE(f.doc);
        f.endEvent();
        const auto page = f.manager->pageAtIndex(0);
        // Read from the page before cropping, so the undo is compared with what the page itself
        // reported.
        const QRectF former = page->cropBox();
        // {1} is a page number counted from 1, the page at index 0.
        ASSERT_TRUE(f.manager->cropPagesEdgeLBRT({1}, {10, 20, 30, 40}));
        f.endEvent();
        EXPECT_EQ(c.expected, page->cropBox());
        // Margins can give a different box on each page, and the delegate gets an empty rectangle
        // in place of a common one.
        EXPECT_EQ(QRectF(), f.recorder.cropRect);
        f.doc->undoManager()->undo();
        EXPECT_EQ(former, page->cropBox());
    }
}

TEST(PageOperations, CroppingByARectangleUndoesEachPageToItsOwnBox)
{
    Fixture f(buildPdf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>",
                        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /CropBox [10 10 500 700]>>",
                        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /CropBox [50 60 400 600]>>"}));
    ASSERT_TRUE(f.doc);
    f.endEvent();
    // Kept before the crop; both pages get the same box, so the former ones can no longer be told
    // from the pages afterwards.
    const QRectF a = f.manager->pageAtIndex(0)->cropBox(), b = f.manager->pageAtIndex(1)->cropBox();
    // With equal boxes the test could not notice an undo that gave both pages the same one.
    ASSERT_NE(a, b);
    ASSERT_TRUE(f.manager->cropPagesCropRect({1, 2}, QRectF(100, 100, 200, 300)));
    f.endEvent();
    EXPECT_EQ(QRectF(100, 100, 200, 300), f.manager->pageAtIndex(1)->cropBox());
    // Both pages are reported in one call; the recorder would otherwise hold just the last page.
    EXPECT_EQ(2, f.recorder.cropped.size());
    f.doc->undoManager()->undo();
    EXPECT_EQ(a, f.manager->pageAtIndex(0)->cropBox());
    EXPECT_EQ(b, f.manager->pageAtIndex(1)->cropBox());
    f.doc->undoManager()->redo();
    EXPECT_EQ(QRectF(100, 100, 200, 300), f.manager->pageAtIndex(0)->cropBox());
}

TEST(PageOperations, ExtractingWritesANewFileOrLeavesTheTargetAlone)
{
    Fixture f(numberedPdf(4));
    QTemporaryDir dir;
    const QString target = dir.filePath("extract.pdf");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    // Closed before the extraction, which has to replace this file.
    old.close();
    ASSERT_TRUE(f.manager->extractPagesFileNameProgress({f.manager->pageAtIndex(3), f.manager->pageAtIndex(1)}, target,
                                                        nullptr));
    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", target}));
    QByteArray text;
    ASSERT_EQ(0, qwtest::runTool("pdftotext", {target, "-"}, &text));
    // Extraction keeps the order given, Page 4 before Page 2, unlike insertion, which sorts by
    // number.
    EXPECT_TRUE(text.indexOf("Page 4") < text.indexOf("Page 2") && text.contains("Page 2"));
    EXPECT_EQ(4, f.manager->pages().size()) << "the source keeps its pages";

    // A save that cannot be completed answers NO and leaves what is there.
    const QString blocked = dir.filePath("blocked");
    // The directory is not empty, so a file cannot take its place.
    ASSERT_TRUE(QDir(dir.path()).mkpath("blocked/inside"));
    EXPECT_FALSE(f.manager->extractPagesFileNameProgress({f.manager->pageAtIndex(0)}, blocked, nullptr));
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir());
    EXPECT_FALSE(f.manager->extractPagesFileNameProgress({f.manager->pageAtIndex(0)}, dir.filePath("no/such/x.pdf"),
                                                         nullptr));
    // The full listing is compared, so a temporary file left by either failed attempt would show
    // up as an extra entry.
    EXPECT_EQ((QStringList{"blocked", "extract.pdf"}),
              QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name))
        << "no half-written files beside the target";
    // Nothing to split counts as a failure, not as an empty success.
    EXPECT_FALSE(f.manager->spliterPagesProgress({}, nullptr));
}

TEST(PageOperations, PageSelections)
{
    Fixture f(numberedPdf(5));
    const auto &pages = f.manager->pages();
    // Odd and even go by page number, not by index: index 0 is page 1 and therefore odd.
    EXPECT_EQ((GXPDFPageManager::PageList{pages[0], pages[2], pages[4]}), f.manager->oddPages());
    EXPECT_EQ((GXPDFPageManager::PageList{pages[1], pages[3]}), f.manager->evenPages());
    // The result follows the order of the numbers asked for, so 4 comes before 1.
    EXPECT_EQ((GXPDFPageManager::PageList{pages[3], pages[0]}), f.manager->pageWithNumbers({4, 1}));
    EXPECT_EQ((QList<long>{4, 1}), GXPDFPageManager::numbersWithPages({pages[3], pages[0]}));
    // Indexes count from 0 and numbers from 1, so the same two pages give {3, 0} here and {4, 1}
    // above.
    EXPECT_EQ((QList<long>{3, 0}), GXPDFPageManager::indexsWithPages({pages[3], pages[0]}));
    // Ascending input comes back unchanged.
    const GXPDFPageManager::PageList ascending{pages[0], pages[2], pages[3]};
    EXPECT_EQ(ascending, GXPDFPageManager::sortDescendingPages(ascending));
    Fixture one(numberedPdf(1));
    // A single page has number 1, so the even selection is empty.
    EXPECT_TRUE(one.manager->evenPages().isEmpty());
}

TEST(PagesToImage, FourThreadsGiveTheImageOfOneAndCancellingWritesNothing)
{
    // 44 pages are above the limit of 40 from which drawing is spread over threads, and divide
    // into four groups of 11.
    Fixture f(variedPagesPdf(44));
    ASSERT_TRUE(f.doc);
    QTemporaryDir dir;
    const auto pages = f.manager->pages();
    // Shared with the running call in both directions: the caller sets the cancel bit, the call
    // sets and clears the rendering bit.
    std::atomic<int64_t> message{0};
    const QString four = dir.filePath("four.png"), one = dir.filePath("one.png");
    // Success is 1 from this method but 0 from the single-threaded one below, so the two results
    // must not be tested alike.
    ASSERT_EQ(1, f.manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(pages, four, "png", 1, 0.5, &message));
    EXPECT_EQ(0, message.load()) << "the rendering bit is cleared again";
    ASSERT_EQ(0, f.manager->combinePages_1tToImageAtPathWithTypeCompressScaleMessage(pages, one, "png", 1, 0.5, &message));
    const QImage a(four), b(one);
    ASSERT_FALSE(a.isNull());
    // The width is that of the widest page, 100. Heights alternate between 30 and 40, so 44 pages
    // stack to 660 + 880 = 1540 rows.
    EXPECT_EQ(QSize(100, 22 * 30 + 22 * 40), a.size());
    // Both are brought to one format first, so the pixels are compared and not the way they are
    // stored.
    EXPECT_EQ(a.convertToFormat(QImage::Format_ARGB32), b.convertToFormat(QImage::Format_ARGB32));
    // Centred, first page at the top: page 1 is 60 wide, 30 high at scale 0.5.
    EXPECT_EQ(0, qAlpha(a.pixel(10, 15))) << "left of the centred first page";
    // The first page is 60 wide in an image of 100, so it starts at x = 20 and ends before 80: 10
    // lies outside and stays transparent, 50 lies inside.
    EXPECT_EQ(255, qAlpha(a.pixel(50, 15)));
    const QRgb firstPageColour = a.pixel(50, 10);
    EXPECT_EQ(0, qRed(firstPageColour));
    // Half of 255 is 127.5, which may round either way; hence the tolerance of 1.
    EXPECT_NEAR(128, qBlue(firstPageColour), 1) << "page 1 is filled with (0, 0, 0.5)";

    // Fewer than 40 pages: drawn on the calling thread, same layout.
    const QString few = dir.filePath("few.png");
    ASSERT_EQ(1, f.manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(pages.mid(0, 3), few, "png", 1, 0.5,
                                                                                  &message));
    // The first three pages fill 30 + 40 + 30 = 100 rows and include the widest page, so this
    // image must equal the top of the large one.
    EXPECT_EQ(a.copy(0, 0, 100, 100), QImage(few).convertToFormat(a.format()).copy(0, 0, 100, 100));

    const QString cancelledPath = dir.filePath("cancelled.png");
    // 3 pages are drawn on the calling thread and 44 on four others, so both paths have to notice
    // the cancel bit.
    for (qsizetype count : {qsizetype(3), qsizetype(44)}) {
        // Set before the call, so the work is cancelled from the outset; set again in each round
        // so that neither depends on what the call left there.
        message = GXPDFPageManager::PagesToImageCancel;
        EXPECT_EQ(-4, f.manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(pages.mid(0, count),
                                                                                       cancelledPath, "png", 1, 0.5,
                                                                                       &message));
        EXPECT_FALSE(QFile::exists(cancelledPath));
    }
    // Clears the cancel bit, or the calls below might be answered as cancelled instead of for
    // their own reason.
    message = 0;
    // An empty list gives -1, the same answer as too many pages.
    EXPECT_EQ(-1, f.manager->combinePagesToImageAtPathWithTypeCompressScaleMessage({}, cancelledPath, "png", 1, 1,
                                                                                   &message));
    GXPDFPageManager::PageList tooMany;
    // One page more than the limit: 101 is refused here, while the test of tall images gets past
    // this check with 100. The remainder reuses the 44 pages.
    for (int i = 0; i < 101; ++i)
        tooMany << pages[i % pages.size()];
    EXPECT_EQ(-1, f.manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(tooMany, cancelledPath, "png", 1, 1,
                                                                                   &message));
    EXPECT_EQ(0, message.load()) << "nothing was rendered";
    // An unknown format has its own answer, -2, and creates no file.
    EXPECT_EQ(-2, f.manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(pages.mid(0, 2), cancelledPath,
                                                                                   "no-such-format", 1, 1, &message));
    EXPECT_FALSE(QFile::exists(cancelledPath));
}

TEST(PagesToImage, FewPagesRenderOnTheCallersThreadManyOnFourOthersWhileTheRenderingBitIsSet)
{
    Fixture f(variedPagesPdf(44));
    ASSERT_TRUE(f.doc);
    QTemporaryDir dir;
    std::atomic<int64_t> message{0};
    // Each render polls its pause, and the poll is posted on the rendering thread.
    std::mutex lock;
    // Filled with the thread of each poll, which shows where the pages were really drawn.
    std::set<std::thread::id> threads;
    int polls = 0, pollsWithoutRenderingBit = 0;
    // Its value is never used; the address serves as the key for adding and later removing the
    // observer.
    int observer = 0;
    cocoa::NotificationCenter::defaultCenter().addObserver(
        &observer, GXPDFRenderNeedToPauseNotification, [&](const cocoa::Notification &) {
            // With 44 pages four threads post at once, and the set and the counters are not
            // atomic.
            std::lock_guard<std::mutex> guard(lock);
            threads.insert(std::this_thread::get_id());
            ++polls;
            // Looks at the message while a page is being drawn, the one time the bit has to be
            // set; afterwards it is cleared again.
            if (!(message.load() & GXPDFPageManager::PagesToImageRendering))
                ++pollsWithoutRenderingBit;
        });
    for (qsizetype count : {qsizetype(3), qsizetype(44)}) {
        // Without the reset the calling thread from the round of 3 pages would still be in the set
        // and fail the round of 44.
        threads.clear();
        polls = pollsWithoutRenderingBit = 0;
        EXPECT_EQ(1, f.manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(
                         f.manager->pages().mid(0, count), dir.filePath(QStringLiteral("joined%1.png").arg(count)),
                         "png", 1, 0.5, &message));
        // At least one poll per page, which also proves that the observer was reached; otherwise
        // the check for 0 below would pass without meaning.
        EXPECT_GE(polls, count);
        EXPECT_EQ(0, pollsWithoutRenderingBit);
        if (count < 40) {
            EXPECT_EQ((std::set<std::thread::id>{std::this_thread::get_id()}), threads) << count << " pages";
        } else {
            EXPECT_EQ(4u, threads.size()) << "a quarter of the pages on each of four threads";
            // The calling thread waits and draws nothing, so its id must be absent.
            EXPECT_EQ(0u, threads.count(std::this_thread::get_id()));
        }
    }
    // The callback refers to locals of this test, so it must be gone before they are. The checks
    // after it was added are EXPECTs, which do not leave the test early.
    cocoa::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST(PagesToImage, EveryFormatDecodesAtTheStackedSizeAndOversizeIsRefusedBeforeRendering)
{
    Fixture f(variedPagesPdf(3));
    ASSERT_TRUE(f.doc);
    QTemporaryDir dir;
    // When the variable is set, the images go to that directory and outlast the test, which lets
    // them be looked at; otherwise they vanish with the temporary one.
    const QString out = qEnvironmentVariable("QW_TEST_OUTPUT_DIR").isEmpty() ? dir.path()
                                                                              : qEnvironmentVariable("QW_TEST_OUTPUT_DIR");
    QDir().mkpath(out);
    const auto pages = f.manager->pages();
    std::atomic<int64_t> message{0};
    // Pages 1-3 at 0.5: 60 x 30, 80 x 40 and 100 x 30.
    const QSize stacked(100, 30 + 40 + 30);
    const struct {
        const char *type;
        double compress;
        // What the file tool calls the format. It judges by content, so a PNG written under
        // another extension would be found out.
        const char *fileSays;
    } cases[] = {{"tiff", 1, "TIFF"}, {"bmp", 1, "PC bitmap"}, {"gif", 1, "GIF image"},
                 {"jpeg", 0.7, "JPEG image"}, {"png", 1, "PNG image"}, {"jp2", 0.4, "JPEG 2000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const QString path = QDir(out).filePath(QStringLiteral("joined.%1").arg(QString::fromLatin1(c.type)));
        ASSERT_EQ(1, f.manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(pages, path, c.type, c.compress,
                                                                                      0.5, &message));
        QByteArray says;
        ASSERT_EQ(0, qwtest::runTool("file", {"-b", path}, &says));
        EXPECT_TRUE(says.contains(c.fileSays)) << says.constData();
        QByteArray size;
        // A second program decodes the header, so the size is not checked with the library that
        // wrote it.
        ASSERT_EQ(0, qwtest::runTool("identify", {"-format", "%wx%h", path}, &size));
        EXPECT_EQ(QByteArray::number(stacked.width()) + "x" + QByteArray::number(stacked.height()), size.trimmed());
    }
    // 100 pages 1,200 pixels high stand 120,000 pixels: more than JPEG or
    // GIF can hold, said before a page is rendered.
    Fixture tall(variedPagesPdf(1));
    GXPDFPageManager::PageList many;
    for (int i = 0; i < 100; ++i)
        many << tall.manager->pages().first();
    std::atomic<int64_t> watched{0};
    // Both formats store a side in 16 bits, at most 65,535 pixels. The first page is 30 high at
    // scale 0.5, so 1,200 at scale 20, and 100 of them exceed that.
    for (const char *type : {"jpeg", "gif"})
        EXPECT_EQ(GXPDFPageManager::PagesToImageTooLarge,
                  tall.manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(many, dir.filePath("tall"), type,
                                                                                      1, 20, &watched))
            << type;
    EXPECT_EQ(0, watched.load()) << "nothing was rendered";
    EXPECT_FALSE(QFile::exists(dir.filePath("tall")));
}

TEST(PagesToImage, ATallPngPackedInFourPartsDecodesToItsPixels)
{
    // From 4,096 rows the rows are packed in four parts joined into one stream.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        // 5,003 does not divide by four, so the parts cannot all have the same number of rows; a
        // lost or doubled row at a joint would show.
        QImage tall(37, 5003, format);
        // The colours depend on both x and y, so swapped rows or columns change the picture. In
        // the ARGB case the alpha switches between 255 and 0 from row to row.
        for (int y = 0; y < tall.height(); ++y)
            for (int x = 0; x < tall.width(); ++x)
                tall.setPixel(x, y, qRgba((x * 7) % 256, y % 256, (x + y / 3) % 256, format == QImage::Format_RGB32 ? 255 : (y % 2 ? 255 : 0)));
        QByteArray data;
        ASSERT_TRUE(GXPDFImageEncoder::encodeImageTypeCompress(tall, "png", 1, &data));
        QImage back;
        ASSERT_TRUE(back.loadFromData(data, "PNG"));
        // The comparison includes the colour of fully transparent pixels, so the encoder must not
        // blank them.
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), tall.convertToFormat(QImage::Format_ARGB32));
        QTemporaryDir dir;
        const QString path = dir.filePath("tall.png");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        // Closing writes out what is still buffered before the other program opens the file.
        file.close();
        QByteArray size;
        ASSERT_EQ(0, qwtest::runTool("identify", {"-format", "%wx%h", path}, &size)) << "an outside decoder reads it";
        EXPECT_EQ(size.trimmed(), QByteArray("37x5003"));
    }
}

TEST(PagesToImage, SmallAndThinPicturesEncodeInEveryFormat)
{
    // A page at a small scale, or a thin strip of one, is still a picture.
    for (const QSize size : {QSize(1, 1), QSize(20, 10), QSize(31, 40), QSize(300, 3)}) {
        // One flat colour will do: this test is about dimensions that give an encoder very few
        // rows or columns to work with.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(qRgb(200, 30, 60));
        // The inner loop pairs each of the four sizes with each of the six formats, 24 encodings
        // in all.
        for (const char *type : {"tiff", "bmp", "gif", "jpeg", "png", "jp2"}) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " " + type);
            QByteArray data;
            // The same compression value goes to all formats, including those without loss, which
            // must accept it.
            ASSERT_TRUE(GXPDFImageEncoder::encodeImageTypeCompress(picture, type, 0.4, &data));
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("small.%1").arg(QString::fromLatin1(type)));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(data);
            file.close();
            QByteArray read;
            ASSERT_EQ(0, qwtest::runTool("identify", {"-format", "%wx%h", path}, &read));
            // Just the size is compared, since formats such as JPEG may alter the colours
            // slightly.
            EXPECT_EQ(read.trimmed(), QByteArray::number(size.width()) + "x" + QByteArray::number(size.height()));
        }
    }
}

} // namespace page_operations_tests
