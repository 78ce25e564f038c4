// The stamp palette: its delete and move rules on the model, cell geometry,
// and the real window chosen from with the mouse and the Delete key.

#include "../DocumentViewFixtures.h"
#include "StampStoreFixtures.h"

#include "Stamps/MVPageViewAnnotStamp.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Stamps/MVStampBrowserModel.h"
#include "Stamps/MVStampWindowController.h"
#include "notifications/NotificationCenter.h"
#include "Shell/MVStatusCodes.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QPushButton>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using stamptest::StoreHome;
using stamptest::textStamp;

namespace {

// Dynamic 0-4, Sign Here 5-9, Standard Business 10-21, Mine (A B C) 22-24, Other (D) 25.
struct Palette {
    // Members are built in this order and destroyed in reverse, so the store's home is in place
    // before the shared manager is fetched, and it outlives the manager pointer, the stamps and
    // the model.
    StoreHome home;
    std::shared_ptr<MVStampGroupMgr> mgr = MVStampGroupMgr::sharedStampGroupMgr();
    std::shared_ptr<MVCustomStampData> a = textStamp("A"), b = textStamp("B"), c = textStamp("C"), d = textStamp("D");
    MVStampBrowserModel model;
    Palette()
    {
        // The order of adding fixes the item indices the tests use: A, B and C become 22 to 24 and
        // D becomes 25. The model was built before these calls, so reloadData() has to follow
        // them.
        for (const auto &s : {a, b, c})
            mgr->addStampDataWithGroupName(s, QStringLiteral("Mine"));
        mgr->addStampDataWithGroupName(d, QStringLiteral("Other"));
        model.reloadData();
    }
    QStringList names(const QString &group) const
    {
        // An unknown group gives an empty list, just as a group without custom stamps does.
        // Built-in stamps do not show up here, so Standard Business answers an empty list until a
        // custom stamp is moved into it.
        QStringList out;
        if (const auto g = mgr->stampGroupOfName(group))
            for (const auto &s : g->customStamplist())
                out << s->stampSubject();
        return out;
    }
};

} // namespace

TEST(StampPaletteModel, MoveRules)
{
    // The stamp lands in front of item `drop`, counted before the move: 22 to 24 puts A in front
    // of C and gives B, A, C. With `after` set, the gap belongs to the item before it, which
    // decides the group: 22 then means behind item 21, so Standard Business and not Mine. In the
    // same way 23 means behind A itself, and nothing changes.
    const struct {
        const char *name;
        QList<int> moved;
        int drop;
        bool after;
        bool accepted;
        QStringList mine, other, business;
    } rows[] = {
        {"onto a stamp of another group", {22}, 25, false, true, {"B", "C"}, {"A", "D"}, {}},
        {"later in its own group", {22}, 24, false, true, {"B", "A", "C"}, {"D"}, {}},
        {"to the front of its group", {24}, 22, false, true, {"C", "A", "B"}, {"D"}, {}},
        {"past the end: the last group", {22}, 26, false, true, {"B", "C"}, {"D", "A"}, {}},
        {"onto a built-in stamp, not the first of its group", {22}, 12, true, true, {"B", "C"}, {"D"}, {"A"}},
        {"after the last built-in stamp", {22}, 22, true, true, {"B", "C"}, {"D"}, {"A"}},
        {"after itself", {22}, 23, true, true, {"A", "B", "C"}, {"D"}, {}},
        {"no drop position", {22}, -1, false, false, {"A", "B", "C"}, {"D"}, {}},
        {"two stamps", {22, 23}, 25, false, false, {"A", "B", "C"}, {"D"}, {}},
        {"a built-in stamp", {10}, 25, false, false, {"A", "B", "C"}, {"D"}, {}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts from a new palette. The count of 26 (5 + 5 + 12 + 3 + 1) shows that
        // nothing of the row before is left over, so the indices in the table hold.
        Palette p;
        ASSERT_EQ(p.model.items().size(), 26);
        EXPECT_EQ(p.model.moveItemsToIndex(r.moved, r.drop, r.after), r.accepted);
        EXPECT_EQ(p.names("Mine"), r.mine);
        EXPECT_EQ(p.names("Other"), r.other);
        EXPECT_EQ(p.names("Standard Business"), r.business);
        // The file holds what the palette shows.
        MVStampGroupMgr::ReleaseShareStampGroupMgr();
        // names() reads through this pointer, so replacing it makes the checks below see the
        // groups as loaded anew and not as they stood in memory after the move.
        p.mgr = MVStampGroupMgr::sharedStampGroupMgr();
        EXPECT_EQ(p.names("Mine"), r.mine);
        // The loaded stamp may count under either of the two group names, and a name without a
        // group adds zero. The sum is 1 for the rows that move A among the built-in stamps and 0
        // for the others.
        EXPECT_EQ(p.names("Business").size() + p.names("Standard Business").size(), r.business.size());
    }
}

TEST(StampPaletteModel, DraggingCarriesOnlyCustomStampsAndADropMovesThem)
{
    Palette p;
    // Item indices skip the group headers, model rows count them. Item 10 has ten items and three
    // headers in front of it, so it is row 13, and row 12 is the header of its group.
    const auto rowIndex = [&](int item) { return p.model.index(p.model.rowOfItem(item)); };
    EXPECT_FALSE(p.model.flags(rowIndex(10)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(p.model.flags(rowIndex(22)) & Qt::ItemIsDragEnabled);
    // A view starts no drag when the model hands it null, so this backs up the missing drag flag.
    EXPECT_EQ(p.model.mimeData({rowIndex(10)}), nullptr);
    std::unique_ptr<QMimeData> data(p.model.mimeData({rowIndex(22)}));
    ASSERT_TRUE(data);
    // Onto D of the other group, then onto the header of Standard Business.
    p.model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, rowIndex(25));
    EXPECT_EQ(p.names("Other"), (QStringList{"A", "D"}));
    // The first drop left B and C at 22 and 23, A and D at 24 and 25, so A's index is looked up
    // again. Row -1 with a parent index is Qt's form for a drop right on that item.
    std::unique_ptr<QMimeData> again(p.model.mimeData({rowIndex(p.model.indexOfItem(p.a))}));
    p.model.dropMimeData(again.get(), Qt::MoveAction, -1, 0, p.model.index(p.model.rowOfItem(10) - 1));
    EXPECT_EQ(p.names("Standard Business"), QStringList{"A"});
    EXPECT_EQ(p.names("Other"), QStringList{"D"});
}

TEST(StampPaletteModel, DeleteRulesAndCellGeometry)
{
    // Deleting B at 23 lets C slide into 23. Deleting C at 24 would leave D of another group
    // there, so B at 23 is selected instead. The built-in stamp stays at 10 in its own group, so
    // the next one is 11.
    const struct {
        const char *name;
        int item;
        int selectAfter; // item index afterwards
        QStringList mine;
        int groups;
        bool builtInLeavesRecent;
    } rows[] = {
        {"a middle stamp selects the next", 23, 23, {"A", "C"}, 5, false},
        {"the last of a group selects the one before", 24, 23, {"A", "B"}, 5, false},
        {"the only stamp of a group: the first item, the group hidden", 25, 0, {"A", "B", "C"}, 4, false},
        {"a built-in stamp leaves its group, not the recent list", 10, 11, {"A", "B", "C"}, 5, true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Palette p;
        const auto stamp = p.model.itemAtIndex(r.item);
        // The counter's address doubles as the observer's key. The observer has to be removed
        // before the counter goes out of scope, because the callback holds a reference to it.
        int freshened = 0;
        cocoa::NotificationCenter::defaultCenter().addObserver(&freshened, MVWillFreshStampMenu,
                                                               [&](const cocoa::Notification &) { ++freshened; });
        const int next = p.model.deleteItem(r.item);
        cocoa::NotificationCenter::defaultCenter().removeObserver(&freshened);
        EXPECT_EQ(freshened, 1);
        EXPECT_EQ(next, r.selectAfter);
        EXPECT_EQ(p.names("Mine"), r.mine);
        EXPECT_EQ(p.model.groups().size(), r.groups);
        if (r.builtInLeavesRecent) {
            EXPECT_EQ(p.model.items().size(), 26);
            EXPECT_FALSE(p.mgr->recentStamps().contains(stamp));
            EXPECT_EQ(p.mgr->stampGroupOfObject(stamp)->groupName(), QStringLiteral("Standard Business"));
        }
    }

    // 300 by 60 is shrunk by 0.56 to 168 by 33.6, rounded to 34. A picture that already fits is
    // not enlarged.
    const QRectF cell(QPointF(0, 0), QSizeF(MVStampBrowserModel::kCellSize));
    EXPECT_EQ(MVStampBrowserModel::pictureFrameInCell(QSizeF(300, 60), cell).size(), QSize(168, 34));
    EXPECT_EQ(MVStampBrowserModel::pictureFrameInCell(QSizeF(80, 40), cell), QRect(49, 25, 80, 40)) << "kept, centred";
}

TEST(StampPaletteWindow, AClickChoosesAndClosesDeleteOnABuiltInOnlyLeavesTheRecentList)
{
    Palette p;
    MVStampWindowController *palette = MVStampWindowController::share();
    // Nothing here links the tool to the palette. It must exist before the window is shown,
    // because the choice reaches it while showStampWindow() is still running.
    MVPageViewAnnotStamp tool;
    QListView *list = palette->stampListView();
    ASSERT_TRUE(list);
    bool ran = false;
    // showStampWindow() does not return until the window closes, so the steps are queued
    // beforehand and run inside its event loop. That also keeps the captured references valid, and
    // `ran` proves that the steps took place.
    QTimer::singleShot(0, palette, [&] {
        ran = true;
        EXPECT_TRUE(palette->isVisible());
        EXPECT_TRUE(palette->window()->isModal());
        const auto *model = palette->model();
        // Empty groups are not shown: five groups, headers included in the rows.
        EXPECT_EQ(model->groups().size(), 5);
        EXPECT_EQ(model->rowCount(), 26 + 5);
        EXPECT_EQ(model->index(model->rowOfItem(22)).data(Qt::ToolTipRole).toString(), QStringLiteral("A"));
        EXPECT_TRUE(model->index(model->rowOfItem(10)).data(Qt::ToolTipRole).toString().isEmpty());

        // Delete on a selected built-in stamp.
        const int row = model->rowOfItem(10);
        const QRect cell = list->visualRect(model->index(row));
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_FALSE(palette->isVisible()) << "the first click on an unselected stamp selects it and chooses it";
    });
    palette->showStampWindow();
    ASSERT_TRUE(ran);
    ASSERT_TRUE(tool.stampData());
    EXPECT_EQ(tool.stampData()->stampType(), 301u);

    ran = false;
    int freshened = 0;
    cocoa::NotificationCenter::defaultCenter().addObserver(&freshened, MVWillFreshStampMenu,
                                                           [&](const cocoa::Notification &) { ++freshened; });
    QTimer::singleShot(0, palette, [&] {
        ran = true;
        const auto *model = palette->model();
        const auto stamp = model->itemAtIndex(11);
        // Setting the current index selects the stamp without choosing it, so the palette stays
        // open for the Delete key, where a click would have closed it.
        list->setCurrentIndex(model->index(model->rowOfItem(11)));
        EXPECT_FALSE(palette->deleteStampBtn()->isEnabled()) << "a built-in stamp cannot be deleted by the button";
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(freshened, 1);
        EXPECT_FALSE(p.mgr->recentStamps().contains(stamp));
        EXPECT_EQ(model->items().size(), 26) << "its group keeps it";
        // The built-in stamp keeps index 11 in its group, so the selection moves on to 12.
        EXPECT_EQ(palette->selectedItem(), 12);
        // A custom stamp can go by the button.
        list->setCurrentIndex(model->index(model->rowOfItem(25)));
        EXPECT_TRUE(palette->deleteStampBtn()->isEnabled());
        QTest::mouseClick(palette->deleteStampBtn(), Qt::LeftButton);
        EXPECT_EQ(model->groups().size(), 4) << "the emptied group is hidden";
        EXPECT_EQ(p.home.readByPython()[QStringLiteral("groups")].toArray().size(), 1);
        // Neither way of deleting closes the palette, so it is closed here to let
        // showStampWindow() return.
        palette->closeStampWindow();
    });
    palette->showStampWindow();
    cocoa::NotificationCenter::defaultCenter().removeObserver(&freshened);
    ASSERT_TRUE(ran);
    EXPECT_FALSE(palette->isVisible());
}

TEST(StampPaletteWindow, TheStampToolOpensItAndAChoiceFocusesThePage)
{
    StoreHome home;
    docviewtest::OpenView v({{400, 300}});
    ASSERT_TRUE(v.opened());
    v.document->setScale(2.0);
    QCoreApplication::processEvents();
    MVPageViewAnnotStamp placer(v.controller.get());
    MVStampWindowController *palette = MVStampWindowController::share();
    bool shown = false;
    QTimer::singleShot(0, palette, [&] {
        shown = palette->isVisible();
        // The first use of the store wrote its file.
        EXPECT_EQ(home.readByPython()[QStringLiteral("recent")].toArray().size(), 5);
        const auto *model = palette->model();
        int approved = -1;
        // The stamp is found by its type and not by a fixed index, so this test does not depend on
        // the order of the groups.
        for (int i = 0; i < int(model->items().size()); ++i)
            if (model->items()[i]->stampType() == 301)
                approved = i;
        ASSERT_GE(approved, 0);
        QListView *list = palette->stampListView();
        const QModelIndex index = model->index(model->rowOfItem(approved));
        // Without scrolling first, the cell's rectangle could lie outside the viewport and the
        // click would miss it.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    });
    MVStatusCenter *center = MVStatusCenter::share();
    // The three codes change as one group. The palette opens and closes again before
    // endStatusGroup() returns, which is why `shown` can be checked straight after it.
    center->beginStatusGroup();
    center->setMainMode(MVMainModeComment);
    center->setHandleType(MVHandleTypeCreate);
    center->setHandleObject(MVHandleObjectStamp);
    center->endStatusGroup();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(palette->isVisible());
    ASSERT_TRUE(placer.stampData());
    EXPECT_EQ(placer.stampData()->stampType(), 301u);
    EXPECT_EQ(v.status()->handleObject(), 66) << "the tool stays";
    ASSERT_TRUE(v.controller->focusPageView());
    EXPECT_EQ(v.controller->focusPageView()->window()->focusWidget(), v.controller->focusPageView());

    // Closed without a choice, the tool is dropped.
    placer.setStampData(nullptr);
    center->beginStatusGroup();
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
    QTimer::singleShot(0, palette, [&] { palette->closeStampWindow(); });
    center->beginStatusGroup();
    center->setHandleType(MVHandleTypeCreate);
    center->setHandleObject(MVHandleObjectStamp);
    center->endStatusGroup();
    EXPECT_EQ(v.status()->handleType(), 0);
    EXPECT_EQ(v.status()->handleObject(), -1);
}
