/*
 * Checks how a table view answers right clicks and the delete keys, on a real three-row model.
 * Each test builds its own Table, whose parent widget records the keys that travel past the view.
 * A key's destination can therefore be read from two lists, the delegate's and the parent's. Menus
 * are asked for by calling menuForEvent directly, so no popup opens.
 */
#include "DocumentView/Panels/MVRightMenuTableView.h"
#include "DocumentView/Panels/MVRightMenuTableViewDelegate.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct DeleteRecorder : MVRightMenuTableViewDelegate {
    void deleteKeyPressedInTableView(MVRightMenuTableView *table) override { tables << table; }
    QList<MVRightMenuTableView *> tables;
};

// Keys the table does not take reach its parent.
struct KeyCatcher : QWidget {
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
    QList<int> keys;
};

struct Table {
    // Declared before the view on purpose: members are destroyed in reverse order, so the view
    // leaves its parent first. The other way round, the parent would delete a child that is itself
    // a member.
    KeyCatcher parent;
    QStandardItemModel model{3, 2};
    MVRightMenuTableView view{&parent};
    Table()
    {
        view.setModel(&model);
        view.resize(300, 300);
        view.setRightMouseMenu(new QMenu);
        parent.resize(300, 300);
        parent.show();
    }
    QPoint rowCentre(int row) const { return view.visualRect(model.index(row, 0)).center(); }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &i : view.selectionModel()->selectedRows())
            rows << i.row();
        return rows;
    }
};

} // namespace

TEST(RightMenuTableViewTest, RightClickSelectsTheRowAloneAndOnlyThenAnswersTheMenu)
{
    Table t;
    t.view.selectRow(0);
    // The cases share one view and run in order, so each expected selection builds on the last.
    // The left button points at row 1 but leaves {2} from the first case, and the click at y = 280
    // clears it.
    const struct {
        const char *name;
        Qt::MouseButton button;
        QPoint at;
        bool menu;
        QList<int> selected;
    } rows[] = {
        {"right click on another row", Qt::RightButton, t.rowCentre(2), true, {2}},
        {"left button shows no menu", Qt::LeftButton, t.rowCentre(1), false, {2}},
        {"right click below the rows", Qt::RightButton, QPoint(20, 280), false, {}},
        {"right click on a row again", Qt::RightButton, t.rowCentre(1), true, {1}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        QMenu *menu = t.view.menuForEvent(r.button, r.at);
        EXPECT_EQ(menu, r.menu ? t.view.rightMouseMenu() : nullptr);
        EXPECT_EQ(t.selectedRows(), r.selected);
    }
    // A new menu replaces (and deletes) the old one.
    QPointer<QMenu> old = t.view.rightMouseMenu();
    t.view.setRightMouseMenu(new QMenu);
    EXPECT_TRUE(old.isNull());
}

TEST(RightMenuTableViewTest, DeleteKeysGoToTheDelegateNotTheTable)
{
    Table t;
    t.view.selectRow(1);
    t.view.setCurrentIndex(t.model.index(1, 0));
    // Without a delegate the key is taken and goes nowhere.
    QTest::keyClick(&t.view, Qt::Key_Delete);
    EXPECT_TRUE(t.parent.keys.isEmpty());
    DeleteRecorder recorder;
    t.view.setPeDelegate(&recorder);
    QTest::keyClick(&t.view, Qt::Key_Delete);
    QTest::keyClick(&t.view, Qt::Key_Backspace);
    EXPECT_EQ(recorder.tables, (QList<MVRightMenuTableView *>{&t.view, &t.view}));
    // Other keys keep the table's own handling.
    QTest::keyClick(&t.view, Qt::Key_Down);
    EXPECT_EQ(t.view.currentIndex().row(), 2);
    EXPECT_EQ(recorder.tables.size(), 2);
    QTest::keyClick(&t.view, Qt::Key_F5);
    // An exact match: it also shows that Delete, Backspace and Down never reached the parent.
    EXPECT_EQ(t.parent.keys, QList<int>{Qt::Key_F5});
}
