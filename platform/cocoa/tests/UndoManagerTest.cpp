/*
 * Checks how undo actions are collected into groups, run and turned into redo steps. A
 * registration opens an automatic group if none is open, and that group closes at the end of the
 * event loop turn, on an explicit call, or when undo runs. Closed groups with actions become
 * steps, run from the last action to the first. What the actions register while undoing becomes
 * the redo step, and the other way round. The last test follows the notifications posted along the
 * way.
 */
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

using cocoa::UndoManager;

namespace {

// A value whose setter records its own inverse, as model setters do.
struct Value {
    // The manager must outlive the use of the setter, which calls it each time.
    UndoManager *um;
    int value = 0;
    QStringList *trace = nullptr;
    void set(int v)
    {
        const int old = value;
        // Records the old value before it is overwritten. The action calls the setter again, which
        // registers the opposite change, and so an undo can be redone. It holds the address of
        // this value, so the value must not move or go away while the action can still run; the
        // same address is the target for removal.
        um->registerUndo([this, old] { set(old); }, this);
        value = v;
        if (trace)
            trace->append(QString::number(v));
    }
};

} // namespace

TEST(UndoManager, GroupRunsLastRegisteredFirstAndInversesBecomeRedo)
{
    UndoManager um;
    QStringList trace;
    um.beginUndoGrouping();
    for (const char *name : {"first", "second", "third"})
        um.registerUndo([&trace, name] { trace << QString::fromLatin1(name); });
    um.endUndoGrouping();
    um.undo();
    EXPECT_EQ(trace, QStringList({"third", "second", "first"}));
    // The three actions were one step, so a single undo leaves nothing behind.
    EXPECT_FALSE(um.canUndo());
    EXPECT_FALSE(um.canRedo()) << "the actions registered nothing, so there is no redo";

    // A nested group runs as a unit in its place.
    trace.clear();
    auto add = [&](const char *name) { um.registerUndo([&trace, name] { trace << QString::fromLatin1(name); }); };
    add("A");
    um.beginUndoGrouping();
    add("B");
    add("C");
    um.endUndoGrouping();
    add("D");
    um.undo();
    EXPECT_EQ(trace, QStringList({"D", "C", "B", "A"}));

    Value v{&um};
    v.set(1);
    // The step now holds "back to 0" and "back to 1". Undo runs them in reverse, 1 then 0, while
    // recording 2 and 1; redo reverses those again and ends at 2.
    v.set(2);
    um.closeAutomaticGroup();
    EXPECT_EQ(um.undoCount(), 1) << "registrations of one event turn form one step";
    um.undo();
    EXPECT_EQ(v.value, 0);
    ASSERT_TRUE(um.canRedo());
    um.redo();
    EXPECT_EQ(v.value, 2);
    um.undo();
    EXPECT_EQ(v.value, 0);
}

TEST(UndoManager, AutomaticGroupClosesAtTheEndOfTheEventLoopTurn)
{
    UndoManager um;
    Value v{&um};
    v.set(1);
    EXPECT_EQ(um.groupingLevel(), 1);
    EXPECT_TRUE(um.canUndo()) << "an open automatic group with actions can be undone";
    // One turn of the event loop closes the group, so the next change starts a second step.
    QCoreApplication::processEvents();
    EXPECT_EQ(um.groupingLevel(), 0);
    v.set(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(um.undoCount(), 2);
    um.undo();
    EXPECT_EQ(v.value, 1);
    um.undo();
    EXPECT_EQ(v.value, 0);

    // An undo closes the automatic group that is still open.
    v.set(5);
    um.undo();
    EXPECT_EQ(v.value, 0);
    EXPECT_EQ(um.groupingLevel(), 0);
}

TEST(UndoManager, ExplicitGroupsNestInsideTheEventGroup)
{
    UndoManager um;
    Value v{&um};
    um.beginUndoGrouping();
    // The automatic group opens first and counts as level 1, with the explicit one inside it as
    // level 2.
    EXPECT_EQ(um.groupingLevel(), 2);
    v.set(1);
    um.beginUndoGrouping();
    v.set(2);
    um.endUndoGrouping();
    um.undo();
    EXPECT_EQ(v.value, 2) << "undo with an explicit group open does nothing";
    um.endUndoGrouping();
    EXPECT_EQ(um.groupingLevel(), 1);
    // Closes the automatic group itself, as no explicit one is left. Both changes are in it, so
    // there is one step.
    um.endUndoGrouping();
    EXPECT_EQ(um.groupingLevel(), 0);
    um.endUndoGrouping(); // unbalanced: ignored
    EXPECT_EQ(um.undoCount(), 1);
    um.undo();
    EXPECT_EQ(v.value, 0);

    // Without grouping by event a top-level explicit group is a step of its own.
    UndoManager plain;
    plain.setGroupsByEvent(false);
    Value w{&plain};
    // The value still changes to 3, which is what the undo below returns to.
    w.set(3); // outside any group: not recorded
    EXPECT_FALSE(plain.canUndo());
    plain.beginUndoGrouping();
    EXPECT_EQ(plain.groupingLevel(), 1);
    w.set(4);
    plain.endUndoGrouping();
    plain.undo();
    EXPECT_EQ(w.value, 3);
}

TEST(UndoManager, RedoStackClearedOnlyByNewRegistrations)
{
    UndoManager um;
    Value v{&um};
    // Makes three separate steps by closing the group after each change.
    for (int i = 1; i <= 3; ++i) {
        v.set(i);
        um.closeAutomaticGroup();
    }
    um.undo();
    um.undo();
    EXPECT_EQ(v.value, 1);
    EXPECT_EQ(um.redoCount(), 2);
    um.redo(); // registers into undo while redoing: redo stack kept
    EXPECT_EQ(v.value, 2);
    EXPECT_EQ(um.redoCount(), 1);
    // A change made outside undo and redo starts a new branch, so the step still waiting for redo
    // is dropped.
    v.set(9);
    EXPECT_FALSE(um.canRedo());
}

TEST(UndoManager, StateFlagsDuringUndoAndRedo)
{
    UndoManager um;
    std::vector<std::pair<bool, bool>> seen;
    // An action that registers itself again, so it passes from undo to redo and back. It notes
    // which of the two was running each time.
    std::function<void()> flip = [&] {
        seen.emplace_back(um.isUndoing(), um.isRedoing());
        um.registerUndo(flip);
    };
    um.registerUndo(flip);
    um.undo();
    um.redo();
    um.undo();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(true, false));
    EXPECT_EQ(seen[1], std::make_pair(false, true));
    EXPECT_EQ(seen[2], std::make_pair(true, false));
    EXPECT_FALSE(um.isUndoing());
}

TEST(UndoManager, DisabledRegistrationAndEmptyGroups)
{
    UndoManager um;
    Value v{&um};
    um.disableUndoRegistration();
    um.disableUndoRegistration();
    v.set(1);
    um.enableUndoRegistration();
    // Two disables need two enables. After the first enable registration is still off, so this
    // change is not recorded either.
    v.set(2);
    EXPECT_FALSE(um.isUndoRegistrationEnabled());
    um.enableUndoRegistration();
    um.closeAutomaticGroup();
    EXPECT_FALSE(um.canUndo());
    um.beginUndoGrouping();
    um.endUndoGrouping();
    um.closeAutomaticGroup();
    EXPECT_EQ(um.undoCount(), 0) << "an empty group is no step";
}

TEST(UndoManager, RemovingActionsByTargetAndAll)
{
    UndoManager um;
    Value a{&um}, b{&um};
    a.set(1);
    b.set(1);
    um.closeAutomaticGroup();
    a.set(2);
    um.closeAutomaticGroup();
    // The first step holds an action for each value and keeps the one for b. The second held only
    // an action for a and disappears, so a stays at 2 when the remaining step is undone.
    um.removeAllActionsWithTarget(&a);
    EXPECT_EQ(um.undoCount(), 1) << "the step that held only a's action is gone";
    um.undo();
    EXPECT_EQ(a.value, 2);
    EXPECT_EQ(b.value, 0);

    a.set(3);
    um.beginUndoGrouping();
    // Also closes the two open groups, the automatic one and the explicit one inside it, without
    // making a step.
    um.removeAllActions();
    EXPECT_EQ(um.groupingLevel(), 0);
    EXPECT_FALSE(um.canUndo());
    EXPECT_FALSE(um.canRedo());
    QCoreApplication::processEvents(); // the cancelled end-of-turn close is harmless
    EXPECT_EQ(um.groupingLevel(), 0);
}

TEST(UndoManager, LevelsOfUndoKeepTheNewestSteps)
{
    UndoManager um;
    um.setLevelsOfUndo(2);
    Value v{&um};
    for (int i = 1; i <= 4; ++i) {
        v.set(i);
        um.closeAutomaticGroup();
    }
    // The steps back to 0 and 1 were dropped as the oldest. Those back to 3 and 2 remain, so two
    // undos end at 2.
    EXPECT_EQ(um.undoCount(), 2);
    um.undo();
    um.undo();
    EXPECT_EQ(v.value, 2);
    EXPECT_FALSE(um.canUndo());
}

TEST(UndoManager, PostsChangeNotifications)
{
    UndoManager um;
    QStringList names;
    QList<QVariant> recorded;
    auto &center = cocoa::NotificationCenter::defaultCenter();
    int observer = 0;
    // Hears any name, but only from this manager, through the sender given at the end. Checkpoints
    // are left out so that the order compared below holds just the group and undo notifications.
    center.addObserver(&observer, QString(), [&](const cocoa::Notification &n) {
        if (n.name == UndoManager::CheckpointNotification)
            return;
        names << n.name;
        if (n.name == UndoManager::DidCloseUndoGroupNotification)
            recorded << n.userInfo.value(UndoManager::GroupRecordedKey);
    }, &um);
    Value v{&um};
    v.set(1);
    um.closeAutomaticGroup();
    um.undo();
    // The centre is shared by the process and the handler refers to locals, so it must not stay
    // registered past this test.
    center.removeObserver(&observer);
    // The first three come from the change and the closing of its group. The undo then wraps a
    // second group in its own pair: that group collects the opposite change for redo.
    EXPECT_EQ(names, QStringList({UndoManager::DidOpenUndoGroupNotification,
                                  UndoManager::WillCloseUndoGroupNotification,
                                  UndoManager::DidCloseUndoGroupNotification,
                                  UndoManager::WillUndoChangeNotification,
                                  UndoManager::DidOpenUndoGroupNotification,
                                  UndoManager::WillCloseUndoGroupNotification,
                                  UndoManager::DidCloseUndoGroupNotification,
                                  UndoManager::DidUndoChangeNotification}));
    // Both groups held an action when they closed: the original change and the one registered
    // during the undo.
    EXPECT_EQ(recorded, QList<QVariant>({true, true}));
}
