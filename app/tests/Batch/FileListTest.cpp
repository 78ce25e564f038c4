// The batch file list in a host window: loading in the background, pages,
// locks, selection, reordering, tile drags and drops of files.

#include "FileListFixtures.h"

#include "Batch/FileList/MVFileItemView.h"
#include "controls/ImageNamed.h"
#include "controls/ImageView.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace file_list_tests {

using namespace filelisttest;

namespace {

// ASSERT_TRUE needs a void function. A failure leaves this helper but not the calling test, which
// goes on.
void touch(const QString &path, const QByteArray &data = "x")
{
    ASSERT_TRUE(batchtest::writeFile(path, data)) << qPrintable(path);
}

// Keeps the extension, unlike Host::order, so tests can tell which file types were let through.
QStringList names(const QList<std::shared_ptr<MVFileItem>> &items)
{
    QStringList out;
    for (const auto &item : items)
        out << QFileInfo(item->srcFilePath()).fileName();
    return out;
}

void sendWheel(QWidget *widget, int dy, ulong timestamp)
{
    // The pixel delta stays empty and dy is the angle delta, where 120 is one notch of an ordinary
    // wheel.
    const QPointF at(100, 100);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The time is set by hand so that throttling can be tested without real waiting.
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
}

// A drop of files from another application, as the list receives it.
bool dropFiles(MVFileListView *list, const QStringList &paths, Qt::DropAction *action = nullptr)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    // The events hold a pointer to this data, so it has to outlive both of them.
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    // Read after delivery, because the list chooses the action while it handles the enter event.
    if (action)
        *action = enter.dropAction();
    // A refused enter gets no drop, as in a real drag, so false can mean a refusal at either
    // stage.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    return drop.isAccepted();
}

} // namespace

// The folder mixes four cases: a suffix in capitals that must match "pdf", a plain match, a name
// whose last suffix is txt although it contains ".pdf", and a PDF one folder deeper. The first two
// are loaded, so matching ignores case, looks at the last suffix and does not go into subfolders.
TEST(FileListLoading, FolderExpandsToSupportedFilesAndReportsInOrder)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("A.PDF")), batchtest::wordsPdf({{QStringLiteral("one")}}));
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(dir.filePath(QStringLiteral("b.png"))));
    touch(dir.filePath(QStringLiteral("c.pdf.txt")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    touch(dir.filePath(QStringLiteral("sub/d.pdf")), batchtest::wordsPdf({{QStringLiteral("two")}}));

    Host host;
    host.list->setSupportedFileTypes({QStringLiteral("pdf"), QStringLiteral("png")});
    // The counter is shared by the whole process, so it is compared with its value before the load
    // and not with 0.
    const int offMainBefore = MVFileItemView::tilesMadeOffMainThread();
    ASSERT_TRUE(host.loadPaths({dir.path()}));

    QStringList loaded = names(host.list->allFileItems());
    // Sorted because the order in which a folder is read is not part of what is checked. "A.PDF"
    // comes first since capitals sort before small letters.
    loaded.sort();
    EXPECT_EQ(loaded, (QStringList{QStringLiteral("A.PDF"), QStringLiteral("b.png")}));
    // The whole sequence is compared. The page report falls between the last "doing" and the
    // "did", so the page is already set when a load reports its end.
    EXPECT_EQ(host.delegate.messages, (QStringList{QStringLiteral("will 2"), QStringLiteral("doing 0/2"),
                                                   QStringLiteral("doing 1/2"), QStringLiteral("page 0"),
                                                   QStringLiteral("did 2")}));
    // Items come from the loader, tiles from the main thread.
    EXPECT_EQ(host.delegate.itemsAskedOffMain, 2);
    // Together with the count of 2 above, this shows one request for each file, made by the
    // loader.
    EXPECT_EQ(host.delegate.itemsAskedOnMain, 0);
    EXPECT_EQ(host.delegate.tilesAskedOffMain, 0);
    EXPECT_EQ(MVFileItemView::tilesMadeOffMainThread(), offMainBefore);
    EXPECT_EQ(host.shownTiles().size(), 2);
    // Both icons were rendered on the loader: a page picture and the picture itself.
    for (const auto &item : host.list->allFileItems())
        EXPECT_FALSE(item->iconImage().isNull()) << qPrintable(item->srcFilePath());
}

// A page holds six tiles. Seven files give pages 0 and 1 with (7 - 1) % 6 + 1 = 1 tile on the
// last, while twelve fill page 1 with six.
TEST(FileListLoading, PagesFollowTheCountAndTheListEndsOnItsLastPage)
{
    struct Case {
        int files;
        long lastPage;
        long pages;
    };
    for (const Case &c : {Case{0, -1, 0}, Case{6, 0, 1}, Case{7, 1, 2}, Case{12, 1, 2}}) {
        Host host;
        // Adding no items starts no load, so loadItems(0) would wait for a report that does not
        // come.
        if (c.files > 0) {
            ASSERT_TRUE(host.loadItems(c.files));
        }
        EXPECT_EQ(host.list->maxPageNum(), c.lastPage) << c.files;
        EXPECT_EQ(host.list->countOfPage(), c.pages) << c.files;
        // An empty list has a last page of -1, yet its current page is 0, hence the max.
        EXPECT_EQ(host.list->pageNum(), std::max(0L, c.lastPage)) << c.files;
        host.settle();
        EXPECT_EQ(host.shownTiles().size(), c.files == 0 ? 0 : (c.files - 1) % 6 + 1) << c.files;
    }
}

TEST(FileListLoading, QueuedLoadsRunOneAfterAnotherAndEmptyLoadsReport)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("only.txt")));
    Host host;
    // Neither call is waited for, so the second load is requested while the first may still be
    // running. Their reports must not interleave.
    host.list->addFileItems({std::make_shared<MVBatchFileItem>(QStringLiteral("/nonexistent/a.pdf"))});
    host.list->loadFilePaths({dir.path()});
    ASSERT_TRUE(host.waitLoads(2));
    // The folder's one .txt file yields no item, but the load still reports "will 0", a page and
    // "did 0". Whoever waits for the end of a load can rely on that.
    EXPECT_EQ(host.delegate.messages,
              (QStringList{QStringLiteral("will 1"), QStringLiteral("doing 0/1"), QStringLiteral("page 0"),
                           QStringLiteral("did 1"), QStringLiteral("will 0"), QStringLiteral("page 0"),
                           QStringLiteral("did 0")}));
    // Empty arrays start nothing.
    host.list->loadFilePaths({});
    host.list->addFileItems({});
    // Gives a load started by mistake time to report before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(host.loadsDone(), 2);
}

// Each case sets one value of lock bits and then tries a page move, progress, a click, a removal
// and a load. A true flag means that kind of call must have no effect. Combined values block the
// sum of their bits: 27 is 1 + 2 + 8 + 16 and so blocks pointer, pages and progress but not
// changes, while 7 is 1 + 2 + 4.
TEST(FileListLocks, EachBitBlocksItsCalls)
{
    struct Case {
        long bits;
        bool pointer, changes, pages, progress;
    };
    // 2 is carried but blocks nothing.
    for (const Case &c : {Case{0, false, false, false, false}, Case{1, true, false, false, false},
                          Case{2, false, false, false, false}, Case{4, false, true, false, false},
                          Case{8, false, false, true, false}, Case{16, false, false, false, true},
                          Case{27, true, false, true, true}, Case{7, true, true, false, false},
                          Case{0xFFFFFF, true, true, true, true}}) {
        Host host;
        // Eight items make two pages, so there is a page to move to, and index 7 is the last item.
        ASSERT_TRUE(host.loadItems(8));
        host.settle();
        // Loading ended on page 1. The move back has to come before the lock, since bit 8 would
        // block it.
        host.list->moveToNumOfPage(0);
        host.settle();
        host.list->lock(c.bits);
        const QString label = QString::number(c.bits);

        host.list->moveToNumOfPage(1);
        host.settle();
        EXPECT_EQ(host.list->pageNum(), c.pages ? 0 : 1) << qPrintable(label);

        host.list->startProgress(host.list->fileItemAtIndex(7));
        // A blocked start leaves no converting item, so a null result is expected exactly when
        // progress is locked.
        EXPECT_EQ(host.list->convertingItem() != nullptr, !c.progress) << qPrintable(label);
        host.list->stopProgress();

        // Returns to page 0 if the move above went through. With pages locked the list is still
        // there, so in each case the click meets the first tile.
        host.list->moveToNumOfPage(0);
        host.settle();
        // The click counts as blocked when it adds no selection report.
        const int selectionsBefore = int(host.delegate.selections.size());
        click(host.list, tileCentre(0));
        EXPECT_EQ(int(host.delegate.selections.size()) == selectionsBefore, c.pointer) << qPrintable(label);

        host.list->removeFileItems({host.list->fileItemAtIndex(0)});
        EXPECT_EQ(host.list->countOfFileItems(), c.changes ? 8 : 7) << qPrintable(label);
        host.list->loadFilePaths({QStringLiteral("/nonexistent/z.pdf")});
        // With changes locked no report will come, so a short wait replaces waitLoads, and the one
        // load counted is the one from loadItems.
        if (c.changes) {
            QTest::qWait(20);
            EXPECT_EQ(host.loadsDone(), 1) << qPrintable(label);
        } else {
            EXPECT_TRUE(host.waitLoads(2)) << qPrintable(label);
            // The removal brought 8 down to 7 and this load adds one again, although its file does
            // not exist.
            EXPECT_EQ(host.list->countOfFileItems(), 8) << qPrintable(label);
        }
        host.list->lock(0);
    }
}

// lock adds bits to those already set, so 1 and then 16 gives 17, and 0 clears them. isLockedType
// wants every bit asked for: with 17 set, 27 is refused because bits 2 and 8 are missing.
TEST(FileListLocks, LockValuesCombine)
{
    MVFileListView list;
    list.lock(1);
    list.lock(16);
    EXPECT_EQ(list.lockType(), 17);
    EXPECT_TRUE(list.isLockedType(17));
    EXPECT_FALSE(list.isLockedType(27));
    list.lock(0xFFFFFF);
    EXPECT_EQ(list.lockType(), 0xFFFFFF);
    list.lock(0);
    EXPECT_EQ(list.lockType(), 0);
    list.lock(27);
    EXPECT_TRUE(list.isLockedType(MVFileListLockPointer | MVFileListLockPages));
    // 27 does not contain bit 4, so changes stay open.
    EXPECT_FALSE(list.isLockedType(MVFileListLockChanges));
}

// Twenty items fill pages 0 to 2 and leave items 18 and 19 on page 3. A page number out of range
// is clamped, so -1 leads to page 0 and 99 to page 3.
TEST(FileListPages, MovesClampQueueAndLandOnTheLastPage)
{
    Host host;
    ASSERT_TRUE(host.loadItems(20));
    host.settle();
    EXPECT_EQ(host.list->pageNum(), 3);
    // Also sets loadsDone back to 0, so waits after this point would have to count from there.
    host.delegate.messages.clear();
    host.list->moveToNumOfPage(-1);
    host.settle();
    EXPECT_EQ(host.list->pageNum(), 0);
    host.list->moveToNumOfPage(99);
    host.settle();
    EXPECT_EQ(host.list->pageNum(), 3);
    // The list is already on page 3, so this move must add no "page 3" message. The comparison
    // below would show a second one.
    host.list->moveToNumOfPage(3);
    host.settle();
    EXPECT_EQ(host.delegate.messages, (QStringList{QStringLiteral("page 0"), QStringLiteral("page 3")}));
    EXPECT_EQ(host.shownTiles().size(), 2);

    // A burst: the first runs alone, the ones that wait catch up faster.
    const int before = int(host.list->pageMoveDurations().size());
    host.list->moveToNumOfPage(0);
    host.list->moveToNumOfPage(1);
    host.list->moveToNumOfPage(2);
    host.settle();
    // The list records the length chosen for each move, 500 or 200, even though the moves run at 0
    // here. mid(before) leaves out the earlier moves.
    EXPECT_EQ(host.list->pageMoveDurations().mid(before), (QList<int>{500, 200, 200}));
    EXPECT_EQ(host.list->pageNum(), 2);
    QList<MVFileItemView *> page2 = host.shownTiles();
    ASSERT_EQ(page2.size(), 6);
    // The first tile of page 2 is item 2 * 6 = 12.
    EXPECT_EQ(host.list->indexOfItemView(page2.first()), 12);

    // Removing the last page's files lands on the new last page.
    host.list->moveToNumOfPage(3);
    host.settle();
    // Takes away items 18 and 19. The remaining 18 fill three pages exactly, so page 3 no longer
    // exists and the list must fall back to page 2.
    host.list->removeFileItems(host.list->fileItemsAtRange(18, 2));
    host.settle();
    EXPECT_EQ(host.list->countOfFileItems(), 18);
    EXPECT_EQ(host.list->pageNum(), 2);
    EXPECT_EQ(host.shownTiles().size(), 6);
}

// Uses no Host, because that would set the durations to 0. The first check also relies on the
// InstantTiming of earlier tests having switched the configured values back on.
TEST(FileListPages, ConfiguredDurations)
{
    EXPECT_TRUE(mvfilelist::usesConfiguredDurations());
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingPageMove), 500);
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingPageMoveQueued), 200);
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingLayout), 500);
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingFade), 500);
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingShake), 200);
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingPauseBeforeFirst), 500);
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingPauseAfterLast), 500);
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingPauseBeforeNext), 1000);
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingPageTimer), 800);
    // From here to the end of the test the same calls must answer 0.
    InstantTiming instant;
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingPageMove), 0);
    EXPECT_EQ(mvfilelist::duration(MVFileListTimingPauseBeforeNext), 0);
}

// Runs click sequences and checks the selection and the anchor after each click. The anchor is the
// index from which a Shift click spans its range, and -1 means there is none.
TEST(FileListSelection, ClicksWithTheirAnchors)
{
    struct Step {
        int place;
        Qt::KeyboardModifiers modifiers;
        QStringList selected;
        long anchor;
    };
    struct Case {
        const char *name;
        QList<Step> steps;
    };
    // A Shift range replaces the earlier one: with the anchor at 1, a click on 4 selects 1 to 4,
    // and one on 0 then leaves 0 and 1. With Control, taking 2 out of 2 and 4 leaves 4 alone,
    // which becomes the anchor and stays so after it is deselected too. Place 6 lies below the
    // sixth tile, where a plain click clears the selection but keeps the anchor.
    const QList<Case> cases{
        {"plain click twice toggles", {{1, Qt::NoModifier, {"1"}, 1}, {1, Qt::NoModifier, {}, 1},
                                       {1, Qt::NoModifier, {"1"}, 1}}},
        {"shift without anchor selects one", {{3, Qt::ShiftModifier, {"3"}, -1}, {1, Qt::ShiftModifier, {"1"}, -1}}},
        {"shift range either way", {{1, Qt::NoModifier, {"1"}, 1}, {4, Qt::ShiftModifier, {"1", "2", "3", "4"}, 1},
                                    {0, Qt::ShiftModifier, {"0", "1"}, 1}}},
        {"ctrl toggles and sets a lone anchor", {{2, Qt::ControlModifier, {"2"}, 2},
                                                 {4, Qt::ControlModifier, {"2", "4"}, 2},
                                                 {2, Qt::ControlModifier, {"4"}, 4},
                                                 {4, Qt::ControlModifier, {}, 4},
                                                 {5, Qt::ControlModifier, {"5"}, 5}}},
        {"empty space", {{1, Qt::NoModifier, {"1"}, 1}, {6, Qt::ControlModifier, {"1"}, 1},
                         {6, Qt::ShiftModifier, {"1"}, 1}, {6, Qt::NoModifier, {}, 1}}},
    };
    for (const Case &c : cases) {
        // Taller than the default 520, because the point for place 6 is at 6 * 80 + 40 = 520, just
        // past the last row of a list that high.
        Host host(560);
        ASSERT_TRUE(host.loadItems(6));
        host.settle();
        for (const Step &step : c.steps) {
            click(host.list, tileCentre(step.place), step.modifiers);
            QStringList selected;
            for (const auto &item : host.list->selectedFileItems())
                selected << QFileInfo(item->srcFilePath()).completeBaseName().remove(QStringLiteral("file"));
            EXPECT_EQ(selected, step.selected) << c.name << " at " << step.place;
            EXPECT_EQ(host.list->anchorIndex(), step.anchor) << c.name << " at " << step.place;
            // last() must not be called on an empty list.
            if (!host.delegate.selections.isEmpty()) {
                EXPECT_EQ(host.delegate.selections.last(), host.list->selectedFileItems()) << c.name;
            }
        }
    }
}

// Nine items put 0 to 5 on page 0 and 6 to 8 on page 1. The click on place 4 sets the anchor, and
// place 1 on the next page is item 6 + 1 = 7, so the range covers the four items 4 to 7.
TEST(FileListSelection, ShiftRangeSpansPagesAndRightClickShowsTheMenu)
{
    Host host;
    ASSERT_TRUE(host.loadItems(9));
    host.settle();
    host.list->moveToNumOfPage(0);
    host.settle();
    click(host.list, tileCentre(4));
    host.list->pageDown();
    host.settle();
    click(host.list, tileCentre(1), Qt::ShiftModifier);
    EXPECT_EQ(host.list->selectedFileItems(), host.list->fileItemsAtRange(4, 4));

    QMenu menu;
    menu.addAction(QStringLiteral("Remove"));
    host.list->setMenu(&menu);
    // On a selected tile the selection stays; on another it becomes that tile.
    click(host.list, tileCentre(0), Qt::NoModifier, Qt::RightButton);
    // Place 0 on this page is item 6, inside the range, so the four stay selected.
    EXPECT_EQ(host.list->selectedFileItems().size(), 4);
    // The click returned with the menu still open, so showing it does not block the caller.
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    click(host.list, tileCentre(2), Qt::NoModifier, Qt::RightButton);
    // Place 2 is item 8, outside the range. It replaces the selection and becomes the anchor.
    EXPECT_EQ(host.list->selectedFileItems(), host.list->fileItemsAtRange(8, 1));
    EXPECT_EQ(host.list->anchorIndex(), 8);
    menu.hide();
}

// Selected tiles move as one block, even when they were apart. Moving 3 and 5 up puts both before
// 2, the tile above the first of them. Moving 1 and 3 down puts both after 4, the tile below the
// last. A block already at the end it moves towards stays put.
TEST(FileListSelection, MoveUpAndDown)
{
    struct Case {
        QList<int> selected;
        bool up;
        QString order;
    };
    for (const Case &c : {Case{{3, 5}, true, QStringLiteral("0 1 3 5 2 4 6")}, Case{{0}, true, QStringLiteral("0 1 2 3 4 5 6")},
                          Case{{6}, false, QStringLiteral("0 1 2 3 4 5 6")}, Case{{1, 3}, false, QStringLiteral("0 2 4 1 3 5 6")},
                          Case{{5}, false, QStringLiteral("0 1 2 3 4 6 5")}}) {
        Host host;
        ASSERT_TRUE(host.loadItems(7));
        host.settle();
        QList<MVFileItemView *> tiles;
        for (int i : c.selected)
            tiles << host.list->fileItemViews().at(i);
        host.list->selectFileItemViews(tiles);
        c.up ? host.list->moveUp() : host.list->moveDown();
        host.settle();
        EXPECT_EQ(host.order().join(QLatin1Char(' ')), c.order);
        // The moved tile's page is shown.
        const long first = host.list->indexOfItemView(host.list->sortSelectedFileItemViews().first());
        // Whole number division by the page size. Moving 5 down makes it item 6, so page 1 has to
        // be shown.
        EXPECT_EQ(host.list->pageNum(), first / 6);
    }
}

TEST(FileListSelection, ClearingTellsOfTheSelectedThenOfTheEmptiedList)
{
    Host host;
    ASSERT_TRUE(host.loadItems(5));
    host.settle();
    // This copy keeps the items alive after the list is cleared, so the reports can be compared
    // with them.
    const auto items = host.list->allFileItems();
    host.list->selectFileItems({items[1], items[3]});
    host.list->clearFileItems();
    ASSERT_EQ(host.delegate.removals.size(), 2);
    EXPECT_EQ(host.delegate.removals[0], (QList<std::shared_ptr<MVFileItem>>{items[1], items[3]}));
    // The second report carries an empty list, which is how the delegate learns that the list was
    // emptied.
    EXPECT_TRUE(host.delegate.removals[1].isEmpty());
    EXPECT_EQ(host.list->countOfFileItems(), 0);
    EXPECT_TRUE(host.list->selectedFileItems().isEmpty());
    EXPECT_TRUE(host.shownTiles().isEmpty());
}

// Starts on page 3, the last of twenty items. A positive delta turns one page back and a negative
// one turns forward.
TEST(FileListPointer, WheelIsThrottledAndHoverIsReported)
{
    Host host;
    ASSERT_TRUE(host.loadItems(20));
    host.settle();
    sendWheel(host.list, 120, 1000);
    host.settle();
    sendWheel(host.list, 120, 1300);
    // 300 and 500 after the event that was taken are both too early, so neither turns a page nor
    // reaches the delegate.
    sendWheel(host.list, 120, 1500);
    host.settle();
    EXPECT_EQ(host.list->pageNum(), 2);
    EXPECT_EQ(host.delegate.wheels, 1);
    // 501 after the last event that was taken, so it counts. The gap is measured from that one and
    // not from the ignored event at 1500, which is only 1 earlier.
    sendWheel(host.list, -120, 1501);
    host.settle();
    EXPECT_EQ(host.list->pageNum(), 3);
    EXPECT_EQ(host.delegate.wheels, 2);
    sendMouse(host.list, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(host.delegate.moves, 1);
    host.list->lock(MVFileListLockPointer);
    // The late timestamp rules out throttling, so the lock alone must be what stops this event.
    sendWheel(host.list, 120, 5000);
    sendMouse(host.list, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton, Qt::NoButton);
    host.settle();
    EXPECT_EQ(host.list->pageNum(), 3);
    EXPECT_EQ(host.delegate.wheels, 2);
    EXPECT_EQ(host.delegate.moves, 1);
}

namespace {

// press, dragTo and releaseAt split a drag into its steps, so a test can look at the list between
// them. A press should be followed by a release before the next one.
void press(MVFileListView *list, const QPoint &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(list, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}

void dragTo(MVFileListView *list, const QPoint &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(list, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
}

// A global point is needed just for releases outside the window. Otherwise it is worked out from
// the local one.
void releaseAt(MVFileListView *list, const QPoint &at, const QPoint &global = QPoint(-100000, -100000))
{
    sendMouse(list, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, global);
}

} // namespace

TEST(FileListDrag, StartsAtFivePointsAndReordersOnDrop)
{
    Host host;
    ASSERT_TRUE(host.loadItems(6));
    host.settle();
    const QPoint start = tileCentre(0);
    press(host.list, start);
    dragTo(host.list, start + QPoint(4, 0));
    EXPECT_FALSE(host.list->isDraggingTiles());
    // 3 across and 4 down is exactly 5 points from the press, since 9 + 16 = 25, and that is
    // enough. The 4 points before were not.
    dragTo(host.list, start + QPoint(3, 4));
    ASSERT_TRUE(host.list->isDraggingTiles());
    // The pressed tile, unselected, is dragged alone.
    EXPECT_EQ(host.list->selectedFileItems(), host.list->fileItemsAtRange(0, 1));
    ASSERT_NE(host.list->dragImageWindow(), nullptr);
    EXPECT_TRUE(host.list->dragImageWindow()->isVisible());
    // Still over the pressed tile, so the drop leaves the order as it was.
    releaseAt(host.list, start + QPoint(3, 4));
    EXPECT_FALSE(host.list->isDraggingTiles());
    EXPECT_EQ(host.order().join(QLatin1Char(' ')), QStringLiteral("0 1 2 3 4 5"));

    // Tiles 0 and 1 dropped on tile 3.
    host.list->selectFileItemViews(host.list->fileItemViews().mid(0, 2));
    // Tile 1 is already selected, so pressing it takes the whole selection along, tile 0 included.
    press(host.list, tileCentre(1));
    dragTo(host.list, tileCentre(2));
    ASSERT_TRUE(host.list->isDraggingTiles());
    dragTo(host.list, tileCentre(3));
    releaseAt(host.list, tileCentre(3));
    host.settle();
    // The block goes in before the tile it is dropped on, so 0 and 1 land between 2 and 3.
    EXPECT_EQ(host.order().join(QLatin1Char(' ')), QStringLiteral("2 0 1 3 4 5"));
    // The tiles stand stacked again.
    for (MVFileItemView *tile : host.shownTiles())
        EXPECT_EQ(tile->y(), host.list->indexOfItemView(tile) * 80);

    // Shift and Control start no drag.
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
        // The move covers two tiles, far more than 5 points, so the modifier is what prevents the
        // drag.
        press(host.list, tileCentre(0), modifier);
        dragTo(host.list, tileCentre(2), modifier);
        EXPECT_FALSE(host.list->isDraggingTiles());
        releaseAt(host.list, tileCentre(2));
    }
}

// Place 1 on page 3 is item 19, which is carried back to page 0 over the left arrow and dropped
// there.
TEST(FileListDrag, ArrowsTurnPagesAndADropBelowTheSixthShowsTheNextPage)
{
    Host host;
    ASSERT_TRUE(host.loadItems(20));
    host.settle();
    EXPECT_EQ(host.list->pageNum(), 3);
    // From the last page, rest on the left arrow until the first page.
    press(host.list, tileCentre(1));
    // The drag has to be under way before the pointer reaches an arrow, as arrows and page timer
    // belong to a drag.
    dragTo(host.list, tileCentre(1) + QPoint(0, 10));
    ASSERT_TRUE(host.list->isDraggingTiles());
    const QPoint leftArrow = host.list->leftArrowImageView()->geometry().center();
    dragTo(host.list, leftArrow);
    EXPECT_FALSE(host.list->isHiddenOfArrows());
    // The same point is sent twice. The arrows are checked after the first move and the page timer
    // after the second, when the pointer rests there.
    dragTo(host.list, leftArrow);
    ASSERT_NE(host.list->pageTimer(), nullptr);
    // The timer turns page after page without further mouse moves, from 3 down to 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.list->pageNum() == 0; }, 5000));
    host.settle();
    EXPECT_EQ(cocoa::imageName(host.list->leftArrowImageView()->image()), QStringLiteral("page_drag_up_click"));
    // Between the bands the arrows go and the page timer stops.
    const QPoint belowSixth(300, 6 * 80 + 10);
    // At 490 this is 10 below the end of the sixth tile and still inside the list, which is 520
    // high.
    dragTo(host.list, belowSixth);
    EXPECT_TRUE(host.list->isHiddenOfArrows());
    EXPECT_EQ(host.list->pageTimer(), nullptr);
    releaseAt(host.list, belowSixth);
    host.settle();
    // Tile 19 went to the start of page 1, which is shown.
    EXPECT_EQ(host.order().at(6), QStringLiteral("19"));
    // Below the sixth tile of page 0 means index 6, the first place of page 1. The list turns to
    // it so the dropped tile can be seen.
    EXPECT_EQ(host.list->pageNum(), 1);

    // Resting on the right arrow runs to the last page; a drop there moves nothing.
    host.list->clearAllSelectedFileItemViews();
    press(host.list, tileCentre(0));
    dragTo(host.list, tileCentre(0) + QPoint(0, 10));
    const QPoint rightArrow = host.list->rightArrowImageView()->geometry().center();
    dragTo(host.list, rightArrow);
    dragTo(host.list, rightArrow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.list->pageNum() == 3; }, 5000));
    // Leaves time for further timer shots, which must not carry the list past its last page.
    QTest::qWait(20);
    EXPECT_EQ(host.list->pageNum(), 3);
    // Taken while the drag is still going on, to show that the drop on the arrow changes nothing.
    const QStringList before = host.order();
    releaseAt(host.list, rightArrow);
    host.settle();
    EXPECT_EQ(host.order(), before);
    EXPECT_TRUE(host.list->isHiddenOfArrows());
    EXPECT_EQ(host.list->pageTimer(), nullptr);
}

TEST(FileListDrag, ReleaseOutsideTheWindowRemovesTheFiles)
{
    Host host;
    ASSERT_TRUE(host.loadItems(4));
    host.settle();
    // Holds on to the item so it can still be looked up after the list has dropped it.
    const auto dragged = host.list->fileItemAtIndex(1);
    press(host.list, tileCentre(1));
    dragTo(host.list, tileCentre(1) + QPoint(0, 10));
    ASSERT_TRUE(host.list->isDraggingTiles());
    // Outside the list but inside the window: nothing.
    const QPoint inWindow = host.list->mapFromGlobal(host.window.mapToGlobal(QPoint(5, 5)));
    // Window point (5, 5) is (-5, -15) for the list, whose corner is at (10, 20). Leaving the list
    // is not enough to remove a file.
    dragTo(host.list, inWindow);
    releaseAt(host.list, inWindow);
    EXPECT_EQ(host.list->countOfFileItems(), 4);

    press(host.list, tileCentre(1));
    dragTo(host.list, tileCentre(1) + QPoint(0, 10));
    // Measured from the frame, so the point is also clear of the window's border.
    const QPoint outside = host.window.frameGeometry().bottomRight() + QPoint(60, 60);
    // The global point is given as well, so that both positions in the event describe the same
    // place outside.
    sendMouse(host.list, QEvent::MouseMove, host.list->mapFromGlobal(outside), Qt::NoButton, Qt::LeftButton,
              Qt::NoModifier, outside);
    // Outside the window the cursor carries a picture, which tells the user that letting go will
    // have another effect.
    EXPECT_FALSE(host.list->cursor().pixmap().isNull());
    releaseAt(host.list, host.list->mapFromGlobal(outside), outside);
    host.settle();
    EXPECT_EQ(host.list->countOfFileItems(), 3);
    EXPECT_FALSE(host.list->containFileItem(dragged));
    ASSERT_FALSE(host.delegate.removals.isEmpty());
    // The report names the dragged item alone, and the selection that the drag made is gone with
    // it.
    EXPECT_EQ(host.delegate.removals.last(), (QList<std::shared_ptr<MVFileItem>>{dragged}));
    EXPECT_TRUE(host.list->selectedFileItems().isEmpty());
}

// Checks a folder of PDFs, a file of an unsupported type, tiles from another list and a locked
// list in turn. Host is shared, so the load counts add up.
TEST(FileListDrop, FilesFromOtherApplications)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("docs")));
    touch(dir.filePath(QStringLiteral("docs/one.pdf")), batchtest::wordsPdf({{QStringLiteral("one")}}));
    touch(dir.filePath(QStringLiteral("docs/two.pdf")), batchtest::wordsPdf({{QStringLiteral("two")}}));
    touch(dir.filePath(QStringLiteral("note.txt")));
    Host host;
    Qt::DropAction action = Qt::IgnoreAction;
    ASSERT_TRUE(dropFiles(host.list, {dir.filePath(QStringLiteral("docs"))}, &action));
    // The drag offers both copy and move, and for files from outside the list must settle on copy.
    EXPECT_EQ(action, Qt::CopyAction);
    // An accepted drop only starts the load, so the items can be counted once it has reported.
    ASSERT_TRUE(host.waitLoads(1));
    EXPECT_EQ(host.list->countOfFileItems(), 2);

    // A single .txt file is turned away and leaves no drag operation behind.
    EXPECT_FALSE(dropFiles(host.list, {dir.filePath(QStringLiteral("note.txt"))}));
    EXPECT_EQ(host.list->dragOperation(), MVFileListDragOperationNone);

    // Tiles of another list are recognised for a move.
    QMimeData tiles;
    tiles.setData(QString::fromLatin1(MVFileItemViewPboardType), "[\"tiles\"]");
    QDragEnterEvent enter(QPoint(50, 50), Qt::MoveAction, &tiles, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.list, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(host.list->dragOperation(), MVFileListDragOperationMove);
    // No drop follows the enter, so the leave ends this drag before the next one begins.
    QDragLeaveEvent leave;
    QApplication::sendEvent(host.list, &leave);

    // With bit 1 nothing reacts: drops, clicks and drags.
    host.list->lock(MVFileListLockPointer);
    EXPECT_FALSE(dropFiles(host.list, {dir.filePath(QStringLiteral("docs"))}));
    click(host.list, tileCentre(0));
    EXPECT_TRUE(host.list->selectedFileItems().isEmpty());
    press(host.list, tileCentre(0));
    // Goes well past the 5 points that start a drag in an unlocked list.
    dragTo(host.list, tileCentre(2));
    EXPECT_FALSE(host.list->isDraggingTiles());
    releaseAt(host.list, tileCentre(2));
    QTest::qWait(20);
    // The one load is that of the accepted folder. Neither the refused text file nor the drop on
    // the locked list started another.
    EXPECT_EQ(host.loadsDone(), 1);
}

} // namespace file_list_tests
