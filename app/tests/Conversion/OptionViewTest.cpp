// The option view: its menus, choosing by tag, the row geometry, pressing a
// row and the apply-to-all box.

#include "Conversion/Tiles/DVFreeMenuItemView.h"
#include "Conversion/Tiles/DVOptionView.h"
#include "Conversion/Tiles/DVOptionViewDelegate.h"

#include "controls/ImageNamed.h"
#include "controls/ImageView.h"
#include "controls/LayoutMetrics.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace option_view_tests {

// Plays both parts a view reports to, the target of the menu items and the delegate. It appends
// every call it gets, so a test can compare whole lists and notice a call that came twice or not
// at all.
class Target : public QObject, public DVOptionViewDelegate {
    Q_OBJECT
public:
    QList<int> chosen;
    QList<bool> applied;
    // Tells whether the field still had keyboard focus at the moment the delegate was called; with
    // no field set it also reads "ended".
    QString typedAtApply;
    QLineEdit *field = nullptr;
    // Invokable, so the meta-object can find it by its name as a string; that depends on Q_OBJECT
    // and on the moc include at the end of the file.
    Q_INVOKABLE void menuItemAction(QAction *item) { chosen << DVOptionView::tagOfItem(item); }
    void optionViewApplyToAll(DVOptionView *, bool on) override
    {
        applied << on;
        typedAtApply = field && field->hasFocus() ? QStringLiteral("still typing") : QStringLiteral("ended");
    }
};

namespace {

// Meant for items that are QWidgetActions: a plain action makes the inner cast null, and
// defaultWidget() must not be called on that. A default widget of another class gives null.
DVFreeMenuItemView *rowOf(QAction *item)
{
    return qobject_cast<DVFreeMenuItemView *>(qobject_cast<QWidgetAction *>(item)->defaultWidget());
}

struct Fixture {
    QWidget window;
    Target target;
    DVOptionView *view;

    explicit Fixture(QMenu *menu)
    {
        window.resize(640, 120);
        view = DVOptionView::optionViewOwner(QRect(0, 20, 610, 30), &window);
        DVOptionView::reassignMenuTargetTarget(menu, &target);
        view->setOptionMenu(menu);
        view->setDelegate(&target);
        target.field = view->optionTextField();
        window.show();
        // A widget has focus only in the active window, so the typing test depends on this
        // activation. The result of the wait is dropped; a window that stays inactive fails there,
        // at the focus assertion.
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
    QList<QAction *> items() const { return view->optionMenu()->actions(); }
    // Lists an item only when its action, its row and the row's mark all agree, so a half-updated
    // item is missing from the result. The mark is asked with isHidden(), because isVisible()
    // would be false for everything in a closed menu.
    QStringList checkedTitles() const
    {
        QStringList on;
        for (QAction *item : items())
            if (item->isChecked() && rowOf(item)->isSelected() && !rowOf(item)->selectedImageView()->isHidden())
                on << item->text();
        return on;
    }
};

} // namespace

TEST(OptionView, MenusCarryTitlesTagsAndPictures)
{
    std::unique_ptr<QMenu> format(DVOptionView::formatMenu());
    QStringList rows;
    for (QAction *item : format->actions())
        rows << QStringLiteral("%1|%2|%3").arg(item->text()).arg(DVOptionView::tagOfItem(item))
                    .arg(cocoa::imageName(DVOptionView::imageOfItem(item)));
    // Tags follow neither the row order nor a gapless count: they run 2, 4, 5, 10, 8, 11, 7, 6, 9.
    // Rows must therefore be found by tag and not by index.
    EXPECT_EQ(rows, (QStringList{"Word Document (.docx)|2|doc", "Excel Workbook (.xlsx)|4|xlsx",
                                 "Microsoft Office PowerPoint (.pptx)|5|pptx", "Word Processing (.pages)|10|pages",
                                 "Electronic Publication (.epub)|8|epub", "Rich Text Format (.rtf)|11|rtf",
                                 "Text Document (.txt)|7|txt", "Hypertext Markup Language (.html)|6|html",
                                 "Image|9|image"}));
    std::unique_ptr<QMenu> pages(DVOptionView::paginationMenu());
    rows.clear();
    for (QAction *item : pages->actions()) {
        EXPECT_TRUE(item->isCheckable());
        rows << QStringLiteral("%1|%2|%3").arg(item->text()).arg(DVOptionView::tagOfItem(item))
                    .arg(cocoa::imageName(DVOptionView::imageOfItem(item)));
    }
    EXPECT_EQ(rows, (QStringList{"All Pages|0|File", "Even Pages|1|File", "Odd Pages|2|File",
                                 "Customize (e.g.1,5,7-9,10)|3|File"}));
    // Both menus have the same title, so it cannot tell them apart.
    EXPECT_EQ(format->title(), QStringLiteral("formatMenu"));
    EXPECT_EQ(pages->title(), QStringLiteral("formatMenu"));
    // The result says whether the call applied: false for a null menu, true for a menu with a null
    // action name, which reaches every item, and false again for a name the items do not carry.
    EXPECT_FALSE(DVOptionView::resetMenuEnableActionEnable(nullptr, nullptr, false));
    EXPECT_TRUE(DVOptionView::resetMenuEnableActionEnable(pages.get(), nullptr, false));
    for (QAction *item : pages->actions())
        EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(DVOptionView::resetMenuEnableActionEnable(pages.get(), "otherAction", true));
}

TEST(OptionView, SelectingByTag)
{
    Fixture f(DVOptionView::paginationMenu());
    // -1 stands for "no item is on", both before the first choice and after an unknown tag.
    EXPECT_EQ(f.view->selectedTag(), -1);
    f.view->selectTag(3);
    EXPECT_EQ(f.view->selectedTag(), 3);
    EXPECT_EQ(f.checkedTitles(), QStringList{QStringLiteral("Customize (e.g.1,5,7-9,10)")});
    EXPECT_EQ(f.view->textField()->text(), QStringLiteral("Customize (e.g.1,5,7-9,10)"));
    EXPECT_EQ(cocoa::imageName(f.view->imageView()->image()), QStringLiteral("File"));
    // An unknown tag turns every item off and leaves what is shown.
    f.view->selectTag(42);
    EXPECT_EQ(f.view->selectedTag(), -1);
    EXPECT_TRUE(f.checkedTitles().isEmpty());
    EXPECT_EQ(f.view->textField()->text(), QStringLiteral("Customize (e.g.1,5,7-9,10)"));
}

TEST(OptionView, RowGeometry)
{
    Fixture f(DVOptionView::formatMenu());
    QMenu *menu = f.view->optionMenu();
    EXPECT_GE(menu->minimumWidth(), 300);
    // QRect::right() is the last column inside, x + width - 1, so one more gives the edge: a box
    // at x 10 and 100 wide has right() 109 and its edge at 110.
    const int boxRight = f.view->box()->geometry().right() + 1;
    // Rounded up after adding the 8 points of padding: a line of 15.3 gives 23.3 and so a row of
    // 24.
    const int lineHeight = int(std::ceil(cocoa::defaultLineHeightForFont(menu->font()) + 8));
    for (QAction *item : f.items()) {
        SCOPED_TRACE(item->text().toStdString());
        DVFreeMenuItemView *row = rowOf(item);
        ASSERT_NE(row, nullptr);
        EXPECT_GE(row->width(), boxRight);
        EXPECT_EQ(row->height(), lineHeight);
        EXPECT_EQ(row->label(), item->text());
        // Picture at the content's left, 27 in; the label 16.5 after it.
        EXPECT_EQ(row->imageView()->geometry().x(), 27);
        // The picture is a row's height less 4. In a row of 24 it is 20 wide, and the label starts
        // at 27 + 20 + 16.5 = 63.5; widget positions are whole numbers, hence the tolerance of 1
        // below.
        EXPECT_EQ(row->imageView()->width(), row->height() - 4);
        EXPECT_NEAR(row->textField()->geometry().x(), 27 + row->imageView()->width() + 16.5, 1);
        EXPECT_EQ(row->slipColor(), QColor(207, 236, 255));
        EXPECT_EQ(row->backgroundColor().alpha(), 0);
    }
    // The shortest title still reaches the box's edge.
    EXPECT_EQ(rowOf(f.items().last())->width(), boxRight);
    // A row without a picture centres its label and shows no check mark.
    DVFreeMenuItemView bare(QRect(0, 0, 200, 24));
    bare.setSelected(true);
    EXPECT_EQ(bare.selectedImageView()->width(), 0);
    EXPECT_TRUE(bare.textField()->alignment() & Qt::AlignHCenter);
}

TEST(OptionView, PressingARowClosesTheMenuAndRunsItsActionOnce)
{
    Fixture f(DVOptionView::formatMenu());
    // Presses right of the box do not open the menu.
    f.view->mouseDown(QPoint(f.view->box()->geometry().right() + 20, 5));
    // Lets anything the press may have queued run first; otherwise a menu opened late would slip
    // past the next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.view->optionMenu()->isVisible());
    QTest::mouseClick(f.view, Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.view->optionMenu()->isVisible(); }, 2000));
    // Six points under the view's lower left corner.
    EXPECT_EQ(f.view->optionMenu()->pos(), f.view->mapToGlobal(QPoint(0, f.view->height() + 6)));
    QAction *excel = f.items().at(1);
    DVFreeMenuItemView *row = rowOf(excel);
    // The menu shows our rows, not its own drawing of the items.
    EXPECT_TRUE(row->isVisible());
    // The row's top-level window is the menu itself, which shows that the widget was really placed
    // inside it.
    EXPECT_EQ(row->window(), f.view->optionMenu());
    EXPECT_GE(row->width(), f.view->box()->geometry().right() + 1);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.view->optionMenu()->isVisible());
    // Comparing the whole list also proves the count: an action run twice would leave {4, 4}.
    EXPECT_EQ(f.target.chosen, QList<int>{4});
    EXPECT_EQ(f.view->selectedTag(), 4);
    EXPECT_EQ(f.checkedTitles(), QStringList{excel->text()});
    EXPECT_EQ(cocoa::imageName(f.view->imageView()->image()), QStringLiteral("xlsx"));
}

TEST(OptionView, ApplyToAllEndsTypingFirst)
{
    Fixture f(DVOptionView::paginationMenu());
    f.view->setTextFieldEditable(true);
    QLineEdit *field = f.view->optionTextField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("1-3"));
    ASSERT_TRUE(field->hasFocus());
    // click() emits the button's signals without moving keyboard focus, so the field can only have
    // lost it because the view ended the typing before it called the delegate.
    f.view->button()->click();
    EXPECT_EQ(f.target.applied, QList<bool>{true});
    EXPECT_EQ(f.target.typedAtApply, QStringLiteral("ended"));
    f.view->button()->click();
    // The list grows with each click, so both directions of the box are reported, with its new
    // state as the value.
    EXPECT_EQ(f.target.applied, (QList<bool>{true, false}));
}

} // namespace option_view_tests

#include "OptionViewTest.moc"
