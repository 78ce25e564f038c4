/*
 * Drives an MVFileListView through its own calls and synthetic mouse events. Host sets the
 * durations to 0 and connects the list to a recording delegate. loadPaths and loadItems start a
 * load and block until one more "did" message arrives, and settle lets page moves finish. Tests
 * then compare the delegate's lists and counters with the state of the list. Mouse points are
 * local to the widget that receives them.
 */
#pragma once
// A host window holding a batch file list with a delegate that records what
// the list tells it and answers with batch items and batch tiles, as the
// batch window does.

#include "BatchTestSupport.h"

#include "Batch/Common/MVBatchFileItem.h"
#include "Batch/FileList/MVBatchFileItemView.h"
#include "Batch/FileList/MVFileListTiming.h"
#include "Batch/FileList/MVFileListView.h"
#include "Batch/FileList/MVFileListViewDelegate.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace filelisttest {

struct RecordingDelegate : MVFileListViewDelegate {
    QStringList messages;
    QList<QList<std::shared_ptr<MVFileItem>>> selections;
    QList<QList<std::shared_ptr<MVFileItem>>> removals;
    // Atomic because the list asks for items from its loader thread while the test reads the
    // counts on the main thread.
    std::atomic<int> itemsAskedOffMain{0};
    std::atomic<int> itemsAskedOnMain{0};
    int tilesAskedOffMain = 0;
    int wheels = 0;
    int moves = 0;
    bool batchTiles = true;

    void fileListViewPageNumDidChange(MVFileListView *, long page) override
    {
        messages << QStringLiteral("page %1").arg(page);
    }
    void fileListViewSelectedItemsDidChange(MVFileListView *, const QList<std::shared_ptr<MVFileItem>> &items) override
    {
        selections << items;
    }
    std::shared_ptr<MVFileItem> fileListViewFileItemForFilePath(MVFileListView *, const QString &path) override
    {
        (QThread::currentThread() == qApp->thread() ? itemsAskedOnMain : itemsAskedOffMain)++;
        return std::make_shared<MVBatchFileItem>(path);
    }
    MVFileItemView *fileListViewFileItemViewForFileItem(MVFileListView *, const std::shared_ptr<MVFileItem> &item) override
    {
        if (QThread::currentThread() != qApp->thread())
            ++tilesAskedOffMain;
        auto batch = std::dynamic_pointer_cast<MVBatchFileItem>(item);
        // With batchTiles off, or for an item that is no MVBatchFileItem, the list gets no tile
        // from the delegate.
        if (!batchTiles || !batch)
            return nullptr;
        return MVBatchFileItemView::fileItemViewOwner(batch, nullptr);
    }
    void fileListViewWillLoadFileItems(MVFileListView *, long count) override
    {
        messages << QStringLiteral("will %1").arg(count);
    }
    void fileListViewDoingLoadFileItemFileItemIndexOfFileItem(MVFileListView *, long count,
                                                              const std::shared_ptr<MVFileItem> &, long index) override
    {
        messages << QStringLiteral("doing %1/%2").arg(index).arg(count);
    }
    void fileListViewDidLoadFileItems(MVFileListView *, long count) override
    {
        messages << QStringLiteral("did %1").arg(count);
    }
    void fileListViewDidRemoveFileItems(MVFileListView *, const QList<std::shared_ptr<MVFileItem>> &items) override
    {
        removals << items;
    }
    void fileListViewScrollWheel(MVFileListView *, QWheelEvent *) override { ++wheels; }
    void fileListViewMouseMoved(MVFileListView *, QMouseEvent *) override { ++moves; }
};

// Durations and pauses at 0 while a test runs.
struct InstantTiming {
    // The destructor sets true whatever was set before, so keep one instance alive at a time.
    InstantTiming() { mvfilelist::setUseConfiguredDurations(false); }
    ~InstantTiming() { mvfilelist::setUseConfiguredDurations(true); }
};

struct Host {
    // Declared first, so durations are 0 before the list exists and until it is gone.
    InstantTiming timing;
    QWidget window;
    MVFileListView *list;
    RecordingDelegate delegate;

    explicit Host(int listHeight = 520)
    {
        window.resize(640, listHeight + 40);
        list = new MVFileListView(&window);
        // Leaves 10 points at the left and 20 above the list, so window point (5, 5) is inside the
        // window but outside the list.
        list->setGeometry(10, 20, MVFileItemView::standardWidth, listHeight);
        list->setDelegate(&delegate);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    // The window owns the list and is destroyed after the delegate member, so the list must let go
    // of the delegate here.
    ~Host() { list->setDelegate(nullptr); }

    int loadsDone() const { return int(delegate.messages.filter(QStringLiteral("did ")).size()); }

    // Waits for the load's end report.
    bool waitLoads(int total)
    {
        return QTest::qWaitFor([&] { return loadsDone() >= total; }, 10000);
    }
    bool loadPaths(const QStringList &paths)
    {
        // Counted before the load starts, so an early report is not missed. An empty path list
        // starts no load, and the wait would then time out and return false.
        const int before = loadsDone();
        list->loadFilePaths(paths);
        return waitLoads(before + 1);
    }
    // n plain items for files that need not exist.
    bool loadItems(int n, const QString &stem = QStringLiteral("/nonexistent/file"))
    {
        QList<std::shared_ptr<MVFileItem>> items;
        for (int i = 0; i < n; ++i)
            items << std::make_shared<MVBatchFileItem>(QStringLiteral("%1%2.txt").arg(stem).arg(i));
        const int before = loadsDone();
        list->addFileItems(items);
        return waitLoads(before + 1);
    }
    // Tiles in list order, by item path's last digits.
    QStringList order() const
    {
        // "/nonexistent/file12.txt" becomes "12". Another stem passed to loadItems would stay in
        // the names.
        QStringList names;
        for (const auto &item : list->allFileItems())
            names << QFileInfo(item->srcFilePath()).completeBaseName().remove(QStringLiteral("file"));
        return names;
    }
    QList<MVFileItemView *> shownTiles() const
    {
        return list->findChildren<MVFileItemView *>(Qt::FindDirectChildrenOnly);
    }
    // Lets queued page moves and fades end.
    void settle()
    {
        (void)QTest::qWaitFor([&] { return !list->isPageMoving(); }, 5000);
        // A timeout above is ignored and shows up in the checks that follow.
        QCoreApplication::processEvents();
    }
};

// sendEvent delivers straight to the widget without hit testing, so the point may lie outside it.
// For a move, button is NoButton and buttons holds what is pressed.
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QPoint &global = QPoint(-100000, -100000))
{
    const QPoint g = global.x() == -100000 ? widget->mapToGlobal(at) : global;
    QMouseEvent event(type, QPointF(at), QPointF(g), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void click(QWidget *widget, const QPoint &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, button, button, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

// Middle of tile i on the current page.
inline QPoint tileCentre(int place)
{
    // A place past the last tile gives a point in empty space.
    return QPoint(300, place * MVFileItemView::standardHeight + 40);
}

} // namespace filelisttest
