// The panel over real documents: which cells get pictures and when, how
// model changes reach the cells, and the page operations of its gestures.

#include "ThumbnailFixtures.h"

#include "../DocumentViewFixtures.h"

#include "page/GXPDFPage.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFWatermark.h"
#include "decoration/GXPDFWatermarkManager.h"

#include "windows/Application.h"
#include "Shell/MVMessageBox.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "undo/UndoManager.h"

#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <set>
#include <thread>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace thumbnail_panel_tests {

using thumbtest::Panel;

namespace {

std::shared_ptr<GXPDFWatermark> watermarkOn(const QList<long> &pages)
{
    auto w = GXPDFWatermark::pdfObject();
    auto e = GXPDFTaggedElement::pdfObjectForText();
    e->contents()->setString(QStringLiteral("DRAFT"));
    e->setFontSize(48);
    w->setElement(e);
    w->setIsShowOnScreen(true);
    w->setIsShowOnPrint(true);
    w->setAligment({0, 1, 1, 0, 0});
    w->setPages(pages);
    return w;
}

} // namespace

TEST(ThumbnailPanelTest, OnlyCellsInSightGetPicturesOffTheMainThread)
{
    Panel p(thumbtest::numberedPdf(300));
    ASSERT_EQ(p.view()->thumbnailCells().size(), 300);
    // Right after the reload: one request per visible cell, none twice.
    const QList<qint64> visible = p.visibleIndexes();
    ASSERT_FALSE(visible.isEmpty());
    ASSERT_LT(visible.size(), 20);
    p.view()->updateVisibleThumbnailCellList();
    p.view()->updateVisibleThumbnailCellList();
    std::map<QObject *, int> perCell;
    for (const auto &op : cocoa::OperationQueue::mainQueue()->operations())
        if (auto *call = dynamic_cast<cocoa::InvocationOperation *>(op.get()))
            ++perCell[call->arguments().value(0).value<QObject *>()];
    EXPECT_EQ(perCell.size(), size_t(visible.size()));
    for (const auto &[cell, n] : perCell) {
        EXPECT_EQ(n, 1);
    }

    // The scroller's coming may change the columns: what counts is what is
    // in sight once all is done.
    ASSERT_TRUE(p.settle());
    const QList<qint64> shown = p.visibleIndexes();
    EXPECT_EQ(p.withImages(), shown);
    const auto counters = p.queue()->counters();
    EXPECT_EQ(counters.queued, shown.size());
    EXPECT_EQ(counters.delivered, shown.size());
    const std::set<std::thread::id> threads = p.queue()->renderThreads();
    EXPECT_FALSE(threads.empty());
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);

    // A fast scroll: the cells passed on the way stay empty.
    p.queue()->resetCounters();
    QScrollBar *bar = p.view()->verticalScrollBar();
    QList<qint64> passed;
    for (int step = 1; step <= 5; ++step) {
        bar->setValue(step * 2000);
        passed << p.visibleIndexes();
    }
    const QList<qint64> last = p.visibleIndexes();
    ASSERT_TRUE(p.settle());
    EXPECT_EQ(p.withImages(), last);
    for (qint64 i : passed) {
        if (!last.contains(i)) {
            EXPECT_TRUE(p.cell(i)->pageImage().isNull()) << i;
        }
    }
    EXPECT_EQ(p.queue()->counters().queued, last.size());
}

// A long document keeps thousands of cells; only those in sight are shown
// widgets, whatever moved them there.
TEST(ThumbnailPanelTest, OnlyCellsInSightAreShownWidgets)
{
    Panel p(thumbtest::numberedPdf(300), QSize(250, 600));
    const auto shown = [&] {
        QList<qint64> indexes;
        const auto cells = p.view()->thumbnailCells();
        for (qsizetype i = 0; i < cells.size(); ++i)
            if (!cells[i]->isHidden())
                indexes << i;
        return indexes;
    };
    const auto drawnInViewport = [&](qint64 i) {
        const QImage image = p.view()->viewport()->grab().toImage();
        const QRect r = p.cell(i)->geometry().translated(p.grid()->pos()).intersected(image.rect());
        const QRgb background = image.pixel(r.left(), 0);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    };
    ASSERT_FALSE(p.visibleIndexes().isEmpty());
    EXPECT_EQ(shown(), p.visibleIndexes());
    EXPECT_TRUE(drawnInViewport(0));

    // Scrolled by the bar, to the end by a key, and resized to more columns.
    p.view()->verticalScrollBar()->setValue(5000);
    EXPECT_EQ(shown(), p.visibleIndexes());
    QTest::keyClick(p.grid(), Qt::Key_End);
    EXPECT_EQ(shown(), p.visibleIndexes());
    EXPECT_TRUE(shown().contains(299));
    EXPECT_TRUE(drawnInViewport(299));
    p.view()->resize(600, 600);
    QCoreApplication::processEvents();
    EXPECT_GT(p.grid()->columnOfThumbnailViewCell(), 2);
    EXPECT_EQ(shown(), p.visibleIndexes());

    // Pages inserted at the top while it is in sight.
    p.view()->verticalScrollBar()->setValue(0);
    MVThumbnailViewCell *former = p.cell(0);
    ASSERT_TRUE(p.pages()->insertPagesPosProgress({p.pages()->pageAtIndex(5)}, 0, nullptr));
    ASSERT_NE(p.cell(0), former);
    EXPECT_EQ(shown(), p.visibleIndexes());
    EXPECT_FALSE(p.cell(0)->isHidden());

    // During a drag the placeholder is shown where it stands in sight; the
    // dragged cells come back shown after the drop.
    ASSERT_TRUE(p.settle());
    MVThumbnailMatrix *grid = p.grid();
    QTest::mouseClick(grid, Qt::LeftButton, {}, p.imageCentre(1));
    QTest::mousePress(grid, Qt::LeftButton, {}, p.imageCentre(1));
    ASSERT_EQ(grid->mouseMode(), 2);
    std::unique_ptr<QMimeData> data(grid->pagesMimeData());
    const QPoint target = p.imageCentre(3);
    QDragEnterEvent enter(target, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &enter);
    QDragMoveEvent move(target, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &move);
    ASSERT_TRUE(grid->subviews().contains(grid->blankThumbnailCell()));
    EXPECT_FALSE(grid->blankThumbnailCell()->isHidden());
    QDropEvent drop(QPointF(target), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &drop);
    EXPECT_TRUE(grid->blankThumbnailCell()->isHidden());
    EXPECT_EQ(shown(), p.visibleIndexes());
    ASSERT_TRUE(p.settle());
}

TEST(ThumbnailPanelTest, ChangedPagesRefreshTheirCellsOnly)
{
    Panel p(thumbtest::numberedPdf(12), QSize(250, 2200));
    ASSERT_TRUE(p.settle());
    ASSERT_EQ(p.withImages().size(), 12);
    QList<qint64> refreshed;
    p.queue()->setRequesterDeliveredHook([&](MVPageRenderRequester *r) {
        refreshed << p.view()->indexOfThumbnailCell(dynamic_cast<MVThumbnailViewCell *>(r));
    });
    auto manager = p.pages();
    struct Case {
        const char *what;
        std::function<void()> change;
        QList<qint64> cells;
    };
    const Case cases[] = {
        {"rotate", [&] { manager->rotatePagesDegreesProgress({manager->pageAtIndex(3)}, 90, nullptr); }, {3}},
        {"crop", [&] { manager->cropPagesCropRect({6, 8}, QRectF(0, 0, 300, 300)); }, {5, 7}},
        {"watermark", [&] { ASSERT_TRUE(p.owner.doc->watermarkManager()->add(watermarkOn({10}))); }, {10}},
    };
    for (const Case &c : cases) {
        refreshed.clear();
        c.change();
        ASSERT_TRUE(p.settle()) << c.what;
        std::sort(refreshed.begin(), refreshed.end());
        EXPECT_EQ(refreshed, c.cells) << c.what;
    }
    // A turned page's picture is turned too.
    const QSizeF turned = p.cell(3)->pageImage().deviceIndependentSize();
    EXPECT_GT(turned.width(), turned.height());

    // A burst of drawing changes (typing, a drag) redraws each cell once,
    // shortly after, not once per change.
    refreshed.clear();
    for (int i = 0; i < 5; ++i)
        p.panel->pdfPageUpdateDisplay(manager->pageAtIndex(2).get(), nullptr);
    p.panel->pdfPageUpdatePart(manager->pageAtIndex(4).get(), QRectF(0, 0, 10, 10));
    p.panel->pdfPageUpdateDisplay(manager->pageAtIndex(2).get(), nullptr);
    EXPECT_TRUE(refreshed.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.size() >= 2; }, 5000));
    QTest::qWait(300);
    ASSERT_TRUE(p.settle());
    std::sort(refreshed.begin(), refreshed.end());
    EXPECT_EQ(refreshed, (QList<qint64>{2, 4}));
}

TEST(ThumbnailPanelTest, SelectionStaysOnItsCellsWhenPagesGo)
{
    Panel p(thumbtest::numberedPdf(10));
    MVThumbnailViewCell *five = p.cell(5), *seven = p.cell(7);
    p.grid()->setSelectedIndexes({5, 7});
    ASSERT_TRUE(p.pages()->deletePagesProgress({p.pages()->pageAtIndex(2)}, nullptr));
    EXPECT_EQ(p.view()->thumbnailCells().size(), 9);
    EXPECT_EQ(p.grid()->selectedIndexes(), (QList<qint64>{4, 6}));
    EXPECT_EQ(p.cell(4), five);
    EXPECT_EQ(p.cell(6), seven);
    // Pages that come back get fresh cells; the selection keeps its indexes.
    p.owner.doc->undoManager()->undo();
    EXPECT_EQ(p.view()->thumbnailCells().size(), 10);
    EXPECT_EQ(p.grid()->selectedIndexes(), (QList<qint64>{4, 6}));
    ASSERT_TRUE(p.settle());
}

TEST(ThumbnailPanelTest, ForwardDeleteDeletesTheSelectedPagesOnly)
{
    Panel p(thumbtest::numberedPdf(6));
    const auto original = p.pages()->pages();
    MVThumbnailMatrix *grid = p.grid();
    // Backspace never deletes; nor does Delete with every page selected.
    grid->setSelectedIndexes({1, 2});
    QTest::keyClick(grid, Qt::Key_Backspace);
    EXPECT_EQ(p.pages()->count(), 6);
    grid->setSelectedIndexes({0, 1, 2, 3, 4, 5});
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(p.pages()->count(), 6);
    EXPECT_FALSE(p.owner.doc->undoManager()->canUndo());

    grid->setSelectedIndexes({1, 3});
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(p.pages()->count(), 4);
    EXPECT_EQ(p.view()->thumbnailCells().size(), 4);
    EXPECT_EQ(p.pages()->pages(), (QList{original[0], original[2], original[4], original[5]}));
    EXPECT_TRUE(grid->selectedIndexes().isEmpty());
    // Undo and redo keys in the grid reach the panel through the scroll view.
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.pages()->pages(), original);
    EXPECT_EQ(p.view()->thumbnailCells().size(), 6);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(p.pages()->count(), 4);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.pages()->pages(), original);

    // A document that forbids assembling pages: nothing changes, no callback.
    Panel locked(thumbtest::restricted(thumbtest::numberedPdf(4), QStringLiteral("--assemble=n")));
    ASSERT_EQ(locked.pages()->count(), 4);
    MVThumbnailViewCell *second = locked.cell(1);
    locked.grid()->setSelectedIndexes({1});
    QTest::keyClick(locked.grid(), Qt::Key_Delete);
    EXPECT_EQ(locked.pages()->count(), 4);
    EXPECT_EQ(locked.cell(1), second);
    EXPECT_EQ(locked.grid()->selectedIndexes(), QList<qint64>{1});
}

// The view's cell-list extras the panel itself does not use.
TEST(ThumbnailPanelTest, ViewReloadsSelectsAndFillsCellsOnRequest)
{
    Panel p(thumbtest::numberedPdf(6));
    MVThumbnailView *view = p.view();
    const QList<MVThumbnailViewCell *> before = view->thumbnailCells();
    view->selectIndexes({4, 1, 9, 1});
    ASSERT_EQ(view->thumbnailCells().size(), 6);
    EXPECT_FALSE(view->thumbnailCells().contains(before[0])) << "fresh cells";
    EXPECT_EQ(view->selectedIndex(), (QList<qint64>{4, 1})) << "indexes of no cell left out, each once";

    const QList<MVThumbnailViewCell *> selectedOnes = view->thumbnailCells();
    view->deleteSelectedIndex();
    EXPECT_TRUE(view->selectedIndex().isEmpty());
    EXPECT_EQ(view->thumbnailCells().size(), 6);
    EXPECT_FALSE(view->thumbnailCells().contains(selectedOnes[4]));
    EXPECT_EQ(p.pages()->count(), 6) << "no page goes";

    // A picture at once, as the panel would draw it, without the queue.
    MVThumbnailViewCell *third = view->thumbnailCellAtIndex(2);
    ASSERT_TRUE(third->pageImage().isNull());
    view->updateCellAtIndex(2);
    const QImage expected = p.panel->pageImageAtIndexIndex(view, 2);
    ASSERT_FALSE(third->pageImage().isNull());
    EXPECT_EQ(third->pageImage().size(), expected.size());
    EXPECT_EQ(third->pageImage().convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32));
    view->updateCellAtIndex(6);
    view->updateCellAtIndex(-1);

    view->removeAllThumbnailCells();
    EXPECT_TRUE(view->thumbnailCells().isEmpty());
    EXPECT_TRUE(view->visibleThumbnailCells().isEmpty());
    view->reloadPageImages();
    EXPECT_EQ(view->thumbnailCells().size(), 6);
}

TEST(ThumbnailPanelTest, DraggedPagesMoveSaveAndUndo)
{
    Panel p(thumbtest::numberedPdf(10), QSize(250, 1000));
    ASSERT_TRUE(p.settle());
    MVThumbnailMatrix *grid = p.grid();
    // Pages 2 and 5 selected; a press on one of them starts a page drag.
    QTest::mouseClick(grid, Qt::LeftButton, {}, p.imageCentre(1));
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ControlModifier, p.imageCentre(4));
    QTest::keyRelease(grid, Qt::Key_Control);
    ASSERT_EQ(grid->selectedIndexes(), (QList<qint64>{1, 4}));
    QTest::mousePress(grid, Qt::LeftButton, {}, p.imageCentre(1));
    ASSERT_EQ(grid->mouseMode(), 2);

    std::unique_ptr<QMimeData> data(grid->pagesMimeData());
    const QPoint target = p.imageCentre(0);
    QDragEnterEvent enter(target, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(grid->tempSubviews().size(), 10);
    EXPECT_FALSE(grid->subviews().contains(p.view()->thumbnailCells()[1]));
    QDragMoveEvent move(target, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(grid->subviews().indexOf(grid->blankThumbnailCell()), 0);
    QDropEvent drop(QPointF(target), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(grid->mouseMode(), 0);
    EXPECT_TRUE(grid->tempSubviews().isEmpty());
    EXPECT_FALSE(grid->subviews().contains(grid->blankThumbnailCell()));
    EXPECT_EQ(grid->selectedIndexes(), (QList<qint64>{0, 1}));
    EXPECT_TRUE(p.owner.doc->undoManager()->canUndo());

    const QString saved = p.dir.filePath(QStringLiteral("moved.pdf"));
    ASSERT_TRUE(p.owner.doc->saveToPath(saved));
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), saved}), 0);
    QByteArray json;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=pages"), saved}, &json), 0);
    EXPECT_EQ(json.count("\"object\""), 10);
    EXPECT_EQ(thumbtest::pageTexts(saved),
              (QStringList{"2", "5", "1", "3", "4", "6", "7", "8", "9", "10"}));

    // One undo brings the order before a move back (a save empties the
    // undo stack, so the move undone is one made after it).
    const auto before = p.pages()->pages();
    grid->setSelectedIndexes({3, 7});
    grid->dragMoveEnd(10);
    EXPECT_EQ(grid->selectedIndexes(), (QList<qint64>{8, 9}));
    ASSERT_NE(p.pages()->pages(), before);
    ASSERT_TRUE(p.owner.doc->undoManager()->canUndo());
    p.owner.doc->undoManager()->undo();
    EXPECT_FALSE(p.owner.doc->undoManager()->canUndo());
    EXPECT_EQ(p.pages()->pages(), before);
    const QString again = p.dir.filePath(QStringLiteral("undone.pdf"));
    ASSERT_TRUE(p.owner.doc->saveToPath(again));
    EXPECT_EQ(thumbtest::pageTexts(again), thumbtest::pageTexts(saved));

    // A drag from elsewhere (not pressed here) is shown but never dropped.
    Panel other(thumbtest::numberedPdf(3));
    other.grid()->setSelectedIndexes({2});
    QDragEnterEvent foreign(QPoint(10, 10), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(other.grid(), &foreign);
    QDragMoveEvent over(other.imageCentre(0), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(other.grid(), &over);
    EXPECT_FALSE(over.isAccepted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(other.grid(), &leave);
    EXPECT_EQ(other.grid()->subviews().size(), 3);
    EXPECT_TRUE(other.grid()->tempSubviews().isEmpty());
    // Drags without our type are not taken at all.
    QMimeData text;
    text.setText(QStringLiteral("x"));
    QDragEnterEvent plain(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(other.grid(), &plain);
    EXPECT_FALSE(plain.isAccepted());
}

TEST(ThumbnailPanelTest, DraggedOutPagesBecomeAFile)
{
    Panel p(thumbtest::numberedPdf(5), QSize(250, 600), QStringLiteral("Report.pdf"));
    p.grid()->setSelectedIndexes({1, 3});
    const QString folder = MVThumbnailMatrix::promisedFilesFolder();
    ASSERT_FALSE(folder.isEmpty());
    QStringList written;
    for (int n = 0; n < 2; ++n) {
        std::unique_ptr<QMimeData> data(p.grid()->pagesMimeData());
        EXPECT_TRUE(data->hasFormat(MVThumbnailMatrix::kPagesDragType));
        EXPECT_TRUE(data->hasUrls());
        const QList<QUrl> urls = data->urls();
        ASSERT_EQ(urls.size(), 1);
        EXPECT_EQ(data->urls(), urls); // written once per drag
        written << urls.first().toLocalFile();
    }
    EXPECT_EQ(written, (QStringList{folder + "/Reportdragged.pdf", folder + "/Reportdragged_(1).pdf"}));
    for (const QString &file : written) {
        EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}), 0) << file.toStdString();
        EXPECT_EQ(thumbtest::pageTexts(file), (QStringList{"2", "4"})) << file.toStdString();
    }

    // Without a path the window's title names the file.
    QTemporaryDir out;
    p.owner.doc->setFilePath(QString());
    p.view()->window()->setWindowTitle(QStringLiteral("Untitled"));
    EXPECT_EQ(p.panel->outPutFileName(out.path()), out.filePath(QStringLiteral("Untitleddragged.pdf")));

    // A document that forbids extracting pages: no file, a message, nothing dropped.
    Panel locked(thumbtest::restricted(thumbtest::numberedPdf(3), QStringLiteral("--extract=n")), QSize(250, 600),
                 QStringLiteral("Locked.pdf"));
    ASSERT_EQ(locked.pages()->count(), 3);
    locked.grid()->setSelectedIndexes({0});
    QString shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QDialog *>(cocoa::Application::modalWindow())) {
            for (QLabel *label : box->findChildren<QLabel *>())
                shown += label->text() + QLatin1Char('\n');
            box->reject();
        }
    });
    poll.start();
    std::unique_ptr<QMimeData> data(locked.grid()->pagesMimeData());
    EXPECT_TRUE(data->urls().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
    EXPECT_TRUE(shown.contains(QStringLiteral("does not permit extracting pages"))) << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "/Lockeddragged.pdf"));
}

TEST(ThumbnailPanelTest, DocumentViewAndPanelFollowEachOther)
{
    docviewtest::OpenView v(QList<pagetest::FixturePage>(30, pagetest::FixturePage{200, 280}));
    ASSERT_TRUE(v.opened());
    MVThumbnailViewController *panel = v.controller->thumbnailViewController();
    MVThumbnailView *view = panel->thumbnailView();
    ASSERT_EQ(view->thumbnailCells().size(), 30);
    // The panel renders through the document view's queue.
    EXPECT_EQ(panel->renderQueue(), v.controller->pageViewController()->renderQueue());
    // Only pictures are hot: wait for the second page's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->thumbnailCellAtIndex(1)->pageImage().isNull(); }, 20000));

    // A click on a picture jumps the pages there.
    MVThumbnailMatrix *grid = view->customdocumentView();
    MVThumbnailViewCell *cell = view->thumbnailCellAtIndex(1);
    QTest::mouseClick(grid, Qt::LeftButton, {},
                      cell->imageRect().translated(cell->frame().topLeft()).center().toPoint());
    EXPECT_EQ(v.controller->currentPageNumber(), 2);

    // A jump of the pages points the grid there and scrolls to it; the
    // selection stays.
    v.controller->pageViewController()->jumpToPointedPageView(24);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.controller->currentPageNumber(), 25);
    EXPECT_EQ(view->pointedIndex(), 24);
    EXPECT_EQ(grid->selectedIndexes(), QList<qint64>{1});
    EXPECT_TRUE(grid->visibleRect().intersects(view->thumbnailCellAtIndex(24)->frame()));

    // A right click selects the page under it and shows the pages menu there.
    MVThumbnailViewCell *third = view->thumbnailCellAtIndex(2);
    view->scrollToVisible(2);
    const QPoint at = third->imageRect().translated(third->frame().topLeft()).center().toPoint();
    QTest::mouseClick(grid, Qt::RightButton, {}, at);
    EXPECT_EQ(grid->selectedIndexes(), QList<qint64>{2});
    QMenu *menu = MVRightMenu::thumbnailsMenu();
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    EXPECT_EQ(menu->pos(), grid->mapToGlobal(at));
    menu->hide();

    // Closing with many requests queued runs none of them.
    QList<std::shared_ptr<GXPDFPage>> all = v.document->pageManager()->pages();
    cocoa::OperationQueue::mainQueue()->setSuspended(true);
    for (int round = 0; round < 10; ++round) {
        panel->cancelAllRequests();
        panel->updateThumbnailCellsDisplay(all);
    }
    EXPECT_GE(cocoa::OperationQueue::mainQueue()->operationCount(), 30);
    const qint64 ran = cocoa::OperationQueue::mainQueue()->executedCount();
    v.controller->closeDocument();
    EXPECT_EQ(cocoa::OperationQueue::mainQueue()->operationCount(), 0);
    cocoa::OperationQueue::mainQueue()->setSuspended(false);
    QTest::qWait(50);
    EXPECT_EQ(cocoa::OperationQueue::mainQueue()->executedCount(), ran);
}

TEST(ThumbnailPanelTest, DropInAMarginNextToThePlaceholderGoesWhereItStands)
{
    // Two columns from x 21; rows of 168 from y 5.
    Panel p(thumbtest::numberedPdf(10), QSize(250, 2000));
    ASSERT_TRUE(p.settle());
    const auto original = p.pages()->pages();
    MVThumbnailMatrix *grid = p.grid();
    QTest::mouseClick(grid, Qt::LeftButton, {}, p.imageCentre(0));
    QTest::mousePress(grid, Qt::LeftButton, {}, p.imageCentre(0));
    ASSERT_EQ(grid->mouseMode(), 2);
    std::unique_ptr<QMimeData> data(grid->pagesMimeData());
    QDragEnterEvent enter(QPoint(177, 425), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &enter);
    // Over page 6: the placeholder takes its place, after page 5.
    QDragMoveEvent move(QPoint(177, 425), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &move);
    ASSERT_EQ(grid->subviews().indexOf(grid->blankThumbnailCell()), 4);
    // Dropped in the right margin beside page 5, now followed by the placeholder.
    QDropEvent drop(QPointF(245, 257), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid, &drop);
    EXPECT_EQ(p.pages()->pages().indexOf(original[0]), 4);
    EXPECT_EQ(grid->selectedIndexes(), QList<qint64>{4});
}

} // namespace thumbnail_panel_tests
